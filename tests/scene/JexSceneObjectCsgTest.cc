#include "JexSceneObject.h"

#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace JexSceneObjectTest;

JexTransform box(JexPoint3d center, JexPoint3d size)
{
	return JexTransform_makeEuler(center, JexPoint3d{0, 0, 0}, size);
}

// A = [-1, 1]³; B = [0, 2] × [-0.5, 0.5]², a third of it outside A; C = B moved up into
// [0, 2] × [0, 1] × [-0.5, 0.5].
JexSceneObject boxA()
{
	return JexSceneObject_makeCube1(box({0, 0, 0}, {2, 2, 2}), JexShader_makeUnlitColorShader(JexColor{1, 0, 0, 1}));
}

JexSceneObject boxB()
{
	// Nested, so flattening has a tree to carry into world coordinates.
	return group({JexSceneObject_makeCube1(box({0.5f, 0, 0}, {2, 1, 1}), nullptr)}, 0, translation(0.5f, 0, 0));
}

JexSceneObject boxC()
{
	return JexSceneObject_makeCube1(box({1, 0.5f, 0}, {2, 1, 1}), nullptr);
}

JexList_JexSceneObject listOf(std::initializer_list<JexSceneObject> objects)
{
	JexList_JexSceneObject list = JexListCreate_JexSceneObject();
	for (JexSceneObject object : objects)
		JexListAppendValue_JexSceneObject(list, object);
	return list;
}

struct Solid : MeshArrays {
	using MeshArrays::MeshArrays;

	JexPoint3d at(unsigned int element) const { return position(elements[element]); }

	// The enclosed volume by the divergence theorem: positive for outward-facing triangles,
	// negative for a surface turned inside out, and off when the surface is not closed.
	double volume() const
	{
		double sum = 0;
		for (unsigned int t = 0; t + 2 < elementCount; t += 3) {
			JexPoint3d a = at(t), b = at(t + 1), c = at(t + 2);
			sum += a.x * (static_cast<double>(b.y) * c.z - static_cast<double>(b.z) * c.y) +
			       a.y * (static_cast<double>(b.z) * c.x - static_cast<double>(b.x) * c.z) +
			       a.z * (static_cast<double>(b.x) * c.y - static_cast<double>(b.y) * c.x);
		}
		return sum / 6;
	}
};

void expectBox(JexSceneObject object, JexPoint3d center, JexPoint3d size)
{
	JexBox bounds = JexSceneObject_bounds(object);
	expectPoint(bounds.center, center.x, center.y, center.z);
	expectPoint(bounds.size, size.x, size.y, size.z);
}

// What every combined result is: one triangle mesh in world coordinates, drawn with the default
// shader, with none of the inputs' colours.
void expectCombined(JexSceneObject object)
{
	ASSERT_EQ(JexSceneObject_getType(object), JexSceneObjectSubType_Mesh);
	EXPECT_TRUE(JexTransform_isIdentity(JexSceneObject_getTransform(object)));
	EXPECT_EQ(JexSceneObject_getShader(object), JexShader_makeDefaultShader());
	EXPECT_EQ(JexSceneObject_getName(object), nullptr);
	EXPECT_EQ(JexMesh_getElementAssemblyMethod(JexSceneObject_getMesh(object)), JexMesh_IndividualTriangles);
	EXPECT_EQ(Solid(object).colors, nullptr);
}

