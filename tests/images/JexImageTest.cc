/*
 * Uploads byte patterns as images and checks what comes back from the texture, from the image's
 * CPU copies and from its JSON form, along with ownership and refusal of bad input. Most tests
 * retain the image, look at it, and release it, because the release is what frees the texture or
 * runs the client's callback. Read-backs are counted where caching matters, and log text is
 * captured where a refusal must say why. Several tests let two images share one texture through
 * JSON, so lifetimes and sizes of image and texture can differ.
 */
#include "JexImage.h"

#include "../gl/JexGlTestSupport.h"
#include "JexImageRendererTestSupport.h"
#include "JexGlConstant.h"
#include "JexHeap.h"
#include "JexMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using JexGlTest::LogCapture;
using JexGlTest::ReadbackCounter;

// A buffer of rows bytesPerRow apart, each row's pixel bytes a pattern and its padding 0xEE.
std::vector<unsigned char> patternRows(unsigned long rowBytes, unsigned long bytesPerRow, unsigned long height)
{
	std::vector<unsigned char> rows(bytesPerRow * height, 0xEE);
	// Neighbouring bytes differ by 7 and rows by 31, wrapping at 256, so a shifted or skewed row
	// shows up. Byte 2 of row 1 is 1 + 31 + 14 = 46.
	for (unsigned long y = 0; y < height; ++y)
		for (unsigned long x = 0; x < rowBytes; ++x)
			rows[y * bytesPerRow + x] = static_cast<unsigned char>(1 + y * 31 + x * 7);
	return rows;
}

// A malloc'ed copy that the image takes over (so sanitizers see its exact extent).
unsigned char *owned(const std::vector<unsigned char> &bytes)
{
	auto *copy = static_cast<unsigned char *>(malloc(bytes.size()));
	memcpy(copy, bytes.data(), bytes.size());
	return copy;
}

// Hands the image a private copy of the bytes, which the callback frees when the image is done
// with it. A bytesPerRow of 0 means the rows are tightly packed.
JexImage upload(const std::vector<unsigned char> &bytes, unsigned int format, unsigned long width, unsigned long height,
                unsigned long bytesPerRow, JexImageColorDepth depth = JexImageColorDepth_8)
{
	return JexImage_makeFromBufferWithStride(owned(bytes), format, width, height, bytesPerRow, depth,
	                                         [](void *pixels) { free(pixels); });
}

// An 8-bit BGRA image of the given bytes, tightly packed.
JexImage bgraImage(const std::vector<unsigned char> &bytes, unsigned long width, unsigned long height)
{
	return upload(bytes, GL_BGRA, width, height, 0);
}

// The constant's name as a std::string; the C string belongs to the caller and is freed here.
std::string name(unsigned int constant)
{
	char *n = JexGl_stringForConstant(constant);
	std::string s = n;
	free(n);
	return s;
}

