/*
 * Builds small object trees and checks what walking, searching, lighting, measuring and editing
 * them yields. The callbacks and searches hand back bare object pointers, so a test puts its root
 * in a Held first and uses those pointers only while the root is in scope. Positions are mostly
 * compared in world space, which shows the order in which parent and child transforms were
 * combined. Where a call hands out a copy or replaces a mesh, the source is checked as well, to
 * show that it stayed as it was.
 */
#include "JexSceneObject.h"

#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneObjectTestSupport.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace JexSceneObjectTest;

// R(A(A1, A2), B(B1)), each object named after its place.
class Tree : public ::testing::Test {
protected:
	Tree()
	    : root(named(
	          group({named(group({named(JexSceneObject_makeEmpty(), "A1"), named(JexSceneObject_makeEmpty(), "A2")}),
	                       "A"),
	                 named(group({named(JexSceneObject_makeEmpty(), "B1")}), "B")}),
	          "R"))
	{}

	// Joins the names in visiting order, a space after each one. The name is added before the stop
	// test, so the object named stopAt is still in the result; with null the walk runs to its end.
	std::string visitOrder(const char *stopAt = nullptr)
	{
		std::string order;
		JexSceneObject_visit(root, [&](JexSceneObject o, float *) {
			order += std::string(JexSceneObject_getName(o)) + " ";
			// Returning false ends the whole walk, not just the branch below this object.
			return !stopAt || strcmp(JexSceneObject_getName(o), stopAt) != 0;
		});
		return order;
	}

	Held root;
};

// Visit takes all children of one parent, then descends from the last sibling back to the first,
// which is why B1 comes before A1 and A2. Apply finishes A's branch before it reaches B, and its
// callback returns nothing, so it can't be stopped early.
TEST_F(Tree, VisitTakesSiblingsFirstAndApplyGoesDepthFirst)
{
	EXPECT_EQ(visitOrder(), "R A B B1 A1 A2 ");
	EXPECT_EQ(visitOrder("A"), "R A ");
	std::string order;
	JexSceneObject_apply(root,
	                     [&](JexSceneObject o, float *) { order += std::string(JexSceneObject_getName(o)) + " "; });
	EXPECT_EQ(order, "R A A1 A2 B B1 ");
	// A null root is an empty tree: neither walk may call back.
	int visited = 0;
	JexSceneObject_visit(nullptr, [&](JexSceneObject, float *) { return ++visited, true; });
	JexSceneObject_apply(nullptr, [&](JexSceneObject, float *) { ++visited; });
	EXPECT_EQ(visited, 0);
}

// The child's offset (0, 2, 0) is doubled by the root's scale to (0, 4, 0), then moved by (1, 0,
// 0) to (1, 4, 0). Combined the other way round, it would end at (1, 2, 0).
TEST(JexSceneObjectTreeTest, WorldMatrixAppliesTheChildFirst)
{
	JexSceneObject child = JexSceneObject_makeEmpty();
	JexSceneObject_setTransform(child, translation(0, 2, 0));
	JexTransform rootTransform = translation(1, 0, 0);
	rootTransform.scale = JexPoint3d{2, 2, 2};
	// The second child is a group with a null child list, which both walks have to get past.
	Held root(group({child, JexSceneObject_makeGroup(nullptr, JexTransform_makeIdentity())}, 0, rootTransform));
	std::vector<JexPoint3d> visited, applied;
	JexSceneObject_visit(root, [&](JexSceneObject o, float *m) {
		// The matrix is column-major, so elements 12 to 14 are the translation.
		if (o == child)
			visited.push_back(JexPoint3d{m[12], m[13], m[14]});
		return true;
	});
	JexSceneObject_apply(root, [&](JexSceneObject o, float *m) {
		if (o == child)
			applied.push_back(JexPoint3d{m[12], m[13], m[14]});
	});
	ASSERT_EQ(visited.size(), 1u);
	ASSERT_EQ(applied.size(), 1u);
	expectPoint(visited[0], 1, 4, 0);
	expectPoint(applied[0], 1, 4, 0);
}

