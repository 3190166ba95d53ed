/*
 * Renders shaders through the image renderer and checks size, format, scale factor and pixels read
 * back, with row 0 at the bottom. Most tests wrap a shader in Held, render it and compare a few
 * telling pixels with expectNear, while a shared table of stock makers feeds the tests that cover
 * linking and opacity. All of them draw in the library's one GL context, so several also check
 * that framebuffer 0 is bound again afterwards. The two death tests run in child processes,
 * because they end the renderer or replace the GL function table.
 */
#include "JexImageRenderer.h"

#include "../gl/JexGlTestSupport.h"
#include "JexGlTextureFormat.h"
#include "JexImageRendererTestSupport.h"
#include "JexList_JexColor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace JexRenderTest;

namespace {

// Starts at -1 so that a query that did not happen can't pass for framebuffer 0, which is what the
// tests expect.
GLint boundFramebuffer()
{
	GLint framebuffer = -1;
	JexGlContext_perform([&](CGLContextObj context) {
		JexGlContext_getFunctions(context)->GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
	});
	return framebuffer;
}

// Every program a stock maker fills links: points, lines and triangles, or triangles alone.
bool linksWith(JexShader shader, bool allPrograms)
{
	bool linked = true;
	JexGlContext_perform([&](CGLContextObj context) {
		for (JexMesh_ElementAssemblyMethod method :
		     {JexMesh_IndividualTriangles, JexMesh_IndividualLines, JexMesh_Points})
			if (allPrograms || method == JexMesh_IndividualTriangles) {
				// A fresh list for each method, so a failure message shows the issues of the
				// program just uploaded.
				JexShaderIssues issues;
				bool uploaded = JexShader_upload(shader, method, context, &issues);
				EXPECT_TRUE(uploaded) << shader->name << " " << JexMesh_cStringForElementAssemblyMethod(method) << ": "
				                      << (issues.issues().empty() ? "" : issues.issues()[0].message);
				// The upload has already run by this point, so one failure does not keep the
				// remaining programs from being tried and reported.
				linked = linked && uploaded;
			}
	});
	return linked;
}

// BGRA with the bottom row first: the first two pixels are blue and form the bottom row, the last
// two are red and form the top. Upright, (0, 0) is blue and (1, 1) is red.
const unsigned char redOverBlue[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};

// Every stock maker, opaque colours throughout (gradients given theirs), and whether it fills all
// three programs (else triangles alone). The rectangle shaders take the rectangle image.
std::vector<std::pair<std::function<JexShader()>, bool>> stockMakers(JexImage image, JexImage rectangle)
{
	// Builds a new list on each call, so no two gradient shaders share one.
	auto opaqueColors = [] {
		JexList_JexColor colors = JexListCreate_JexColor();
		JexListAppendValue_JexColor(colors, JexColor{1, 0, 0, 1});
		JexListAppendValue_JexColor(colors, JexColor{0, 0, 1, 1});
		return colors;
	};
	// The table holds functions, so a shader is made when a test calls its entry. The lambdas copy
	// the image pointers without retaining them, so the caller has to hold both images for as long
	// as it uses the table.
	return {
	    {[] { return JexShader_makeDefaultShader(); }, true},
	    {[] {
		     return JexShader_make_JexColor(JexColor{1, 0, 0, 1});
	     },
	     true},
	    {[image] { return JexShader_make_JexImage(image); }, true},
	    {[image] { return JexShader_makeUnlitImageShader(image, 1); }, true},
	    {[image] { return JexShader_makeUnlitAlphaPassthruImageShader(image, true); }, false},
	    {[rectangle] { return JexShader_makeGlTextureRectangleShader(rectangle, 1); }, false},
	    {[rectangle] { return JexShader_makeGlTextureRectangleAlphaPassthruShader(rectangle, false); }, false},
	    {[] {
		     return JexShader_makeUnlitColorShader(JexColor{1, 0, 0, 1});
	     },
	     true},
	    {[] {
		     return JexShader_makeUnlitCircleShader(JexColor{1, 0, 0, 1}, 1);
	     },
	     true},
	    {[] {
		     return JexShader_makeUnlitCheckmarkShader(JexColor{1, 0, 0, 1}, JexColor{0, 0, 0, 1}, 0.02f);
	     },
	     false},
	    {[] {
		     return JexShader_makeUnlitRoundedRectangleShader(JexColor{1, 0, 0, 1}, 1, 0.5, 2);
	     },
	     false},
	    {[] {
		     return JexShader_makeUnlitRoundedRectangleTrackShader(JexColor{0, 0, 0, 1}, JexColor{1, 1, 1, 1}, 1, 0.5,
		                                                           2, true, 0.5);
	     },
	     false},
	    {[image] { return JexShader_makeLitImageDetailsShader(image, image, image, 1); }, true},
	    {[opaqueColors] {
		     JexShader linear = JexShader_makeLinearGradientShader();
		     JexShader_setLinearGradientShaderValues(linear, opaqueColors(), {-1, 0}, {1, 0}, 1, 0);
		     return linear;
	     },
	     false},
	    {[opaqueColors] {
		     JexShader radial = JexShader_makeRadialGradientShader();
		     JexShader_setRadialGradientShaderValues(radial, opaqueColors(), {0, 0}, 1, 24, 16, 0);
		     return radial;
	     },
	     false},
	    {[] { return JexShader_makeFrostedGlassShader(); }, true},
	};
}

// Written by the replaced GL function and read by the exit handler. It is reset just before exit,
// so it counts what the shutdown deletes and not what rendering did.
std::atomic<int> deletedFramebuffers{0};

void countingDeleteFramebuffers(GLsizei count, const GLuint *framebuffers)
{
	deletedFramebuffers += count;
	// Forwards to the default table. Going through the context's current table would come straight
	// back here.
	JexGlFunctions_getDefault()->DeleteFramebuffers(count, framebuffers);
}

// Registered before the renderer's globals are made, so it runs after their fini.
void reportDeletedFramebuffers()
{
	// Ends without a newline because the expected pattern is anchored with "1$", which must meet
	// the end of the output.
	fprintf(stderr, "framebuffers deleted: %d", deletedFramebuffers.load());
}

// Without a composition the renderer's GL objects go when the process ends.
TEST(JexImageRendererDeathTest, ReleasesItsGlObjectsAtTheEndWithoutAComposition)
{
	// In this style the child runs the test binary afresh, so the renderer's globals start unmade
	// and earlier tests have no influence. That also lets the exit handler be registered ahead of
	// them.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// Handlers run in reverse order of registration, so the report comes after the renderer's own
	// cleanup. The function table is static because it is still used during exit, after the
	// block's work is done.
	EXPECT_EXIT(
	    {
		    atexit(reportDeletedFramebuffers);
		    static JexGlFunctions table = *JexGlFunctions_getDefault();
		    table.DeleteFramebuffers = countingDeleteFramebuffers;
		    JexGlContext_setFunctions(&table);
		    Held held(JexShader_makeUnlitColorShader(JexColor{1, 0, 0, 1}));
		    JexImage_retain(JexImageRenderer_render(held.shader, 2, 2, JexImageColorDepth_8));
		    deletedFramebuffers = 0;
		    exit(0);
	    },
	    testing::ExitedWithCode(0), "framebuffers deleted: 1$");
}

// A render after the renderer's fini gives no image, and says why, instead of an image of stale
// pixels; the fini at exit then finds nothing left to do.
TEST(JexImageRendererDeathTest, ARenderAfterTheFiniGivesNoImage)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The pattern accepts the renderer's message on either side of the "before" line, as long as
	// both are there. The group (.|\n)* lets the match run across line ends.
	EXPECT_EXIT(
	    {
		    Held held(JexShader_makeUnlitColorShader(JexColor{1, 0, 0, 1}));
		    JexImage before = JexImageRenderer_render(held.shader, 2, 2, JexImageColorDepth_8);
		    JexImage_retain(before);
		    JexImageRenderer_fini();
		    JexImage after = JexImageRenderer_render(held.shader, 2, 2, JexImageColorDepth_8);
		    fprintf(stderr, "before: %s, after: %s\n", before ? "an image" : "none", after ? "an image" : "none");
		    exit(0);
	    },
	    testing::ExitedWithCode(0),
	    "nothing is rendered(.|\n)*before: an image, after: none|before: an image, after: none(.|\n)*nothing is "
	    "rendered");
}

} // namespace

