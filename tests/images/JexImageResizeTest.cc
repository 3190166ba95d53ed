/*
 * Resizes small images of known colour and checks the result three ways: its pixel size, the
 * uniforms the resizer left on its shader, and the pixels read back. Each test makes its own
 * resizer, so uniforms from one test can't satisfy another. Uniforms hold the values of the latest
 * draw, so they are read straight after the call they belong to. A source that goes through
 * several calls is retained first and released at the end, while one used for a single call is
 * passed without a retain.
 */
#include "JexImageResize.h"

#include "../gl/JexGlTestSupport.h"
#include "JexHeap.h"
#include "JexImageRendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace JexRenderTest;

namespace {

// Keeps one reference to the resizer for the length of a test, also when an ASSERT returns early.
// Copying is deleted because two holders would release the same reference twice.
struct Resizer {
	Resizer() : resize(JexImageResize_make()) { JexRetain(resize); }
	~Resizer() { JexRelease(resize); }
	Resizer(const Resizer &) = delete;
	Resizer &operator=(const Resizer &) = delete;
	JexImageResize resize;
};

// Searches the shader's uniforms by name and reads the first two floats. A name that isn't found
// gives (-99, -99), which no test expects, so a missing uniform fails the comparison.
JexPoint2d uniformPoint(JexShader shader, const char *name)
{
	for (uint32_t i = 0; i < shader->uniformsCount; ++i)
		if (strcmp(shader->uniforms[i].name, name) == 0)
			return JexPoint2d{shader->uniforms[i].value.floats[0], shader->uniforms[i].value.floats[1]};
	return JexPoint2d{-99, -99};
}

// A 4 x 2 image: red on the left half, green on the right.
JexImage redGreen()
{
	// Bytes run blue, green, red, alpha, so 0, 0, 255, 255 is opaque red.
	const unsigned char bgra[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255,
	                              0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255};
	return imageOfPixels(bgra, 4, 2);
}

} // namespace

TEST(JexImageResize, ProportionalShrinksToFitAndNeverEnlarges)
{
	Resizer r;
	struct Case {
		unsigned long W, H;
		int64_t w, h;
		unsigned long expectedW, expectedH;
	};
	// The smaller of the two ratios wins: 400x200 into 100x100 has ratios 0.25 and 0.5, giving
	// 100x50. In the second case both ratios exceed 1, so the size stays 100x50.
	const Case cases[] = {{400, 200, 100, 100, 100, 50}, {100, 50, 400, 400, 100, 50}, {200, 400, 100, 100, 50, 100}};
	for (const Case &c : cases) {
		JexImage source = JexImage_makeColorImage(JexColor{1, 1, 1, 1}, c.W, c.H);
		JexImage result = JexImageResize_resize(source, r.resize, JexSizingMode_Proportional, c.w, c.h);
		ASSERT_NE(result, nullptr);
		EXPECT_EQ(result->pixelsWide, c.expectedW) << c.W << "x" << c.H;
		EXPECT_EQ(result->pixelsHigh, c.expectedH) << c.W << "x" << c.H;
	}
}

TEST(JexImageResize, FitAndFillPlaceTheImageCentred)
{
	Resizer r;
	JexImage source = JexImage_makeColorImage(JexColor{1, 1, 1, 1}, 400, 200);
	JexImage_retain(source);
	ASSERT_NE(JexImageResize_resize(source, r.resize, JexSizingMode_Fit, 100, 100), nullptr);
	// At a quarter of its size the picture is 50 rows high in 100, so the scale is 100 / 50 = 2
	// and the offset (100 - 50) / 2 / 100 = 0.25.
	EXPECT_EQ(uniformPoint(r.resize->shader, "scale").y, 2.f);
	EXPECT_EQ(uniformPoint(r.resize->shader, "offset").y, 0.25f);
	ASSERT_NE(JexImageResize_resize(source, r.resize, JexSizingMode_Fill, 100, 100), nullptr);
	// Fill takes the larger ratio, 0.5, so the picture is 200 wide in 100: scale 100 / 200 = 0.5,
	// offset (100 - 200) / 2 / 100 = -0.5.
	EXPECT_EQ(uniformPoint(r.resize->shader, "scale").x, 0.5f);
	EXPECT_EQ(uniformPoint(r.resize->shader, "offset").x, -0.5f);
	JexImage_release(source);

	// Drawn: fit letterboxes with transparent rows; fill crops to the middle.
	JexImage image = redGreen();
	JexImage_retain(image);
	JexImage fit = JexImageResize_resize(image, r.resize, JexSizingMode_Fit, 4, 4);
	expectNear(pixel(fit, 0, 0), {0, 0, 0, 0});
	expectNear(pixel(fit, 0, 1), {255, 0, 0, 255});
	expectNear(pixel(fit, 3, 2), {0, 255, 0, 255});
	expectNear(pixel(fit, 3, 3), {0, 0, 0, 0});
	JexImage fill = JexImageResize_resize(image, r.resize, JexSizingMode_Fill, 2, 2);
	expectNear(pixel(fill, 0, 0), {255, 0, 0, 255});
	expectNear(pixel(fill, 1, 1), {0, 255, 0, 255});
	// Stretch and unknown modes ignore the aspect ratio.
	for (int mode : {0, 7}) {
		JexImage stretched = JexImageResize_resize(image, r.resize, (JexImageSizingMode)mode, 2, 6);
		ASSERT_NE(stretched, nullptr);
		EXPECT_EQ(stretched->pixelsHigh, 6u);
		expectNear(pixel(stretched, 0, 5), {255, 0, 0, 255});
		expectNear(pixel(stretched, 1, 0), {0, 255, 0, 255});
	}
	JexImage_release(image);
}

