/*
 * Checks how scene text ties its anchor to its quad, its offset and its layer rectangle. Text
 * objects come from a shared factory and sit in a scoped holder, so their references are dropped
 * even when an assertion ends a test early. The expected values are a fixed table for the mesh,
 * corners taken from the text image data for offsets, and a centred twin for the rectangle.
 */
#include "JexSceneText.h"

#include "JexHeap.h"
#include "JexImageText.h"
#include "JexLayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds one reference for the scope.
class HeldObject {
public:
	// Copying is deleted because a copy's destructor would release a reference that it never
	// retained.
	explicit HeldObject(JexSceneObject object) : object(object) { JexRetain(object); }
	~HeldObject() { JexRelease(object); }
	HeldObject(const HeldObject &) = delete;
	HeldObject &operator=(const HeldObject &) = delete;
	// Hands out the pointer without retaining it, so the result must not outlive the holder.
	operator JexSceneObject() const { return object; }

private:
	JexSceneObject object;
};

JexSceneObject makeText(JexAnchor anchor, double wrapWidth = INFINITY, const char *text = "Anchored text")
{
	return JexSceneText_make(JexText_make(text), JexFont_makeDefault(), true, wrapWidth, anchor);
}

JexPoint2d firstVertex(JexSceneObject object)
{
	unsigned int count = 0;
	float *positions = nullptr;
	JexMesh_getCPUBuffers(JexSceneObject_getMesh(object), &count, &positions, nullptr, nullptr, nullptr, nullptr,
	                      nullptr);
	// NaN compares unequal to everything, so a mesh without vertices fails the caller's checks
	// instead of reading a missing buffer.
	return count ? JexPoint2d{positions[0], positions[1]} : JexPoint2d{NAN, NAN};
}

TEST(JexSceneTextTest, TheQuadsFirstVertexRecordsTheAnchor)
{
	// The low two bits of the anchor choose x (0, -0.5, -1) and the next two choose y (-1, -0.5,
	// 0). For example 9 = 1 + 2 * 4 gives x = -0.5 and y = 0.
	const struct {
		JexAnchor anchor;
		float x, y;
		JexAnchor readBack;
	} cases[] = {
	    {0, 0, -1, 0},
	    {1, -0.5f, -1, 1},
	    {2, -1, -1, 2},
	    {4, 0, -0.5f, 4},
	    {5, -0.5f, -0.5f, 5},
	    {6, -1, -0.5f, 6},
	    {8, 0, 0, 8},
	    {9, -0.5f, 0, 9},
	    {10, -1, 0, 10},
	    // The unused alignment value 3 shifts nothing, so it reads back as centred.
	    {3, -0.5f, -1, 1},
	    {15, -0.5f, -0.5f, 5},
	};
	for (const auto &c : cases) {
		HeldObject text(makeText(c.anchor));
		EXPECT_EQ(JexSceneObject_getType(text), JexSceneObjectSubType_Text);
		EXPECT_TRUE(JexSceneObject_shouldTextScaleWithScene(text));
		JexPoint2d first = firstVertex(text);
		EXPECT_FLOAT_EQ(first.x, c.x) << c.anchor;
		EXPECT_FLOAT_EQ(first.y, c.y) << c.anchor;
		EXPECT_EQ(JexSceneText_getAnchor(text), c.readBack);
	}
	HeldObject text(makeText(0));
	JexMesh mesh = JexSceneObject_getMesh(text);
	unsigned int vertices = 0, elements = 0;
	float *normals = nullptr, *textureCoordinates = nullptr;
	unsigned int *indices = nullptr;
	JexMesh_getCPUBuffers(mesh, &vertices, nullptr, &normals, &textureCoordinates, nullptr, &elements, &indices);
	EXPECT_EQ(vertices, 4u);
	EXPECT_EQ(normals, nullptr);
	// Fatal on a mismatch, because the loop below reads six indices.
	ASSERT_EQ(elements, 6u);
	const unsigned int expected[6] = {2, 0, 1, 1, 3, 2};
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(indices[i], expected[i]);
	// With two floats per vertex, elements 6 and 7 belong to the fourth vertex.
	EXPECT_FLOAT_EQ(textureCoordinates[6], 1);
	EXPECT_FLOAT_EQ(textureCoordinates[7], 1);
}

