/*
 * Checks where the rendered-layers calls place a layer's centre, corners, bounding box and points
 * in composition coordinates, in which a rendering spans −1 to 1 across its width. The tests build
 * small trees of groups and layers, wrap the root with a pixel size, and compare the results with
 * numbers worked out by hand or with a separate 2D model. Two routes lead to a quad: one takes the
 * list of ancestors and forms the product of transforms itself, the other takes a ready world
 * matrix that already includes the layer's own transform.
 */
#include "JexRenderedLayers.h"

#include "JexGlConstant.h"
#include "JexHeap.h"
#include "JexLayer.h"
#include "JexList_JexSceneObject.h"
#include "JexRenderedLayersTestSupport.h"
#include "../scene/JexSceneObjectTestSupport.h"
#include "JexSceneText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace JexRenderedLayersTest;
using namespace JexSceneObjectTest;

// The buffer is zeroed and has 4 bytes a pixel, as BGRA at 8 bits a channel needs; the tests here
// depend only on the image's width and height. It comes from calloc because free is handed over
// with it as the function that gives it back.
JexImage image(unsigned long width, unsigned long height)
{
	void *pixels = calloc(width * height, 4);
	return JexImage_makeFromBuffer(pixels, GL_BGRA, width, height, JexImageColorDepth_8, free);
}

// No interactions are given, since geometry needs only the root, the pixel size and the display
// scale. Just the test of real-size images passes a scale other than 1.
JexRenderedLayers rendering(JexSceneObject root, unsigned long wide, unsigned long high, float scale = 1)
{
	return JexRenderedLayers_make(root, wide, high, scale, nullptr);
}

JexLayer colorLayer(JexPoint2d center, double rotation, double width, double height)
{
	return JexLayer_makeColor(nullptr, JexColor{1, 1, 1, 1}, center, rotation, width, height);
}

// Corners come as bottom left, bottom right, top left, top right: the order of a triangle strip,
// not a walk round the edge. Corners 0 and 3 are therefore opposite each other, and checking those
// two is enough to pin down a quad with a known turn.
void expectCorners(const JexPoint2d c[4], float left, float bottom, float right, float top)
{
	expect2d(c[0], left, bottom);
	expect2d(c[1], right, bottom);
	expect2d(c[2], left, top);
	expect2d(c[3], right, top);
}

// Gives the object's own transform only. For an object inside a transformed group the caller still
// has to multiply in the group's matrix.
void worldOf(JexSceneObject object, float matrix[16])
{
	JexTransform_getMatrix(JexSceneObject_getTransform(object), matrix);
}

TEST(JexRenderedLayersGeometry, AScaledQuadSpansItsScaleThroughIdentityAncestors)
{
	JexLayer layer = colorLayer({0, 0}, 0, 2, 0.5);
	Held root(group({group({layer})}));
	HeldLayers layers(rendering(root, 400, 200));
	// The list runs from the root down to the direct parent and leaves out the layer itself. Lists
	// count from 1, so index 1 below is the root's only child, the inner group.
	Held ancestors(JexListCreate_JexSceneObject());
	JexListAppendValue_JexSceneObject(ancestors.list(), root);
	JexListAppendValue_JexSceneObject(ancestors.list(),
	                                  JexListGetValue_JexSceneObject(JexSceneObject_getChildObjects(root), 1));

	JexPoint2d center, corners[4];
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer(layers, ancestors.list(), layer, &center, corners, false));
	expectCorners(corners, -1, -0.25f, 1, 0.25f);
	expect2d(center, 0, 0);
	// The bounds of the layer and its descendants give the same quad here.
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer(layers, ancestors.list(), layer, &center, corners, true));
	expectCorners(corners, -1, -0.25f, 1, 0.25f);
}