// The ancestors run from the root down to the parent of the match, without the match itself. Lists
// count from 1, so for A2 entry 1 is R and entry 2 is A.
TEST_F(Tree, SearchesRecordAncestorsOnlyOnSuccess)
{
	Held ancestors(JexListCreate_JexSceneObject());
	JexSceneObject found = nullptr;
	JexText a2 = JexText_make("A2");
	ASSERT_TRUE(JexSceneObject_find(root, a2, ancestors.list(), &found));
	EXPECT_STREQ(JexSceneObject_getName(found), "A2");
	ASSERT_EQ(JexListGetCount_JexSceneObject(ancestors.list()), 2u);
	EXPECT_EQ(JexListGetValue_JexSceneObject(ancestors.list(), 1), static_cast<JexSceneObject>(root));
	EXPECT_STREQ(JexSceneObject_getName(JexListGetValue_JexSceneObject(ancestors.list(), 2)), "A");

	Held empty(JexListCreate_JexSceneObject());
	// Read after the first search, whose list still holds its entries, so a difference below can
	// only come from the failing search.
	long rootCount = JexHeap_getReferenceCount(root.get());
	EXPECT_FALSE(JexSceneObject_find(root, JexText_make("nothing"), empty.list(), &found));
	EXPECT_EQ(JexListGetCount_JexSceneObject(empty.list()), 0u);
	EXPECT_EQ(JexHeap_getReferenceCount(root.get()), rootCount);

	JexSceneObject b1 = nullptr;
	JexSceneObject_visit(root, [&](JexSceneObject o, float *) {
		if (strcmp(JexSceneObject_getName(o), "B1") == 0)
			b1 = o;
		return true;
	});
	JexSceneObject_setId(b1, 42);
	Held byId(JexListCreate_JexSceneObject());
	ASSERT_TRUE(JexSceneObject_findById(root, 42, byId.list(), &found));
	EXPECT_EQ(found, b1);
	// Without ids every object matches 0: the root comes first.
	ASSERT_TRUE(JexSceneObject_findById(root, 0, byId.list(), &found));
	EXPECT_EQ(found, static_cast<JexSceneObject>(root));
	Held byType(JexListCreate_JexSceneObject());
	// A1, not B1, is the first empty object found: the search goes depth first, while visit would
	// reach B1 earlier.
	ASSERT_TRUE(JexSceneObject_findWithType(root, JexSceneObjectSubType_Empty, byType.list(), &found));
	EXPECT_STREQ(JexSceneObject_getName(found), "A1");
	EXPECT_FALSE(JexSceneObject_find(nullptr, a2, byType.list(), &found));
}

// A null name accepts the first camera, even one without a name. A given name needs to match only
// a part, as "view" does in "side view", and the unnamed camera is passed over.
TEST(JexSceneObjectTreeTest, FindCameraFiltersByNameAndGivesTheWorldMatrixWithoutChangingTheTree)
{
	JexSceneObject unnamed = JexSceneObject_makePerspectiveCamera(nullptr, translation(0, 0, 1), 60, 0.1f, 10);
	JexSceneObject side =
	    JexSceneObject_makePerspectiveCamera(JexText_make("side view"), translation(0, 0, 2), 60, 0.1f, 10);
	Held root(group({unnamed, group({side}, 0, translation(3, 0, 0))}));
	std::string summary = takeText(JexSceneObject_getSummary(side));
	JexSceneObject found = nullptr;
	ASSERT_TRUE(JexSceneObject_findCamera(root, nullptr, &found));
	EXPECT_EQ(found, unnamed);
	ASSERT_TRUE(JexSceneObject_findCamera(root, JexText_make(""), &found));
	EXPECT_EQ(found, side);
	// However often it is searched, the camera keeps its own transform and the world matrix
	// composes its parent's once.
	for (int search = 0; search < 3; ++search) {
		float world[16];
		ASSERT_TRUE(JexSceneObject_findCameraWithWorldMatrix(root, JexText_make("view"), &found, world));
		EXPECT_EQ(found, side);
		// The group's (3, 0, 0) plus the camera's own (0, 0, 2). Were the world matrix stored back
		// into the camera, the second search would add the group's offset again and give x = 6.
		expectPoint(JexPoint3d{world[12], world[13], world[14]}, 3, 0, 2);
		expectPoint(JexSceneObject_getTranslation(side), 0, 0, 2);
		EXPECT_EQ(JexSceneObject_getTransform(side).type, JexTransformType_Euler);
		EXPECT_EQ(takeText(JexSceneObject_getSummary(side)), summary);
	}
	EXPECT_FALSE(JexSceneObject_findCamera(root, JexText_make("front"), &found));
	EXPECT_FALSE(JexSceneObject_findCamera(nullptr, nullptr, &found));
}