TEST(JexSceneObjectCsg, UnionIntersectionAndDifferenceOfTwoBoxes)
{
	Held a(boxA()), b(boxB());
	Held both(listOf({a, b}));

	Held united(JexSceneObject_union(both.list(), 1));
	expectCombined(united);
	EXPECT_NEAR(Solid(united).volume(), 9, 1e-4);
	expectBox(united, {0.5f, 0, 0}, {3, 2, 2});

	Held common(JexSceneObject_intersect(both.list(), 1));
	expectCombined(common);
	EXPECT_NEAR(Solid(common).volume(), 1, 1e-4);
	expectBox(common, {0.5f, 0, 0}, {1, 1, 1});

	Held aMinusB(JexSceneObject_subtract(a, b, 1));
	expectCombined(aMinusB);
	EXPECT_NEAR(Solid(aMinusB).volume(), 7, 1e-4);
	expectBox(aMinusB, {0, 0, 0}, {2, 2, 2});

	Held bMinusA(JexSceneObject_subtract(b, a, 0.8f));
	EXPECT_NEAR(Solid(bMinusA).volume(), 1, 1e-4);
	expectBox(bMinusA, {1.5f, 0, 0}, {1, 1, 1});

	// The inputs are left as they were.
	EXPECT_NE(JexSceneObject_getShader(a), JexShader_makeDefaultShader());
	expectBox(b, {1, 0, 0}, {2, 1, 1});
}

TEST(JexSceneObjectCsg, ListsFoldFromTheLeft)
{
	Held a(boxA()), b(boxB()), c(boxC());
	// ((A ∪ B) ∪ C): C adds [1, 2] × [0.5, 1] × [-0.5, 0.5] beyond A ∪ B.
	Held united(JexSceneObject_union(Held(listOf({a, b, c})).list(), 1));
	EXPECT_NEAR(Solid(united).volume(), 9.5, 1e-4);
	// ((A ∩ B) ∩ C) = [0, 1] × [0, 0.5] × [-0.5, 0.5].
	Held common(JexSceneObject_intersect(Held(listOf({a, b, c})).list(), 1));
	EXPECT_NEAR(Solid(common).volume(), 0.5, 1e-4);
	expectBox(common, {0.5f, 0.25f, 0}, {1, 0.5f, 1});
}

TEST(JexSceneObjectCsg, EmptyAndSingleLists)
{
	EXPECT_EQ(JexSceneObject_union(nullptr, 1), nullptr);
	Held empty(JexListCreate_JexSceneObject());
	EXPECT_EQ(JexSceneObject_intersect(empty.list(), 1), nullptr);
	Held a(boxA());
	JexSceneObject_setName(a, JexText_make("A"));
	Held one(listOf({a}));
	EXPECT_EQ(JexSceneObject_union(one.list(), 1), static_cast<JexSceneObject>(a));
	EXPECT_EQ(JexSceneObject_intersect(one.list(), 1), static_cast<JexSceneObject>(a));
}

TEST(JexSceneObjectCsg, OperandsWithoutASingleTriangleMeshCountAsEmpty)
{
	Held a(boxA());
	JexSceneObject cubeOnly = JexSceneObject_makeCube1(box({0, 0, 0}, {2, 2, 2}), nullptr);
	Held turnedInsideOut(JexSceneObject_subtract(nullptr, cubeOnly, 1));
	expectCombined(turnedInsideOut);
	EXPECT_NEAR(Solid(turnedInsideOut).volume(), -8, 1e-4);
	Solid inside(turnedInsideOut);
	ASSERT_GT(inside.vertexCount, 0u);
	for (unsigned int i = 0; i < inside.vertexCount; ++i) {
		// Every vertex of a cube face lies on it, so its outward normal points the way it lies.
		float *p = inside.positions + 3 * i, *n = inside.normals + 3 * i;
		EXPECT_LT(p[0] * n[0] + p[1] * n[1] + p[2] * n[2], 0);
	}

	Held rebuilt(JexSceneObject_subtract(a, nullptr, 1));
	EXPECT_NEAR(Solid(rebuilt).volume(), 8, 1e-4);

	Held nothing(JexSceneObject_subtract(nullptr, nullptr, 1));
	expectCombined(nothing);
	EXPECT_EQ(Solid(nothing).vertexCount, 0u);
	EXPECT_EQ(Solid(nothing).elementCount, 0u);

	// Triangles beside lines flatten to a group, which gives no model: the other box comes back.
	float *positions;
	JexMesh_allocateCPUBuffers(2, &positions, nullptr, nullptr, nullptr, 0, nullptr);
	std::fill(positions, positions + 6, 5.f);
	JexSceneObject line = JexSceneObject_makeMesh(
	    JexMesh_makeFromCPUBuffers(2, positions, nullptr, nullptr, nullptr, 0, nullptr, JexMesh_IndividualLines),
	    nullptr, JexTransform_makeIdentity());
	Held mixed(group({boxC(), line}));
	Held withMixed(listOf({a, mixed}));
	EXPECT_NEAR(Solid(Held(JexSceneObject_union(withMixed.list(), 1))).volume(), 8, 1e-4);
	EXPECT_NEAR(Solid(Held(JexSceneObject_intersect(withMixed.list(), 1))).volume(), 8, 1e-4);
}