TEST(JexImage, UploadsRoundTripOverStridesAndFormats)
{
	struct Case {
		unsigned int format;
		unsigned long channels, width, height, bytesPerRow;
	} cases[] = {
	    {GL_RGBA, 4, 3, 4, 0},  {GL_RGBA, 4, 3, 4, 12},     {GL_RGBA, 4, 3, 4, 16},     {GL_RGBA, 4, 3, 4, 14},
	    {GL_RGBA, 4, 3, 4, 32}, {GL_BGRA, 4, 5, 3, 22},     {GL_RGB, 3, 2, 3, 9},       {GL_RGB, 3, 3, 2, 0},
	    {GL_BGR, 3, 5, 2, 16},  {GL_LUMINANCE, 1, 5, 2, 8}, {GL_LUMINANCE, 1, 3, 3, 5},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(name(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
		             std::to_string(c.bytesPerRow) + " bytes a row");
		// Padding needn't be whole pixels. Three RGBA pixels take 12 bytes, so a stride of 16
		// leaves one spare pixel, while 14 leaves two bytes, half a pixel, and must still upload
		// correctly.
		unsigned long rowBytes = c.channels * c.width, stride = c.bytesPerRow ? c.bytesPerRow : rowBytes;
		std::vector<unsigned char> rows = patternRows(rowBytes, stride, c.height);
		JexImage image = upload(rows, c.format, c.width, c.height, c.bytesPerRow);
		ASSERT_NE(image, nullptr);
		JexImage_retain(image);
		// Straight from the texture, not the image's cache.
		std::vector<unsigned char> texture = JexGlTest::readTexture(GL_TEXTURE_2D, image->glTextureName, c.format,
		                                                            GL_UNSIGNED_BYTE, rowBytes * c.height);
		// Compared row by row because the source has padding between its rows and the data read
		// back has none.
		for (unsigned long y = 0; y < c.height; ++y)
			EXPECT_EQ(0, memcmp(texture.data() + y * rowBytes, rows.data() + y * stride, rowBytes)) << "row " << y;
		const unsigned char *buffer = JexImage_getBuffer(image, c.format);
		ASSERT_NE(buffer, nullptr);
		EXPECT_EQ(0, memcmp(buffer, texture.data(), texture.size()));
		JexImage_release(image);
	}
}

TEST(JexImage, FloatUploadsRoundTrip)
{
	// Two BGRA pixels. The values 2 and -1 lie outside 0 to 1, so they survive only if the texture
	// really stores floats.
	std::vector<float> floats = {0.25f, 0.5f, 0.75f, 1, 2, -1, 0, 0.125f};
	std::vector<unsigned char> bytes(floats.size() * 4);
	memcpy(bytes.data(), floats.data(), bytes.size());
	JexImage image = upload(bytes, GL_BGRA, 2, 1, 0, JexImageColorDepth_32);
	ASSERT_NE(image, nullptr);
	JexImage_retain(image);
	EXPECT_EQ(image->glInternalFormat, static_cast<uint32_t>(GL_RGBA32F_ARB));
	EXPECT_EQ(JexImage_getColorDepth(image), JexImageColorDepth_32);
	auto *read = reinterpret_cast<const float *>(JexImage_getBuffer(image, GL_RGBA32F_ARB));
	ASSERT_NE(read, nullptr);
	for (size_t i = 0; i < floats.size(); ++i)
		EXPECT_EQ(read[i], floats[i]) << i;
	// Float pixels are no answer to a request for 8-bit BGRA.
	const unsigned char *bgra = JexImage_getBuffer(image, GL_BGRA);
	ASSERT_NE(bgra, nullptr);
	EXPECT_NE(static_cast<const void *>(bgra), static_cast<const void *>(read));
	// Blue of the first pixel is 0.25 * 255 = 63.75, rounded to 64. Blue of the second is 2, which
	// is clamped to 255.
	EXPECT_EQ(bgra[0], 64);
	EXPECT_EQ(bgra[4], 255);
	JexImage_release(image);
}

// The leftover is the stride minus the bytes in a row: 8 - 12 = -4, 11 - 9 = 2 and 7 - 6 = 1 for
// the three cases.
TEST(JexImage, UnhandledStridesAreRefused)
{
	struct Case {
		unsigned int format;
		unsigned long width, height, bytesPerRow;
		const char *leftover;
	} cases[] = {
	    {GL_RGBA, 3, 4, 8, "leftoverBytes = -4"}, // rows longer than the stride
	    {GL_RGB, 3, 2, 11, "leftoverBytes = 2"},  // odd, and no whole number of pixels
	    {GL_LUMINANCE_ALPHA, 3, 2, 7, "leftoverBytes = 1"},
	};
	// One buffer of 32 bytes serves every case, enough for the largest at 4 rows of 8. This works
	// because a refused call doesn't take the pixels over; the callback merely counts, and the
	// test frees the buffer itself at the end.
	auto *pixels = static_cast<unsigned char *>(calloc(8, 4));
	for (const Case &c : cases) {
		SCOPED_TRACE(name(c.format) + ", " + std::to_string(c.bytesPerRow) + " bytes a row");
		LogCapture log;
		int freed = 0;
		JexImage image = JexImage_makeFromBufferWithStride(pixels, c.format, c.width, c.height, c.bytesPerRow,
		                                                   JexImageColorDepth_8, [&](void *) { ++freed; });
		EXPECT_EQ(image, nullptr);
		EXPECT_TRUE(log.contains("Not sure how to handle this stride:"));
		EXPECT_TRUE(log.contains(c.leftover));
		EXPECT_EQ(freed, 0) << "the pixels stay the caller's";
	}

	LogCapture log;
	// Null pixels, a zero width and a null callback are each refused on their own, with the other
	// arguments valid.
	EXPECT_EQ(JexImage_makeFromBuffer(nullptr, GL_BGRA, 1, 1, JexImageColorDepth_8, [](void *) {}), nullptr);
	EXPECT_EQ(JexImage_makeFromBuffer(pixels, GL_BGRA, 0, 1, JexImageColorDepth_8, [](void *) {}), nullptr);
	EXPECT_EQ(JexImage_makeFromBuffer(pixels, GL_BGRA, 1, 1, JexImageColorDepth_8, nullptr), nullptr);
	EXPECT_TRUE(log.contains("`freeCallback` is required"));
	free(pixels);
}

TEST(JexImage, CpuCopiesAreCachedPerFormat)
{
	std::vector<unsigned char> bgra = patternRows(4 * 3, 4 * 3, 2);
	// The address is kept so that the test can tell the caller's own buffer from a copy with equal
	// contents.
	unsigned char *pixels = owned(bgra);
	JexImage image = JexImage_makeFromBuffer(pixels, GL_BGRA, 3, 2, JexImageColorDepth_8, [](void *p) { free(p); });
	ASSERT_NE(image, nullptr);
	JexImage_retain(image);
	ReadbackCounter counter;
	EXPECT_EQ(JexImage_getBuffer(image, GL_BGRA), pixels) << "tightly packed pixels are their own CPU copy";
	EXPECT_EQ(counter.readbacks(), 0);

	// RGB differs from the uploaded format, so the first request costs one read-back and later
	// ones return the same pointer.
	const unsigned char *rgb = JexImage_getBuffer(image, GL_RGB);
	ASSERT_NE(rgb, nullptr);
	EXPECT_EQ(counter.readbacks(), 1);
	EXPECT_EQ(JexImage_getBuffer(image, GL_RGB), rgb);
	EXPECT_EQ(counter.readbacks(), 1) << "the second request does no GL read-back";
	// Rows of 9 bytes, packed without gaps.
	for (int pixel = 0; pixel < 6; ++pixel) {
		// Red and blue change places between RGB and BGRA. Pixel 3 opens the second row at byte 9;
		// under GL's default pack alignment of 4 that row would start at byte 12, and these
		// comparisons would fail.
		EXPECT_EQ(rgb[3 * pixel + 0], bgra[4 * pixel + 2]);
		EXPECT_EQ(rgb[3 * pixel + 2], bgra[4 * pixel + 0]);
	}
	auto *floats = reinterpret_cast<const float *>(JexImage_getBuffer(image, GL_RGBA32F_ARB));
	ASSERT_NE(floats, nullptr);
	EXPECT_FLOAT_EQ(floats[0], bgra[0] / 255.f) << "floats in blue, green, red, alpha order";
	EXPECT_FLOAT_EQ(floats[2], bgra[2] / 255.f);

	LogCapture log;
	EXPECT_EQ(JexImage_getBuffer(image, GL_RGBA8), nullptr);
	EXPECT_TRUE(log.contains("Error: Unknown format GL_RGBA8."));
	EXPECT_EQ(JexImage_getBuffer(nullptr, GL_BGRA), nullptr);
	JexImage_release(image);
}

TEST(JexImage, DownloadsAreJudgedByGlsOwnError)
{
	// Downloads as BGR and as BGRA begin with the bytes 'J', 'e', 'x'.
	std::vector<unsigned char> rgba = {'x', 'e', 'J', 255, 1, 2, 3, 255};
	JexImage a = upload(rgba, GL_RGBA, 2, 1, 0), b = upload(rgba, GL_RGBA, 2, 1, 0);
	JexImage_retain(a);
	JexImage_retain(b);
	{
		LogCapture log;
		// Must come before the download: the pending error has to be in the context when the image
		// reads its texture, or the test shows nothing.
		JexRenderTest::leaveGlErrorPending();
		const unsigned char *bgr = JexImage_getBuffer(a, GL_BGR);
		ASSERT_NE(bgr, nullptr) << "an error left pending by earlier work is not the download's";
		EXPECT_EQ(std::vector<unsigned char>(bgr, bgr + 6), (std::vector<unsigned char>{'J', 'e', 'x', 3, 2, 1}));
		EXPECT_TRUE(JexImage_areEqual(a, b));
		EXPECT_FALSE(log.contains("OpenGL Error"));
	}

	// A read GL refuses (depth from a colour texture) gives NULL, logged, and caches nothing.
	ReadbackCounter counter;
	// The second attempt must raise the count to 2. Had the failure been cached, the count would
	// stay at 1.
	for (int attempt = 1; attempt <= 2; ++attempt) {
		LogCapture log;
		EXPECT_EQ(JexImage_getBuffer(a, GL_DEPTH_COMPONENT16), nullptr);
		EXPECT_TRUE(log.contains("OpenGL Error: " + std::to_string(GL_INVALID_OPERATION)));
		EXPECT_EQ(counter.readbacks(), attempt);
	}
	JexImage_release(a);
	JexImage_release(b);
}

// Covers the narrowest row, a single byte, and a format that can't be turned into colour.
TEST(JexImage, OnePixelLuminanceAndDepthImages)
{
	JexImage grey = upload({200}, GL_LUMINANCE, 1, 1, 0);
	ASSERT_NE(grey, nullptr);
	JexImage_retain(grey);
	const unsigned char *bgra = JexImage_getBuffer(grey, GL_BGRA);
	ASSERT_NE(bgra, nullptr);
	// GL expands luminance to equal red, green and blue with full alpha, so the 200 appears in the
	// red byte and alpha reads 255.
	EXPECT_EQ(bgra[2], 200);
	EXPECT_EQ(bgra[3], 255);
	JexImage_release(grey);

	GLuint texture = 0;
	// Pool calls need the GL context, so the texture is made inside the callback and its name
	// carried out by reference.
	JexGlContext_perform([&](CGLContextObj context) {
		texture = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_DEPTH_COMPONENT, 4, 2,
		                               GL_DEPTH_COMPONENT, nullptr);
	});
	JexImage depth = JexImage_make(texture, GL_DEPTH_COMPONENT, 4, 2);
	JexImage_retain(depth);
	LogCapture log;
	EXPECT_EQ(JexImage_getBuffer(depth, GL_BGRA), nullptr);
	EXPECT_TRUE(log.contains("must be fetched as GL_DEPTH_COMPONENT16"));
	EXPECT_NE(JexImage_getBuffer(depth, GL_DEPTH_COMPONENT16), nullptr);
	EXPECT_EQ(JexImage_getColorDepth(depth), JexImageColorDepth_16);
	JexImage_release(depth);
}