// Runs the light search once and holds both resulting lists until the end of the scope. Brightness
// starts at -1, so a reading of 0 proves that the search wrote it.
struct Lights {
	JexColor ambient{};
	float brightness = -1;
	JexList_JexSceneObject points = nullptr, spots = nullptr;

	explicit Lights(JexSceneObject root)
	{
		JexSceneObject_findLights(root, &ambient, &brightness, &points, &spots);
		JexRetain(points);
		JexRetain(spots);
	}
	~Lights()
	{
		JexRelease(points);
		JexRelease(spots);
	}
};

// With no light of any kind in the tree, the search supplies a faint white ambient light and three
// point lights.
TEST(JexSceneObjectTreeTest, SceneWithoutLightsGetsTheDefaultLighting)
{
	Held root(group({JexSceneObject_makeEmpty()}));
	Lights lights(root);
	EXPECT_FLOAT_EQ(lights.brightness, 0.05f);
	EXPECT_FLOAT_EQ(lights.ambient.r, 1);
	EXPECT_FLOAT_EQ(lights.ambient.a, 1);
	ASSERT_EQ(JexListGetCount_JexSceneObject(lights.points), 3u);
	EXPECT_EQ(JexListGetCount_JexSceneObject(lights.spots), 0u);
	const float brightness[3] = {0.7f, 0.2f, 0.15f};
	for (uint64_t i = 1; i <= 3; ++i) {
		JexSceneObject light = JexListGetValue_JexSceneObject(lights.points, i);
		EXPECT_FLOAT_EQ(JexSceneObject_getLightBrightness(light), brightness[i - 1]);
		EXPECT_FLOAT_EQ(JexSceneObject_getLightRange(light), 5);
	}
	expectPoint(JexSceneObject_getTranslation(JexListGetValue_JexSceneObject(lights.points, 1)), -1, 1, 1);
	EXPECT_FLOAT_EQ(JexSceneObject_getLightSharpness(JexListGetValue_JexSceneObject(lights.points, 1)), 0.5f);
}

// One light of any kind keeps the default lighting away: a lone spotlight leaves the ambient at
// zero, and ambient lights alone leave the point list empty.
TEST(JexSceneObjectTreeTest, LightsAreWorldSpaceCopiesAndAmbientsAdd)
{
	JexSceneObject spot = JexSceneObject_makeSpotlight(JexColor{1, 1, 1, 1}, 1, translation(0, 1, 0), 0.5, 3, 0);
	{
		Held onlySpot(group({spot}, 0, translation(2, 0, 0)));
		Lights lights(onlySpot);
		EXPECT_FLOAT_EQ(lights.brightness, 0);
		EXPECT_FLOAT_EQ(lights.ambient.a, 0);
		EXPECT_EQ(JexListGetCount_JexSceneObject(lights.points), 0u);
		ASSERT_EQ(JexListGetCount_JexSceneObject(lights.spots), 1u);
		JexSceneObject copy = JexListGetValue_JexSceneObject(lights.spots, 1);
		EXPECT_NE(copy, spot);
		// The copy carries the group's offset, (0, 1, 0) + (2, 0, 0), while the original keeps its
		// local position.
		expectPoint(JexSceneObject_getTranslation(copy), 2, 1, 0);
		expectPoint(JexSceneObject_getTranslation(spot), 0, 1, 0);
	}
	Held ambients(group({JexSceneObject_makeAmbientLight(JexColor{1, 0, 0, 1}, 0.25f),
	                     JexSceneObject_makeAmbientLight(JexColor{0, 0, 1, 1}, 0.5f)}));
	Lights lights(ambients);
	// Brightnesses add up, 0.25 + 0.5, but the colours are averaged without weights: red is (1 +
	// 0) / 2. Weighted by brightness it would be a third.
	EXPECT_FLOAT_EQ(lights.brightness, 0.75f);
	EXPECT_FLOAT_EQ(lights.ambient.r, 0.5f);
	EXPECT_FLOAT_EQ(lights.ambient.b, 0.5f);
	EXPECT_EQ(JexListGetCount_JexSceneObject(lights.points), 0u);
}