TEST(JexSceneObjectCsg, TextureCoordinatesComeFromTheInputs)
{
	Held a(boxA()), b(boxB());
	Held united(JexSceneObject_union(Held(listOf({a, b})).list(), 1));
	Solid solid(united);
	ASSERT_NE(solid.textureCoordinates, nullptr);
	float high = 0;
	for (unsigned int i = 0; i < 2 * solid.vertexCount; ++i) {
		EXPECT_GE(solid.textureCoordinates[i], 0);
		EXPECT_LE(solid.textureCoordinates[i], 1);
		high = std::max(high, solid.textureCoordinates[i]);
	}
	EXPECT_EQ(high, 1) << "the cube's corners carry texture coordinate 1";
}

TEST(JexSceneObjectCsg, VolumesAddUpForTurnedBoxes)
{
	// B turned about a tilted axis cuts A at slanted planes; whatever the pieces, the union and
	// the intersection together hold both boxes, and the difference and the intersection hold A.
	// The turns are spread evenly over the circle, not picked.
	Held a(boxA());
	const int turns = 12;
	for (int i = 0; i < turns; ++i) {
		float angle = static_cast<float>(2 * M_PI * i / turns);
		SCOPED_TRACE(::testing::Message() << "turn " << i);
		Held b(JexSceneObject_makeCube1(
		    JexTransform_makeEuler({0.7f, 0.3f, 0.2f}, {angle, angle * 0.5f, angle * 0.25f}, {1.5f, 1, 0.8f}),
		    nullptr));
		Held both(listOf({a, b}));
		double united = Solid(Held(JexSceneObject_union(both.list(), 1))).volume();
		double common = Solid(Held(JexSceneObject_intersect(both.list(), 1))).volume();
		double difference = Solid(Held(JexSceneObject_subtract(a, b, 1))).volume();
		EXPECT_GT(common, 0);
		EXPECT_NEAR(united + common, 8 + 1.2, 1e-3);
		EXPECT_NEAR(difference + common, 8, 1e-3);
	}
}

TEST(JexSceneObjectCsg, TreesAreFlattenedAndCombinedOnSeveralThreadsAtOnce)
{
	// Each thread has trees of its own; the operations inside fan out again on their queues.
	const int threadCount = 6;
	std::vector<double> volumes(threadCount * 3);
	std::vector<std::thread> threads;
	for (int t = 0; t < threadCount; ++t)
		threads.emplace_back([t, &volumes] {
			Held a(boxA()), b(boxB()), c(boxC());
			Held tree(group({a, b}));
			Held flat(JexSceneObject_flatten(tree));
			Held united(JexSceneObject_union(Held(listOf({a, b, c})).list(), 1));
			Held difference(JexSceneObject_subtract(a, b, 1));
			volumes[3 * t] = Solid(united).volume();
			volumes[3 * t + 1] = Solid(difference).volume();
			volumes[3 * t + 2] = Solid(flat).volume();
		});
	for (std::thread &thread : threads)
		thread.join();
	for (int t = 0; t < threadCount; ++t) {
		EXPECT_NEAR(volumes[3 * t], 9.5, 1e-4);
		EXPECT_NEAR(volumes[3 * t + 1], 7, 1e-4);
		EXPECT_NEAR(volumes[3 * t + 2], 10, 1e-4) << "both closed surfaces, overlapping";
	}
}

} // namespace
