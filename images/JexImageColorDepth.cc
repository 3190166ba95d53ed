/*
 * Converts a colour depth to and from JSON, text and a summary, and picks the GL internal format
 * that stores a base format at that depth. The conversions go through one table of values, names
 * and descriptions, and the string forms are the JSON forms as text. The format choice is separate
 * and depends only on its two arguments.
 */
#include "JexImageColorDepth.h"

#include "JexEnumeration.h"
#include "JexGlConstant.h"
#include "JexJsonText.h"
#include "JexList_JexImageColorDepth.h"
#include "JexLog.h"
#include "JexText.h"

#include <cstdlib>

#ifndef GL_YCBCR_422_APPLE
// Defined here for GL headers that lack it, as the switch below needs the name.
#define GL_YCBCR_422_APPLE 0x85B9
#endif

extern "C" {
const char *JexImageColorDepth__moduleDetails =
    "{ \"title\" : \"Image Color Depth\", \"description\" : \"An image's color bit-depth\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexImageColorDepth\", \"JexText\", \"JexGlPool\" ] }";
}

namespace {

// Each row holds the value, its name in JSON and its summary. The count in the type must match the
// rows.
const JexEnumeration<JexImageColorDepth, 3> design = {{
    {JexImageColorDepth_8, "8bpc", "8 bits per channel"},
    {JexImageColorDepth_16, "16bpc", "16 bits per channel"},
    {JexImageColorDepth_32, "32bpc", "32 bits per channel"},
}};

} // namespace

extern "C" {

JexImageColorDepth JexImageColorDepth_makeFromJson(struct json_object *js)
{
	return design.makeFromJson(js, JexImageColorDepth_8);
}

struct json_object *JexImageColorDepth_getJson(const JexImageColorDepth value)
{
	return design.getJson(value);
}

JexList_JexImageColorDepth JexImageColorDepth_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexImageColorDepth, JexListAppendValue_JexImageColorDepth);
}

char *JexImageColorDepth_getSummary(const JexImageColorDepth value)
{
	// Unlike the other enumerations, a depth outside the table still has a summary: of no bits.
	return design.find(value) ? design.getSummary(value) : JexText_format("%d bits per channel", 0);
}

JexImageColorDepth JexImageColorDepth_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexImageColorDepth_makeFromJson);
}

char *JexImageColorDepth_getString(const JexImageColorDepth value)
{
	return JexJsonText::takeString(JexImageColorDepth_getJson(value));
}

// A depth is a plain number that owns nothing, so retaining and releasing it do nothing.
void JexImageColorDepth_retain(const JexImageColorDepth) {}

void JexImageColorDepth_release(const JexImageColorDepth) {}

unsigned int JexImageColorDepth_getGlInternalFormat(unsigned int baseFormat, const JexImageColorDepth depth)
{
	struct Row {
		unsigned int internalFormats[3]; // 8, 16, 32 bits
	};
	Row row;
	// Formats that differ only in channel order share a row, since an internal format says which
	// channels are stored and not how the caller's bytes are ordered.
	switch (baseFormat) {
	case GL_RGB:
	case GL_BGR:
	case GL_YCBCR_422_APPLE: row = {{GL_RGB, GL_RGB16F_ARB, GL_RGB32F_ARB}}; break;
	case GL_RGBA:
	case GL_BGRA: row = {{GL_RGBA, GL_RGBA16F_ARB, GL_RGBA32F_ARB}}; break;
	case GL_LUMINANCE: row = {{GL_LUMINANCE8, GL_LUMINANCE16F_ARB, GL_LUMINANCE32F_ARB}}; break;
	case GL_LUMINANCE_ALPHA:
		row = {{GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA16F_ARB, GL_LUMINANCE_ALPHA32F_ARB}};
		break;
	default: {
		char *name = JexGl_stringForConstant(baseFormat);
		JEX_LOG("Error: Unknown baseFormat %x (%s)", baseFormat, name);
		free(name);
		// Must return here: row has no value for an unknown format.
		return GL_RGB;
	}
	}
	// Any other depth falls to column 0, which also keeps the index inside the row. GL_BGRA at 16
	// bits takes column 1, GL_RGBA16F_ARB.
	int column = depth == JexImageColorDepth_16 ? 1 : depth == JexImageColorDepth_32 ? 2 : 0;
	return row.internalFormats[column];
}
}