TEST(JexSceneTextTest, CentredOrMeshlessTextHasNoOffset)
{
	HeldObject bare(JexSceneObject_makeText(JexText_make("x"), JexFont_makeDefault(), false, INFINITY));
	EXPECT_EQ(JexSceneText_getAnchor(bare), 5);
	HeldObject centred(makeText(5));
	HeldObject empty(makeText(0, INFINITY, ""));
	// The casts make this a list of pointers; a list of holders would need their deleted copy
	// constructor.
	for (JexSceneObject object : {static_cast<JexSceneObject>(bare), static_cast<JexSceneObject>(centred),
	                              static_cast<JexSceneObject>(empty)}) {
		JexPoint2d offset = JexSceneText_getAnchorOffset(object, 1000, 1, 1, 0);
		EXPECT_EQ(offset.x, 0);
		EXPECT_EQ(offset.y, 0);
	}
}

TEST(JexSceneTextTest, OffsetFollowsTheUnwrappedLayoutsCorners)
{
	// A tiny wrap width must give the same offset as none.
	HeldObject narrow(makeText(9, 0.1));
	HeldObject unwrapped(makeText(9));
	JexPoint2d a = JexSceneText_getAnchorOffset(narrow, 800, 2, 1, 0);
	JexPoint2d b = JexSceneText_getAnchorOffset(unwrapped, 800, 2, 1, 0);
	EXPECT_FLOAT_EQ(a.x, b.x);
	EXPECT_FLOAT_EQ(a.y, b.y);

	// Centre/bottom: the middle of corners 2 and 3 plus half the width, and below them by the
	// height.
	JexImageTextData data =
	    JexImage_getTextImageData(JexSceneObject_getText(unwrapped), JexFont_makeDefault(), false, 2, 1, 0);
	ASSERT_NE(data, nullptr);
	JexRetain(data);
	float c[4][2];
	for (int i = 0; i < 4; ++i) {
		// Scales by the 800 passed to the offset call: a corner at 400 becomes -1.
		c[i][0] = static_cast<float>(data->transformedCorners[i].x * (-2. / 800));
		c[i][1] = static_cast<float>(data->transformedCorners[i].y * (-2. / 800));
	}
	JexRelease(data);
	// Corners 0 and 2 are opposite, as are 1 and 3; the larger span on each axis is the size.
	double w = std::max(fabs(c[2][0] - c[0][0]), fabs(c[3][0] - c[1][0]));
	double h = std::max(fabs(c[2][1] - c[0][1]), fabs(c[3][1] - c[1][1]));
	EXPECT_GT(w, 0);
	EXPECT_FLOAT_EQ(b.x, static_cast<float>((c[2][0] + c[3][0]) / 2 + w / 2));
	EXPECT_FLOAT_EQ(b.y, static_cast<float>(-((c[2][1] + c[3][1]) / 2 + h)));

	HeldObject leftTop(makeText(0));
	JexPoint2d offset = JexSceneText_getAnchorOffset(leftTop, 800, 2, 1, 0);
	// Left/top needs no width or height term: the offset is corner 0 itself, with y negated.
	EXPECT_FLOAT_EQ(offset.x, c[0][0]);
	EXPECT_FLOAT_EQ(offset.y, -c[0][1]);
}

TEST(JexSceneTextTest, LayerRectangleOfTextFollowsItsAnchor)
{
	HeldObject centred(makeText(5));
	HeldObject leftTop(makeText(0));
	JexRectangle a = JexLayer_getBoundingRectangle(centred, 0, 0, 1);
	JexRectangle b = JexLayer_getBoundingRectangle(leftTop, 0, 0, 1);
	EXPECT_GT(a.size.x, 0);
	EXPECT_FLOAT_EQ(b.size.x, a.size.x);
	// An absolute tolerance, since one relative to the value would leave almost no room around
	// zero.
	EXPECT_NEAR(a.center.x, 0, 1e-6);
	// Anchored at its left-top corner, the text lies right of and below its position.
	EXPECT_NEAR(b.center.x, a.size.x / 2, 1e-6);
	EXPECT_NEAR(b.center.y, -a.size.y / 2, 1e-6);
}

} // namespace
