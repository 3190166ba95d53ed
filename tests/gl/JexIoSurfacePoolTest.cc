/*
 * Checks the pool of surfaces that pass a texture's pixels to a receiver by id. The sender draws
 * into the texture and gives the surface back; the receiver looks the id up, reads the pixels and
 * signals. Until that signal the surface must not be handed out again, though the pool stops
 * waiting once too many are outstanding.
 */
#include "JexIoSurfacePool.h"

#include "JexGlTestSupport.h"

#include <gtest/gtest.h>

namespace {

JexIoSurface use(unsigned long width, unsigned long height, GLuint *texture = nullptr)
{
	JexIoSurface surface = nullptr;
	JexGlContext_perform(
	    [&](CGLContextObj context) { surface = JexIoSurfacePool_use(context, width, height, texture); });
	return surface;
}

TEST(JexIoSurfacePool, IdGivesTheTexturesPixelsToAReceiver)
{
	GLuint texture = 0;
	JexIoSurface sent = use(48, 16, &texture);
	ASSERT_NE(sent, nullptr);
	ASSERT_NE(texture, 0u);
	EXPECT_EQ(JexIoSurfacePool_getTexture(sent), texture);
	EXPECT_EQ(JexIoSurfacePool_getWidth(sent), 48);
	EXPECT_EQ(JexIoSurfacePool_getHeight(sent), 16);
	JexGlContext_perform(
	    [&](CGLContextObj context) { JexGlTest::clearTexture(context, GL_TEXTURE_RECTANGLE, texture, 1, 0.5f, 0, 1); });
	IOSurfaceID id = JexIoSurfacePool_getId(sent);
	// The true says a receiver will signal, so the surface is held back. With false it is a spare
	// at once.
	JexIoSurfacePool_disuse(sent, true);

	IOSurfaceRef received = JexSurface_lookup(id, 48, 16);
	ASSERT_NE(received, nullptr);
	auto *bytes = static_cast<unsigned char *>(JexSurface_getBaseAddress(received));
	// The colour 1, 0.5, 0, 1 lies in memory as blue 0, green about 128, red 255 and alpha 255.
	for (unsigned long i = 0; i < 48 * 16; ++i) {
		ASSERT_EQ(bytes[4 * i + 0], 0) << i;
		ASSERT_NEAR(bytes[4 * i + 1], 128, 1) << i;
		ASSERT_EQ(bytes[4 * i + 2], 255) << i;
		ASSERT_EQ(bytes[4 * i + 3], 255) << i;
	}
	JexIoSurface other = use(48, 16);
	EXPECT_NE(other, sent) << "the receiver hasn't signalled yet";
	JexIoSurfacePool_signal(received);
	JexSurface_release(received);
	EXPECT_EQ(use(48, 16), sent);
	JexIoSurfacePool_disuse(sent, false);
	JexIoSurfacePool_disuse(other, false);
}

TEST(JexIoSurfacePool, SizesOutsideTheSurfaceRangeAreRefused)
{
	// Cut to 32 bits, 1ul << 32 | 8 would look like a valid 8.
	for (auto [width, height] : {std::pair{0ul, 8ul}, {8ul, 0ul}, {65536ul, 8ul}, {8ul, 1ul << 32 | 8}}) {
		JexGlTest::LogCapture log;
		// Starts as 1 to show that a refused request sets it to 0.
		GLuint texture = 1;
		EXPECT_EQ(use(width, height, &texture), nullptr) << width << "x" << height;
		EXPECT_EQ(texture, 0u);
		EXPECT_TRUE(log.contains("Can't make a")) << width << "x" << height;
	}
}

TEST(JexIoSurfacePool, SurfacesNeverSignalledAreLetGoPastTheLimit)
{
	JexGlTest::LogCapture log;
	JexIoSurface oldest = use(8, 8);
	IOSurfaceID oldestId = JexIoSurfacePool_getId(oldest);
	JexIoSurfacePool_disuse(oldest, true);
	// With the oldest this makes nine surfaces waiting for a signal, enough for the first to be
	// given up.
	for (int i = 0; i < 8; ++i)
		JexIoSurfacePool_disuse(use(8, 8), true);
	EXPECT_TRUE(log.contains("surface " + std::to_string(oldestId) + " never signalled"));
}

// Spares are kept up to a total of 256 MiB (surface and texture each): one larger isn't kept.
TEST(JexIoSurfacePool, SparesPastTheirBytesAreLetGo)
{
	// 8192 * 8193 * 4 is 268468224 bytes, one row of 32768 more than 256 MiB, so the surface alone
	// is already too large to keep.
	for (auto [width, height, kept] : {std::tuple{48ul, 16ul, true}, {8192ul, 8193ul, false}}) {
		JexIoSurface sent = use(width, height);
		ASSERT_NE(sent, nullptr);
		IOSurfaceID id = JexIoSurfacePool_getId(sent);
		JexIoSurfacePool_disuse(sent, false);
		JexIoSurface again = use(width, height);
		// Compares ids, because a new surface could be given the address of the one let go.
		EXPECT_EQ(JexIoSurfacePool_getId(again) == id, kept) << width << "x" << height;
		JexIoSurfacePool_disuse(again, false);
	}
}

} // namespace
