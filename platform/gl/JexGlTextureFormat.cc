/*
 * Answers questions about GL formats from two switch tables, one giving a format's channels and
 * one the bytes a channel takes. The exported functions combine them, keep no state and take no
 * context. A format missing from the channel table is 0 inside the file, which the exported count
 * turns into a logged 4. The texture pool uses the results to pick a pixel type and to size its
 * textures.
 */
#include "JexGlTextureFormat.h"

#include "JexGlConstant.h"
#include "JexLog.h"

#include <cstdlib>

#ifndef GL_YCBCR_422_APPLE
#define GL_YCBCR_422_APPLE 0x85B9
#define GL_UNSIGNED_SHORT_8_8_APPLE 0x85BA
#endif

namespace {

// 0 for a format unknown here.
unsigned int channelCount(GLuint format)
{
	switch (format) {
	case GL_RED:
	case GL_GREEN:
	case GL_BLUE:
	case GL_ALPHA:
	case GL_LUMINANCE:
	case GL_DEPTH_COMPONENT:
	case GL_STENCIL_INDEX:
	case GL_R8:
	case GL_R16:
	case GL_R16F:
	case GL_R32F:
	case GL_ALPHA8:
	case GL_INTENSITY8:
	case GL_LUMINANCE8:
	case GL_LUMINANCE16:
	case GL_LUMINANCE16F_ARB:
	case GL_LUMINANCE32F_ARB:
	case GL_DEPTH_COMPONENT16:
	case GL_DEPTH_COMPONENT24:
	case GL_DEPTH_COMPONENT32:
	case GL_DEPTH_COMPONENT32F: return 1;
	case GL_RG:
	case GL_LUMINANCE_ALPHA:
	case GL_RG8:
	case GL_RG16:
	case GL_RG16F:
	case GL_RG32F:
	case GL_LUMINANCE8_ALPHA8:
	case GL_LUMINANCE16_ALPHA16:
	case GL_LUMINANCE_ALPHA16F_ARB:
	case GL_LUMINANCE_ALPHA32F_ARB:
	case GL_DEPTH_STENCIL:
	case GL_DEPTH24_STENCIL8:
	case GL_YCBCR_422_APPLE: // two bytes a pixel: luma with alternating chroma
		return 2;
	case GL_RGB:
	case GL_BGR:
	case GL_RGB8:
	case GL_RGB16:
	case GL_RGB16F_ARB:
	case GL_RGB32F_ARB:
	case GL_SRGB8:
	case GL_COMPRESSED_RGB_S3TC_DXT1_EXT: return 3;
	case GL_RGBA:
	case GL_BGRA:
	case GL_RGBA8:
	case GL_RGBA16:
	case GL_RGBA16F_ARB:
	case GL_RGBA32F_ARB:
	case GL_RGBA16I_EXT:
	case GL_RGBA16UI:
	case GL_RGBA32I:
	case GL_RGBA32UI:
	case GL_RGBA8I:
	case GL_RGBA8UI:
	case GL_RGB10_A2:
	case GL_SRGB8_ALPHA8:
	case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return 4;
	default: return 0;
	}
}

// Unlisted formats count as 1, which suits 8-bit ones and also the packed GL_RGB10_A2: 4 channels
// times 1 gives its 4 bytes. A wider format added to channelCount needs a line here too, or its
// size comes out too small.
unsigned int bytesPerChannel(GLuint internalFormat)
{
	switch (internalFormat) {
	case GL_R16:
	case GL_RG16:
	case GL_RGB16:
	case GL_RGBA16:
	case GL_R16F:
	case GL_RG16F:
	case GL_RGB16F_ARB:
	case GL_RGBA16F_ARB:
	case GL_LUMINANCE16:
	case GL_LUMINANCE16F_ARB:
	case GL_LUMINANCE_ALPHA16F_ARB:
	case GL_LUMINANCE16_ALPHA16:
	case GL_RGBA16I_EXT:
	case GL_RGBA16UI:
	case GL_DEPTH_COMPONENT16: return 2;
	case GL_R32F:
	case GL_RG32F:
	case GL_RGB32F_ARB:
	case GL_RGBA32F_ARB:
	case GL_LUMINANCE32F_ARB:
	case GL_LUMINANCE_ALPHA32F_ARB:
	case GL_RGBA32I:
	case GL_RGBA32UI:
	case GL_DEPTH_COMPONENT32F:
	// Unsized depth is stored as 24 bits in a 32-bit word.
	case GL_DEPTH_COMPONENT:
	case GL_DEPTH_COMPONENT24:
	case GL_DEPTH_COMPONENT32: return 4;
	case GL_DEPTH24_STENCIL8: return 2; // two channels, four bytes
	default: return 1;
	}
}

} // namespace

extern "C" {

unsigned int JexGlTexture_getChannelCount(GLuint format)
{
	unsigned int channels = channelCount(format);
	if (channels)
		return channels;
	char *name = JexGl_stringForConstant(format);
	JEX_LOG("Error: Unknown format %s.", name);
	// The string is heap memory that this function has to free.
	free(name);
	return 4;
}

GLuint JexGlTexture_getType(GLuint format)
{
	// GL accepts the 4:2:2 format only with a packed 16-bit type, so plain bytes would be an error
	// there.
	return format == GL_YCBCR_422_APPLE ? GL_UNSIGNED_SHORT_8_8_APPLE : GL_UNSIGNED_BYTE;
}

bool JexGlTexture_formatHasAlphaChannel(GLuint internalFormat)
{
	// Every four-channel format carries alpha; of the others, only alpha and luminance-alpha do.
	if (channelCount(internalFormat) == 4)
		return true;
	switch (internalFormat) {
	case GL_ALPHA:
	case GL_ALPHA8:
	case GL_LUMINANCE_ALPHA:
	case GL_LUMINANCE8_ALPHA8:
	case GL_LUMINANCE16_ALPHA16:
	case GL_LUMINANCE_ALPHA16F_ARB:
	case GL_LUMINANCE_ALPHA32F_ARB: return true;
	default: return false;
	}
}

unsigned char JexGlTexture_getBytesPerPixel(GLuint internalFormat, GLuint format)
{
	// GL_RGBA16F_ARB gives 4 * 2 = 8 and GL_DEPTH24_STENCIL8 gives 2 * 2 = 4; the largest product,
	// 4 * 4 = 16, fits the return type. An unknown internal format with GL_BGRA gives 4 * 1 = 4.
	unsigned int channels = channelCount(internalFormat);
	if (!channels)
		channels = JexGlTexture_getChannelCount(format);
	return static_cast<unsigned char>(channels * bytesPerChannel(internalFormat));
}
}