TEST(JexImageRenderer, DrawsAStockShaderIntoAnImageOfThatSize)
{
	Held held(JexShader_makeUnlitColorShader(JexColor{1, 0.5, 0, 1}));
	JexImage image = JexImageRenderer_render(held.shader, 5, 3, JexImageColorDepth_8);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->pixelsWide, 5u);
	EXPECT_EQ(image->pixelsHigh, 3u);
	EXPECT_EQ(image->glTextureTarget, (uint64_t)GL_TEXTURE_2D);
	EXPECT_EQ(image->scaleFactor, 1.f);
	// Opposite corners, (0, 0) and (4, 2), show that the drawing covers all of the 5 x 3 image. A
	// component of 0.5 is 127.5 of 255, here taken as 128.
	expectNear(pixel(image, 0, 0), {255, 128, 0, 255});
	expectNear(pixel(image, 4, 2), {255, 128, 0, 255});
	EXPECT_EQ(boundFramebuffer(), 0);
	// There is no renderer object: make returns null, and draw accepts null in its place and still
	// gives an image.
	EXPECT_EQ(JexImageRenderer_make(), nullptr);
	EXPECT_NE(JexImageRenderer_draw(nullptr, held.shader, 1, 1, JexImageColorDepth_8), nullptr);
}

TEST(JexImageRenderer, InternalFormatFollowsOpacityAndColourDepth)
{
	struct Case {
		JexColor color;
		JexImageColorDepth depth;
		GLenum internalFormat;
	};
	// Opacity decides whether there is an alpha channel, and depth decides between 8-bit and
	// half-float storage. The four cases cover each pairing once.
	const Case cases[] = {{{1, 1, 1, 1}, JexImageColorDepth_8, GL_RGB},
	                      {{1, 1, 1, 0.5}, JexImageColorDepth_8, GL_RGBA},
	                      {{1, 1, 1, 1}, JexImageColorDepth_16, GL_RGB16F_ARB},
	                      {{1, 1, 1, 0.5}, JexImageColorDepth_16, GL_RGBA16F_ARB}};
	for (const Case &c : cases) {
		Held held(JexShader_makeUnlitColorShader(c.color));
		JexImage image = JexImageRenderer_render(held.shader, 2, 2, c.depth);
		ASSERT_NE(image, nullptr);
		EXPECT_EQ(image->glInternalFormat, c.internalFormat);
	}
	// A translucent colour keeps its alpha, premultiplied.
	Held translucent(JexShader_makeUnlitColorShader(JexColor{1, 1, 1, 0.5}));
	// Premultiplied, every channel of white at alpha 0.5 is 1 * 0.5 * 255 = 127.5, hence 128 four
	// times over.
	expectNear(pixel(JexImageRenderer_render(translucent.shader, 1, 1, JexImageColorDepth_8), 0, 0),
	           {128, 128, 128, 128});
}

