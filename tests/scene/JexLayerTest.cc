/*
 * Builds layers through the JexLayer functions and checks the scene objects that come out:
 * transforms, names, shaders, children, reference counts and bounds. A layer can be passed
 * straight to the JexSceneObject functions, which is how the tests read back what was made. The
 * expected sizes rest on quads that are one unit wide and high around their centre and are
 * stretched by the layer's scale. The tests share only the small helpers at the top, so they can
 * run in any order.
 */
#include "JexLayer.h"

#include "JexGlConstant.h"
#include "JexHeap.h"
#include "JexList_JexColor.h"
#include "JexList_JexLayer.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneObjectTestSupport.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace JexSceneObjectTest;

// Covers one unit each way around the point, so a quad at (1, 1) reaches from 0.5 to 1.5 on both
// axes. The bounding rectangle test counts on that.
JexLayer plainQuad(float x, float y)
{
	return JexSceneObject_makeQuad(JexShader_make("plain"), JexPoint3d{x, y, 0}, JexPoint3d{0, 0, 0}, 1, 1);
}

// A new, unretained image of that size in pixels.
JexImage image(unsigned long width, unsigned long height)
{
	// Four zeroed bytes per pixel, so 100 by 50 takes 20000 bytes. The buffer is handed over
	// together with free as its release function, so it must not be freed here as well.
	void *pixels = calloc(width * height, 4);
	return JexImage_makeFromBuffer(pixels, GL_BGRA, width, height, JexImageColorDepth_8, free);
}

JexRectangle bounds(JexLayer layer)
{
	return JexLayer_getBoundingRectangle(layer, 0, 0, 1);
}

TEST(JexLayerTest, ImageLayersKeepTheImagesAspectRatio)
{
	Held wide(image(100, 50));
	Held square(image(10, 10));
	Held layer(JexLayer_make(JexText_make("picture"), static_cast<JexImage>(const_cast<void *>(wide.get())),
	                         JexPoint2d{0.5f, 0}, 90, 1, 1));
	JexTransform t = JexSceneObject_getTransform(layer);
	expectPoint(t.translation, 0.5, 0, 0);
	// JexLayer_make takes degrees while the scene object keeps radians, so 90 becomes about
	// 1.5708. The height follows from the pixels: a width of 1 times 50/100 gives the 0.5 below.
	EXPECT_FLOAT_EQ(t.euler.z, 90 * 0.017453292f);
	expectPoint(t.scale, 1, 0.5, 1);
	EXPECT_STREQ(JexSceneObject_getName(layer), "picture");
	EXPECT_EQ(JexShader_getUniform_JexImage(JexSceneObject_getShader(layer), "texture"), wide.get());

	// With an explicit transform the image's proportions don't count: the 100 by 50 and the 10 by
	// 10 image both end up at scale 3 by 1. The angle is in radians here and passes through
	// unchanged.
	for (const Held *source : {&wide, &square}) {
		Held scaled(JexLayer_makeWithTransform(nullptr, static_cast<JexImage>(const_cast<void *>(source->get())), 1,
		                                       JexTransform2d_make(JexPoint2d{0.25f, 0}, M_PI / 2, JexPoint2d{3, 1})));
		JexTransform s = JexSceneObject_getTransform(scaled);
		expectPoint(s.scale, 3, 1, 1);
		expectPoint(s.translation, 0.25, 0, 0);
		EXPECT_NEAR(s.euler.z, M_PI / 2, 1e-5);
	}

	Held real(JexLayer_makeRealSize(nullptr, static_cast<JexImage>(const_cast<void *>(square.get())), JexPoint2d{0, 0},
	                                1, true));
	EXPECT_TRUE(JexSceneObject_isRealSize(real));
	EXPECT_TRUE(JexSceneObject_shouldPreservePhysicalSize(real));
	// The transform of a real-size layer doesn't tell its size: the x and y scale are 0 at this
	// point.
	expectPoint(JexSceneObject_getTransform(real).scale, 0, 0, 1);

	EXPECT_EQ(JexLayer_make(JexText_make("none"), nullptr, JexPoint2d{0, 0}, 0, 1, 1), nullptr);
	EXPECT_EQ(JexLayer_makeWithTransform(nullptr, nullptr, 1, JexTransform2d_makeIdentity()), nullptr);
	EXPECT_EQ(JexLayer_makeRealSize(nullptr, nullptr, JexPoint2d{0, 0}, 1, false), nullptr);
}

