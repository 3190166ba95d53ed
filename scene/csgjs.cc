#include "csgjs.h"

#include <cmath>
#include <deque>
#include <memory>
#include <utility>

extern "C" {
const char *csgjs__moduleDetails = "{ \"title\" : \"CSGJS\", }";
}

namespace {

// Where a vertex or polygon lies relative to a plane; spanning is front | back.
enum : int { Coplanar = 0, Front = 1, Back = 2, Spanning = 3 };

typedef std::vector<csgjs_polygon> PolygonList;

csgjs_vector operator-(const csgjs_vector &a, const csgjs_vector &b)
{
	return {a.x - b.x, a.y - b.y, a.z - b.z};
}

csgjs_vector operator+(const csgjs_vector &a, const csgjs_vector &b)
{
	return {a.x + b.x, a.y + b.y, a.z + b.z};
}

csgjs_vector operator*(const csgjs_vector &a, float factor)
{
	return {a.x * factor, a.y * factor, a.z * factor};
}

csgjs_vector negated(const csgjs_vector &a)
{
	return {-a.x, -a.y, -a.z};
}

float dot(const csgjs_vector &a, const csgjs_vector &b)
{
	return a.x * b.x + a.y * b.y + a.z * b.z;
}

float length(const csgjs_vector &a)
{
	return std::sqrt(dot(a, a));
}

csgjs_vector cross(const csgjs_vector &a, const csgjs_vector &b)
{
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

csgjs_vector lerp(const csgjs_vector &a, const csgjs_vector &b, float t)
{
	return a + (b - a) * t;
}

// Normals are interpolated, not renormalised.
csgjs_vertex interpolate(const csgjs_vertex &a, const csgjs_vertex &b, float t)
{
	return {lerp(a.pos, b.pos, t), lerp(a.normal, b.normal, t), lerp(a.uv, b.uv, t)};
}

bool sameAs(const csgjs_plane &a, const csgjs_plane &b)
{
	return a.normal.x == b.normal.x && a.normal.y == b.normal.y && a.normal.z == b.normal.z && a.w == b.w;
}

csgjs_plane flipped(csgjs_plane plane)
{
	plane.flip();
	return plane;
}

void keepPiece(const std::vector<csgjs_vertex> &vertices, const csgjs_plane &plane, PolygonList &to)
{
	if (vertices.size() < 3)
		return;
	to.emplace_back(vertices);
	to.back().plane = plane;
}

void append(PolygonList &to, const PolygonList &from)
{
	to.insert(to.end(), from.begin(), from.end());
}

// Files one list of polygons into node and hands back what goes on to its front and back
// children. A node without a usable plane takes the first polygon's, and that polygon, carrying
// the very plane, stays in the node: so every new node keeps at least one polygon, each list
// handed down is shorter than the one its new node received, and a build always ends. A node
// whose plane is still not usable (a degenerate first triangle) keeps the whole list.
std::pair<PolygonList, PolygonList> file(csgjs_csgnode *node, const PolygonList &list, float epsilon)
{
	if (!node->plane.ok())
		node->plane = list[0].plane;
	if (!node->plane.ok()) {
		append(node->polygons, list);
		return {};
	}
	PolygonList front, back;
	for (const csgjs_polygon &polygon : list)
		node->plane.splitPolygon(polygon, node->polygons, node->polygons, front, back, epsilon);
	return {std::move(front), std::move(back)};
}

} // namespace

csgjs_plane::csgjs_plane(const csgjs_vector &a, const csgjs_vector &b, const csgjs_vector &c)
{
	csgjs_vector n = cross(b - a, c - a);
	normal = n * (1 / length(n));
	w = dot(normal, a);
}

bool csgjs_plane::ok() const
{
	return length(normal) > 0;
}

void csgjs_plane::flip()
{
	normal = negated(normal);
	w *= -1;
}

void csgjs_plane::splitPolygon(const csgjs_polygon &polygon, PolygonList &coplanarFront, PolygonList &coplanarBack,
                               PolygonList &front, PolygonList &back, float epsilon) const
{
	const std::vector<csgjs_vertex> &vertices = polygon.vertices;
	auto keepCoplanar = [&] {
		(dot(normal, polygon.plane.normal) > 0 ? coplanarFront : coplanarBack).push_back(polygon);
	};
	// A polygon that carries this very plane, as the pieces of one triangle do, lies in it
	// whatever rounding did to its corners: classified by them, rounding beyond epsilon would
	// split its pieces against their own plane over and over.
	if (sameAs(polygon.plane, *this) || sameAs(polygon.plane, flipped(*this)))
		return keepCoplanar();
	std::vector<int> types(vertices.size());
	int polygonType = Coplanar;
	for (size_t i = 0; i < vertices.size(); ++i) {
		float t = dot(normal, vertices[i].pos) - w;
		// A NaN distance compares false both ways: coplanar.
		types[i] = t < -epsilon ? Back : (t > epsilon ? Front : Coplanar);
		polygonType |= types[i];
	}
	switch (polygonType) {
	case Coplanar: keepCoplanar(); return;
	case Front: front.push_back(polygon); return;
	case Back: back.push_back(polygon); return;
	}
	std::vector<csgjs_vertex> f, b;
	for (size_t i = 0; i < vertices.size(); ++i) {
		size_t j = (i + 1) % vertices.size();
		const csgjs_vertex &vi = vertices[i], &vj = vertices[j];
		if (types[i] != Back)
			f.push_back(vi);
		if (types[i] != Front)
			b.push_back(vi);
		if ((types[i] | types[j]) == Spanning) {
			float t = (w - dot(normal, vi.pos)) / dot(normal, vj.pos - vi.pos);
			csgjs_vertex v = interpolate(vi, vj, t);
			f.push_back(v);
			b.push_back(v);
		}
	}
	// A piece lies in its polygon's plane. Recomputed from its first three corners, the plane of
	// a sliver piece could point anywhere, and the coplanar tests that use it would keep or drop
	// the wrong side, leaving holes in the surface.
	keepPiece(f, polygon.plane, front);
	keepPiece(b, polygon.plane, back);
}

csgjs_polygon::csgjs_polygon(const std::vector<csgjs_vertex> &list) : vertices(list)
{
	if (vertices.size() >= 3)
		plane = csgjs_plane(vertices[0].pos, vertices[1].pos, vertices[2].pos);
}

void csgjs_polygon::flip()
{
	std::vector<csgjs_vertex> reversed(vertices.rbegin(), vertices.rend());
	for (csgjs_vertex &v : reversed)
		v.normal = negated(v.normal);
	vertices = std::move(reversed);
	plane.flip();
}

csgjs_csgnode::csgjs_csgnode(const PolygonList &list, float epsilon)
{
	build(list, epsilon);
}

csgjs_csgnode::~csgjs_csgnode()
{
	// Unlink every descendant first, so each one deleted finds no children to delete in turn.
	std::deque<csgjs_csgnode *> queue{this};
	std::vector<csgjs_csgnode *> collected;
	while (!queue.empty()) {
		csgjs_csgnode *node = queue.front();
		queue.pop_front();
		for (csgjs_csgnode **child : {&node->front, &node->back}) {
			if (!*child)
				continue;
			queue.push_back(*child);
			collected.push_back(*child);
			*child = nullptr;
		}
	}
	for (csgjs_csgnode *node : collected)
		delete node;
}

void csgjs_csgnode::invert()
{
	std::deque<csgjs_csgnode *> queue{this};
	while (!queue.empty()) {
		csgjs_csgnode *node = queue.front();
		queue.pop_front();
		for (csgjs_polygon &polygon : node->polygons)
			polygon.flip();
		node->plane.flip();
		std::swap(node->front, node->back);
		if (node->front)
			queue.push_back(node->front);
		if (node->back)
			queue.push_back(node->back);
	}
}

PolygonList csgjs_csgnode::clipPolygons(const PolygonList &list, float epsilon) const
{
	PolygonList result;
	std::deque<std::pair<const csgjs_csgnode *, PolygonList>> queue;
	queue.emplace_back(this, list);
	while (!queue.empty()) {
		auto [node, polygons] = std::move(queue.front());
		queue.pop_front();
		if (!node->plane.ok()) {
			append(result, polygons);
			continue;
		}
		PolygonList front, back;
		for (const csgjs_polygon &polygon : polygons)
			node->plane.splitPolygon(polygon, front, back, front, back, epsilon);
		if (node->front)
			queue.emplace_back(node->front, std::move(front));
		else
			append(result, front);
		// Without a back child, what lies behind is inside the solid: dropped.
		if (node->back)
			queue.emplace_back(node->back, std::move(back));
	}
	return result;
}

void csgjs_csgnode::clipTo(const csgjs_csgnode *tree, float epsilon)
{
	std::deque<csgjs_csgnode *> queue{this};
	while (!queue.empty()) {
		csgjs_csgnode *node = queue.front();
		queue.pop_front();
		node->polygons = tree->clipPolygons(node->polygons, epsilon);
		if (node->front)
			queue.push_back(node->front);
		if (node->back)
			queue.push_back(node->back);
	}
}

PolygonList csgjs_csgnode::allPolygons() const
{
	PolygonList result;
	std::deque<const csgjs_csgnode *> queue{this};
	while (!queue.empty()) {
		const csgjs_csgnode *node = queue.front();
		queue.pop_front();
		append(result, node->polygons);
		if (node->front)
			queue.push_back(node->front);
		if (node->back)
			queue.push_back(node->back);
	}
	return result;
}

csgjs_csgnode *csgjs_csgnode::clone() const
{
	auto *copy = new csgjs_csgnode;
	std::deque<std::pair<const csgjs_csgnode *, csgjs_csgnode *>> queue;
	queue.emplace_back(this, copy);
	while (!queue.empty()) {
		auto [source, target] = queue.front();
		queue.pop_front();
		target->polygons = source->polygons;
		target->plane = source->plane;
		if (source->front) {
			target->front = new csgjs_csgnode;
			queue.emplace_back(source->front, target->front);
		}
		if (source->back) {
			target->back = new csgjs_csgnode;
			queue.emplace_back(source->back, target->back);
		}
	}
	return copy;
}

void csgjs_csgnode::build(const PolygonList &list, float epsilon)
{
	if (list.empty())
		return;
	std::deque<std::pair<csgjs_csgnode *, PolygonList>> queue;
	queue.emplace_back(this, list);
	while (!queue.empty()) {
		auto [node, polygons] = std::move(queue.front());
		queue.pop_front();
		auto [front, back] = file(node, polygons, epsilon);
		if (!front.empty()) {
			if (!node->front)
				node->front = new csgjs_csgnode;
			queue.emplace_back(node->front, std::move(front));
		}
		if (!back.empty()) {
			if (!node->back)
				node->back = new csgjs_csgnode;
			queue.emplace_back(node->back, std::move(back));
		}
	}
}

csgjs_csgnode *csg_union(const csgjs_csgnode *a, const csgjs_csgnode *b, float epsilon)
{
	std::unique_ptr<csgjs_csgnode> A(a->clone()), B(b->clone());
	A->clipTo(B.get(), epsilon);
	B->clipTo(A.get(), epsilon);
	B->invert();
	B->clipTo(A.get(), epsilon);
	B->invert();
	A->build(B->allPolygons(), epsilon);
	return new csgjs_csgnode(A->allPolygons(), epsilon);
}

csgjs_csgnode *csg_intersect(const csgjs_csgnode *a, const csgjs_csgnode *b, float epsilon)
{
	std::unique_ptr<csgjs_csgnode> A(a->clone()), B(b->clone());
	A->invert();
	B->clipTo(A.get(), epsilon);
	B->invert();
	A->clipTo(B.get(), epsilon);
	B->clipTo(A.get(), epsilon);
	A->build(B->allPolygons(), epsilon);
	A->invert();
	return new csgjs_csgnode(A->allPolygons(), epsilon);
}

csgjs_csgnode *csg_subtract(const csgjs_csgnode *a, const csgjs_csgnode *b, float epsilon)
{
	std::unique_ptr<csgjs_csgnode> A(a->clone()), B(b->clone());
	A->invert();
	A->clipTo(B.get(), epsilon);
	B->clipTo(A.get(), epsilon);
	B->invert();
	B->clipTo(A.get(), epsilon);
	B->invert();
	A->build(B->allPolygons(), epsilon);
	A->invert();
	return new csgjs_csgnode(A->allPolygons(), epsilon);
}

PolygonList csgjs_modelToPolygons(const csgjs_model &model)
{
	PolygonList polygons;
	const std::vector<csgjs_vertex> &vertices = model.vertices;
	auto valid = [&](int index) { return index >= 0 && static_cast<size_t>(index) < vertices.size(); };
	for (size_t i = 0; i + 2 < model.indices.size(); i += 3) {
		int a = model.indices[i], b = model.indices[i + 1], c = model.indices[i + 2];
		// A model from elsewhere may name vertices it lacks; such a triangle can't be read.
		if (valid(a) && valid(b) && valid(c))
			polygons.emplace_back(std::vector<csgjs_vertex>{vertices[a], vertices[b], vertices[c]});
	}
	return polygons;
}

csgjs_model csgjs_operation(const csgjs_model &a, const csgjs_model &b, csgjs_nodeOperation operation, float epsilon)
{
	PolygonList polygons;
	{
		csgjs_csgnode treeA(csgjs_modelToPolygons(a), epsilon), treeB(csgjs_modelToPolygons(b), epsilon);
		std::unique_ptr<csgjs_csgnode> result(operation(&treeA, &treeB, epsilon));
		polygons = result->allPolygons();
	}
	csgjs_model model;
	for (const csgjs_polygon &polygon : polygons) {
		for (size_t j = 2; j < polygon.vertices.size(); ++j) {
			int k = static_cast<int>(model.vertices.size());
			model.vertices.push_back(polygon.vertices[0]);
			model.vertices.push_back(polygon.vertices[j - 1]);
			model.vertices.push_back(polygon.vertices[j]);
			model.indices.insert(model.indices.end(), {k, k + 1, k + 2});
		}
	}
	return model;
}

csgjs_model csgjs_union(const csgjs_model &a, const csgjs_model &b, float epsilon)
{
	return csgjs_operation(a, b, csg_union, epsilon);
}

csgjs_model csgjs_intersection(const csgjs_model &a, const csgjs_model &b, float epsilon)
{
	return csgjs_operation(a, b, csg_intersect, epsilon);
}

csgjs_model csgjs_difference(const csgjs_model &a, const csgjs_model &b, float epsilon)
{
	return csgjs_operation(a, b, csg_subtract, epsilon);
}