TEST(JexImageRenderer, EmptySizesAndBrokenShadersGiveNull)
{
	Held color(JexShader_makeUnlitColorShader(JexColor{1, 1, 1, 1}));
	// One zero side is enough to refuse, whichever side it is.
	EXPECT_EQ(JexImageRenderer_render(color.shader, 0, 100, JexImageColorDepth_8), nullptr);
	EXPECT_EQ(JexImageRenderer_render(color.shader, 100, 0, JexImageColorDepth_8), nullptr);

	// The fragment source uses an undeclared name, so it can't compile and the render fails at the
	// shader, not at the size.
	Held broken(fragmentShader("Broken", "#version 120\nvoid main() { gl_FragColor = nonsense; }\n"));
	{
		JexGlTest::LogCapture log;
		EXPECT_EQ(JexImageRenderer_render(broken.shader, 8, 8, JexImageColorDepth_8), nullptr);
	}
	// The failed render must leave framebuffer 0 bound, or whatever is drawn next would go to the
	// wrong place.
	EXPECT_EQ(boundFramebuffer(), 0);
	// An empty shader reaches activation, which refuses it.
	Held empty(JexShader_make("Empty"));
	JexGlTest::LogCapture log;
	EXPECT_EQ(JexImageRenderer_render(empty.shader, 8, 8, JexImageColorDepth_8), nullptr);
	EXPECT_EQ(boundFramebuffer(), 0);
}

