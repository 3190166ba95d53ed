#include "JexImageMapColors.h"

#include "JexImageRendererTestSupport.h"
#include "JexList_JexColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
	expectNear(pixel(result, 0, 0), {0, 0, 127, 127});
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
	expectNear(pixel(result, 0, 0), {255, 0, 0, 255});
	expectNear(pixel(result, 1, 0), {0, 255, 0, 255});

	EXPECT_EQ(JexImage_mapColors(image, nullptr, 1), image);
	EXPECT_EQ(JexImage_mapColors(nullptr, colors, 1), nullptr);
	// A component past 1 saturates in the strip instead of wrapping round.
	JexList_JexColor bright = JexListCreateWithCount_JexColor(1, JexColor{1.5, 0, 0, 1});
	expectNear(pixel(JexImage_mapColors(image, bright, 1), 1, 0), {255, 0, 0, 255});
	// No colours: the pixels stay as they are.
	expectNear(pixel(JexImage_mapColors(image, JexListCreate_JexColor(), 1), 1, 0), {255, 255, 255, 255});
	JexImage_release(image);
}

// A whole image of premultiplied pixels, opaque and translucent, against a model of the mapping:
// luminance of the unpremultiplied colour, half a strip pixel in from either end, the strip read
// between its two nearest pixels, mixed by the amount and multiplied by the pixel's alpha.
TEST(JexImageMapColors, AWholeImageMapsAsTheFormulaSays)
{
	const unsigned long width = 7, height = 5;
	const int alphas[] = {255, 200, 128, 64};
	std::vector<unsigned char> bgra;
	for (unsigned long y = 0; y < height; ++y)
		for (unsigned long x = 0; x < width; ++x) {
			int a = alphas[(x + y) % 4];
			bgra.insert(bgra.end(),
			            {(unsigned char)((x * 71 + y * 29) % (a + 1)), (unsigned char)((x * 13 + y * 53) % (a + 1)),
			             (unsigned char)((x * 37 + y * 11) % (a + 1)), (unsigned char)a});
		}
	JexImage image = imageOfPixels(bgra.data(), width, height);
	JexImage_retain(image);
	const JexColor colors[] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}};
	JexList_JexColor list = JexListCreate_JexColor();
	for (JexColor c : colors)
		JexListAppendValue_JexColor(list, c);
	const double amount = 0.6;
	JexImage result = JexImage_mapColors(image, list, amount);
	ASSERT_NE(result, nullptr);

	// The strip as bytes hold it: premultiplied, truncated.
	double strip[3][4];
	for (int i = 0; i < 3; ++i) {
		const JexColor &c = colors[i];
		const double channels[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
		for (int k = 0; k < 4; ++k)
			strip[i][k] = std::trunc(channels[k] * 255) / 255;
	}
	for (unsigned long y = 0; y < height; ++y)
		for (unsigned long x = 0; x < width; ++x) {
			const unsigned char *p = &bgra[(y * width + x) * 4];
			const double orig[4] = {p[2] / 255., p[1] / 255., p[0] / 255., p[3] / 255.};
			double g = (1. / 3) / 2;
			double lum = (0.299 * orig[0] + 0.587 * orig[1] + 0.114 * orig[2]) / orig[3];
			double at = std::clamp(lum * (1 - 2 * g) + g, g, 1 - g) * 3 - 0.5;
			int i0 = std::min((int)std::floor(at), 1);
			double f = at - i0;
			Rgba expected;
			for (int k = 0; k < 4; ++k) {
				double colour = strip[i0][k] * (1 - f) + strip[i0 + 1][k] * f;
				expected[k] = (int)std::lround((orig[k] + (colour - orig[k]) * amount) * orig[3] * 255);
			}
			SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
			expectNear(pixel(result, x, y), expected, 2);
		}
	JexImage_release(image);
}