// Fit over an opaque image, every pixel against the placement formula: the bars stay transparent
// though the image has no alpha channel, and the picture fills the rest.
TEST(JexImageResize, FitKeepsItsBarsTransparentOverAnOpaqueImage)
{
	Resizer r;
	const Rgba blue = {51, 153, 255, 255};
	JexImage opaque = JexImage_makeColorImage(JexColor{0.2f, 0.6f, 1, 1}, 5, 3);
	JexImage_retain(opaque);
	const struct {
		int64_t w, h;
	} sizes[] = {{7, 7}, {9, 4}, {3, 8}, {11, 5}, {16, 3}};
	for (const auto &size : sizes) {
		SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
		JexImage fit = JexImageResize_resize(opaque, r.resize, JexSizingMode_Fit, size.w, size.h);
		ASSERT_NE(fit, nullptr);
		float W = 5, H = 3, w = (float)size.w, h = (float)size.h, sx = w / W, sy = h / H;
		// For 7x7, sx is 1.4 and the picture 4.2 rows high, so it is a letterbox with scaleY 7 /
		// 4.2 = 1.67 and offsetY 0.2. For 9x4 the height limits instead, and the bars stand left
		// and right.
		bool letterbox = sy > sx && h > sx * H;
		float scaleX = letterbox ? 1 : w / (sy * W), scaleY = letterbox ? h / (sx * H) : 1;
		float offsetX = letterbox ? 0 : (w - sy * W) * 0.5f / w, offsetY = letterbox ? (h - sx * H) * 0.5f / h : 0;
		for (int64_t y = 0; y < size.h; ++y)
			for (int64_t x = 0; x < size.w; ++x) {
				// Maps the pixel's centre into the picture, where 0 to 1 is inside. At 7x7, row 0
				// gives v = (0.071 - 0.2) * 1.67 = -0.21, a bar, and row 1 gives 0.02, inside.
				double u = ((x + 0.5) / size.w - offsetX) * scaleX, v = ((y + 0.5) / size.h - offsetY) * scaleY;
				auto near = [](double c, double edge) { return std::fabs(c - edge) < 1e-3; };
				if (near(u, 0) || near(u, 1) || near(v, 0) || near(v, 1))
					continue; // on the picture's edge: either side is right
				bool bar = u < 0 || v < 0 || u > 1 || v > 1;
				SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
				expectNear(pixel(fit, (unsigned long)x, (unsigned long)y), bar ? Rgba{0, 0, 0, 0} : blue);
			}
	}
	JexImage_release(opaque);
}

TEST(JexImageResize, RectangleImagesUseTheRectangleShader)
{
	Resizer r;
	JexImage rectangle = JexImage_makeGlTextureRectangleCopy(redGreen());
	ASSERT_NE(rectangle, nullptr);
	JexImage result = JexImageResize_resize(rectangle, r.resize, JexSizingMode_Stretch, 8, 2);
	ASSERT_NE(result, nullptr);
	// Rectangle textures are sampled in texels rather than 0 to 1, so this shader needs the
	// source's size.
	EXPECT_EQ(uniformPoint(r.resize->shaderRect, "textureSize").x, 4.f);
	expectNear(pixel(result, 1, 0), {255, 0, 0, 255});
	expectNear(pixel(result, 7, 1), {0, 255, 0, 255});
	EXPECT_STREQ(r.resize->shaderRect->name, "Resize Image Shader (Rect)");
}

TEST(JexImageResize, NullAndUnknownTargetsGiveNull)
{
	Resizer r;
	EXPECT_EQ(JexImageResize_resize(nullptr, r.resize, JexSizingMode_Fit, 4, 4), nullptr);
	JexImage image = redGreen();
	JexImage_retain(image);
	// Only the field changes; the texture stays 2D. It is set back below so that the later calls
	// are refused for their size and not for the target.
	image->glTextureTarget = GL_TEXTURE_3D;
	JexGlTest::LogCapture log;
	EXPECT_EQ(JexImageResize_resize(image, r.resize, JexSizingMode_Fit, 4, 4), nullptr);
	EXPECT_TRUE(log.contains("Error: Unknown texture target GL_TEXTURE_3D."));
	image->glTextureTarget = GL_TEXTURE_2D;
	// A size past what the renderer takes is refused, not cut down to its low bits.
	EXPECT_EQ(JexImageResize_resize(image, r.resize, JexSizingMode_Stretch, (int64_t(1) << 32) + 4, 4), nullptr);
	EXPECT_EQ(JexImageResize_resize(image, r.resize, JexSizingMode_Stretch, -4, 4), nullptr);
	JexImage_release(image);
}