// Builds the pointer form of an image by hand for any address, valid or not. The caller drops the
// returned object with json_object_put.
json_object *pointerJson(const void *address)
{
	json_object *js = json_object_new_object();
	json_object_object_add(js, "pointer", json_object_new_int64(reinterpret_cast<intptr_t>(address)));
	return js;
}

TEST(JexImage, ImageReadAtAnotherSizeIsNotReadPastItsBuffer)
{
	JexImage image = bgraImage(patternRows(8 * 4, 8 * 4, 4), 8, 4);
	JexImage_retain(image);
	json_object *js = JexImage_getJson(image);
	// Tries a claimed size larger and smaller than the 8x4 texture. GL reads a texture out whole,
	// here 128 bytes of BGRA, whereas 4x2 pixels fill just 32 and 16x8 would need 512, so neither
	// size matches what GL writes.
	for (auto [w, h] : {std::pair{16u, 8u}, {4u, 2u}}) {
		JexImage resized = JexImage_makeFromJsonWithDimensions(js, w, h);
		ASSERT_NE(resized, nullptr);
		JexImage_retain(resized);
		// The new image shares the texture; only the recorded dimensions differ.
		EXPECT_EQ(resized->glTextureName, image->glTextureName);
		EXPECT_EQ(resized->pixelsWide, w);
		LogCapture log;
		EXPECT_EQ(JexImage_getBuffer(resized, GL_BGRA), nullptr);
		EXPECT_TRUE(log.contains("its texture is 8x4"));
		JexImage_release(resized);
	}
	json_object_put(js);
	JexImage_release(image);
}

