/*
 * Checks the texture pool from request to reuse: what a texture holds, which key it is filed
 * under, and who gets it at its last release. Tests take textures with use() and give them back
 * either directly with disuse() or by balancing retain and release. The pool and its memory tally
 * outlive each test, so tests compare names and differences, not absolute values. Refusals and
 * misuse show up as a texture name of 0 or as a log line.
 */
#include "JexGlTexturePool.h"

#include "JexGlPool.h"
#include "JexGlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using JexGlTest::clearTexture;
using JexGlTest::readTexture;
using JexGlTest::textureParameter;

// Returns 0 when the pool refuses the request. The surface matters for
// JexGlTexturePool_AllocateIOSurface, where it supplies the pixels.
GLuint use(GLenum target, GLenum internalFormat, unsigned long width, unsigned long height, GLenum format = GL_BGRA,
           JexGlTexturePoolAllocation allocation = JexGlTexturePool_Allocate, IOSurfaceRef surface = nullptr)
{
	GLuint name = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		name = JexGlTexturePool_use(context, allocation, target, internalFormat, width, height, format, surface);
	});
	return name;
}

// Files the texture as a spare straight away, without going through the reference count.
void disuse(GLenum target, GLenum internalFormat, unsigned long width, unsigned long height, GLuint name)
{
	JexGlTexturePool_disuse(JexGlTexturePool_Allocate, target, internalFormat, width, height, name);
}

TEST(JexGlTexturePool, ClearedTextureReadsBackAsBgraBytes)
{
	GLuint texture = use(GL_TEXTURE_2D, GL_RGBA, 64, 32);
	ASSERT_NE(texture, 0u);
	JexGlContext_perform(
	    [&](CGLContextObj context) { clearTexture(context, GL_TEXTURE_2D, texture, 0.25f, 0.5f, 0.75f, 1); });
	std::vector<unsigned char> pixels = readTexture(GL_TEXTURE_2D, texture, GL_BGRA, GL_UNSIGNED_BYTE, 64 * 32 * 4);
	// 0.75 * 255 is 191.25, 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75. The tolerance of 1 allows
	// for 127.5 being rounded either way.
	const int expected[4] = {191, 128, 64, 255}; // blue, green, red, alpha
	for (size_t i = 0; i < pixels.size(); ++i)
		ASSERT_NEAR(pixels[i], expected[i % 4], 1) << "byte " << i;
	disuse(GL_TEXTURE_2D, GL_RGBA, 64, 32, texture);
}

