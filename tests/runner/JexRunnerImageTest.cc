// An interprocess image turned into a PNG on the host's side, read back pixel by pixel; and
// the forms and sizes the runner refuses before it reads anything.
#include "JexRunnerImage.h"
#include "JexSurface.h"

#include "../support/JexTestPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A 3 × 2 surface whose pixels encode their place: premultiplied BGRA, bottom row first.
IOSurfaceRef makeSurface()
{
	IOSurfaceRef surface = JexSurface_create(3, 2);
	auto *base = static_cast<uint8_t *>(JexSurface_getBaseAddress(surface));
	for (unsigned row = 0; row < 2; ++row) {
		// Rows are stepped by the surface's own stride, which may be longer than the 12 bytes that
		// three pixels take.
		uint8_t *pixel = base + row * JexSurface_getBytesPerRow(surface);
		unsigned y = 1 - row; // top-first position
		for (unsigned x = 0; x < 3; ++x, pixel += 4) {
			// The middle column is half covered, so the reader has to undo the premultiplication
			// there; the outer columns are opaque.
			uint8_t alpha = x == 1 ? 128 : 255;
			uint8_t red = uint8_t(10 * x), green = uint8_t(100 + y);
			// Values are truncated when multiplied by alpha. The middle pixel of the top row has
			// red 10, green 100 and blue 7, stored as 5, 50 and 3.
			pixel[0] = uint8_t(7 * alpha / 255);
			pixel[1] = uint8_t(green * alpha / 255);
			pixel[2] = uint8_t(red * alpha / 255);
			pixel[3] = alpha;
		}
	}
	// Marks the surface as in use, which lasts until a reader signals that it is done.
	JexSurface_publish(surface);
	return surface;
}

TEST(JexRunnerImage, aSharedSurfaceBecomesAPngAndIsSignalled)
{
	IOSurfaceRef surface = makeSurface();
	std::string path = testing::TempDir() + "/image-" + std::to_string(getpid()) + ".png";
	std::string form = "{\"ioSurface\":" + std::to_string(JexSurface_getId(surface)) +
	                   ",\"pixelsWide\":3,\"pixelsHigh\":2,\"scaleFactor\":1}";
	// An empty string means success; otherwise the result is the message.
	ASSERT_EQ(JexRunnerImage::writePng(form, path), "");

	JexTestPng png = JexTestPng_read(path);
	ASSERT_EQ(png.width, 3u);
	ASSERT_EQ(png.height, 2u);
	const std::vector<uint8_t> &pixels = png.rgba;
	// Red 0 and green 100 belong to x = 0, y = 0, which the surface stores in its last row. This
	// fails if the rows aren't flipped, or if red and blue aren't swapped from BGRA.
	EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)), (std::vector<uint8_t>{0, 100, 7, 255}))
	    << "the top-left pixel comes first";
	// The sixth and last pixel is x = 2, y = 1: red 20 and green 101.
	EXPECT_EQ((std::vector<uint8_t>(pixels.begin() + 4 * 5, pixels.end())), (std::vector<uint8_t>{20, 101, 7, 255}));
	std::vector<uint8_t> half(pixels.begin() + 4, pixels.begin() + 8);
	// Stored red 5 becomes 5 × 255 / 128, about 10. The tolerance of 2 covers what truncation
	// lost.
	EXPECT_NEAR(half[0], 10, 2) << "half-covered pixels are written unpremultiplied";
	EXPECT_NEAR(half[1], 100, 2);
	EXPECT_EQ(half[3], 128);
	EXPECT_FALSE(JexSurface_isInUse(surface)) << "the runner signals the surface once read";
	JexSurface_release(surface);
	unlink(path.c_str());
}

TEST(JexRunnerImage, formsItCannotReadAreRefusedUnread)
{
	// In turn: text that isn't JSON, a form without a surface, a width too large, a negative
	// width, and a width given as a string. The message differs from the one for a surface that
	// can't be read, which shows that the form itself was refused.
	for (const char *form :
	     {"not json", R"({"pixelsWide":3,"pixelsHigh":2})", R"({"ioSurface":1,"pixelsWide":70000,"pixelsHigh":2})",
	      R"({"ioSurface":1,"pixelsWide":-3,"pixelsHigh":2})", R"({"ioSurface":1,"pixelsWide":"3","pixelsHigh":2})"})
		EXPECT_NE(JexRunnerImage::writePng(form, "/nonexistent/never.png").find("isn't one this runner can read"),
		          std::string::npos)
		    << form;
}

TEST(JexRunnerImage, aSurfaceSmallerThanItsFormIsNotRead)
{
	IOSurfaceRef surface = makeSurface();
	// The form claims 300 by 200 pixels for a surface of 3 by 2. Trusting it would read far past
	// the end of the surface's memory.
	std::string form = "{\"ioSurface\":" + std::to_string(JexSurface_getId(surface)) +
	                   ",\"pixelsWide\":300,\"pixelsHigh\":200,\"scaleFactor\":1}";
	EXPECT_NE(JexRunnerImage::writePng(form, "/tmp/never.png").find("can't be read"), std::string::npos);
	// This id still fits in 32 unsigned bits, so the form is accepted and the refusal comes from
	// looking up the surface.
	EXPECT_NE(JexRunnerImage::writePng(R"({"ioSurface":4000000000,"pixelsWide":3,"pixelsHigh":2})", "/tmp/never.png")
	              .find("can't be read"),
	          std::string::npos);
	JexSurface_release(surface);
}

} // namespace