JexSceneObject unitQuadAt(float x)
{
	return JexSceneObject_makeQuad(JexShader_make("plain"), JexPoint3d{x, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1);
}

TEST(JexSceneObjectTreeTest, BoundsMergeMeshesInWorldSpace)
{
	Held empty(group({}));
	JexBox none = JexSceneObject_bounds(empty);
	expectPoint(none.center, 0, 0, 0);
	expectPoint(none.size, 0, 0, 0);

	Held two(group({unitQuadAt(-1), unitQuadAt(2)}));
	// The unit quads span x from -1.5 to -0.5 and from 1.5 to 2.5, so the box runs from -1.5 to
	// 2.5: centre 0.5, width 4.
	JexBox box = JexSceneObject_bounds(two);
	expectPoint(box.center, 0.5, 0, 0);
	expectPoint(box.size, 4, 1, 0);

	// Real-size objects count as a point at their position.
	JexSceneObject realSize = unitQuadAt(5);
	JexSceneObject_setRealSize(realSize, true);
	Held withPoint(group({unitQuadAt(0), realSize}));
	JexBox reaching = JexSceneObject_bounds(withPoint);
	// From the quad's left edge at -0.5 to the point at 5; with its full width the second quad
	// would reach 5.5.
	expectPoint(reaching.center, 2.25, 0, 0);
	expectPoint(reaching.size, 5.5, 1, 0);

	// Normalizing scales by one over the longest side, here 1/4, equally on all axes.
	JexSceneObject_normalize(two);
	expectPoint(JexSceneObject_getTransform(two).scale, 0.25, 0.25, 0.25);
	JexSceneObject_center(two);
	expectPoint(JexSceneObject_bounds(two).center, 0, 0, 0);

	// A tree without meshes has bounds of size zero, so there is no longest side to divide by; its
	// position must survive.
	Held flat(group({}, 0, translation(3, 0, 0)));
	JexSceneObject_normalize(flat);
	expectPoint(JexSceneObject_getTranslation(flat), 3, 0, 0);
}

TEST(JexSceneObjectTreeTest, RecursiveSettersReachEveryObjectAndCopyMeshes)
{
	JexSceneObject a = unitQuadAt(0), b = unitQuadAt(1);
	Held root(group({a, group({b})}));
	JexMesh shared = JexSceneObject_getMesh(a);
	JexSceneObject_setFaceCulling(root, JexMesh_CullNone);
	// The setter gives the object a changed copy of its mesh, so others using the old mesh keep
	// their culling.
	EXPECT_NE(JexSceneObject_getMesh(a), shared);
	EXPECT_EQ(JexMesh_getFaceCulling(JexSceneObject_getMesh(b)), JexMesh_CullNone);
	EXPECT_EQ(JexMesh_getFaceCulling(shared), JexMesh_CullBackfaces);
	EXPECT_EQ(JexSceneObject_getMesh(root), nullptr);

	JexSceneObject_setBlendMode(root, JexBlendMode_Multiply);
	int multiplied = 0;
	JexSceneObject_visit(root, [&](JexSceneObject o, float *) {
		multiplied += JexSceneObject_getBlendMode(o) == JexBlendMode_Multiply;
		return true;
	});
	// Root, a, the inner group and b: the blend mode is set on groups too, though they have no
	// mesh.
	EXPECT_EQ(multiplied, 4);
}

TEST(JexSceneObjectTreeTest, TransformEditsComposeWithTheCurrentTransform)
{
	Held object(JexSceneObject_makeEmpty());
	JexSceneObject_translate(object, JexPoint3d{1, 2, 3});
	JexSceneObject_scale(object, JexPoint3d{2, 3, 4});
	JexTransform t = JexSceneObject_getTransform(object);
	// Scaling changes only the scale; the translation set before it isn't multiplied.
	expectPoint(t.translation, 1, 2, 3);
	expectPoint(t.scale, 2, 3, 4);
	JexSceneObject_transform(object, translation(1, 0, 0));
	// The new transform is applied outside the current one, so x is 1 + 1 = 2. Applied inside, the
	// step would be doubled by the scale and give 3.
	expectPoint(JexSceneObject_getTranslation(object), 2, 2, 3);
}

} // namespace