TEST(JexGlTexturePool, GivenBackTextureComesOutAgainWithDefinedSampling)
{
	GLuint first = use(GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 30);
	ASSERT_NE(first, 0u);
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindTexture(GL_TEXTURE_2D, first);
		// These differ from what the pool hands out, so the checks after reuse show that the pool
		// sets them again.
		gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
		gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		gl.BindTexture(GL_TEXTURE_2D, 0);
	});
	disuse(GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 30, first);
	EXPECT_NE(use(GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 31), first) << "another size is another key";
	GLuint again = use(GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 30);
	EXPECT_EQ(again, first);
	EXPECT_EQ(textureParameter(GL_TEXTURE_2D, again, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
	EXPECT_EQ(textureParameter(GL_TEXTURE_2D, again, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

	// Reference counting: retain then release hands the texture back too.
	JexGlTexture_retain(again, nullptr, nullptr);
	// With two references the first release must not free the texture, and the second must.
	JexGlTexture_retain(again, nullptr, nullptr);
	JexGlTexture_release(JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 30, again);
	EXPECT_NE(use(GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 30), again) << "still retained once";
	JexGlTexture_release(JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 30, again);
	EXPECT_EQ(use(GL_TEXTURE_2D, GL_RGBA16F_ARB, 40, 30), again);
}

TEST(JexGlTexturePool, TextureIsFiledUnderItsOwnSizeWhateverTheCallerSays)
{
	GLuint texture = use(GL_TEXTURE_2D, GL_RGBA, 24, 12);
	// The size is wrong on purpose. Filed under 100x50, this 24x12 texture would later be handed
	// to a caller who expects more pixels than it has.
	disuse(GL_TEXTURE_2D, GL_RGBA, 100, 50, texture);
	EXPECT_NE(use(GL_TEXTURE_2D, GL_RGBA, 100, 50), texture);
	EXPECT_EQ(use(GL_TEXTURE_2D, GL_RGBA, 24, 12), texture);
}

TEST(JexGlTexturePool, TextureGivenBackTwiceIsHandedOutOnce)
{
	JexGlTest::LogCapture log;
	GLuint texture = use(GL_TEXTURE_2D, GL_RGBA, 20, 12);
	disuse(GL_TEXTURE_2D, GL_RGBA, 20, 12, texture);
	disuse(GL_TEXTURE_2D, GL_RGBA, 20, 12, texture);
	EXPECT_TRUE(log.contains("was given back twice"));
	// If the second return had filed another spare, both requests would get the same name and two
	// users would draw over each other.
	GLuint a = use(GL_TEXTURE_2D, GL_RGBA, 20, 12), b = use(GL_TEXTURE_2D, GL_RGBA, 20, 12);
	EXPECT_NE(a, b);
}

TEST(JexGlTexturePool, SizesThePoolCantHoldAreRefusedNotWrapped)
{
	int limit = 0;
	JexGlContext_perform(
	    [&](CGLContextObj context) { limit = JexGlContext_getMaximumTextureSize(context, GL_TEXTURE_2D); });
	// Cut to 16 bits, 65536 + 16 becomes 16, and cut to 32 bits, 1ul << 32 | 16 becomes 16 too, so
	// a narrowed size would pass as valid. The last case is one past what the context allows.
	struct Case {
		unsigned long width, height;
	} refused[] = {
	    {0, 16}, {16, 0}, {65536 + 16, 16}, {16, 1ul << 32 | 16}, {static_cast<unsigned long>(limit) + 1, 1}};
	for (Case c : refused) {
		// A new capture starts empty, so the line found below was logged for this case and not for
		// an earlier one.
		JexGlTest::LogCapture log;
		EXPECT_EQ(use(GL_TEXTURE_2D, GL_RGBA, c.width, c.height), 0u) << c.width << "x" << c.height;
		EXPECT_TRUE(log.contains("Can't make a")) << c.width << "x" << c.height;
	}
	// The limit itself is still allowed; a height of 1 and a single channel keep the texture
	// small.
	GLuint largest = use(GL_TEXTURE_RECTANGLE, GL_LUMINANCE8, static_cast<unsigned long>(limit), 1, GL_LUMINANCE);
	EXPECT_NE(largest, 0u);
	disuse(GL_TEXTURE_RECTANGLE, GL_LUMINANCE8, static_cast<unsigned long>(limit), 1, largest);
}

// A multisampled render resolves colour and depth into pooled textures with one blit.
TEST(JexGlTexturePool, UnsizedDepthResolvesFromAMultisampledRender)
{
	GLuint colour = use(GL_TEXTURE_2D, GL_RGBA, 32, 16);
	GLuint depth = use(GL_TEXTURE_2D, GL_DEPTH_COMPONENT, 32, 16, GL_DEPTH_COMPONENT);
	ASSERT_NE(depth, 0u);
	GLint storedFormat = 0;
	GLenum error = GL_NO_ERROR;
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindTexture(GL_TEXTURE_2D, depth);
		// Asks GL what the texture was really stored as, since the request named only the unsized
		// GL_DEPTH_COMPONENT.
		gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &storedFormat);
		gl.BindTexture(GL_TEXTURE_2D, 0);

		GLuint renderbuffers[2], framebuffers[2];
		gl.GenRenderbuffers(2, renderbuffers);
		gl.GenFramebuffers(2, framebuffers);
		gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
		gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
		gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA, 32, 16);
		gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
		gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
		gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT, 32, 16);
		gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
		gl.ClearColor(1, 0, 0, 1);
		// Not the default clear value of 1, so a depth of 0.25 in the texture can only have come
		// through the blit.
		gl.ClearDepth(0.25);
		gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
		gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
		gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
		gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
		// Clears an error left by the calls above, so that the one read after the blit belongs to
		// the blit.
		gl.GetError();
		// GL refuses a depth blit between different depth formats, so the pooled texture must have
		// the format the renderbuffer got. A multisampled source also needs rectangles of equal
		// size, and the depth bit needs GL_NEAREST.
		gl.BlitFramebuffer(0, 0, 32, 16, 0, 0, 32, 16, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
		error = gl.GetError();
		gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
		gl.DeleteFramebuffers(2, framebuffers);
		gl.DeleteRenderbuffers(2, renderbuffers);
	});
	EXPECT_EQ(storedFormat, GL_DEPTH_COMPONENT24);
	EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
	std::vector<unsigned char> depthBytes =
	    readTexture(GL_TEXTURE_2D, depth, GL_DEPTH_COMPONENT, GL_FLOAT, 32 * 16 * 4);
	float depthValue;
	// Picks the texel at x 5, y 8: number 8 * 32 + 5 = 261, at byte 1044. It is copied out because
	// the buffer holds bytes, not floats.
	memcpy(&depthValue, depthBytes.data() + 4 * (8 * 32 + 5), 4);
	EXPECT_NEAR(depthValue, 0.25f, 1e-4);
	std::vector<unsigned char> colourBytes = readTexture(GL_TEXTURE_2D, colour, GL_BGRA, GL_UNSIGNED_BYTE, 32 * 16 * 4);
	// Byte 2 of a BGRA pixel is red, which was cleared to 1.
	EXPECT_EQ(colourBytes[2], 255);
	disuse(GL_TEXTURE_2D, GL_RGBA, 32, 16, colour);
	disuse(GL_TEXTURE_2D, GL_DEPTH_COMPONENT, 32, 16, depth);
}

