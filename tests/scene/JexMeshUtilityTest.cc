/*
 * Checks the functions that measure a mesh or rewrite its CPU arrays: bounds, normals, texture
 * coordinates, the seam for spherical mapping and the removal of unused vertices. A test builds a
 * small mesh from literal arrays or from sphere(), passes the raw handle to the function and reads
 * the arrays back through Mesh. The accessors fetch the arrays afresh, so what a test compares has
 * to be read after the call that changes it. Several meshes carry colours only to show which
 * operations keep them: calculating normals does, while inserting a seam or removing vertices
 * drops them.
 */
#include "JexMeshUtility.h"

#include "../gl/JexGlTestSupport.h"
#include "../values/JexTypeTestSupport.h"
#include "JexHeap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

using JexGlTest::LogCapture;

// A retained mesh made from arrays, with what its CPU arrays hold read back.
struct Mesh {
	JexMesh mesh;
	explicit Mesh(JexMesh m) : mesh(m) { JexRetain(mesh); }
	// The vertex count comes from the positions alone, so the other arrays, where given, must
	// match it: three floats a vertex for normals, two for uvs and four for colors. Nothing here
	// checks their lengths.
	Mesh(const std::vector<float> &positions, const std::vector<float> &normals, const std::vector<float> &uvs,
	     const std::vector<float> &colors, const std::vector<unsigned int> &elements,
	     JexMesh_ElementAssemblyMethod method = JexMesh_IndividualTriangles)
	    : Mesh(JexMesh_makeFromCPUBuffers(static_cast<unsigned int>(positions.size() / 3), owned(positions),
	                                      owned(normals), owned(uvs), owned(colors),
	                                      static_cast<unsigned int>(elements.size()), owned(elements), method))
	{}
	~Mesh() { JexRelease(mesh); }
	// The destructor releases the mesh, so a memberwise copy would release it a second time with
	// no retain to match.
	Mesh(const Mesh &) = delete;
	Mesh &operator=(const Mesh &) = delete;