TEST(JexImageRenderer, ResultTakesTheFirstImagesScaleFactor)
{
	JexImage source = imageOfPixels(redOverBlue, 2, 2);
	// Set to something other than the default of 1, so that a result of 2 can only have come from
	// the source image.
	source->scaleFactor = 2;
	Held held(JexShader_makeUnlitImageShader(source, 1));
	JexImage image = JexImageRenderer_render(held.shader, 2, 2, JexImageColorDepth_8);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->scaleFactor, 2.f);
	expectNear(pixel(image, 0, 0), {0, 0, 255, 255});
	expectNear(pixel(image, 1, 1), {255, 0, 0, 255});
}

TEST(JexImageRenderer, DrawsIntoTheGivenTextureOrARectangleTexture)
{
	Held held(JexShader_makeUnlitColorShader(JexColor{0, 1, 0, 1}));
	GLuint given = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		// The texture is taken from the pool by the test, and is given back below with the same
		// target, format and size it was asked for.
		given = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGB, 3, 3, GL_BGR, nullptr);
	});
	uint32_t internalFormat = 0;
	// A non-zero texture is drawn into and returned as it is, and the format used comes back
	// through the last argument: GL_RGB, since the colour is opaque.
	EXPECT_EQ(
	    JexImageRenderer_draw_internal(held.shader, 3, 3, JexImageColorDepth_8, false, false, given, &internalFormat),
	    given);
	EXPECT_EQ(internalFormat, (uint32_t)GL_RGB);
	auto bytes = JexGlTest::readTexture(GL_TEXTURE_2D, given, GL_RGB, GL_UNSIGNED_BYTE, 27);
	// 27 bytes are 3 x 3 pixels of three channels with no padding between rows. The centre pixel
	// starts at (1 * 3 + 1) * 3 = 12, so byte 12 is its red and byte 13 its green.
	EXPECT_EQ(bytes[13], 255);
	EXPECT_EQ(bytes[12], 0);
	JexGlTexturePool_disuse(JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGB, 3, 3, given);

	JexImage rectangle =
	    JexImage_makeGlTextureRectangleCopy(JexImageRenderer_render(held.shader, 4, 2, JexImageColorDepth_8));
	ASSERT_NE(rectangle, nullptr);
	EXPECT_EQ(rectangle->glTextureTarget, (uint64_t)GL_TEXTURE_RECTANGLE);
	EXPECT_EQ(rectangle->pixelsWide, 4u);
	expectNear(pixel(rectangle, 3, 1), {0, 255, 0, 255});
	EXPECT_EQ(JexImage_makeGlTextureRectangleCopy(nullptr), nullptr);
}

