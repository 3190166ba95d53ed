#include "csgjs.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

typedef csgjs_vector V;

V sub(V a, V b)
{
	return {a.x - b.x, a.y - b.y, a.z - b.z};
}

V cross(V a, V b)
{
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(V a, V b)
{
	return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

V at(const csgjs_model &m, size_t index)
{
	return m.vertices[static_cast<size_t>(m.indices[index])].pos;
}

// Appends a triangle wound counter-clockwise as seen from outside a convex solid around centre.
void addOutward(csgjs_model &m, V a, V b, V c, V centre)
{
	V normal = cross(sub(b, a), sub(c, a));
	V middle = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
	if (dot(normal, sub(middle, centre)) < 0)
		std::swap(b, c);
	V unit = cross(sub(b, a), sub(c, a));
	float length = static_cast<float>(std::sqrt(dot(unit, unit)));
	unit = {unit.x / length, unit.y / length, unit.z / length};
	for (V p : {a, b, c}) {
		m.indices.push_back(static_cast<int>(m.vertices.size()));
		m.vertices.push_back({p, unit, {p.x, p.y, 0}});
	}
}

csgjs_model box(V centre, V size)
{
	csgjs_model m;
	auto corner = [&](int i) {
		return V{centre.x + ((i & 1) ? 0.5f : -0.5f) * size.x, centre.y + ((i & 2) ? 0.5f : -0.5f) * size.y,
		         centre.z + ((i & 4) ? 0.5f : -0.5f) * size.z};
	};
	// Each face as two triangles over its four corners (the corners whose bit `axis` is `side`).
	for (int axis = 0; axis < 3; ++axis)
		for (int side = 0; side < 2; ++side) {
			std::vector<V> q;
			for (int i = 0; i < 8; ++i)
				if (((i >> axis) & 1) == side)
					q.push_back(corner(i));
			// q holds the corners in bit order: 0 and 3 are opposite.
			addOutward(m, q[0], q[1], q[3], centre);
			addOutward(m, q[0], q[3], q[2], centre);
		}
	return m;
}

csgjs_model sphere(V centre, float radius, int slices = 12, int stacks = 8)
{
	csgjs_model m;
	auto point = [&](int i, int j) {
		double theta = M_PI * i / stacks, phi = 2 * M_PI * j / slices;
		return V{centre.x + radius * float(std::sin(theta) * std::cos(phi)), centre.y + radius * float(std::cos(theta)),
		         centre.z + radius * float(std::sin(theta) * std::sin(phi))};
	};
	for (int i = 0; i < stacks; ++i)
		for (int j = 0; j < slices; ++j) {
			V a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
			if (i > 0)
				addOutward(m, a, b, d, centre);
			if (i < stacks - 1)
				addOutward(m, b, c, d, centre);
		}
	return m;
}

// The enclosed volume by the divergence theorem; negative for a surface turned inside out.
double volume(const csgjs_model &m)
{
	double sum = 0;
	for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
		sum += dot(at(m, i), cross(at(m, i + 1), at(m, i + 2)));
	return sum / 6;
}

double boxOverlap(V ca, V sa, V cb, V sb)
{
	double result = 1;
	for (int k = 0; k < 3; ++k) {
		float c1 = (&ca.x)[k], s1 = (&sa.x)[k], c2 = (&cb.x)[k], s2 = (&sb.x)[k];
		result *= std::max(0.0, std::min(c1 + s1 / 2.0, c2 + s2 / 2.0) - std::max(c1 - s1 / 2.0, c2 - s2 / 2.0));
	}
	return result;
}

// A closed surface: the triangles' edges along any line cancel, each stretch run as often one
// way as the other. Splitting leaves T-junctions and slivers, so the edges that cancel one may be
// pieces of it, or overlap it only in part.
::testing::AssertionResult isClosed(const csgjs_model &m)
{
	struct Edge {
		V from, to;
	};
	std::vector<Edge> edges;
	for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
		for (int j = 0; j < 3; ++j)
			edges.push_back({at(m, i + j), at(m, i + (j + 1) % 3)});
	for (const Edge &e : edges) {
		V d = sub(e.to, e.from);
		double lengthSquared = dot(d, d);
		if (lengthSquared < 1e-12)
			continue;
		auto along = [&](V p) { return dot(sub(p, e.from), d) / lengthSquared; };
		// Far from each other, p lies off the line through a and b.
		auto offLine = [](V p, V a, V b) {
			V direction = sub(b, a), c = cross(sub(p, a), direction);
			return std::sqrt(dot(c, c) / dot(direction, direction));
		};
		// Measured against the longer edge, whose direction rounding disturbs least.
		auto collinear = [&](const Edge &f) {
			V fd = sub(f.to, f.from);
			const Edge &longer = dot(fd, fd) > lengthSquared ? f : e, &shorter = &longer == &f ? e : f;
			return offLine(shorter.from, longer.from, longer.to) < 1e-5 &&
			       offLine(shorter.to, longer.from, longer.to) < 1e-5;
		};
		double net = 0; // in units of the edge's length
		for (const Edge &f : edges) {
			if (!collinear(f))
				continue;
			double a = along(f.from), b = along(f.to);
			double overlap = std::max(0.0, std::min(1.0, std::max(a, b)) - std::max(0.0, std::min(a, b)));
			net += b > a ? overlap : -overlap;
		}
		// A vertex within epsilon of a cutting plane is not cut; where the cut grazes an edge that
		// leaves a sliver of a gap along it, a few epsilons wide.
		if (std::fabs(net) * std::sqrt(lengthSquared) > 1e-4)
			return ::testing::AssertionFailure()
			       << "an edge from (" << e.from.x << ", " << e.from.y << ", " << e.from.z << ") to (" << e.to.x << ", "
			       << e.to.y << ", " << e.to.z << ") is left open by " << net << " of its length";
	}
	return ::testing::AssertionSuccess();
}

// What every result holds: three vertices of its own per triangle, indices 0, 1, 2, … in order.
void expectTriangulated(const csgjs_model &m)
{
	ASSERT_EQ(m.indices.size(), m.vertices.size());
	ASSERT_EQ(m.indices.size() % 3, 0u);
	for (size_t i = 0; i < m.indices.size(); ++i)
		ASSERT_EQ(m.indices[i], static_cast<int>(i));
}

const float epsilon = 1e-5f;

struct RandomBoxes : ::testing::TestWithParam<unsigned> {};

// Axis-aligned boxes have exact overlap volumes to check each operation against.
TEST_P(RandomBoxes, VolumesMatchTheBoxesOverlap)
{
	std::mt19937 random(GetParam());
	std::uniform_real_distribution<float> position(-1, 1), extent(0.3f, 1.5f);
	auto point = [&](std::uniform_real_distribution<float> &d) { return V{d(random), d(random), d(random)}; };
	V ca = point(position), sa = point(extent), cb = point(position), sb = point(extent);
	csgjs_model a = box(ca, sa), b = box(cb, sb);
	double va = volume(a), vb = volume(b), overlap = boxOverlap(ca, sa, cb, sb);

	csgjs_model united = csgjs_union(a, b, epsilon), common = csgjs_intersection(a, b, epsilon),
	            rest = csgjs_difference(a, b, epsilon);
	EXPECT_NEAR(volume(united), va + vb - overlap, 1e-4);
	EXPECT_GE(volume(united), std::max(va, vb) - 1e-4);
	EXPECT_NEAR(volume(common), overlap, 1e-4);
	EXPECT_NEAR(volume(rest), va - overlap, 1e-4);
	for (const csgjs_model *m : {&united, &common, &rest}) {
		expectTriangulated(*m);
		EXPECT_TRUE(isClosed(*m));
	}
	if (overlap == 0) {
		EXPECT_TRUE(common.vertices.empty());
	}
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomBoxes, ::testing::Range(1u, 101u));

// Two faceted spheres, overlapping more often than not, placed and sized from the seed.
std::pair<csgjs_model, csgjs_model> randomSpheres(unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_real_distribution<float> position(-0.6f, 0.6f), radius(0.4f, 1);
	csgjs_model a = sphere({position(random), position(random), position(random)}, radius(random));
	csgjs_model b = sphere({position(random), position(random), position(random)}, radius(random), 10, 7);
	return {std::move(a), std::move(b)};
}

struct RandomSpheres : ::testing::TestWithParam<unsigned> {};

// Faceted spheres cut along planes in every direction; the operations must still add up.
TEST_P(RandomSpheres, OperationsAddUp)
{
	auto [a, b] = randomSpheres(GetParam());
	double va = volume(a), vb = volume(b);

	csgjs_model united = csgjs_union(a, b, epsilon), common = csgjs_intersection(a, b, epsilon),
	            rest = csgjs_difference(a, b, epsilon);
	double vu = volume(united), vi = volume(common), vd = volume(rest);
	EXPECT_GE(vu, std::max(va, vb) - 1e-4);
	EXPECT_LE(vi, std::min(va, vb) + 1e-4);
	EXPECT_GE(vi, -1e-6);
	EXPECT_NEAR(vd + vi, va, 1e-4);
	EXPECT_NEAR(vu, va + vb - vi, 1e-4);
	for (const csgjs_model *m : {&united, &common, &rest}) {
		expectTriangulated(*m);
		EXPECT_TRUE(isClosed(*m));
	}
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSpheres, ::testing::Range(1u, 21u));

// Twice the area of the surface's triangles, each as a vector along its normal, added up: nothing
// for a closed surface, whatever T-junctions and slivers it has.
double vectorArea(const csgjs_model &m)
{
	double sum[3] = {};
	for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
		V a = at(m, i), u = sub(at(m, i + 1), a), v = sub(at(m, i + 2), a);
		double n[3] = {double(u.y) * v.z - double(u.z) * v.y, double(u.z) * v.x - double(u.x) * v.z,
		               double(u.x) * v.y - double(u.y) * v.x};
		for (int k = 0; k < 3; ++k)
			sum[k] += n[k];
	}
	return std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
}

struct ManyRandomSpheres : ::testing::TestWithParam<unsigned> {};

// Where cuts graze an edge, the edge test above finds slivers a few epsilons wide that it can't
// match up; a face lost or kept twice would instead leave a hole of a facet's size (about 1e-2
// here), which the vector area shows. Rounding alone stays near 1e-6.
TEST_P(ManyRandomSpheres, NoFaceGoesMissingOrTwice)
{
	auto [a, b] = randomSpheres(GetParam());
	for (const csgjs_model &m :
	     {csgjs_union(a, b, epsilon), csgjs_intersection(a, b, epsilon), csgjs_difference(a, b, epsilon)})
		EXPECT_LT(vectorArea(m), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ManyRandomSpheres, ::testing::Range(1u, 101u));

TEST(csgjs, ABoxWithItselfIsItselfAndLeavesNothingWhenSubtracted)
{
	csgjs_model a = box({0.1f, -0.2f, 0.3f}, {1, 2, 0.5f});
	EXPECT_NEAR(volume(csgjs_union(a, a, epsilon)), 1.0, 1e-5);
	EXPECT_NEAR(volume(csgjs_intersection(a, a, epsilon)), 1.0, 1e-5);
	EXPECT_TRUE(csgjs_difference(a, a, epsilon).vertices.empty());
}

TEST(csgjs, BoxesSharingAFaceJoinIntoOneSolid)
{
	csgjs_model a = box({0, 0, 0}, {1, 1, 1}), b = box({1, 0, 0}, {1, 1, 1});
	csgjs_model united = csgjs_union(a, b, epsilon);
	EXPECT_NEAR(volume(united), 2.0, 1e-5);
	EXPECT_TRUE(isClosed(united));
	EXPECT_NEAR(volume(csgjs_intersection(a, b, epsilon)), 0.0, 1e-5);
	EXPECT_NEAR(volume(csgjs_difference(a, b, epsilon)), 1.0, 1e-5);
}

TEST(csgjs, DisjointBoxes)
{
	csgjs_model a = box({-2, 0, 0}, {1, 1, 1}), b = box({2, 0.5f, 0}, {1, 2, 1});
	csgjs_model united = csgjs_union(a, b, epsilon);
	EXPECT_NEAR(volume(united), 3.0, 1e-5);
	EXPECT_TRUE(isClosed(united));
	EXPECT_TRUE(csgjs_intersection(a, b, epsilon).vertices.empty());
	csgjs_model rest = csgjs_difference(a, b, epsilon);
	EXPECT_NEAR(volume(rest), 1.0, 1e-5);
	EXPECT_EQ(rest.vertices.size(), 36u);
}

// An empty tree clips nothing: it leaves the other surface, or turns it inside out when it is
// the one subtracted from.
TEST(csgjs, AnEmptyModelClipsNothing)
{
	csgjs_model cube = box({0, 0, 0}, {1, 1, 1}), empty;
	for (const csgjs_model &m : {csgjs_union(cube, empty, epsilon), csgjs_union(empty, cube, epsilon),
	                             csgjs_intersection(cube, empty, epsilon), csgjs_intersection(empty, cube, epsilon),
	                             csgjs_difference(cube, empty, epsilon)}) {
		EXPECT_GE(m.vertices.size(), 36u);
		EXPECT_NEAR(volume(m), 1.0, 1e-6);
		expectTriangulated(m);
	}
	csgjs_model inverted = csgjs_difference(empty, cube, epsilon);
	EXPECT_NEAR(volume(inverted), -1.0, 1e-6);
	for (const csgjs_vertex &v : inverted.vertices) {
		// Outward normals point away from the centre; turned inside out they point at it.
		EXPECT_LT(dot(v.normal, v.pos), 0);
	}
	EXPECT_TRUE(csgjs_union(empty, empty, epsilon).vertices.empty());
	EXPECT_TRUE(csgjs_difference(empty, empty, epsilon).indices.empty());
}

TEST(csgjs, SplittingInterpolatesWithoutRenormalising)
{
	csgjs_polygon square({{{-1, 0, 0}, {0, 0, 1}, {0, 0, 0}},
	                      {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
	                      {{1, 1, 0}, {1, 0, 0}, {1, 1, 0}},
	                      {{-1, 1, 0}, {0, 0, 1}, {0, 1, 0}}});
	csgjs_plane plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}); // x = 0, facing +x
	ASSERT_TRUE(plane.ok());
	std::vector<csgjs_polygon> coplanarFront, coplanarBack, front, back;
	plane.splitPolygon(square, coplanarFront, coplanarBack, front, back, epsilon);
	ASSERT_EQ(front.size(), 1u);
	ASSERT_EQ(back.size(), 1u);
	EXPECT_TRUE(coplanarFront.empty() && coplanarBack.empty());
	ASSERT_EQ(front[0].vertices.size(), 4u);
	const csgjs_vertex &made = front[0].vertices[0]; // on the edge from (-1, 0) to (1, 0)
	EXPECT_FLOAT_EQ(made.pos.x, 0);
	EXPECT_FLOAT_EQ(made.uv.x, 0.5f);
	EXPECT_FLOAT_EQ(made.normal.x, 0.5f);
	EXPECT_FLOAT_EQ(made.normal.z, 0.5f);

	// Within epsilon of the plane everything counts as on it.
	front.clear();
	back.clear();
	plane.splitPolygon(square, coplanarFront, coplanarBack, front, back, 1);
	EXPECT_TRUE(front.empty() && back.empty());
	EXPECT_EQ(coplanarFront.size() + coplanarBack.size(), 1u);
}

TEST(csgjs, CollinearPointsMakeNoUsablePlane)
{
	EXPECT_FALSE(csgjs_plane({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).ok());
	EXPECT_FALSE(csgjs_plane().ok());
	EXPECT_FALSE(csgjs_plane({NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}).ok());
}

// Degenerate and hostile input ends, and what comes out is a well-formed model.
TEST(csgjs, DegenerateInputEnds)
{
	csgjs_model cube = box({0, 0, 0}, {1, 1, 1});
	csgjs_model collinear = cube;
	collinear.vertices[0].pos = collinear.vertices[1].pos; // the first triangle has no area
	csgjs_model allDegenerate;
	for (int i = 0; i < 30; ++i) {
		float f = static_cast<float>(i);
		for (V p : {V{f, f, f}, V{f + 1, f + 1, f + 1}, V{f + 2, f + 2, f + 2}}) {
			allDegenerate.indices.push_back(static_cast<int>(allDegenerate.vertices.size()));
			allDegenerate.vertices.push_back({p, {}, {}});
		}
	}
	csgjs_model withNan = cube;
	withNan.vertices[7].pos.y = NAN;
	withNan.vertices[20].pos = {NAN, NAN, NAN};
	csgjs_model withInfinity = cube;
	withInfinity.vertices[4].pos.x = INFINITY;
	csgjs_model badIndices = cube;
	badIndices.indices[3] = 1000;
	badIndices.indices[7] = -5;
	badIndices.indices.push_back(0); // and a partial triangle at the end
	csgjs_model duplicated = cube;
	duplicated.indices.insert(duplicated.indices.end(), cube.indices.begin(), cube.indices.end());

	for (const csgjs_model *m : {&collinear, &allDegenerate, &withNan, &withInfinity, &badIndices, &duplicated})
		for (const csgjs_model *other : {static_cast<const csgjs_model *>(&cube), m})
			for (auto operation : {csgjs_union, csgjs_intersection, csgjs_difference}) {
				csgjs_model result = operation(*m, *other, epsilon);
				expectTriangulated(result);
				result = operation(*other, *m, 1);
				expectTriangulated(result);
			}
	// The readable triangles of a model with bad indices still make a cube less two triangles.
	EXPECT_EQ(csgjs_modelToPolygons(badIndices).size(), 10u);
}

// Large, tilted triangles at no tolerance: rounding puts corners off their own planes, which must
// not make the build split a polygon against its own plane without end.
TEST(csgjs, RoundingFarFromTheOriginStillEnds)
{
	std::mt19937 random(7);
	std::uniform_real_distribution<float> coordinate(1e6f, 1e6f + 1000);
	csgjs_model a, b;
	for (csgjs_model *m : {&a, &b})
		for (int i = 0; i < 30; ++i)
			for (int k = 0; k < 3; ++k) {
				m->indices.push_back(static_cast<int>(m->vertices.size()));
				m->vertices.push_back({{coordinate(random), coordinate(random), coordinate(random)}, {}, {}});
			}
	for (auto operation : {csgjs_union, csgjs_intersection, csgjs_difference})
		expectTriangulated(operation(a, b, 0));
}

// Runs f on a thread with a small stack, where a walk that recursed once per tree level would
// overflow.
void onSmallStack(const std::function<void()> &f)
{
	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	pthread_attr_setstacksize(&attributes, 32 * 1024);
	pthread_t thread;
	auto run = [](void *context) -> void * {
		(*static_cast<const std::function<void()> *>(context))();
		return nullptr;
	};
	ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()> *>(&f)), 0);
	pthread_join(thread, nullptr);
	pthread_attr_destroy(&attributes);
}

// A stack of parallel triangles, each in front of the last, makes a tree one level per triangle.
TEST(csgjs, DeepTreesDoNotDeepenTheStack)
{
	const int levels = 4000;
	csgjs_model stack;
	for (int i = 0; i < levels; ++i) {
		float z = static_cast<float>(i) * 0.01f;
		for (V p : {V{0, 0, z}, V{1, 0, z}, V{0, 1, z}}) {
			stack.indices.push_back(static_cast<int>(stack.vertices.size()));
			stack.vertices.push_back({p, {0, 0, 1}, {}});
		}
	}
	size_t kept = 0, clipped = 1;
	onSmallStack([&] {
		csgjs_csgnode tree(csgjs_modelToPolygons(stack), epsilon);
		std::unique_ptr<csgjs_csgnode> copy(tree.clone());
		copy->invert();
		// Each flipped triangle faces away from its twin in the tree: nothing of it lies outside.
		copy->clipTo(&tree, epsilon);
		kept = tree.allPolygons().size();
		clipped = copy->allPolygons().size();
	});
	EXPECT_EQ(kept, static_cast<size_t>(levels));
	EXPECT_EQ(clipped, 0u);
}

} // namespace
