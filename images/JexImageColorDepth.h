#pragma once
// Bits per channel of an image to make, and the GL internal format that gives them.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexImageColorDepth_8,
	JexImageColorDepth_16,
	JexImageColorDepth_32,
} JexImageColorDepth;

typedef const struct JexList_JexImageColorDepth_struct *JexList_JexImageColorDepth;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexImageColorDepth__moduleDetails;

JexImageColorDepth JexImageColorDepth_makeFromJson(struct json_object *js);
struct json_object *JexImageColorDepth_getJson(const JexImageColorDepth value);
JexList_JexImageColorDepth JexImageColorDepth_getAllowedValues(void);
char *JexImageColorDepth_getSummary(const JexImageColorDepth value);
JexImageColorDepth JexImageColorDepth_makeFromString(const char *string);
char *JexImageColorDepth_getString(const JexImageColorDepth value);
void JexImageColorDepth_retain(const JexImageColorDepth value);
void JexImageColorDepth_release(const JexImageColorDepth value);

// The internal format for pixels of a base format (GL_RGBA, GL_BGRA, GL_RGB, GL_BGR,
// GL_YCBCR_422_APPLE, GL_LUMINANCE, GL_LUMINANCE_ALPHA) at a colour depth; a depth other than 16
// or 32 bits counts as 8. Another base format logs and gives GL_RGB.
unsigned int JexImageColorDepth_getGlInternalFormat(unsigned int baseFormat, const JexImageColorDepth depth);

#ifdef __cplusplus
}
#endif