	unsigned int vertexCount() const { return read().vertexCount; }
	std::vector<float> positions() const { return floats(read().positions, 3); }
	std::vector<float> normals() const { return floats(read().normals, 3); }
	std::vector<float> uvs() const { return floats(read().uvs, 2); }
	bool hasColors() const { return read().colors; }
	std::vector<unsigned int> elements() const
	{
		Arrays a = read();
		return a.elements ? std::vector<unsigned int>(a.elements, a.elements + a.elementCount)
		                  : std::vector<unsigned int>();
	}
	JexPoint3d point(const std::vector<float> &values, unsigned int i) const
	{
		return {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
	}

private:
	struct Arrays {
		// The zeros and nulls make a mesh read as empty if the call in read() fills nothing in.
		unsigned int vertexCount = 0, elementCount = 0;
		float *positions = nullptr, *normals = nullptr, *uvs = nullptr, *colors = nullptr;
		unsigned int *elements = nullptr;
	};
	// Fetches pointers and counts at each call instead of keeping them, because the functions
	// under test can change the number of vertices and the arrays with it.
	Arrays read() const
	{
		Arrays a;
		JexMesh_getCPUBuffers(mesh, &a.vertexCount, &a.positions, &a.normals, &a.uvs, &a.colors, &a.elementCount,
		                      &a.elements);
		return a;
	}
	// The length comes from the current vertex count, so the array must belong to the mesh as it
	// is now. An absent array gives an empty vector, which tests use to tell that there are no
	// uvs.
	std::vector<float> floats(const float *array, unsigned int perVertex) const
	{
		return array ? std::vector<float>(array, array + perVertex * vertexCount()) : std::vector<float>();
	}
};

// A UV sphere of radius 1 around centre: rings of vertices shared by the triangles on both sides,
// closing around the y axis, as a mesh maker would give it.
std::unique_ptr<Mesh> sphere(JexPoint3d centre, int slices = 16, int stacks = 8)
{
	std::vector<float> positions, normals, colors;
	std::vector<unsigned int> elements;
	// Vertex 0 is the north pole, so ring i, counted from 1, starts at 1 + (i - 1) * slices. The
	// remainder closes the ring: with 16 slices, index(1, 16) is index(1, 0), which is 1, and
	// index(2, 0) is 17.
	auto index = [&](int i, int j) { return static_cast<unsigned int>(1 + (i - 1) * slices + j % slices); };
	auto add = [&](double x, double y, double z) {
		positions.insert(positions.end(), {centre.x + float(x), centre.y + float(y), centre.z + float(z)});
		normals.insert(normals.end(), {float(x), float(y), float(z)});
		colors.insert(colors.end(), {1, 0, 0, 1});
	};
	add(0, 1, 0);
	for (int i = 1; i < stacks; ++i)
		for (int j = 0; j < slices; ++j) {
			double theta = M_PI * i / stacks, phi = 2 * M_PI * j / slices;
			add(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
		}
	add(0, -1, 0);
	// The south pole was added last. With 16 slices and 8 stacks there are 2 + 7 * 16 = 114
	// vertices, and this is 113.
	unsigned int south = static_cast<unsigned int>(positions.size() / 3 - 1);
	for (int j = 0; j < slices; ++j) {
		// j + 1 comes before j so that the triangle runs counterclockwise seen from outside. The
		// test for outward normals depends on this winding, here and in the triangles below.
		elements.insert(elements.end(), {0, index(1, j + 1), index(1, j)});
		for (int i = 1; i + 1 < stacks; ++i)
			elements.insert(elements.end(), {index(i, j), index(i, j + 1), index(i + 1, j), index(i, j + 1),
			                                 index(i + 1, j + 1), index(i + 1, j)});
		elements.insert(elements.end(), {index(stacks - 1, j), index(stacks - 1, j + 1), south});
	}
	return std::make_unique<Mesh>(positions, normals, std::vector<float>{}, colors, elements);
}

TEST(JexMeshUtility, BestPlaneIsTheStrictlyDominantAxis)
{
	// Planes 0, 1, 2 stand for +x, +y, +z and 3, 4, 5 for the negative directions. When neither x
	// nor y is strictly the largest in size, z is taken and its sign chooses: (1, 1, 0) gives 2
	// although z is the smallest, and (-1, -1, -1) gives 5.
	const struct {
		JexPoint3d direction;
		int plane;
	} cases[] = {
	    {{0, 0, 0}, 2},  {{1, 1, 0}, 2}, {{-2, 1, 1}, 3}, {{0, -3, 1}, 4},
	    {{0, 0, -1}, 5}, {{2, 1, 1}, 0}, {{0, 3, 1}, 1},  {{-1, -1, -1}, 5},
	};
	for (const auto &c : cases)
		EXPECT_EQ(JexMeshUtility_calculateBestPlane(c.direction), c.plane)
		    << c.direction.x << ", " << c.direction.y << ", " << c.direction.z;
}

TEST(JexMeshUtility, BoundsOfStoredPositions)
{
	// The extremes are spread over the vertices, so no single vertex is the answer: the lowest x
	// and z come from the second, the lowest y from the first.
	Mesh m({1, -2, 3, -4, 5, 0.5f, 2, 2, 2}, {}, {}, {}, {});
	JexPoint3d min, max;
	ASSERT_TRUE(JexMeshUtility_bounds(m.mesh, &min, &max));
	EXPECT_TRUE(JexPoint3d_areEqual(min, {-4, -2, 0.5f}));
	EXPECT_TRUE(JexPoint3d_areEqual(max, {2, 5, 3}));

	Mesh empty({}, {}, {}, {}, {});
	// A value that no bounds here would give, to show that a failed call leaves its output as it
	// was.
	min = max = {7, 7, 7};
	EXPECT_FALSE(JexMeshUtility_bounds(empty.mesh, &min, &max));
	EXPECT_FALSE(JexMeshUtility_bounds(nullptr, &min, &max));
	EXPECT_TRUE(JexPoint3d_areEqual(min, {7, 7, 7}));
}

TEST(JexMeshUtility, NormalsAverageTheFaces)
{
	// A triangle in z = 0 and one folded up along x = 1 share the edge from (1, 0, 0) to (1, 1, 0);
	// vertex 4 is used by no triangle.
	Mesh m({0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, -1, 9, 9, 9}, {}, {},
	       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 1, 3, 2});
	JexMeshUtility_calculateNormals(m.mesh);
	std::vector<float> normals = m.normals();
	ASSERT_EQ(normals.size(), 15u);
	EXPECT_TRUE(JexPoint3d_areEqual(m.point(normals, 0), {0, 0, 1}));
	// The mean of the face normals (0, 0, 1) and (1, 0, 0) is stored as it is, not brought to
	// length 1. Callers that need unit normals have to normalize, as the sphere test does.
	EXPECT_TRUE(JexPoint3d_areEqual(m.point(normals, 1), {0.5f, 0, 0.5f}));
	EXPECT_TRUE(JexPoint3d_areEqual(m.point(normals, 2), {0.5f, 0, 0.5f}));
	EXPECT_TRUE(JexPoint3d_areEqual(m.point(normals, 3), {1, 0, 0}));
	EXPECT_TRUE(JexPoint3d_areEqual(m.point(normals, 4), {0, 0, 0}));
	EXPECT_TRUE(m.hasColors());

	// Without elements the vertices make the triangles in order.
	Mesh loose({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {}, {}, {});
	JexMeshUtility_calculateNormals(loose.mesh);
	for (unsigned int v = 0; v < 3; ++v)
		EXPECT_TRUE(JexPoint3d_areEqual(loose.point(loose.normals(), v), {0, 0, 1}));
}

TEST(JexMeshUtility, NormalsOfASpherePointOutward)
{
	auto s = sphere({3, -1, 2});
	JexMeshUtility_calculateNormals(s->mesh);
	std::vector<float> positions = s->positions(), normals = s->normals();
	for (unsigned int v = 0; v < s->vertexCount(); ++v) {
		JexPoint3d p = s->point(positions, v), n = JexPoint3d_normalize(s->point(normals, v));
		JexPoint3d radial = {p.x - 3, p.y + 1, p.z - 2};
		// The radius is 1, so radial is already a unit vector and the product is the cosine of the
		// angle between them; 0.97 allows about 14 degrees for the flat faces.
		EXPECT_GT(n.x * radial.x + n.y * radial.y + n.z * radial.z, 0.97f) << "vertex " << v;
	}
}

TEST(JexMeshUtility, NormalsNeedIndividualTriangles)
{
	// The given normals point along +y while the triangle faces +z, so a recalculation would show
	// in the comparison at the end.
	Mesh strip({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0, 0, 1, 0}, {}, {}, {}, JexMesh_TriangleStrip);
	LogCapture log;
	JexMeshUtility_calculateNormals(strip.mesh);
	EXPECT_TRUE(log.contains("requires element assembly method JexMesh_IndividualTriangles"));
	EXPECT_EQ(strip.normals(), (std::vector<float>{0, 1, 0, 0, 1, 0, 0, 1, 0}));
}

// An element past the vertices would read past the arrays: its triangle is left out.
TEST(JexMeshUtility, TrianglesNamingMissingVerticesAreSkipped)
{
	Mesh m({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1}, {}, {}, {0, 1, 2, 0, 1, 3, 2, 70000, 1});
	JexMeshUtility_calculateNormals(m.mesh);
	// Length 1 also shows that skipped triangles do not count towards the mean: vertex 0 is named
	// by two triangles, and dividing by both would give (0, 0, 0.5).
	for (unsigned int v = 0; v < 3; ++v)
		EXPECT_TRUE(JexPoint3d_areEqual(m.point(m.normals(), v), {0, 0, 1}));
	JexMeshUtility_calculateCubicUVsPerTriangle(m.mesh);
	EXPECT_EQ(m.uvs(), (std::vector<float>{0, 0, 1, 0, 0, 1}));
}

// Before the rescale: +x gives u 0.5, +z 0.25, −z 0.75, and the poles v 1 and 0. The points
// here already span 0 to 1 in u and v, so the rescale changes nothing.
TEST(JexMeshUtility, SphericalCoordinatesFollowTheDirection)
{
	// The fourth and fifth points both lie along -x and differ only in the sign of their zero z,
	// which decides the end of the texture they land on. Points form no triangles, so no seam is
	// added and seven vertices remain.
	Mesh m({1, 0, 0, 0, 0, 1, 0, 0, -1, -1, 0, 0, -1, 0, -0.0f, 0, 1, 0, 0, -1, 0}, {}, {}, {}, {}, JexMesh_Points);
	JexMeshUtility_calculateSphericalUVs(m.mesh);
	std::vector<float> uvs = m.uvs();
	ASSERT_EQ(uvs.size(), 14u);
	// These fit u = 0.5 - atan2(z, x) / 2π: for -x the angle is π with z = +0, giving 0, and -π
	// with z = -0, giving 1.
	const float expected[][2] = {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {1, 0.5f}};
	for (int v = 0; v < 5; ++v) {
		EXPECT_NEAR(uvs[2 * v], expected[v][0], 1e-6) << "vertex " << v;
		EXPECT_NEAR(uvs[2 * v + 1], expected[v][1], 1e-6) << "vertex " << v;
	}
	// Entries 11 and 13 are the v of the poles, vertices 5 and 6. Their u is not checked, since
	// straight up or down has no angle around the axis.
	EXPECT_NEAR(uvs[11], 1, 1e-6);
	EXPECT_NEAR(uvs[13], 0, 1e-6);
}

// With the seam in place no triangle wraps across the texture, every vertex is used, and the
// coordinates fill 0 to 1.
TEST(JexMeshUtility, SphericalCoordinatesOfASphereDoNotWrap)
{
	// Placed off the origin, so the directions have to be taken from the centre of the mesh.
	auto s = sphere({0.5f, 0.25f, -1});
	unsigned int before = s->vertexCount();
	JexMeshUtility_calculateSphericalUVs(s->mesh);
	std::vector<float> uvs = s->uvs();
	std::vector<unsigned int> elements = s->elements();
	ASSERT_GT(s->vertexCount(), before);
	ASSERT_EQ(uvs.size(), 2u * s->vertexCount());
	std::set<unsigned int> used(elements.begin(), elements.end());
	EXPECT_EQ(used.size(), s->vertexCount());
	float uMin = 1, uMax = 0;
	for (size_t i = 0; i < uvs.size(); i += 2) {
		EXPECT_GE(uvs[i + 1], -1e-6f);
		EXPECT_LE(uvs[i + 1], 1 + 1e-6f);
		uMin = std::fmin(uMin, uvs[i]);
		uMax = std::fmax(uMax, uvs[i]);
	}
	EXPECT_NEAR(uMin, 0, 1e-6);
	EXPECT_NEAR(uMax, 1, 1e-6);
	std::vector<float> positions = s->positions();
	// Height is measured from the sphere's centre at y = 0.25. The ring next to a pole reaches
	// only cos(π / 8), about 0.92, so the limit picks out the poles alone.
	auto isPole = [&](unsigned int v) { return std::fabs(positions[3 * v + 1] - 0.25f) > 0.999f; };
	for (size_t t = 0; t < elements.size(); t += 3) {
		// Both start outside the range of u, so the first vertex replaces them.
		float low = 2, high = -1;
		bool pole = false;
		for (size_t k = 0; k < 3; ++k) {
			low = std::fmin(low, uvs[2 * elements[t + k]]);
			high = std::fmax(high, uvs[2 * elements[t + k]]);
			pole |= isPole(elements[t + k]);
		}
		// A triangle spans one slice, 1/16 of a turn; one wrapped across the texture would span
		// most of it. A pole's own direction has no u to speak of.
		if (!pole) {
			EXPECT_LT(high - low, 0.1f) << "triangle " << t / 3;
		}
	}
	EXPECT_FALSE(s->hasColors());
}

TEST(JexMeshUtility, SeamCopiesTheFarEndOfCrossingEdges)
{
	auto s = sphere({0, 0, 0}, 8, 4);
	unsigned int before = s->vertexCount();
	std::vector<float> normals = s->normals();
	JexMeshUtility_insertSeam(s->mesh);
	std::vector<float> positions = s->positions(), after = s->normals();
	std::vector<unsigned int> elements = s->elements();
	ASSERT_GT(s->vertexCount(), before);
	ASSERT_EQ(after.size(), positions.size());
	EXPECT_FALSE(s->hasColors());
	for (unsigned int v = before; v < s->vertexCount(); ++v) {
		JexPoint3d p = s->point(positions, v);
		// New vertices are appended after the originals and lie behind the centre on the negative
		// z side. In this sphere they are copies from j = 5, the far end of edges that start at j
		// = 4, where z is a tiny positive number.
		EXPECT_LT(p.x, 0);
		EXPECT_LT(p.z, 0);
		// The sphere is centred on the origin with radius 1, so a vertex's normal equals its
		// position.
		EXPECT_TRUE(JexPoint3d_areEqual(s->point(after, v), p)); // a copy keeps its normal
	}
	// No triangle that uses an original vertex behind the centre, below z = 0, also reaches z >= 0.
	for (size_t t = 0; t < elements.size(); t += 3) {
		bool original = false, above = false;
		for (size_t k = 0; k < 3; ++k) {
			JexPoint3d p = s->point(positions, elements[t + k]);
			// The margin keeps rounding from counting as behind the centre: at j = 6, cos(3π / 2)
			// comes out near -1.8e-16 instead of 0.
			original |= elements[t + k] < before && p.x < -1e-4f && p.z < -1e-4f;
			above |= p.z >= 0 && std::fabs(p.y) < 0.999f; // edges to the poles stay as they are
		}
		EXPECT_FALSE(original && above) << "triangle " << t / 3;
	}
}

TEST(JexMeshUtility, SeamSkipsTrianglesOutOfRange)
{
	Mesh m({-1, 0, -1, -1, 0, 1, 1, 0, 0, 0, 1, 0}, {}, {}, {}, {0, 1, 4, 0, 1, 3});
	LogCapture log;
	JexMeshUtility_insertSeam(m.mesh);
	EXPECT_TRUE(log.contains("Triangle indices are referencing out of bounds vertices. (0, 1, 4)  Vertex Count: 4"));
	EXPECT_EQ(m.vertexCount(), 5u);
	// The skipped triangle keeps its elements. In the other, the edge from vertex 0 at z = -1 to
	// vertex 1 at z = 1 crosses behind the centre, so vertex 0 is copied to index 4 and (0, 1, 3)
	// becomes (4, 1, 3).
	EXPECT_EQ(m.elements(), (std::vector<unsigned int>{0, 1, 4, 4, 1, 3}));
}

TEST(JexMeshUtility, RemovingUnusedVertices)
{
	const std::vector<float> five = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
	const struct {
		std::vector<unsigned int> elements;
		std::vector<float> positions;
		std::vector<unsigned int> result;
	} cases[] = {
	    {{0, 2, 4}, {0, 0, 0, 2, 2, 2, 4, 4, 4}, {0, 1, 2}},
	    // Vertices above the largest element stay.
	    {{0, 1, 2}, five, {0, 1, 2}},
	    // An element naming no vertex is dropped, however large.
	    {{4, 5, 0}, {0, 0, 0, 4, 4, 4}, {1, 0}},
	    {{0, 0x90000000u, 2, 4, 2}, {0, 0, 0, 2, 2, 2, 4, 4, 4}, {0, 1, 2, 1}},
	};
	for (const auto &c : cases) {
		// The positions serve as normals too, so one expected list shows that both arrays are
		// compacted in the same way.
		Mesh m(five, five, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, c.elements);
		JexMeshUtility_removeUnusedVertices(m.mesh);
		EXPECT_EQ(m.positions(), c.positions) << ::testing::PrintToString(c.elements);
		EXPECT_EQ(m.normals(), c.positions);
		EXPECT_EQ(m.elements(), c.result);
		// Holds for the second case as well, where no vertex is removed.
		EXPECT_FALSE(m.hasColors());
	}
}

// Each vertex of a box takes the two coordinates of its place in the bounds across the axis its
// normal points along.
TEST(JexMeshUtility, CubicCoordinatesProjectAlongTheNormal)
{
	// The coordinates are written into the mesh itself, so the test works on a copy of the cube.
	Mesh cube(JexMesh_copy(JexMesh_makeCube()));
	JexMeshUtility_calculateCubicUVs(cube.mesh);
	std::vector<float> positions = cube.positions(), normals = cube.normals(), uvs = cube.uvs();
	ASSERT_EQ(uvs.size(), 48u);
	for (unsigned int v = 0; v < 24; ++v) {
		JexPoint3d p = cube.point(positions, v), n = cube.point(normals, v);
		// The cube spans -0.5 to 0.5 on each axis, so adding 0.5 gives the place within the bounds
		// from 0 to 1.
		JexPoint3d r = {p.x + 0.5f, p.y + 0.5f, p.z + 0.5f};
		// A normal along x leaves (z, y), one along y leaves (x, z) and one along z leaves (x, y).
		float u = std::fabs(n.x) > 0.5f ? r.z : r.x, w = std::fabs(n.y) > 0.5f ? r.z : r.y;
		EXPECT_FLOAT_EQ(uvs[2 * v], u) << "vertex " << v;
		EXPECT_FLOAT_EQ(uvs[2 * v + 1], w) << "vertex " << v;
	}
}

TEST(JexMeshUtility, CubicCoordinatesPerTriangleUseTheMeanNormal)
{
	// Two triangles of one quad in y = 0 whose vertex normals lean different ways; the mean of
	// each triangle's normals points mostly along −y. Vertex 4 is used by no triangle.
	Mesh m({0, 0, 0, 2, 0, 0, 2, 0, 4, 0, 0, 4, 9, 9, 9}, {1, -0.5f, 0, 0, -1, 0, -0.9f, -0.6f, 0, 0, -1, 0, 1, 0, 0},
	       {0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0.75f}, {}, {0, 1, 2, 0, 2, 3});
	// The normals of vertices 0 and 2 lean mostly along x, but in both triangles the mean is about
	// (0.03, -0.7, 0), so x and z become u and v.
	JexMeshUtility_calculateCubicUVsPerTriangle(m.mesh);
	std::vector<float> uvs = m.uvs();
	// Vertex 4 at (9, 9, 9) still stretches the bounds, so the corner at x = 2, z = 4 gets (2/9,
	// 4/9). No triangle writes to vertex 4 itself, and it keeps (0.25, 0.75).
	const float bounds[3] = {9, 9, 9};
	const float expected[] = {0, 0, 2 / bounds[0], 0, 2 / bounds[0], 4 / bounds[2], 0, 4 / bounds[2], 0.25f, 0.75f};
	ASSERT_EQ(uvs.size(), 10u);
	for (int i = 0; i < 10; ++i)
		EXPECT_FLOAT_EQ(uvs[i], expected[i]) << i;
}

TEST(JexMeshUtility, MeshesWithoutWhatAnOperationNeedsAreLeftAlone)
{
	Mesh noNormals({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {}, {0, 1, 2});
	JexMeshUtility_calculateCubicUVs(noNormals.mesh);
	JexMeshUtility_calculateCubicUVsPerTriangle(noNormals.mesh);
	EXPECT_EQ(noNormals.uvs(), (std::vector<float>(6, 0.5f)));

	// The colours show that the functions return before changing anything: on a mesh with
	// elements, inserting a seam or removing vertices would have dropped them.
	Mesh noElements({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1}, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
	                {});
	JexMeshUtility_insertSeam(noElements.mesh);
	JexMeshUtility_removeUnusedVertices(noElements.mesh);
	JexMeshUtility_calculateCubicUVsPerTriangle(noElements.mesh);
	EXPECT_EQ(noElements.vertexCount(), 3u);
	EXPECT_TRUE(noElements.hasColors());
	EXPECT_TRUE(noElements.uvs().empty());

	for (auto operation : {JexMeshUtility_calculateNormals, JexMeshUtility_calculateSphericalUVs,
	                       JexMeshUtility_insertSeam, JexMeshUtility_removeUnusedVertices,
	                       JexMeshUtility_calculateCubicUVs, JexMeshUtility_calculateCubicUVsPerTriangle}) {
		// The null call has no result to compare; it passes by returning. The empty mesh is made
		// anew for each function, so none sees what another left.
		operation(nullptr);
		Mesh empty({}, {}, {}, {}, {});
		operation(empty.mesh);
		EXPECT_EQ(empty.vertexCount(), 0u);
	}
}

} // namespace