// A rectangle copy is labelled with the format its texture holds, so it reads back as its source
// does and equals it: grey sources among them, which draw into colour.
TEST(JexImageRenderer, RectangleCopiesAreLabelledAsTheirTexturesAndEqualTheirSources)
{
	const struct {
		GLenum format;
		unsigned channels;
	} sources[] = {{GL_LUMINANCE, 1}, {GL_LUMINANCE_ALPHA, 2}, {GL_BGR, 3}, {GL_BGRA, 4}};
	for (const auto &c : sources) {
		SCOPED_TRACE(c.channels);
		// 3 x 2 pixels; channel k of pixel i is 30 i + 7 k, alpha (the last of two or four) 255.
		auto *bytes = static_cast<unsigned char *>(malloc(6 * c.channels));
		// The largest value is 30 * 5 + 7 * 2 = 164, so nothing wraps in a byte. With two or four
		// channels the last is a constant 255, which keeps every source opaque.
		for (unsigned i = 0; i < 6; ++i)
			for (unsigned k = 0; k < c.channels; ++k)
				bytes[i * c.channels + k] = (c.channels % 2 == 0 && k == c.channels - 1) ? 255 : 30 * i + 7 * k;
		// The buffer is passed along with free as its deallocator, so the test does not free it
		// itself.
		JexImage source = JexImage_makeFromBufferWithStride(bytes, c.format, 3, 2, 0, JexImageColorDepth_8, free);
		JexImage_retain(source);
		JexImage copy = JexImage_makeGlTextureRectangleCopy(source);
		ASSERT_NE(copy, nullptr);
		JexImage_retain(copy);
		GLint held = 0;
		JexGlContext_perform([&](CGLContextObj context) {
			const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
			gl.BindTexture(GL_TEXTURE_RECTANGLE, (GLuint)copy->glTextureName);
			// Asks GL for the format the texture really has, to set against the label on the
			// image.
			gl.GetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_INTERNAL_FORMAT, &held);
			gl.BindTexture(GL_TEXTURE_RECTANGLE, 0);
		});
		// Channel counts are compared because GL may report a sized format such as GL_RGBA8 where
		// GL_RGBA was requested.
		EXPECT_EQ(JexGlTexture_getChannelCount(copy->glInternalFormat), JexGlTexture_getChannelCount((GLuint)held));
		// Asked in both directions, so that equality can't depend on which of the two is the
		// rectangle image.
		EXPECT_TRUE(JexImage_areEqual(source, copy));
		EXPECT_TRUE(JexImage_areEqual(copy, source));
		for (unsigned i : {0u, 5u}) {
			int grey = 30 * (int)i;
			// For pixel 5 the first channel is 150. One or two channels give grey 150 throughout,
			// while three or four give red 164, green 157 and blue 150.
			Rgba expected = c.channels <= 2 ? Rgba{grey, grey, grey, 255}
			                                : Rgba{grey + 14, grey + 7, grey, 255}; // stored blue first
			// Tolerance 0: the copy has to carry the bytes over exactly. Pixels 0 and 5 are the
			// corners (0, 0) and (2, 1).
			expectNear(pixel(copy, i % 3, i / 3), expected, 0);
		}
		JexImage_release(copy);
		JexImage_release(source);
	}
}