TEST(JexImage, FreeingOneImageLeavesASharedTextureAlone)
{
	std::vector<unsigned char> bytes = patternRows(4 * 4, 4 * 4, 2);
	JexImage first = bgraImage(bytes, 4, 2);
	JexImage_retain(first);
	ASSERT_NE(JexImage_getBuffer(first, GL_RGB), nullptr); // the cache holds entries when it is freed
	json_object *js = JexImage_getJson(first);
	// A second image on the same texture. It is retained before the first is released, so the
	// texture has a user throughout.
	JexImage second = JexImage_makeFromJsonWithDimensions(js, 2, 2);
	json_object_put(js);
	JexImage_retain(second);
	// Taken now because the image can't be read after its release.
	GLuint texture = first->glTextureName;
	JexImage_release(first);

	std::vector<unsigned char> still =
	    JexGlTest::readTexture(GL_TEXTURE_2D, texture, GL_BGRA, GL_UNSIGNED_BYTE, bytes.size());
	EXPECT_EQ(still, bytes);
	// Asks the pool for the same size and format. Had the release recycled the texture, the pool
	// could hand out that very name here, and a new owner would overwrite the second image's
	// pixels.
	GLuint other = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		other =
		    JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_BGRA, nullptr);
	});
	EXPECT_NE(other, texture) << "the texture isn't back in the pool while an image uses it";
	JexImage_release(second);
}

