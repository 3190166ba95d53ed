// Blurs observed by pixel: weights as the blur computes them, a sharp edge turned into a ramp,
// intensity kept, sizes, scale factors and what the output inherits.
#include "JexImageBlur.h"

#include "JexHeap.h"
#include "JexImageRendererTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using JexRenderTest::Rgba;

// Opaque: black left of column `edge`, white from it on.
JexImage edgeImage(unsigned long width, unsigned long height, unsigned long edge)
{
	std::vector<unsigned char> bgra;
	for (unsigned long y = 0; y < height; ++y)
		for (unsigned long x = 0; x < width; ++x) {
			unsigned char v = x < edge ? 0 : 255;
			bgra.insert(bgra.end(), {v, v, v, 255});
		}
	return JexRenderTest::imageOfPixels(bgra.data(), width, height);
}

// Opaque black with one white pixel at (x, y).
JexImage dotImage(unsigned long size, unsigned long x, unsigned long y)
{
	std::vector<unsigned char> bgra(size * size * 4, 0);
	for (unsigned long i = 0; i < size * size; ++i)
		bgra[i * 4 + 3] = 255;
	for (int c = 0; c < 3; ++c)
		bgra[(y * size + x) * 4 + c] = 255;
	return JexRenderTest::imageOfPixels(bgra.data(), size, size);
}

std::vector<float> weightsOf(JexImageBlurType type, double r)
{
	JexImage weights = JexImageBlur_calculateWeights(type, r);
	if (!weights)
		return {};
	JexImage_retain(weights);
	EXPECT_EQ(weights->pixelsHigh, 1u);
	// Luminance read back as BGRA floats lands in red.
	auto *floats = reinterpret_cast<const float *>(JexImage_getBuffer(weights, GL_RGBA32F_ARB));
	std::vector<float> values;
	for (unsigned long i = 0; floats && i < weights->pixelsWide; ++i)
		values.push_back(floats[i * 4 + 2]);
	JexImage_release(weights);
	return values;
}

// A blur object held for a test's length.
struct HeldBlur {
	HeldBlur() : blur(JexImageBlur_make()) { JexRetain(blur); }
	~HeldBlur() { JexRelease(blur); }
	JexImageBlur blur;
};

// The red channel of one row.
std::vector<int> row(JexImage image, unsigned long y)
{
	std::vector<int> reds;
	for (unsigned long x = 0; x < image->pixelsWide; ++x)
		reds.push_back(JexRenderTest::pixel(image, x, y)[0]);
	return reds;
}

void expectRow(const std::vector<int> &actual, const std::vector<int> &expected, int tolerance)
{
	ASSERT_EQ(actual.size(), expected.size());
	for (size_t x = 0; x < actual.size(); ++x)
		EXPECT_NEAR(actual[x], expected[x], tolerance) << "column " << x;
}