TEST(JexImageRenderer, CopiesFlipResizeAndKeepAlphaWhenAsked)
{
	// Each copy holds its source only while it draws: the test keeps the sources it reuses.
	JexImage source = imageOfPixels(redOverBlue, 2, 2);
	JexImage_retain(source);
	// A size of 0 x 0 means the source's own. The flip moves the red top row to the bottom, so (0,
	// 0) turns from blue to red.
	JexImage flipped = JexImage_makeCopy(source, true, 0, 0, false);
	ASSERT_NE(flipped, nullptr);
	EXPECT_EQ(flipped->pixelsWide, 2u);
	expectNear(pixel(flipped, 0, 0), {255, 0, 0, 255});
	expectNear(pixel(flipped, 0, 1), {0, 0, 255, 255});

	JexImage larger = JexImage_makeCopy(source, false, 4, 8, false);
	ASSERT_NE(larger, nullptr);
	EXPECT_EQ(larger->pixelsHigh, 8u);
	// Enlarging without a flip leaves the bottom row at the bottom, so the corner is still blue.
	expectNear(pixel(larger, 0, 0), {0, 0, 255, 255});

	// An opaque copy drops the alpha channel unless forced to keep it.
	JexImage opaqueSource = JexImage_makeColorImage(JexColor{1, 1, 1, 1}, 2, 2);
	JexImage_retain(opaqueSource);
	// The same source is copied twice and differs just in the last argument, so the alpha channel
	// in the second copy comes from that alone.
	EXPECT_EQ(JexImage_makeCopy(opaqueSource, false, 0, 0, false)->glInternalFormat, (uint32_t)GL_RGB);
	EXPECT_EQ(JexImage_makeCopy(opaqueSource, false, 0, 0, true)->glInternalFormat, (uint32_t)GL_RGBA);
	JexImage_release(opaqueSource);

	JexImage back = JexImage_makeCopy(JexImage_makeGlTextureRectangleCopy(source), true, 0, 0, false);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->glTextureTarget, (uint64_t)GL_TEXTURE_2D);
	// The trip through a rectangle texture keeps the rows as they were, and the copy back flips
	// them once: the top right corner goes from red to blue.
	expectNear(pixel(back, 1, 1), {0, 0, 255, 255});
	EXPECT_EQ(JexImage_makeCopy(nullptr, false, 0, 0, false), nullptr);

	// A rectangle copy of a rectangle image samples it as one, the right way up.
	JexImage twice = JexImage_makeGlTextureRectangleCopy(JexImage_makeGlTextureRectangleCopy(source));
	ASSERT_NE(twice, nullptr);
	EXPECT_EQ(twice->glTextureTarget, (uint64_t)GL_TEXTURE_RECTANGLE);
	expectNear(pixel(twice, 0, 0), {0, 0, 255, 255});
	expectNear(pixel(twice, 1, 1), {255, 0, 0, 255});
	JexImage_release(source);
}

TEST(JexImageRenderer, ColorImages)
{
	JexImage image = JexImage_makeColorImage(JexColor{0, 0, 1, 0.5}, 3, 2);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->pixelsWide, 3u);
	expectNear(pixel(image, 2, 1), {0, 0, 128, 128});
	EXPECT_EQ(JexImage_makeColorImage(JexColor{1, 1, 1, 1}, 0, 2), nullptr);
	// Cut down to 32 bits, 2^32 + 2 would be 2, a perfectly good width. The size has to be refused
	// whole instead of yielding a 2 x 2 image.
	EXPECT_EQ(JexImage_makeColorImage(JexColor{1, 1, 1, 1}, (1ul << 32) + 2, 2), nullptr);
}

TEST(JexImageRenderer, EveryStockShaderLinksItsPrograms)
{
	JexImage image = imageOfPixels(redOverBlue, 2, 2);
	JexImage_retain(image); // every shader below holds it for a while
	// The 2D image is passed for the rectangle one too, which does no harm here: the programs are
	// linked and nothing is drawn with them.
	for (const auto &[make, allPrograms] : stockMakers(image, image)) {
		Held held(make());
		EXPECT_TRUE(linksWith(held.shader, allPrograms));
		if (!allPrograms) {
			// A maker listed as triangles alone must really have no point program. If one gains
			// it, its entry in the table has to change so that the program is linked here as well.
			EXPECT_EQ(held.shader->pointProgram.vertexSource, nullptr) << held.shader->name;
		}
	}
	JexImage_release(image);
}