TEST(JexRenderedLayersGeometry, TransformsOfTheTreeAndTheObjectScaleShapeTheQuad)
{
	// An oval's shader fills half its quad, so the quad is scaled by 0.5 before the transforms.
	JexLayer oval = JexLayer_makeOval(nullptr, JexColor{1, 1, 1, 1}, {0.1f, 0}, 90, 0.4, 0.2, 1);
	Held root(group({oval}, 0, JexTransform_makeEuler({0, 0.2f, 0}, {0, 0, 0}, {2, 2, 1})));
	HeldLayers layers(rendering(root, 400, 400));
	Held ancestors(JexListCreate_JexSceneObject());
	JexListAppendValue_JexSceneObject(ancestors.list(), root);

	JexPoint2d center, corners[4];
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer(layers, ancestors.list(), oval, &center, corners, false));
	// 0.4 × 0.2 turned a quarter: 0.2 wide and 0.4 high around (0.1, 0), then doubled and raised.
	expect2d(center, 0.2f, 0.2f);
	// Corner 0 starts as (−0.2, −0.1) from the oval's centre, turns by 90° to (0.1, −0.2) and
	// moves to (0.2, −0.2); the group doubles that to (0.4, −0.4) and raises it by 0.2. Corner 3
	// goes the same way from (0.2, 0.1) to (0, 0.6). Corners keep their numbers when a layer
	// turns, so corner 0 is now at the bottom right.
	expect2d(corners[0], 0.4f, -0.2f);
	expect2d(corners[3], 0, 0.6f);

	float world[16], own[16];
	worldOf(root, world);
	worldOf(oval, own);
	// The oval's matrix comes before the group's, so that the group's transform is applied last.
	// The result replaces world, which is also an input, so the multiplication must allow an
	// output that is one of its operands.
	JexTransform_multiplyMatrices4x4(own, world, world);
	JexPoint2d direct, quad[4];
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer2(layers, world, oval, &direct, quad));
	expect2d(direct, 0.2f, 0.2f);
	expect2d(quad[0], 0.4f, -0.2f);
	expect2d(quad[3], 0, 0.6f);
}

TEST(JexRenderedLayersGeometry, RealSizeImagesAreSizedFromTheRendering)
{
	// An image half as wide as the rendering is one unit wide, whatever its transform's scale and
	// rotation.
	Held picture(image(200, 100));
	JexLayer layer = JexLayer_makeRealSize(nullptr, static_cast<JexImage>(const_cast<void *>(picture.get())),
	                                       {0.3f, 0.2f}, 1, false);
	JexTransform transform = JexSceneObject_getTransform(layer);
	// The translation is kept, while the rotation of 0.5 and the scale of 5 by 3 would visibly
	// change the quad if they were used. The corners below stay level and one unit wide.
	JexTransform turned = JexTransform_makeEuler(transform.translation, {0, 0, 0.5f}, {5, 3, 1});
	JexSceneObject_setTransform(layer, turned);
	Held root(group({layer}, 0, translation(0.1f, 0, 0)));
	HeldLayers layers(rendering(root, 400, 300, 2));

	float world[16];
	worldOf(layer, world);
	JexPoint2d center, corners[4];
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer2(layers, world, layer, &center, corners));
	expect2d(center, 0.3f, 0.2f);
	// 200 of 400 pixels is half of the 2-unit width, so 1 unit. The height uses the same ratio,
	// 100 × 2 / 400 = 0.5; the rendering's own 300 pixels of height don't enter. Around (0.3, 0.2)
	// this gives x from −0.2 to 0.8 and y from −0.05 to 0.45.
	expectCorners(corners, -0.2f, -0.05f, 0.8f, 0.45f);

	// Keeping its physical size on a 2× display doubles it.
	JexSceneObject_setPreservePhysicalSize(layer, true);
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer2(layers, world, layer, &center, corners));
	expectCorners(corners, -0.7f, -0.3f, 1.3f, 0.7f);
	JexSceneObject_setPreservePhysicalSize(layer, false);

	// Through the tree only the centre moves; the corners stay scaled and untransformed.
	Held ancestors(JexListCreate_JexSceneObject());
	JexListAppendValue_JexSceneObject(ancestors.list(), root);
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer(layers, ancestors.list(), layer, &center, corners, false));
	expect2d(center, 0.4f, 0.2f);
	expectCorners(corners, -0.5f, -0.5f, 0.5f, 0.5f);

	// Without an image to size it by, it has no quad.
	JexSceneObject_setShader(layer, JexShader_makeUnlitColorShader(JexColor{1, 1, 1, 1}));
	EXPECT_FALSE(JexRenderedLayers_getTransformedLayer2(layers, world, layer, &center, corners));
}

TEST(JexRenderedLayersGeometry, TextLayersTakeTheirSizeFromTheMeasuredText)
{
	JexSceneObject text = JexSceneText_make(JexText_make("Hello"), JexFont_makeDefault(), true, INFINITY, 5);
	JexSceneObject_setTransform(text, JexTransform_makeEuler({0.2f, -0.1f, 0}, {0, 0, 0}, {2, 2, 1}));
	Held root(group({text}));
	HeldLayers layers(rendering(root, 640, 480));

	float world[16];
	worldOf(text, world);
	JexPoint2d center, corners[4];
	ASSERT_TRUE(JexRenderedLayers_getTransformedLayer2(layers, world, text, &center, corners));
	JexPoint2d size =
	    JexRenderedLayers_getTextSize(layers, JexText_make("Hello"), JexFont_makeDefault(), true, true, 1, 0, INFINITY);
	// A size of zero would shrink the expected quad to its centre, and the corner checks would
	// then say nothing about the scale.
	ASSERT_GT(size.x, 0);
	expect2d(center, 0.2f, -0.1f);
	// The width follows the transform's scale, the height only the measured text.
	expectCorners(corners, 0.2f - size.x, -0.1f - size.y / 2, 0.2f + size.x, -0.1f + size.y / 2);

	// Text that keeps its size has none in a rendering without pixels.
	HeldLayers unsized(rendering(root, 0, 0));
	JexPoint2d none = JexRenderedLayers_getTextSize(unsized, JexText_make("Hello"), JexFont_makeDefault(), false, true,
	                                                1, 0, INFINITY);
	expect2d(none, 0, 0);
}

