/*
 * Checks which points hit a layer, and how hits combine with the user's interactions into
 * hovering, pressed, released and clicked. Layers are asked for by name or by id, and the
 * transforms of their ancestors count in both. A point outside the rendering's own area misses
 * even where the layer reaches further. Events come from a list of interactions attached to the
 * rendered layers, so without such a list there are none to report.
 */
#include "JexRenderedLayers.h"

#include "JexHeap.h"
#include "JexLayer.h"
#include "JexList_JexInteraction.h"
#include "JexList_JexSceneObject.h"
#include "JexRenderedLayersTestSupport.h"
#include "../scene/JexSceneObjectTestSupport.h"
#include "JexSceneText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace JexRenderedLayersTest;
using namespace JexSceneObjectTest;

JexLayer colorLayer(const char *name, uint64_t id, JexPoint2d center, double rotation, double width, double height)
{
	JexLayer layer =
	    JexLayer_makeColor(name ? JexText_make(name) : nullptr, JexColor{1, 1, 1, 1}, center, rotation, width, height);
	JexSceneObject_setId(layer, id);
	return layer;
}

bool inLayer(JexRenderedLayers layers, const char *name, float x, float y)
{
	return JexRenderedLayers_isPointInLayer(layers, JexText_make(name), JexPoint2d{x, y});
}