// Given opaque colours and an opaque image, a stock shader that counts as opaque draws no pixel
// that isn't: drawn with its alpha kept, every pixel of it is opaque.
TEST(JexImageRenderer, StockShadersCountAsOpaqueOnlyWhenTheyDrawNothingTransparent)
{
	JexImage image = JexImage_makeColorImage(JexColor{0.2f, 0.4f, 0.6f, 1}, 4, 4);
	JexImage_retain(image);
	JexImage rectangle = JexImage_makeGlTextureRectangleCopy(image);
	JexImage_retain(rectangle);
	for (const auto &maker : stockMakers(image, rectangle)) {
		Held held(maker.first());
		SCOPED_TRACE(held.shader->name);
		// Asked before the shader is set transparent, so that the answer is the shader's own.
		bool opaque = JexShader_isOpaque(held.shader);
		// Forces the image to keep its alpha. Drawn as opaque it would have no alpha channel,
		// every pixel would read as 255 and a hole could not be seen.
		JexShader_setTransparent(held.shader, true);
		JexImage drawn = JexImageRenderer_render(held.shader, 24, 16, JexImageColorDepth_8);
		ASSERT_NE(drawn, nullptr);
		int clear = 0;
		for (unsigned long y = 0; y < 16; ++y)
			for (unsigned long x = 0; x < 24; ++x)
				clear += pixel(drawn, x, y)[3] < 255;
		// The rule runs one way: a shader that counts as opaque may leave no pixel below 255,
		// while one that doesn't may draw anything.
		if (opaque) {
			EXPECT_EQ(clear, 0);
		}
	}
	JexImage_release(rectangle);
	JexImage_release(image);
}

TEST(JexImageRenderer, StockShapesDrawWhereTheyShould)
{
	// The circle fills the middle half of the quad. Each shape's surround stays transparent though
	// its colours are opaque.
	Held circle(JexShader_makeUnlitCircleShader(JexColor{1, 0, 0, 1}, 1));
	EXPECT_EQ(circle.shader->objectScale, 0.5f);
	JexImage disc = JexImageRenderer_render(circle.shader, 64, 64, JexImageColorDepth_8);
	ASSERT_NE(disc, nullptr);
	expectNear(pixel(disc, 32, 32), {255, 0, 0, 255});
	expectNear(pixel(disc, 63, 32), {0, 0, 0, 0});
	// The disc's diameter is half of 64, so its radius is 16 pixels about (32, 32). Row 50 is 18
	// pixels away, just outside, which a disc filling the quad would still cover.
	expectNear(pixel(disc, 32, 50), {0, 0, 0, 0});

	Held rounded(JexShader_makeUnlitRoundedRectangleShader(JexColor{0, 1, 0, 1}, 1, 0.2, 1));
	JexImage box = JexImageRenderer_render(rounded.shader, 64, 64, JexImageColorDepth_8);
	expectNear(pixel(box, 32, 32), {0, 255, 0, 255});
	// Along the middle row, column 20 is inside the box near its left side and column 8 is outside
	// it.
	expectNear(pixel(box, 20, 32), {0, 255, 0, 255});
	expectNear(pixel(box, 8, 32), {0, 0, 0, 0});

	// A horizontal track half done: active on the left, background on the right.
	Held track(JexShader_makeUnlitRoundedRectangleTrackShader(JexColor{0, 0, 1, 1}, JexColor{1, 0, 0, 1}, 1, 0.2, 1,
	                                                          true, 0.5));
	JexImage bar = JexImageRenderer_render(track.shader, 64, 64, JexImageColorDepth_8);
	// With the track half done the colours change at the middle, column 32. Column 24 shows the
	// second colour given, the active red, and column 40 the first, the background blue.
	expectNear(pixel(bar, 24, 32), {255, 0, 0, 255});
	expectNear(pixel(bar, 40, 32), {0, 0, 255, 255});
	expectNear(pixel(bar, 4, 32), {0, 0, 0, 0});

	Held checkmark(JexShader_makeUnlitCheckmarkShader(JexColor{1, 1, 1, 1}, JexColor{0, 0, 0, 1}, 0.001f));
	JexImage mark = JexImageRenderer_render(checkmark.shader, 100, 100, JexImageColorDepth_8);
	// One point on the stroke and one well off it. The second stays clear although both colours
	// given are opaque.
	expectNear(pixel(mark, 37, 30), {255, 255, 255, 255}, 2);
	expectNear(pixel(mark, 80, 20), {0, 0, 0, 0});
}