TEST(JexLayerTest, ShapeLayersSizeTheirQuadsForTheirShaders)
{
	const JexColor red{1, 0, 0, 1};
	Held colors(JexListCreate_JexColor());
	JexListAppendValue_JexColor(static_cast<JexList_JexColor>(colors.get()), red);
	auto list = static_cast<JexList_JexColor>(colors.get());
	// scaleX and scaleY are the quad's expected scale, not always the size asked for. The oval and
	// the rounded rectangle ask for 1 by 1 and get 2 by 2; the others get what they ask for.
	const struct {
		const char *name;
		JexLayer layer;
		float scaleX, scaleY;
	} cases[] = {
	    {"color", JexLayer_makeColor(nullptr, red, JexPoint2d{0.5f, 0.5f}, 0, 2, 1), 2, 1},
	    {"oval", JexLayer_makeOval(nullptr, red, JexPoint2d{0.5f, 0.5f}, 0, 1, 1, 0.5), 2, 2},
	    {"rounded", JexLayer_makeRoundedRectangle(nullptr, red, JexPoint2d{0.5f, 0.5f}, 0, 1, 1, 0.5, 0.5), 2, 2},
	    {"checkmark", JexLayer_makeCheckmark(nullptr, red, red, 0.1, JexPoint2d{0.5f, 0.5f}, 0, 1, 2), 1, 2},
	    {"linear",
	     JexLayer_makeLinearGradient(nullptr, list, JexPoint2d{-1, 0}, JexPoint2d{1, 0}, JexPoint2d{0.5f, 0.5f}, 0, 1,
	                                 1, 0),
	     1, 1},
	    {"radial", JexLayer_makeRadialGradient(nullptr, list, JexPoint2d{0, 0}, 1, JexPoint2d{0.5f, 0.5f}, 0, 1, 1, 0),
	     1, 1},
	};
	for (const auto &c : cases) {
		Held layer(c.layer);
		ASSERT_NE(c.layer, nullptr) << c.name;
		JexTransform t = JexSceneObject_getTransform(c.layer);
		expectPoint(t.scale, c.scaleX, c.scaleY, 1);
		expectPoint(t.translation, 0.5, 0.5, 0);
		// The shape's own share of its quad is what the layer covers.
		float objectScale = JexSceneObject_getShader(c.layer)->objectScale;
		// A larger quad alone doesn't mean larger bounds: a scale of 2 with an objectScale of 0.5,
		// for example, would give a width of 1.
		JexRectangle r = bounds(c.layer);
		EXPECT_FLOAT_EQ(r.size.x, c.scaleX * objectScale) << c.name;
		EXPECT_FLOAT_EQ(r.size.y, c.scaleY * objectScale) << c.name;
	}
}

