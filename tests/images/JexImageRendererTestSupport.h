#pragma once
// What the suites that draw through the image renderer share: images of known pixels, pixels
// read back, and shaders held for a test's length.

#include "JexImageRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace JexRenderTest {

using Rgba = std::array<int, 4>;

// The RGBA bytes of the pixel at (x, y), y counted from the bottom row.
inline Rgba pixel(JexImage image, unsigned long x, unsigned long y)
{
	const unsigned char *bytes = JexImage_getBuffer(image, GL_RGBA);
	if (!bytes)
		return {-1, -1, -1, -1};
	const unsigned char *p = bytes + (y * image->pixelsWide + x) * 4;
	return {p[0], p[1], p[2], p[3]};
}

inline void expectNear(const Rgba &actual, const Rgba &expected, int tolerance = 1)
{
	for (int c = 0; c < 4; ++c)
		EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
}

// A 2D image of BGRA bytes, bottom row first.
inline JexImage imageOfPixels(const unsigned char *bgra, unsigned long width, unsigned long height)
{
	void *copy = malloc(width * height * 4);
	memcpy(copy, bgra, width * height * 4);
	return JexImage_makeFromBuffer(copy, GL_BGRA, width, height, JexImageColorDepth_8, [](void *p) { free(p); });
}

// Leaves a GL error pending in the library's context, as earlier unrelated work may: GL refuses to
// repeat a rectangle texture (GL_INVALID_ENUM).
inline void leaveGlErrorPending()
{
	JexImage rectangle = JexImage_makeGlTextureRectangleCopy(JexImage_makeColorImage(JexColor{1, 1, 1, 1}, 1, 1));
	JexImage_retain(rectangle);
	JexImage_setWrapMode(rectangle, JexImageWrapMode_Repeat);
	JexImage_release(rectangle);
}

struct Held {
	explicit Held(JexShader shader) : shader(shader) { JexShader_retain(shader); }
	~Held() { JexShader_release(shader); }
	Held(const Held &) = delete;
	Held &operator=(const Held &) = delete;
	JexShader shader;
};

// A shader drawing the fragment source over the quad (default vertex stage).
inline JexShader fragmentShader(const char *name, const char *fragment)
{
	JexShader shader = JexShader_make(name);
	JexShader_addSource(shader, JexMesh_IndividualTriangles, nullptr, nullptr, fragment);
	return shader;
}

} // namespace JexRenderTest