// The callback is a plain function that can't capture locals, so it leaves its findings in these
// globals.
JexGlTextureRecord freed;
int freeCalls = 0;
void recordFree(struct _JexImage *texture)
{
	// Copies the record, so the test doesn't depend on the pointer once the callback has returned.
	freed = *reinterpret_cast<JexGlTextureRecord *>(texture);
	++freeCalls;
}

TEST(JexGlTexturePool, ClientOwnedTextureGoesToItsCallbackNotThePool)
{
	GLuint texture = use(GL_TEXTURE_RECTANGLE, GL_RGBA, 12, 10);
	int context = 0;
	JexGlTexture_retain(texture, recordFree, &context);
	// A retain without a callback must not take away the one set by the first retain.
	JexGlTexture_retain(texture, nullptr, nullptr);
	JexGlTexture_release(JexGlTexturePool_Allocate, GL_TEXTURE_RECTANGLE, GL_RGBA, 12, 10, texture);
	EXPECT_EQ(freeCalls, 0);
	JexGlTexture_release(JexGlTexturePool_Allocate, GL_TEXTURE_RECTANGLE, GL_RGBA, 12, 10, texture);
	// The callback runs once, at the last release, and its record describes the texture in full.
	ASSERT_EQ(freeCalls, 1);
	EXPECT_EQ(freed.glTextureName, texture);
	EXPECT_EQ(freed.glInternalFormat, static_cast<uint32_t>(GL_RGBA));
	EXPECT_EQ(freed.glTextureTarget, static_cast<uint64_t>(GL_TEXTURE_RECTANGLE));
	EXPECT_EQ(freed.pixelsWide, 12u);
	EXPECT_EQ(freed.pixelsHigh, 10u);
	EXPECT_EQ(freed.freeCallbackContext, &context);
	EXPECT_NE(use(GL_TEXTURE_RECTANGLE, GL_RGBA, 12, 10), texture) << "the pool didn't get it back";
}

TEST(JexGlTexturePool, SurfaceTextureHoldsTheSurfacesPixels)
{
	IOSurfaceRef surface = JexSurface_create(6, 4);
	ASSERT_NE(surface, nullptr);
	auto *bytes = static_cast<unsigned char *>(JexSurface_getBaseAddress(surface));
	// 7 is odd, so the 96 bytes all differ modulo 256, and swapped rows, pixels or channels would
	// show.
	for (unsigned long i = 0; i < 6 * 4 * 4; ++i)
		bytes[i] = static_cast<unsigned char>(i * 7);
	GLuint texture = use(GL_TEXTURE_RECTANGLE, GL_RGBA, 6, 4, GL_BGRA, JexGlTexturePool_AllocateIOSurface, surface);
	ASSERT_NE(texture, 0u);
	std::vector<unsigned char> pixels =
	    readTexture(GL_TEXTURE_RECTANGLE, texture, GL_BGRA, GL_UNSIGNED_BYTE, 6 * 4 * 4);
	EXPECT_EQ(0, memcmp(pixels.data(), bytes, pixels.size()));
	JexGlTexturePool_disuse(JexGlTexturePool_AllocateIOSurface, GL_TEXTURE_RECTANGLE, GL_RGBA, 6, 4, texture);

	JexGlTest::LogCapture log;
	// The surface is only 6 pixels wide, so a 7x4 request must fail and not read past its rows.
	EXPECT_EQ(use(GL_TEXTURE_RECTANGLE, GL_RGBA, 7, 4, GL_BGRA, JexGlTexturePool_AllocateIOSurface, surface), 0u);
	EXPECT_TRUE(log.contains("can't fill a 7x4 texture"));
	JexSurface_release(surface);
}

TEST(JexGlTexturePool, NewTexturesAndOutsideAllocationsCountInTheTally)
{
	// The tally already includes textures from other tests, so only the difference from here
	// counts.
	unsigned long before = JexGlPool_getVRAMInUse();
	// Nothing else here uses this format and size. A spare taken from the pool would add nothing
	// to the tally.
	GLuint texture = use(GL_TEXTURE_2D, GL_RGBA32F_ARB, 16, 8);
	// 16 by 8 pixels of four 4-byte floats: 128 * 16 = 2048 bytes.
	EXPECT_EQ(JexGlPool_getVRAMInUse() - before, 16u * 8 * 16);
	JexGlPool_logVRAMAllocated(1000);
	EXPECT_EQ(JexGlPool_getVRAMInUse() - before, 16u * 8 * 16 + 1000);
	JexGlPool_logVRAMFreed(1000);
	disuse(GL_TEXTURE_2D, GL_RGBA32F_ARB, 16, 8, texture);
	EXPECT_EQ(JexGlPool_getVRAMInUse() - before, 16u * 8 * 16) << "a spare still takes its memory";
}

} // namespace