TEST(JexImage, EqualityWithinTolerance)
{
	std::vector<unsigned char> bytes = patternRows(4 * 4, 4 * 4, 3);
	std::vector<unsigned char> near = bytes;
	// Byte 21 is in row 1, pixel 1, green: 1 + 31 + 35 = 67 becomes 70. That single difference of
	// 3 fails a tolerance of 2 and passes one of 3, so the limit is inclusive.
	near[21] += 3;
	// The third image is 6x2, which has as many pixels and bytes as 4x3, so a check of the byte
	// count alone couldn't tell them apart.
	JexImage a = bgraImage(bytes, 4, 3), b = bgraImage(near, 4, 3),
	         wide = bgraImage(patternRows(4 * 6, 4 * 6, 2), 6, 2);
	for (JexImage image : {a, b, wide})
		JexImage_retain(image);
	EXPECT_FALSE(JexImage_areEqualWithinTolerance(a, b, 2));
	EXPECT_TRUE(JexImage_areEqualWithinTolerance(a, b, 3));
	EXPECT_FALSE(JexImage_areEqual(a, b));
	EXPECT_TRUE(JexImage_areEqual(nullptr, nullptr));
	EXPECT_FALSE(JexImage_areEqual(a, nullptr));
	EXPECT_FALSE(JexImage_areEqual(a, wide));

	// The same texture needs no read-back.
	json_object *js = JexImage_getJson(wide);
	// Claims 4x3 on a 6x2 texture, a mismatch for which a download gives null. The comparison
	// below can therefore succeed only by recognising the shared texture.
	JexImage sameTexture = JexImage_makeFromJsonWithDimensions(js, 4, 3);
	json_object_put(js);
	JexImage_retain(sameTexture);
	{
		ReadbackCounter counter;
		// js is assigned inside the argument so that the JSON can be put after the call has used
		// it.
		EXPECT_TRUE(JexImage_areEqual(sameTexture, JexImage_makeFromJson(js = JexImage_getJson(sameTexture))));
		json_object_put(js);
		EXPECT_EQ(counter.readbacks(), 0);
	}

	// Opaque grey in colour against the same grey as luminance.
	std::vector<unsigned char> greyBgra, grey;
	// Six greys from 0 to 200 in steps of 40, each written once as four BGRA bytes and once as a
	// single luminance byte.
	for (int i = 0; i < 6; ++i) {
		unsigned char g = static_cast<unsigned char>(40 * i);
		greyBgra.insert(greyBgra.end(), {g, g, g, 255});
		grey.push_back(g);
	}
	JexImage colour = bgraImage(greyBgra, 3, 2), luminance = upload(grey, GL_LUMINANCE, 3, 2, 0);
	JexImage_retain(colour);
	JexImage_retain(luminance);
	// Both orders are tried because the formats differ, and the answer must not depend on which
	// image comes first: 40, 40, 40, 255 equals the single byte 40 either way.
	EXPECT_TRUE(JexImage_areEqual(colour, luminance));
	EXPECT_TRUE(JexImage_areEqual(luminance, colour));
	for (JexImage image : {a, b, wide, sameTexture, colour, luminance})
		JexImage_release(image);
}