TEST(JexLayerTest, AnchoringMovesTheLayerIntoAGroupAtItsOldPlace)
{
	Held layer(JexLayer_makeColor(JexText_make("box"), JexColor{1, 1, 1, 1}, JexPoint2d{0.3f, 0.2f}, 0, 2, 1));
	// A centred anchor needs no offset, so the same layer comes back without a group around it.
	EXPECT_EQ(JexLayer_setAnchor(layer, JexAnchor_makeCentered(), 0, 0, 1), static_cast<JexLayer>(layer));

	Held anchored(
	    JexLayer_setAnchor(layer, JexAnchor_make(JexHorizontalAlignment_Left, JexVerticalAlignment_Top), 0, 0, 1));
	ASSERT_NE(static_cast<JexLayer>(anchored), static_cast<JexLayer>(layer));
	// The new group takes over the layer's position, size and name, and the layer is left with a
	// unit scale inside it, so the size isn't applied twice.
	JexTransform outer = JexSceneObject_getTransform(anchored);
	expectPoint(outer.translation, 0.3, 0.2, 0);
	expectPoint(outer.scale, 2, 1, 1);
	JexList_JexSceneObject children = JexSceneObject_getChildObjects(anchored);
	ASSERT_EQ(JexListGetCount_JexSceneObject(children), 1u);
	EXPECT_EQ(JexListGetValue_JexSceneObject(children, 1), static_cast<JexLayer>(layer));
	JexTransform inner = JexSceneObject_getTransform(layer);
	// Half a unit right and down puts the child's top-left corner on the group's origin. Under the
	// group's scale of 2 by 1 the centre lands at (0.3 + 2 * 0.5, 0.2 - 0.5) = (1.3, -0.3), and
	// going back half of 2 by 1 leads to (0.3, 0.2).
	expectPoint(inner.translation, 0.5, -0.5, 0);
	expectPoint(inner.scale, 1, 1, 1);
	EXPECT_STREQ(JexSceneObject_getName(anchored), "box");
	EXPECT_STREQ(JexSceneObject_getName(layer), "box (Child)");
	// The top-left corner sits at the old position.
	JexRectangle r = bounds(anchored);
	EXPECT_FLOAT_EQ(r.center.x - r.size.x / 2, 0.3f);
	EXPECT_FLOAT_EQ(r.center.y + r.size.y / 2, 0.2f);
}

TEST(JexLayerTest, ShadowsLieBelowAndTurnWithTheLayer)
{
	Held source(image(40, 20));
	auto picture = static_cast<JexImage>(const_cast<void *>(source.get()));
	const JexColor black{0, 0, 0, 0.5f};
	Held flat(JexLayer_makeWithShadow(JexText_make("lifted"), picture, JexPoint2d{0.5f, 0}, 0, 2, 1, black, 0, 0, 0.1));
	ASSERT_NE(static_cast<JexLayer>(flat), nullptr);
	EXPECT_EQ(JexSceneObject_getName(flat), nullptr);
	JexList_JexSceneObject children = JexSceneObject_getChildObjects(flat);
	ASSERT_EQ(JexListGetCount_JexSceneObject(children), 2u);
	// List positions start at 1. The shadow stands first and the picture second, and only the
	// picture carries the name.
	JexLayer shadow = JexListGetValue_JexSceneObject(children, 1), main = JexListGetValue_JexSceneObject(children, 2);
	EXPECT_STREQ(JexSceneObject_getName(main), "lifted");
	EXPECT_EQ(JexSceneObject_getName(shadow), nullptr);
	expectPoint(JexSceneObject_getTranslation(main), 0.5, 0, 0);
	// The shadow's distance is a fraction of the layer's width: 0.1 * 2 = 0.2, which at angle 0 is
	// added to x and gives 0.5 + 0.2 = 0.7.
	expectPoint(JexSceneObject_getTranslation(shadow), 0.7, 0, 0);
	expectPoint(JexSceneObject_getTransform(shadow).scale, 2, 1, 1);
	EXPECT_NE(JexShader_getUniform_JexImage(JexSceneObject_getShader(shadow), "texture"), picture);

	// Turned a quarter, the shadow's offset turns with it; a blur widens the shadow's image.
	Held turned(JexLayer_makeWithShadow(nullptr, picture, JexPoint2d{0, 0}, 90, 2, 1, black, 4, 0, 0.1));
	JexLayer blurred = JexListGetValue_JexSceneObject(JexSceneObject_getChildObjects(turned), 1);
	expectPoint(JexSceneObject_getTranslation(blurred), 0, 0.2, 0);
	JexImage shadowPicture = JexShader_getUniform_JexImage(JexSceneObject_getShader(blurred), "texture");
	ASSERT_NE(shadowPicture, nullptr);
	EXPECT_GT(shadowPicture->pixelsWide, 40u);
	// The quad grows as much as the image did, so the shadow keeps the picture's scale: 40 pixels
	// span 2 units, and an image of 48 pixels would span 2.4.
	EXPECT_FLOAT_EQ(JexSceneObject_getTransform(blurred).scale.x, 2.f * shadowPicture->pixelsWide / 40);

	Held real(JexLayer_makeRealSizeWithShadow(nullptr, picture, JexPoint2d{0, 0}, 1, true, black, 2, 45, 0.1));
	// Both flags have to be set on the picture's mesh and on the shadow's. Objects that aren't
	// meshes are passed over.
	JexSceneObject_apply(real, [](JexSceneObject o, float *) {
		if (JexSceneObject_getType(o) != JexSceneObjectSubType_Mesh)
			return;
		EXPECT_TRUE(JexSceneObject_isRealSize(o));
		EXPECT_TRUE(JexSceneObject_shouldPreservePhysicalSize(o));
	});
	EXPECT_EQ(JexLayer_makeWithShadow(nullptr, nullptr, JexPoint2d{0, 0}, 0, 1, 1, black, 1, 0, 0), nullptr);
}

