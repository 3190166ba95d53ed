/*
 * Checks the facts the texture code derives from GL format constants, such as channel count, alpha
 * and bytes per pixel, and the constants' printable names. It makes only plain function calls and
 * needs no GL context.
 */
#include "JexGlTextureFormat.h"

#include "JexGlConstant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The string returned is the caller's to free, so it is copied first.
std::string nameOf(GLenum constant)
{
	char *name = JexGl_stringForConstant(constant);
	std::string text = name;
	free(name);
	return text;
}

TEST(JexGlTextureFormat, Facts)
{
	struct Case {
		GLuint internalFormat, format;
		unsigned int channels;
		bool alpha;
		// GL_RGB32F_ARB has 3 channels of 4 bytes, which makes 12; GL_RGBA16F_ARB has 4 of 2,
		// which makes 8.
		unsigned bytesPerPixel;
	} cases[] = {
	    {GL_RGBA, GL_BGRA, 4, true, 4},
	    {GL_RGB, GL_BGR, 3, false, 3},
	    {GL_LUMINANCE8, GL_LUMINANCE, 1, false, 1},
	    {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, 2, true, 2},
	    {GL_RGBA16F_ARB, GL_BGRA, 4, true, 8},
	    {GL_RGB32F_ARB, GL_RGB, 3, false, 12},
	    {GL_LUMINANCE_ALPHA32F_ARB, GL_LUMINANCE_ALPHA, 2, true, 8},
	    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, 1, false, 4},
	    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, 1, false, 2},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(JexGlTexture_getChannelCount(c.internalFormat), c.channels) << nameOf(c.internalFormat);
		EXPECT_EQ(JexGlTexture_getChannelCount(c.format), c.channels) << nameOf(c.format);
		EXPECT_EQ(JexGlTexture_formatHasAlphaChannel(c.internalFormat), c.alpha) << nameOf(c.internalFormat);
		EXPECT_EQ(JexGlTexture_getBytesPerPixel(c.internalFormat, c.format), c.bytesPerPixel)
		    << nameOf(c.internalFormat);
		// The type follows from the format alone, so it is GL_UNSIGNED_BYTE even in the rows with
		// a float internal format.
		EXPECT_EQ(JexGlTexture_getType(c.format), static_cast<GLuint>(GL_UNSIGNED_BYTE));
	}
}

TEST(JexGlTextureFormat, ConstantNamesAreDistinct)
{
	EXPECT_EQ(nameOf(GL_BGRA), "GL_BGRA");
	EXPECT_EQ(nameOf(GL_RGBA16F_ARB), "GL_RGBA16F_ARB");
	EXPECT_EQ(nameOf(GL_TEXTURE_RECTANGLE), "GL_TEXTURE_RECTANGLE");
	EXPECT_EQ(nameOf(0x9999), "0x9999");
	std::set<std::string> names;
	// insert() reports false for a name already seen. Values without a name come out as their hex
	// digits, so they have to differ as well.
	for (GLenum value = 0; value < 0x10000; ++value)
		EXPECT_TRUE(names.insert(nameOf(value)).second) << nameOf(value);
}

} // namespace