TEST(JexImageRenderer, GradientStrips)
{
	Held linear(JexShader_makeLinearGradientShader());
	JexList_JexColor colors = JexListCreate_JexColor();
	JexListAppendValue_JexColor(colors, JexColor{1, 0, 0, 1});
	JexListAppendValue_JexColor(colors, JexColor{0, 0, 1, 1});
	JexShader_setLinearGradientShaderValues(linear.shader, colors, JexPoint2d{-1, 0}, JexPoint2d{1, 0}, 1, 0);
	JexImage strip = JexShader_getUniform_JexImage(linear.shader, "gradientStrip");
	ASSERT_NE(strip, nullptr);
	// Two colours give a strip of 17 pixels, so pixel 8 lies exactly halfway between the ends.
	// Both being opaque, the strip needs no alpha channel.
	EXPECT_EQ(strip->pixelsWide, 17u);
	EXPECT_EQ(strip->glInternalFormat, (uint32_t)GL_RGB);
	const unsigned char *bgr = JexImage_getBuffer(strip, GL_BGR);
	ASSERT_NE(bgr, nullptr);
	// The columns are position, blue, green, red. Halfway, 0.5 * 255 = 127.5 is truncated to 127,
	// not rounded to 128.
	const int expected[3][4] = {{0, 0, 0, 255}, {8, 127, 0, 127}, {16, 255, 0, 0}};
	for (const auto &[k, b, g, r] : expected) {
		EXPECT_EQ(bgr[k * 3], b) << k;
		EXPECT_EQ(bgr[k * 3 + 1], g) << k;
		EXPECT_EQ(bgr[k * 3 + 2], r) << k;
	}
	// Drawn: red on the left, blue on the right.
	JexImage drawn = JexImageRenderer_render(linear.shader, 32, 4, JexImageColorDepth_8);
	ASSERT_NE(drawn, nullptr);
	// The pixel's centre is 1.5 / 32, about 5 percent, into the gradient. Red has fallen to about
	// 243 there, so the test asks for more than 240 and not for 255. Blue at column 30 mirrors
	// this.
	EXPECT_GT(pixel(drawn, 1, 2)[0], 240);
	EXPECT_GT(pixel(drawn, 30, 2)[2], 240);

	// Opaque white to clear white: translucent, premultiplied halfway.
	JexList_JexColor fading = JexListCreate_JexColor();
	JexListAppendValue_JexColor(fading, JexColor{1, 1, 1, 1});
	JexListAppendValue_JexColor(fading, JexColor{1, 1, 1, 0});
	Held radial(JexShader_makeRadialGradientShader());
	JexShader_setRadialGradientShaderValues(radial.shader, fading, JexPoint2d{0, 0}, -1, 2, 1, -4);
	JexImage halfway = JexShader_getUniform_JexImage(radial.shader, "gradientStrip");
	const unsigned char *bgra = JexImage_getBuffer(halfway, GL_BGRA);
	for (int c = 0; c < 4; ++c)
		EXPECT_EQ(bgra[8 * 4 + c], 127);

	JexShader_setLinearGradientShaderValues(linear.shader, JexListCreate_JexColor(), {0, 0}, {1, 1}, 1, 0);
	// An empty list takes away the strip set earlier instead of leaving the old gradient in place.
	EXPECT_EQ(JexShader_getUniform_JexImage(linear.shader, "gradientStrip"), nullptr);
	JexListRemoveLastValue_JexColor(colors);
	JexShader_setLinearGradientShaderValues(linear.shader, colors, {0, 0}, {1, 1}, 1, 0);
	// With the last colour removed just red is left, and a single colour needs a strip of one
	// pixel. This also shows that a shader whose strip was cleared can be given a new one.
	EXPECT_EQ(JexShader_getUniform_JexImage(linear.shader, "gradientStrip")->pixelsWide, 1u);
}