TEST(JexLayerTest, GroupsHoldTheirChildrenAndLeaveTheGivenListAlone)
{
	JexLayer a = plainQuad(0, 0), b = plainQuad(1, 0);
	Held layers(JexListCreate_JexLayer());
	JexListAppendValue_JexLayer(static_cast<JexList_JexLayer>(layers.get()), a);
	JexListAppendValue_JexLayer(static_cast<JexList_JexLayer>(layers.get()), b);
	JexTransform2d transform = JexTransform2d_make(JexPoint2d{0.5f, 0}, 0, JexPoint2d{2, 2});
	{
		Held grouped(JexLayer_makeGroup(static_cast<JexList_JexLayer>(layers.get()), transform));
		// One reference comes from the given list and one through the group.
		EXPECT_EQ(JexHeap_getReferenceCount(a), 2);
		EXPECT_EQ(JexListGetCount_JexLayer(static_cast<JexList_JexLayer>(layers.get())), 2u);
		expectPoint(JexSceneObject_getTranslation(grouped), 0.5, 0, 0);
		expectPoint(JexSceneObject_getTransform(grouped).scale, 2, 2, 1);

		JexList_JexLayer children = JexLayer_getChildLayers(grouped);
		ASSERT_EQ(JexListGetCount_JexLayer(children), 2u);
		EXPECT_EQ(JexListGetValue_JexLayer(children, 1), a);
		EXPECT_EQ(JexListGetValue_JexLayer(children, 2), b);
		// getChildLayers makes a list that holds the children too, which brings the count to 3.
		// Retaining and releasing that list lets it go, and the count falls back to 2.
		EXPECT_EQ(JexHeap_getReferenceCount(b), 3);
		JexList_JexLayer_retain(children);
		JexList_JexLayer_release(children);
		EXPECT_EQ(JexHeap_getReferenceCount(b), 2);

		Held pair(JexLayer_makeGroup2(a, b, JexTransform2d_makeIdentity()));
		Held triple(JexLayer_makeGroup3(a, b, a, JexTransform2d_makeIdentity()));
		EXPECT_EQ(JexListGetCount_JexSceneObject(JexSceneObject_getChildObjects(triple)), 3u);
		// The given list and the first group make 2, the pair adds 1, and the triple adds 2
		// because it has this layer in two places.
		EXPECT_EQ(JexHeap_getReferenceCount(a), 5);
	}
	// The groups ended with the block, which leaves the list's reference. The layer can still be
	// used below because layers lives to the end of the test.
	EXPECT_EQ(JexHeap_getReferenceCount(a), 1);

	Held empty(JexLayer_makeGroup(nullptr, transform));
	JexList_JexSceneObject none = JexSceneObject_getChildObjects(empty);
	ASSERT_NE(none, nullptr);
	EXPECT_EQ(JexListGetCount_JexSceneObject(none), 0u);
	// An empty group has a child list as a scene object, yet gives null as a list of layers, just
	// as a plain quad does. This call alone can't tell the two apart.
	EXPECT_EQ(JexLayer_getChildLayers(empty), nullptr);
	EXPECT_EQ(JexLayer_getChildLayers(a), nullptr);
}

