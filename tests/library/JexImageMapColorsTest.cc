/*
 * Maps small images of one or two known pixels through colour lists and reads the results back by
 * pixel. The sources are given as BGRA bytes, while the expected values are RGBA with colour
 * already multiplied by alpha. The amount blends between the source and the colour that the list
 * gives for a pixel's luminance. Source images are retained for the length of a test, since
 * several mappings read the same one.
 */
#include "JexImageMapColors.h"

#include "JexImageRendererTestSupport.h"
#include "JexList_JexColor.h"

#include <gtest/gtest.h>

using namespace JexRenderTest;

namespace {

// Opaque white beside a half-transparent (premultiplied) grey.
JexImage whiteAndTranslucent()
{
	const unsigned char bgra[] = {255, 255, 255, 255, 64, 64, 64, 128};
	JexImage image = imageOfPixels(bgra, 2, 1);
	JexImage_retain(image);
	return image;
}

} // namespace

TEST(JexImageMapColors, AmountZeroKeepsOpaquePixelsAndMultipliesTranslucentOnesByAlpha)
{
	JexImage image = whiteAndTranslucent();
	// The same pixels in a rectangle texture, which is sampled by pixel coordinates instead of 0
	// to 1, so both ways of sampling must give equal results.
	JexImage rectangle = JexImage_makeGlTextureRectangleCopy(image);
	ASSERT_NE(rectangle, nullptr);
	JexImage_retain(rectangle);
	JexList_JexColor colors = JexListCreateWithCount_JexColor(1, JexColor{1, 0, 0, 1});
	// Over a 2D texture and over a rectangle texture alike.
	for (JexImage source : {image, rectangle}) {
		SCOPED_TRACE(source == image ? "2D texture" : "rectangle texture");
		JexImage result = JexImage_mapColors(source, colors, 0);
		ASSERT_NE(result, nullptr);
		expectNear(pixel(result, 0, 0), {255, 255, 255, 255});
		// The translucent source is already premultiplied and is multiplied by its alpha once
		// more: 64 × 128 / 255 is about 32, and alpha 128 × 128 / 255 is about 64. The opaque
		// pixel has a factor of 1 and stays as it was.
		expectNear(pixel(result, 1, 0), {32, 32, 32, 64});
	}
	JexImage_release(rectangle);
	JexImage_release(image);
}

TEST(JexImageMapColors, OneColourAtFullAmountTakesThatColourTimesAlpha)
{
	JexImage image = whiteAndTranslucent();
	JexList_JexColor colors = JexListCreateWithCount_JexColor(1, JexColor{0, 0, 1, 0.5});
	JexImage result = JexImage_mapColors(image, colors, 1);
	ASSERT_NE(result, nullptr);
	// Half-transparent blue on an opaque pixel: alpha 0.5 × 255 is about 127, and blue is
	// premultiplied to the same value.
	expectNear(pixel(result, 0, 0), {0, 0, 127, 127});
	// Here the pixel's own alpha counts too: 128 × 0.5 gives 64.
	expectNear(pixel(result, 1, 0), {0, 0, 64, 64});
	JexImage_release(image);
}

TEST(JexImageMapColors, LuminancePicksAlongTheGradient)
{
	const unsigned char bgra[] = {0, 0, 0, 255, 255, 255, 255, 255};
	JexImage image = imageOfPixels(bgra, 2, 1);
	JexImage_retain(image);
	JexList_JexColor colors = JexListCreate_JexColor();
	JexListAppendValue_JexColor(colors, JexColor{1, 0, 0, 1});
	JexListAppendValue_JexColor(colors, JexColor{0, 1, 0, 1});
	JexImage result = JexImage_mapColors(image, colors, 1);
	// Black has luminance 0 and takes the first colour; white has luminance 1 and takes the last.
	expectNear(pixel(result, 0, 0), {255, 0, 0, 255});
	expectNear(pixel(result, 1, 0), {0, 255, 0, 255});

	// A null list hands back the very same image, not a copy, so the pointers are compared.
	EXPECT_EQ(JexImage_mapColors(image, nullptr, 1), image);
	EXPECT_EQ(JexImage_mapColors(nullptr, colors, 1), nullptr);
	// A component past 1 saturates in the strip instead of wrapping round.
	JexList_JexColor bright = JexListCreateWithCount_JexColor(1, JexColor{1.5, 0, 0, 1});
	expectNear(pixel(JexImage_mapColors(image, bright, 1), 1, 0), {255, 0, 0, 255});
	// No colours: the pixels stay as they are.
	expectNear(pixel(JexImage_mapColors(image, JexListCreate_JexColor(), 1), 1, 0), {255, 255, 255, 255});
	JexImage_release(image);
}
