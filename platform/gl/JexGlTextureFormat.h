#pragma once
// Facts about GL pixel and texture formats.

#include "JexGlFunctions.h"

extern "C" {

// Channels of a base or internal format, 1 to 4 (an unknown format logs and counts as 4).
unsigned int JexGlTexture_getChannelCount(GLuint format);
// The pixel type of that format at one byte a channel.
GLuint JexGlTexture_getType(GLuint format);
bool JexGlTexture_formatHasAlphaChannel(GLuint internalFormat);
// Bytes a pixel of a texture of that internal format takes (format names the channels when the
// internal format is unknown here).
unsigned char JexGlTexture_getBytesPerPixel(GLuint internalFormat, GLuint format);
}