TEST(JexImage, EmptinessOrderAndRectangle)
{
	// Both pixels have colour but zero alpha, so the image counts as empty only if emptiness goes
	// by alpha.
	std::vector<unsigned char> transparent = {10, 20, 30, 0, 40, 50, 60, 0};
	JexImage clear = bgraImage(transparent, 2, 1);
	// Raises the second pixel's alpha to the least value above zero. The first image made its own
	// copy of the bytes and is unaffected.
	transparent[7] = 1;
	JexImage faint = bgraImage(transparent, 2, 1);
	JexImage tall = bgraImage(std::vector<unsigned char>(4 * 2 * 4), 2, 4);
	for (JexImage image : {clear, faint, tall})
		JexImage_retain(image);
	EXPECT_TRUE(JexImage_isEmpty(clear));
	EXPECT_FALSE(JexImage_isEmpty(faint));
	EXPECT_TRUE(JexImage_isEmpty(nullptr));
	EXPECT_TRUE(JexImage_isPopulated(clear));
	EXPECT_FALSE(JexImage_isPopulated(nullptr));
	// Two pixels sort before eight, and null sorts after an image. Each pair is asked both ways,
	// since an ordering must not hold in both directions.
	EXPECT_TRUE(JexImage_isLessThan(clear, tall));
	EXPECT_FALSE(JexImage_isLessThan(tall, clear));
	EXPECT_TRUE(JexImage_isLessThan(tall, nullptr));
	EXPECT_FALSE(JexImage_isLessThan(nullptr, tall));
	JexRectangle r = JexImage_getRectangle(tall);
	EXPECT_EQ(r.center.x, 0);
	EXPECT_EQ(r.size.x, 2);
	EXPECT_EQ(r.size.y, 4);
	for (JexImage image : {clear, faint, tall})
		JexImage_release(image);
}