TEST(JexImageBlur, WeightsForEachKindAndRadius)
{
	struct Case {
		JexImageBlurType type;
		double r;
		std::vector<float> weights;
	} cases[] = {
	    {JexImageBlurType_Gaussian, 1, {0.59534f, 0.19612f, 0.00619f, 0.00002f}},
	    {JexImageBlurType_Linear, 1, {1, 0.583333f, 0.166667f}},
	    {JexImageBlurType_Box, 2.5, {1, 1, 1, 0.5f}},
	    {JexImageBlurType_Box, 2, {1, 1, 1}},
	    {JexImageBlurType_Disc, 2, {1, 1, 1}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE("type " + std::to_string(c.type) + ", r " + std::to_string(c.r));
		std::vector<float> weights = weightsOf(c.type, c.r);
		ASSERT_EQ(weights.size(), c.weights.size());
		for (size_t i = 0; i < weights.size(); ++i)
			EXPECT_NEAR(weights[i], c.weights[i], 0.000005) << "weight " << i;
	}
	for (auto [r, count] : {std::pair{2., 6u}, {5., 12u}, {10., 21u}})
		EXPECT_EQ(weightsOf(JexImageBlurType_Gaussian, r).size(), count) << "r " << r;
	// A wide bell's weights all lie below a tenth of an 8-bit step: they still reach three
	// standard deviations (0.6 r each), up to the limit.
	for (auto [r, count] : {std::pair{1000., 1801u}, {2000., 3601u}, {1e9, 16384u}})
		EXPECT_EQ(weightsOf(JexImageBlurType_Gaussian, r).size(), count) << "r " << r;
	EXPECT_EQ(weightsOf(JexImageBlurType_Linear, 1e9).size(), 16384u);
	EXPECT_TRUE(weightsOf(JexImageBlurType_Box, 0).empty());
}

TEST(JexImageBlur, SharpEdgeBecomesARamp)
{
	HeldBlur held;
	JexImage edge = edgeImage(16, 4, 8);
	JexImage_retain(edge);

	// A box of radius 2 averages five columns.
	JexImage box = JexImageBlur_blur(held.blur, edge, nullptr, JexImageBlurType_Box, false, 2, 1);
	ASSERT_NE(box, nullptr);
	JexImage_retain(box);
	for (unsigned long y : {0ul, 3ul})
		expectRow(row(box, y), {0, 0, 0, 0, 0, 0, 51, 102, 153, 204, 255, 255, 255, 255, 255, 255}, 1);
	JexImage_release(box);

	// A Gaussian rises smoothly and symmetrically about the edge.
	JexImage gaussian = JexImage_blur(edge, 2);
	ASSERT_NE(gaussian, nullptr);
	JexImage_retain(gaussian);
	std::vector<int> ramp = row(gaussian, 1);
	EXPECT_EQ(ramp.front(), 0);
	EXPECT_EQ(ramp.back(), 255);
	for (size_t x = 1; x < ramp.size(); ++x)
		EXPECT_GE(ramp[x], ramp[x - 1]) << "column " << x;
	for (size_t x = 6; x < 10; ++x)
		EXPECT_TRUE(ramp[x] > 0 && ramp[x] < 255) << "column " << x << ": " << ramp[x];
	for (size_t x = 0; x < 8; ++x)
		EXPECT_NEAR(ramp[x] + ramp[15 - x], 255, 2) << "column " << x;
	JexImage_release(gaussian);

	// Along the edge nothing changes; across it, a one-sided blur only reaches back.
	JexImage along =
	    JexImageBlur_blurDirectionally(held.blur, edge, nullptr, JexImageBlurType_Box, true, false, 2, 1, 90);
	ASSERT_NE(along, nullptr);
	JexImage_retain(along);
	expectRow(row(along, 2), {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}, 1);
	JexImage_release(along);
	JexImage back =
	    JexImageBlur_blurDirectionally(held.blur, edge, nullptr, JexImageBlurType_Box, false, false, 2, 1, 0);
	ASSERT_NE(back, nullptr);
	JexImage_retain(back);
	expectRow(row(back, 2), {0, 0, 0, 0, 0, 0, 0, 0, 85, 170, 255, 255, 255, 255, 255, 255}, 1);
	JexImage_release(back);
	JexImage_release(edge);
}

// A blur reads its image and its mask whatever their texture target: a rectangle texture blurs as
// the 2D texture of the same pixels does.
TEST(JexImageBlur, RectangleTexturesBlurAsTwoDimensionalOnesDo)
{
	HeldBlur held;
	JexImage edge = edgeImage(16, 4, 8);
	JexImage_retain(edge);
	JexImage rectangle = JexImage_makeGlTextureRectangleCopy(edge);
	ASSERT_NE(rectangle, nullptr);
	JexImage_retain(rectangle);
	JexImage white = JexImage_makeColorImage(JexColor{1, 1, 1, 1}, 16, 4);
	JexImage_retain(white);
	JexImage whiteRectangle = JexImage_makeGlTextureRectangleCopy(white);
	ASSERT_NE(whiteRectangle, nullptr);
	JexImage_retain(whiteRectangle);

	struct Case {
		const char *name;
		std::function<JexImage(JexImage image, JexImage mask)> blur;
	} cases[] = {
	    {"Gaussian", [](JexImage i, JexImage) { return JexImage_blur(i, 2); }},
	    {"disc",
	     [&](JexImage i, JexImage) {
		     return JexImageBlur_blur(held.blur, i, nullptr, JexImageBlurType_Disc, false, 2, 1);
	     }},
	    {"directional box",
	     [&](JexImage i, JexImage) {
		     return JexImageBlur_blurDirectionally(held.blur, i, nullptr, JexImageBlurType_Box, false, false, 2, 1, 0);
	     }},
	    // A white mask keeps the full radius; one read as black would leave the edge sharp.
	    {"masked box",
	     [&](JexImage i, JexImage m) { return JexImageBlur_blur(held.blur, i, m, JexImageBlurType_Box, false, 2, 1); }},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		JexImage expected = c.blur(edge, white);
		ASSERT_NE(expected, nullptr);
		JexImage_retain(expected);
		std::vector<int> ramp = row(expected, 1);
		EXPECT_TRUE(std::any_of(ramp.begin(), ramp.end(), [](int red) { return red > 0 && red < 255; }))
		    << "the 2D image blurs";
		for (auto [image, mask] : {std::pair{rectangle, white}, {edge, whiteRectangle}, {rectangle, whiteRectangle}}) {
			JexImage blurred = c.blur(image, mask);
			ASSERT_NE(blurred, nullptr);
			JexImage_retain(blurred);
			for (unsigned long y : {0ul, 3ul})
				expectRow(row(blurred, y), ramp, 1);
			JexImage_release(blurred);
		}
		JexImage_release(expected);
	}
	JexImage_release(whiteRectangle);
	JexImage_release(white);
	JexImage_release(rectangle);
	JexImage_release(edge);
}

// However wide the bell, a Gaussian blur spreads an edge as a box blur of the same radius does, and
// an opaque flat image stays as it was.
TEST(JexImageBlur, WideGaussianBlursSpreadWithoutDarkening)
{
	HeldBlur held;
	JexImage edge = edgeImage(16, 4, 8);
	JexImage_retain(edge);
	JexImage flat = JexImage_makeColorImage(JexColor{0.2f, 0.6f, 1, 1}, 8, 4);
	JexImage_retain(flat);
	for (JexImageBlurType type : {JexImageBlurType_Gaussian, JexImageBlurType_Box}) {
		SCOPED_TRACE("type " + std::to_string(type));
		// Far wider than the image: every column sees about as much black as white.
		JexImage spread = JexImageBlur_blur(held.blur, edge, nullptr, type, false, 2000, 1);
		ASSERT_NE(spread, nullptr);
		JexImage_retain(spread);
		expectRow(row(spread, 1), std::vector<int>(16, 128), 3);
		JexImage_release(spread);
		JexImage kept = JexImageBlur_blur(held.blur, flat, nullptr, type, false, 2000, 1);
		ASSERT_NE(kept, nullptr);
		JexImage_retain(kept);
		for (auto [x, y] : {std::pair{0ul, 0ul}, {7ul, 3ul}})
			JexRenderTest::expectNear(JexRenderTest::pixel(kept, x, y), JexRenderTest::pixel(flat, 0, 0));
		JexImage_release(kept);
	}
	JexImage_release(flat);
	JexImage_release(edge);
}

TEST(JexImageBlur, IntensityIsKeptAndFlatAreasStayFlat)
{
	HeldBlur held;
	JexImage dot = dotImage(15, 7, 7);
	JexImage_retain(dot);
	for (JexImageBlurType type :
	     {JexImageBlurType_Gaussian, JexImageBlurType_Linear, JexImageBlurType_Box, JexImageBlurType_Disc}) {
		SCOPED_TRACE("type " + std::to_string(type));
		JexImage blurred = JexImageBlur_blur(held.blur, dot, nullptr, type, false, 1.5, 1);
		ASSERT_NE(blurred, nullptr);
		JexImage_retain(blurred);
		int sum = 0;
		for (unsigned long y = 0; y < 15; ++y)
			for (int red : row(blurred, y))
				sum += red;
		EXPECT_NEAR(sum, 255, 12) << "the weights are normalised";
		EXPECT_LT(JexRenderTest::pixel(blurred, 7, 7)[0], 200) << "the dot spreads";
		EXPECT_GT(JexRenderTest::pixel(blurred, 8, 7)[0], 0);
		EXPECT_EQ(JexRenderTest::pixel(blurred, 0, 0)[0], 0);
		JexImage_release(blurred);
	}
	JexImage flat = JexImage_makeColorImage(JexColor{0.2f, 0.6f, 1, 1}, 12, 8);
	JexImage_retain(flat);
	JexImage radial = JexImageBlur_blurRadially(held.blur, flat, nullptr, JexImageBlurType_Gaussian, 1, 2,
	                                            JexPoint2d{0.2f, 0.1f}, 3, 0.5, false);
	ASSERT_NE(radial, nullptr);
	JexImage_retain(radial);
	for (auto [x, y] : {std::pair{0ul, 0ul}, {5ul, 4ul}, {11ul, 7ul}})
		JexRenderTest::expectNear(JexRenderTest::pixel(radial, x, y), JexRenderTest::pixel(flat, 0, 0));
	JexImage_release(radial);
	JexImage_release(flat);
	JexImage_release(dot);
}

TEST(JexImageBlur, SizesScaleFactorsAndWhatTheOutputInherits)
{
	HeldBlur held;
	EXPECT_EQ(JexImageBlur_blur(held.blur, nullptr, nullptr, JexImageBlurType_Gaussian, false, 3, 1), nullptr);
	JexImage image = JexImage_makeColorImage(JexColor{1, 1, 1, 1}, 100, 50);
	JexImage_retain(image);
	for (double radius : {0.0, 0.0000999, -4.0}) {
		EXPECT_EQ(JexImageBlur_blur(held.blur, image, nullptr, JexImageBlurType_Gaussian, true, radius, 1), image);
		EXPECT_EQ(JexImageBlur_blurRadially(held.blur, image, nullptr, JexImageBlurType_Box, 1, 2, JexPoint2d{0, 0},
		                                    radius, 1, true),
		          image);
	}

	// Expanded by the weight count less one on every side; the border outside the input is clear.
	JexImage grown = JexImageBlur_blur(held.blur, image, nullptr, JexImageBlurType_Gaussian, true, 1, 1);
	ASSERT_NE(grown, nullptr);
	JexImage_retain(grown);
	EXPECT_EQ(grown->pixelsWide, 106u);
	EXPECT_EQ(grown->pixelsHigh, 56u);
	EXPECT_EQ(JexRenderTest::pixel(grown, 0, 0)[3], 0);
	JexRenderTest::expectNear(JexRenderTest::pixel(grown, 53, 28), Rgba{255, 255, 255, 255});
	JexImage_release(grown);
	JexImage kept = JexImageBlur_blur(held.blur, image, nullptr, JexImageBlurType_Gaussian, false, 1, 1);
	ASSERT_NE(kept, nullptr);
	JexImage_retain(kept);
	EXPECT_EQ(kept->pixelsWide, 100u);
	EXPECT_EQ(kept->pixelsHigh, 50u);
	JexImage_release(kept);
	JexImage_release(image);

	// Two pixels per point: a radius of 1 point blurs as 2 pixels do, and keeps the scale factor.
	JexImage edge = edgeImage(16, 4, 8), doubled = edgeImage(16, 4, 8);
	JexImage_retain(edge);
	JexImage_retain(doubled);
	doubled->scaleFactor = 2;
	JexImage inPixels = JexImageBlur_blur(held.blur, edge, nullptr, JexImageBlurType_Box, false, 2, 1);
	JexImage_retain(inPixels);
	JexImage inPoints = JexImageBlur_blur(held.blur, doubled, nullptr, JexImageBlurType_Box, false, 1, 1);
	JexImage_retain(inPoints);
	EXPECT_EQ(inPoints->scaleFactor, 2);
	EXPECT_EQ(row(inPoints, 1), row(inPixels, 1));
	// Quality above 1 acts as 1.
	JexImage overQuality = JexImageBlur_blur(held.blur, edge, nullptr, JexImageBlurType_Box, false, 2, 5);
	JexImage_retain(overQuality);
	EXPECT_EQ(row(overQuality, 1), row(inPixels, 1));
	JexImage_release(overQuality);
	JexImage_release(inPoints);
	JexImage_release(inPixels);
	JexImage_release(doubled);

	// Wrap mode and colour depth come from the input.
	std::vector<float> floats(16 * 4 * 4, 1.f);
	auto *copy = static_cast<float *>(malloc(floats.size() * sizeof(float)));
	std::copy(floats.begin(), floats.end(), copy);
	JexImage deep = JexImage_makeFromBuffer(copy, GL_BGRA, 16, 4, JexImageColorDepth_32, [](void *p) { free(p); });
	ASSERT_NE(deep, nullptr);
	JexImage_retain(deep);
	JexImage_setWrapMode(deep, JexImageWrapMode_Repeat);
	JexImage disc = JexImageBlur_blur(held.blur, deep, nullptr, JexImageBlurType_Disc, false, 2, 0.3);
	ASSERT_NE(disc, nullptr);
	JexImage_retain(disc);
	EXPECT_EQ(JexImage_getColorDepth(disc), JexImageColorDepth_32);
	EXPECT_EQ(JexImage_getWrapMode(disc), JexImageWrapMode_Repeat);
	JexImage_release(disc);
	JexImage_release(deep);
	JexImage_release(edge);
}

TEST(JexImageBlur, FreeingTheBlurObjectReleasesItsShaders)
{
	size_t shadersBefore = JexHeap_countLiveBlocks("JexShader");
	JexImageBlur blur = JexImageBlur_make();
	JexRetain(blur);
	EXPECT_EQ(JexHeap_countLiveBlocks("bi"), 1u);
	EXPECT_EQ(JexHeap_countLiveBlocks("JexShader"), shadersBefore + 2);
	JexRelease(blur);
	EXPECT_EQ(JexHeap_countLiveBlocks("bi"), 0u);
	EXPECT_EQ(JexHeap_countLiveBlocks("JexShader"), shadersBefore);
}

} // namespace
