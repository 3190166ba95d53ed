#pragma once
// Constructive solid geometry on closed triangle models with binary space partitioning trees:
// union, intersection and difference of two models. Every step takes an epsilon, the distance
// within which a point counts as lying on a plane. No tree walk recurses, destruction included:
// pending nodes wait in first-in-first-out lists, so a deep tree never deepens the call stack.
// The module has no shared state; separate operations may run on separate threads at once.

#include <vector>

extern "C" {
extern const char *csgjs__moduleDetails;
}

struct csgjs_vector {
	float x = 0, y = 0, z = 0;
};

struct csgjs_vertex {
	csgjs_vector pos;
	csgjs_vector normal;
	csgjs_vector uv; // texture coordinates in x and y; z is interpolated like the rest
};

struct csgjs_model {
	std::vector<csgjs_vertex> vertices;
	std::vector<int> indices; // three per triangle
};

struct csgjs_polygon;

// The points p with dot(normal, p) = w. The default plane is all zeros and not ok.
struct csgjs_plane {
	csgjs_vector normal;
	float w = 0;

	csgjs_plane() = default;
	// Collinear points give non-finite components: a plane that is not ok.
	csgjs_plane(const csgjs_vector &a, const csgjs_vector &b, const csgjs_vector &c);
	bool ok() const;
	void flip();
	// Appends the polygon, or its pieces, to the list of its side; coplanar polygons go to
	// coplanarFront when they face the plane's way, else to coplanarBack.
	void splitPolygon(const csgjs_polygon &polygon, std::vector<csgjs_polygon> &coplanarFront,
	                  std::vector<csgjs_polygon> &coplanarBack, std::vector<csgjs_polygon> &front,
	                  std::vector<csgjs_polygon> &back, float epsilon) const;
};

// Three or more convex vertices in winding order; the plane comes from vertices 0, 1 and 2.
struct csgjs_polygon {
	std::vector<csgjs_vertex> vertices;
	csgjs_plane plane;

	csgjs_polygon() = default;
	explicit csgjs_polygon(const std::vector<csgjs_vertex> &vertices);
	void flip();
};

// A node of a BSP tree: the polygons in its plane and the subtrees in front and behind, which
// it owns.
class csgjs_csgnode {
public:
	std::vector<csgjs_polygon> polygons;
	csgjs_csgnode *front = nullptr;
	csgjs_csgnode *back = nullptr;
	csgjs_plane plane;

	csgjs_csgnode() = default;
	csgjs_csgnode(const std::vector<csgjs_polygon> &list, float epsilon);
	csgjs_csgnode(const csgjs_csgnode &) = delete;
	csgjs_csgnode &operator=(const csgjs_csgnode &) = delete;
	~csgjs_csgnode();

	// Turns the solid inside out.
	void invert();
	// The pieces of list that lie outside this tree's solid.
	std::vector<csgjs_polygon> clipPolygons(const std::vector<csgjs_polygon> &list, float epsilon) const;
	// Removes from this tree every piece inside tree's solid; planes and children stay.
	void clipTo(const csgjs_csgnode *tree, float epsilon);
	// Breadth-first: this node's polygons, its children's, its grandchildren's …
	std::vector<csgjs_polygon> allPolygons() const;
	// A deep copy the caller owns.
	csgjs_csgnode *clone() const;
	// Files list into the tree, extending existing subtrees.
	void build(const std::vector<csgjs_polygon> &list, float epsilon);
};

// A node operation: a new tree from two trees, which the caller owns.
typedef csgjs_csgnode *(*csgjs_nodeOperation)(const csgjs_csgnode *a, const csgjs_csgnode *b, float epsilon);

csgjs_csgnode *csg_union(const csgjs_csgnode *a, const csgjs_csgnode *b, float epsilon);
csgjs_csgnode *csg_intersect(const csgjs_csgnode *a, const csgjs_csgnode *b, float epsilon);
csgjs_csgnode *csg_subtract(const csgjs_csgnode *a, const csgjs_csgnode *b, float epsilon);

// The triangles of a model as polygons; a triangle naming a vertex the model lacks is skipped.
std::vector<csgjs_polygon> csgjs_modelToPolygons(const csgjs_model &model);
// a op b, triangulated as fans with three vertices of its own per triangle (none shared).
csgjs_model csgjs_operation(const csgjs_model &a, const csgjs_model &b, csgjs_nodeOperation operation, float epsilon);
csgjs_model csgjs_union(const csgjs_model &a, const csgjs_model &b, float epsilon);
csgjs_model csgjs_intersection(const csgjs_model &a, const csgjs_model &b, float epsilon);
csgjs_model csgjs_difference(const csgjs_model &a, const csgjs_model &b, float epsilon);