TEST(JexImage, WrapModeLivesOnTheTexture)
{
	JexImage image = bgraImage(std::vector<unsigned char>(16), 2, 2);
	JexImage_retain(image);
	EXPECT_EQ(JexImage_getWrapMode(image), JexImageWrapMode_ClampEdge);
	// Each mode is read back after it is set. None comes last so that the check after the loop
	// finds its border clamp on the texture.
	for (JexImageWrapMode mode : {JexImageWrapMode_MirroredRepeat, JexImageWrapMode_Repeat, JexImageWrapMode_None}) {
		JexImage_setWrapMode(image, mode);
		EXPECT_EQ(JexImage_getWrapMode(image), mode);
	}
	EXPECT_EQ(JexGlTest::textureParameter(GL_TEXTURE_2D, image->glTextureName, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
	JexImage_release(image);
}

// Outlives the callback, which copies the record here for the test to inspect after the image is
// gone.
JexGlTextureRecord freedTexture;
// Reads the image through JexGlTextureRecord, which relies on the image beginning with that
// record's fields. It copies the whole record because the pointer isn't to be used once the
// callback returns.
void keepFreedTexture(JexImage texture)
{
	freedTexture = *reinterpret_cast<JexGlTextureRecord *>(texture);
}

TEST(JexImage, ClientOwnedTextures)
{
	LogCapture log;
	// A missing callback, a texture name of 0 and a zero width each give null. Name 0 is never a
	// texture made by GL, so the 5 in the other calls stands for a name that passes that check.
	EXPECT_EQ(JexImage_makeClientOwned(5, GL_RGBA, 4, 4, nullptr, nullptr), nullptr);
	EXPECT_TRUE(log.contains("Error: freeCallback may not be NULL."));
	EXPECT_EQ(JexImage_make(0, GL_RGBA, 4, 4), nullptr);
	EXPECT_EQ(JexImage_make(5, GL_RGBA, 0, 4), nullptr);

	GLuint texture = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		texture = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_RECTANGLE, GL_RGBA, 6, 3, GL_BGRA,
		                               nullptr);
	});
	// Only the address matters: it must come back unchanged in the record.
	int context = 0;
	JexImage image = JexImage_makeClientOwnedGlTextureRectangle(texture, GL_RGBA, 6, 3, keepFreedTexture, &context);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->glTextureTarget, static_cast<uint64_t>(GL_TEXTURE_RECTANGLE));
	EXPECT_EQ(image->scaleFactor, 1);
	// Taking and dropping the one reference runs the callback before the release returns, so the
	// record can be checked on the next line.
	JexImage_retain(image);
	JexImage_release(image);
	EXPECT_EQ(freedTexture.glTextureName, texture);
	EXPECT_EQ(freedTexture.pixelsWide, 6u);
	EXPECT_EQ(freedTexture.pixelsHigh, 3u);
	EXPECT_EQ(freedTexture.glTextureTarget, static_cast<uint64_t>(GL_TEXTURE_RECTANGLE));
	EXPECT_EQ(freedTexture.freeCallbackContext, &context);
}

TEST(JexImage, PointerFormAcceptsOnlyLiveImagesOfThisProcess)
{
	// Counted before the image exists, so that the equal count after its release shows that its
	// block and its string form left nothing alive under that description.
	size_t before = JexHeap_countLiveBlocks("t");
	JexImage image = bgraImage(std::vector<unsigned char>(16), 2, 2);
	JexImage_retain(image);
	char *text = JexImage_getString(image);
	EXPECT_EQ(JexImage_makeFromString(text), image);
	JexImage_release(image);
	EXPECT_EQ(JexHeap_countLiveBlocks("t"), before);
	// The text still holds the old address, so the lookup has to find out whether the block is
	// live instead of following the pointer.
	EXPECT_EQ(JexImage_makeFromString(text), nullptr) << "a freed image";
	free(text);

	JexMesh mesh = JexMesh_makeFromCPUBuffers(0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, JexMesh_Points);
	JexMesh_retain(mesh);
	int notAnImage = 0;
	// Four addresses that aren't images: null, a live heap block of another type, a variable on
	// the stack, and a low address that would normally crash if read. Each must be turned down
	// before its contents are taken for an image.
	for (const void *address : {static_cast<const void *>(nullptr), static_cast<const void *>(mesh),
	                            static_cast<const void *>(&notAnImage), reinterpret_cast<const void *>(0x10)}) {
		json_object *js = pointerJson(address);
		EXPECT_EQ(JexImage_makeFromJson(js), nullptr) << address;
		json_object_put(js);
	}
	JexMesh_release(mesh);
	EXPECT_EQ(JexImage_makeFromString("null"), nullptr);
	// The address must be a JSON number; digits in a string don't count.
	EXPECT_EQ(JexImage_makeFromString("{\"pointer\": \"12\"}"), nullptr);
	// A null image still gives a string, which the caller frees like any other.
	char *null = JexImage_getString(nullptr);
	EXPECT_STREQ(null, "null");
	free(null);
}

} // namespace