TEST(JexRenderedLayersGeometry, BoundingBoxesAndRectanglesOfGroups)
{
	// One NaN among the eight coordinates makes the whole box NaN, rather than giving a box around
	// the remaining corners.
	const JexPoint2d withNan[4] = {{0, 0}, {1, 0}, {0, NAN}, {1, 1}};
	JexRectangle nan = JexRenderedLayers_getBoundingBox(withNan);
	EXPECT_TRUE(std::isnan(nan.center.x) && std::isnan(nan.center.y) && std::isnan(nan.size.x) &&
	            std::isnan(nan.size.y));
	// The corners are in no sorted order, so the extremes have to be sought over all four: x from
	// −1 to 1 and y from −1 to 2, hence the centre (0, 0.5) and the size 2 × 3.
	const JexPoint2d turned[4] = {{0, -1}, {1, 0}, {-1, 0}, {0, 2}};
	JexRectangle box = JexRenderedLayers_getBoundingBox(turned);
	expect2d(box.center, 0, 0.5f);
	expect2d(box.size, 2, 3);

	// A group without a mesh bounds its two children, which don't overlap, and its own
	// transform counts.
	Held pair(group({colorLayer({-0.5f, 0}, 0, 0.2, 0.2), colorLayer({0.5f, 0.3f}, 0, 0.4, 0.2)}, 0,
	                translation(0, 0.1f, 0)));
	HeldLayers layers(rendering(pair, 400, 400));
	JexRectangle rectangle;
	ASSERT_TRUE(JexRenderedLayers_getRect(layers, pair, &rectangle));
	// The children span x from −0.6 to −0.4 and from 0.3 to 0.7, and y from −0.1 to 0.1 and from
	// 0.2 to 0.4. Together that is 1.3 × 0.5 around (0.05, 0.15), which the group raises by 0.1.
	expect2d(rectangle.center, 0.05f, 0.25f);
	expect2d(rectangle.size, 1.3f, 0.5f);

	Held empty(group({}));
	// The sevens show that a failed call leaves the rectangle as it was. The corners further down
	// behave differently: there a failure writes NaN.
	JexRectangle untouched{{7, 7}, {7, 7}};
	EXPECT_FALSE(JexRenderedLayers_getRect(layers, empty, &untouched));
	expect2d(untouched.center, 7, 7);
	JexPoint2d center, corners[4];
	EXPECT_FALSE(JexRenderedLayers_getTransformedLayer(layers, nullptr, empty, &center, corners, true));
	EXPECT_TRUE(std::isnan(corners[0].x) && std::isnan(corners[3].y));
}

TEST(JexRenderedLayersGeometry, PointsGoIntoCompositionCoordinatesAndBack)
{
	JexLayer oval = JexLayer_makeOval(nullptr, JexColor{1, 1, 1, 1}, {0.1f, 0.2f}, 30, 0.4, 0.2, 1);
	JexSceneObject_setId(oval, 7);
	JexSceneObject inner = group({oval}, 0, JexTransform_makeEuler({0.3f, 0, 0}, {0, 0, 0.7f}, {1.5f, 1.5f, 1}));
	Held root(group({inner}, 0, translation(0, -0.2f, 0)));
	HeldLayers layers(rendering(root, 400, 400));
	Held ancestors(JexListCreate_JexSceneObject());
	JexSceneObject found = nullptr;
	// The search does two jobs: it finds the layer, and it fills the list with the chain of root
	// and inner group that the point calls below need.
	ASSERT_TRUE(JexRenderedLayers_findLayerId(layers, 7, ancestors.list(), &found));

	JexPoint2d there, back;
	// The round trip shows that the two calls undo each other, not that either is right by itself.
	// The known point further down checks the inverse on its own.
	ASSERT_TRUE(JexRenderedLayers_getTransformedPoint(layers, ancestors.list(), oval, &there, {0.25f, -0.5f}));
	ASSERT_TRUE(JexRenderedLayers_getInverseTransformedPoint(layers, ancestors.list(), oval, &back, there));
	expect2d(back, 0.25f, -0.5f);

	// Into the layer's parent space: its own transform is not undone.
	ASSERT_TRUE(JexRenderedLayers_getInverseTransformedPointLayer(layers, 7, &back, {0.3f, -0.2f}));
	// Undoing the root's move takes (0.3, −0.2) to (0.3, 0), and undoing the inner group's move
	// takes that to the origin, which its turn and scale leave in place. Undoing the oval's
	// transform as well would have moved the point off the origin.
	expect2d(back, 0, 0);
	JexPoint2d untouched{9, 9};
	EXPECT_FALSE(JexRenderedLayers_getInverseTransformedPointLayer(layers, 8, &untouched, {0, 0}));
	expect2d(untouched, 9, 9);
}