TEST(JexRenderedLayersHits, QuadsHoldTheirEdgesCornersAndDiagonal)
{
	// The corners are in strip order, so the diagonal shared by the quad's two triangles runs from
	// corner 1 to corner 2, along y = −x / 2.
	const JexPoint2d quad[4] = {{-1, -0.5f}, {1, -0.5f}, {-1, 0.5f}, {1, 0.5f}};
	// The last two points lie exactly on that diagonal, where a strict test of each triangle would
	// lose them from both. The others take in the centre, two corners and the middle of two edges.
	const JexPoint2d inside[] = {{0, 0}, {-1, -0.5f}, {1, 0.5f}, {1, 0}, {0, 0.5f}, {0.5f, -0.25f}, {-0.5f, 0.25f}};
	for (JexPoint2d p : inside)
		EXPECT_TRUE(JexRenderedLayers_isPointInQuad(quad, p)) << p.x << ", " << p.y;
	const JexPoint2d outside[] = {{1.001f, 0}, {0, -0.501f}, {-2, 0}, {NAN, 0}};
	for (JexPoint2d p : outside)
		EXPECT_FALSE(JexRenderedLayers_isPointInQuad(quad, p)) << p.x << ", " << p.y;
	// With all four corners on one line the quad has no area, so not even its own corner (1, 0) is
	// inside.
	const JexPoint2d flat[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
	EXPECT_FALSE(JexRenderedLayers_isPointInQuad(flat, JexPoint2d{1, 0}));
}

TEST(JexRenderedLayersHits, RotatedAndScaledLayersInsideGroups)
{
	// A bar 0.8 × 0.1 turned 90° at (0.2, 0) in a group that doubles and moves it by (−0.2, 0.1):
	// it covers x from 0.1 to 0.3 and y from −0.7 to 0.9.
	JexLayer bar = colorLayer("bar", 1, {0.2f, 0}, 90, 0.8, 0.1);
	Held root(group({colorLayer("other", 2, {-0.8f, 0}, 0, 0.1, 0.1),
	                 group({bar}, 3, JexTransform_makeEuler({-0.2f, 0.1f, 0}, {0, 0, 0}, {2, 2, 1}))}));
	JexSceneObject_setName(root, JexText_make("root"));
	HeldLayers layers(JexRenderedLayers_make(root, 400, 400, 1, nullptr));

	// The points lie close to the bar's edges on both sides. If the quarter turn were lost, the
	// bar would cover x from −0.6 to 1 and y from 0 to 0.2, and (0.35, 0.1) would wrongly hit.
	struct Case {
		float x, y;
		bool inBar;
	} cases[] = {{0.2f, 0.1f, true},   {0.11f, 0.85f, true}, {0.29f, -0.65f, true},
	             {0.2f, 0.95f, false}, {0.35f, 0.1f, false}, {0.05f, 0.1f, false}};
	for (const Case &c : cases) {
		SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
		EXPECT_EQ(inLayer(layers, "bar", c.x, c.y), c.inBar);
		EXPECT_EQ(JexRenderedLayers_isPointInLayerId(layers, 1, JexPoint2d{c.x, c.y}), c.inBar);
		// The group without a mesh holds what its child holds; so does the root.
		EXPECT_EQ(JexRenderedLayers_isPointInLayerId(layers, 3, JexPoint2d{c.x, c.y}), c.inBar);
		EXPECT_EQ(inLayer(layers, "root", c.x, c.y), c.inBar);
	}
	// The root agreed with the bar above only because no point in the table touches the other
	// layer, which covers x from −0.85 to −0.75. Here the root is hit through that layer.
	EXPECT_TRUE(inLayer(layers, "root", -0.8f, 0));
	EXPECT_FALSE(inLayer(layers, "other", 0.2f, 0.1f));
	EXPECT_FALSE(inLayer(layers, "nobody", 0.2f, 0.1f));
	EXPECT_FALSE(JexRenderedLayers_isPointInLayerId(layers, 99, JexPoint2d{0.2f, 0.1f}));
}

TEST(JexRenderedLayersHits, OnlyPointsInsideTheRenderingCanHit)
{
	// A layer larger than the rendering, which is twice as wide as high.
	Held root(colorLayer("big", 1, {0, 0}, 0, 4, 4));
	HeldLayers layers(JexRenderedLayers_make(root, 400, 200, 1, nullptr));
	// The rendering reaches 1 in x and 200 / 400 = 0.5 in y, limits included. nextafterf gives the
	// very next float, so the limits are tested to the last bit; the layer itself reaches 2 each
	// way and stops none of these points.
	EXPECT_TRUE(inLayer(layers, "big", 1, 0.5f));
	EXPECT_TRUE(inLayer(layers, "big", -1, -0.5f));
	EXPECT_FALSE(inLayer(layers, "big", nextafterf(1, 2), 0));
	EXPECT_FALSE(inLayer(layers, "big", 0, nextafterf(0.5f, 1)));
	EXPECT_FALSE(inLayer(layers, "big", 0, -nextafterf(0.5f, 1)));

	// Without pixels there is no bound on y.
	HeldLayers unsized(JexRenderedLayers_make(root, 0, 0, 1, nullptr));
	// The limit on y comes from height over width, which 0 × 0 pixels can't give, so only the
	// layer's own edge at 2 counts. The limit of 1 on x needs no pixels and still refuses 1.5.
	EXPECT_TRUE(inLayer(unsized, "big", 0, 1.9f));
	EXPECT_FALSE(inLayer(unsized, "big", 1.5f, 0));
}

// A port that never received rendered layers holds none: nothing is hit and nothing happens.
TEST(JexRenderedLayersHits, MissingRenderedLayersHoldNothing)
{
	EXPECT_FALSE(JexRenderedLayers_isPointInLayer(nullptr, JexText_make("any"), JexPoint2d{0, 0}));
	EXPECT_FALSE(JexRenderedLayers_isPointInLayerId(nullptr, 1, JexPoint2d{0, 0}));
	JexRectangle rectangle;
	EXPECT_FALSE(JexRenderedLayers_getRect(nullptr, nullptr, &rectangle));
	// The flags start as true, so the call has to clear them even when it has no layers to look
	// at.
	bool hovering = true, pressed = true, released = true, clicked = true;
	JexRenderedLayers_getEventsInLayer(nullptr, 1, &hovering, &pressed, &released, &clicked);
	EXPECT_FALSE(hovering || pressed || released || clicked);
	JexWindowReference window = nullptr;
	EXPECT_FALSE(JexRenderedLayers_getWindow(nullptr, &window));
	EXPECT_EQ(JexRenderedLayers_getJson(nullptr), nullptr);
}

TEST(JexRenderedLayersHits, TextLayersAreHitWhereTheirTextIs)
{
	JexSceneObject text = JexSceneText_make(JexText_make("Hello, world"), JexFont_makeDefault(), true, INFINITY, 5);
	JexSceneObject_setName(text, JexText_make("label"));
	JexSceneObject_setTransform(text, translation(0.3f, -0.2f, 0));
	Held root(group({text}));
	HeldLayers layers(JexRenderedLayers_make(root, 640, 480, 1, nullptr));
	JexPoint2d size = JexRenderedLayers_getTextSize(layers, JexText_make("Hello, world"), JexFont_makeDefault(), true,
	                                                true, 1, 0, INFINITY);
	// The text's edge lies half its size from the centre, and the probes at 0.45 and 0.55 sit
	// either side of it: for a width of 0.4, at 0.18 and 0.22 around 0.2. The minimum sizes keep
	// these gaps well above float rounding; at a width of 0.05 the gap is 0.0025.
	ASSERT_GT(size.x, 0.05f);
	ASSERT_GT(size.y, 0.01f);
	EXPECT_TRUE(inLayer(layers, "label", 0.3f, -0.2f));
	EXPECT_TRUE(inLayer(layers, "label", 0.3f + size.x * 0.45f, -0.2f + size.y * 0.45f));
	EXPECT_FALSE(inLayer(layers, "label", 0.3f + size.x * 0.55f, -0.2f));
	EXPECT_FALSE(inLayer(layers, "label", 0.3f, -0.2f - size.y * 0.55f));
}

JexInteraction interaction(JexPoint2d position, bool isPressed, JexInteractionType type)
{
	// Reading from null JSON fills in the fields that are not set below, so none is left
	// undefined.
	JexInteraction value = JexInteraction_makeFromJson(nullptr);
	value.position = position;
	value.isPressed = isPressed;
	value.type = type;
	return value;
}

// Asks once, on construction, and keeps the answers, so each object is a snapshot that later
// interactions don't alter. The flags start as true to reveal any that the call fails to write.
struct Events {
	bool hovering = true, pressed = true, released = true, clicked = true;

	Events(JexRenderedLayers layers, uint64_t id)
	{
		JexRenderedLayers_getEventsInLayer(layers, id, &hovering, &pressed, &released, &clicked);
	}
};

TEST(JexRenderedLayersHits, EventsInALayerComeFromTheInteractionsOverIt)
{
	Held root(
	    group({colorLayer("button", 1, {0.5f, 0}, 0, 0.4, 0.4), colorLayer("other", 2, {-0.5f, 0}, 0, 0.4, 0.4)}));
	HeldLayers layers(JexRenderedLayers_make(root, 400, 400, 1, nullptr));
	Events none(layers, 1);
	EXPECT_FALSE(none.hovering || none.pressed || none.released || none.clicked);

	JexList_JexInteraction list = JexListCreate_JexInteraction();
	// The rendered layers keep this list itself, not a copy: interactions appended below show up
	// in the next Events without setting the list again.
	JexRenderedLayers_setInteractions(layers, list);
	Events empty(layers, 1);
	EXPECT_FALSE(empty.hovering || empty.pressed || empty.released || empty.clicked);

	JexListAppendValue_JexInteraction(list, interaction({0.5f, 0.1f}, false, JexInteractionType_Click));
	// The button covers x from 0.3 to 0.7 and y from −0.2 to 0.2, so the click at (0.5, 0.1) is
	// over it. A click also counts as hovering, but not as pressed, since its isPressed is false.
	Events click(layers, 1);
	EXPECT_TRUE(click.hovering);
	EXPECT_FALSE(click.pressed);
	EXPECT_FALSE(click.released);
	EXPECT_TRUE(click.clicked);

	// A press over the other layer, and a release over this one by a second device.
	JexListAppendValue_JexInteraction(list, interaction({-0.5f, 0}, true, JexInteractionType_Press));
	JexListAppendValue_JexInteraction(list, interaction({0.6f, -0.1f}, false, JexInteractionType_Release));
	// Flags gather over all interactions that lie on the layer. The earlier click is still in the
	// list, so clicked stays true beside the release, while the press at (−0.5, 0) counts only for
	// the other layer.
	Events both(layers, 1);
	EXPECT_TRUE(both.hovering && both.released && both.clicked);
	EXPECT_FALSE(both.pressed);
	Events other(layers, 2);
	EXPECT_TRUE(other.hovering && other.pressed);
	EXPECT_FALSE(other.released || other.clicked);
	Events nobody(layers, 3);
	EXPECT_FALSE(nobody.hovering || nobody.pressed || nobody.released || nobody.clicked);
}

} // namespace