TEST(JexLayerTest, FormsAndIdentityForwardToTheSceneObject)
{
	Held layer(JexLayer_makeGroup(nullptr, JexTransform2d_makeIdentity()));
	JexLayer_setId(layer, 12);
	EXPECT_EQ(JexLayer_getId(layer), 12u);
	EXPECT_TRUE(JexLayer_isPopulated(layer));
	EXPECT_FALSE(JexLayer_isPopulated(nullptr));
	std::string text = takeText(JexLayer_getString(layer));
	EXPECT_EQ(text, takeText(JexSceneObject_getString(layer)));
	// Writing, reading and writing again must give the same text, so the ID and whatever else the
	// text holds survive the round trip.
	Held read(JexLayer_makeFromString(text.c_str()));
	EXPECT_EQ(JexLayer_getId(read), 12u);
	EXPECT_EQ(takeText(JexLayer_getString(read)), text);
	EXPECT_EQ(takeText(JexLayer_getSummary(nullptr)), "no object");
	EXPECT_EQ(takeText(JexLayer_getString(nullptr)), "null");
	EXPECT_EQ(JexLayer_makeFromString("{}"), nullptr);
	JexLayer_retain(nullptr);
	JexLayer_release(nullptr);
	for (const char *details : {JexLayer__moduleDetails, JexSceneObject__moduleDetails}) {
		json_object *js = json_tokener_parse(details);
		ASSERT_NE(js, nullptr) << details;
		// A null third argument asks only whether the key is there.
		EXPECT_TRUE(json_object_object_get_ex(js, "title", nullptr));
		json_object_put(js);
	}
}

TEST(JexLayerTest, BoundingRectanglesUniteChildrenUnderTheParentsTransform)
{
	Held empty(JexLayer_makeGroup(nullptr, JexTransform2d_makeIdentity()));
	// A group that covers nothing has no centre, which NaN stands for. NaN equals nothing, not
	// even itself, so the check needs isnan.
	EXPECT_TRUE(std::isnan(JexLayer_getBoundingRectangle(empty, 0, 0, 1).center.x));

	JexList_JexLayer one = JexListCreate_JexLayer();
	JexListAppendValue_JexLayer(one, plainQuad(0, 0));
	Held moved(JexLayer_makeGroup(one, JexTransform2d_make(JexPoint2d{1, 0}, 0, JexPoint2d{1, 1})));
	JexRectangle r = JexLayer_getBoundingRectangle(moved, 0, 0, 1);
	EXPECT_FLOAT_EQ(r.center.x, 1);
	EXPECT_FLOAT_EQ(r.center.y, 0);
	EXPECT_FLOAT_EQ(r.size.x, 1);
	EXPECT_FLOAT_EQ(r.size.y, 1);

	Held two(JexLayer_makeGroup2(plainQuad(-1, 0), plainQuad(1, 1), JexTransform2d_makeIdentity()));
	r = JexLayer_getBoundingRectangle(two, 0, 0, 1);
	// In x the quads cover -1.5 to -0.5 and 0.5 to 1.5, in y -0.5 to 0.5 and 0.5 to 1.5. Together
	// that is -1.5 to 1.5 by -0.5 to 1.5, or 3 by 2 around (0, 0.5), with the gap between them
	// included.
	EXPECT_FLOAT_EQ(r.center.x, 0);
	EXPECT_FLOAT_EQ(r.center.y, 0.5);
	EXPECT_FLOAT_EQ(r.size.x, 3);
	EXPECT_FLOAT_EQ(r.size.y, 2);
}

} // namespace