// A rotated layer in groups scaled unevenly: the product of the transforms is sheared. Points of
// the layer's own plane, carried out by a 2D model of the product (translate, rotate, scale, the
// group's first), come back where they were.
TEST(JexRenderedLayersGeometry, PointsComeBackThroughShearedProducts)
{
	struct Affine {
		double a, b, c, d, tx, ty; // x' = a x + c y + tx, y' = b x + d y + ty

		// Scales first, then turns, then moves. With 90° and a scale of 3 by 0.2, (1, 0) goes to
		// (0, 3) and (0, 1) to (−0.2, 0) before the move.
		static Affine trs(double x, double y, double radians, double sx, double sy)
		{
			double cs = std::cos(radians), sn = std::sin(radians);
			return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
		}
		// Reads in the order of application: layer.then(group) sends a point through the layer's
		// map and then the group's. Swapped, the uneven scale would act before the layer's turn
		// and give other points.
		Affine then(const Affine &outer) const // outer · this
		{
			return {outer.a * a + outer.c * b,
			        outer.b * a + outer.d * b,
			        outer.a * c + outer.c * d,
			        outer.b * c + outer.d * d,
			        outer.a * tx + outer.c * ty + outer.tx,
			        outer.b * tx + outer.d * ty + outer.ty};
		}
		JexPoint2d apply(JexPoint2d p) const
		{
			return {(float)(a * p.x + c * p.y + tx), (float)(b * p.x + d * p.y + ty)};
		}
	};
	// In the first case the group's scale of 2 by 0.5 takes the layer's axes at 30°, (0.87, 0.5)
	// and (−0.5, 0.87), to (1.73, 0.25) and (−1, 0.43). They are no longer at right angles, so the
	// product can't be written as one move, turn and scale, and an inverse built from such parts
	// would miss the points.
	const struct {
		double layerDegrees, groupRadians, groupSx, groupSy;
	} cases[] = {{30, 0, 2, 0.5}, {45, 0.4, 1, 3}, {-70, -1.1, 0.25, 1.5}, {90, 0.2, 3, 0.2}};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.layerDegrees);
		JexLayer layer = colorLayer({0.2f, -0.1f}, c.layerDegrees, 0.6, 0.3);
		JexSceneObject_setId(layer, 3);
		Held root(group({layer}, 0,
		                JexTransform_makeEuler({0.1f, 0.3f, 0}, {0, 0, (float)c.groupRadians},
		                                       {(float)c.groupSx, (float)c.groupSy, 1})));
		HeldLayers layers(rendering(root, 300, 200));
		Held ancestors(JexListCreate_JexSceneObject());
		JexSceneObject found = nullptr;
		ASSERT_TRUE(JexRenderedLayers_findLayerId(layers, 3, ancestors.list(), &found));
		Affine groupMatrix = Affine::trs(0.1, 0.3, c.groupRadians, c.groupSx, c.groupSy);
		Affine world = Affine::trs(0.2, -0.1, c.layerDegrees * M_PI / 180, 0.6, 0.3).then(groupMatrix);
		for (JexPoint2d p : {JexPoint2d{0.5f, 0.5f}, JexPoint2d{-0.5f, 0.25f}, JexPoint2d{0.1f, -0.4f}}) {
			// EXPECT_NEAR fails on NaN, so a call that reports success without writing the point
			// can't pass.
			JexPoint2d back{NAN, NAN};
			ASSERT_TRUE(
			    JexRenderedLayers_getInverseTransformedPoint(layers, ancestors.list(), layer, &back, world.apply(p)));
			// The tolerance is wider than elsewhere because the inverse magnifies float rounding.
			// In the last case one axis shrinks by 0.6 × 0.2 = 0.12, so undoing it enlarges an
			// error about 8 times.
			EXPECT_NEAR(back.x, p.x, 1e-4);
			EXPECT_NEAR(back.y, p.y, 1e-4);
		}
	}
}

} // namespace
