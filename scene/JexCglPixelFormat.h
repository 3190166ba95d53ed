#pragma once
// Readable text for pixel-format and renderer numbers, for diagnostics. Attribute numbers are
// those of the CGL pixel-format attributes; a pixel format is compared as a context resolved
// it (an EGL configuration, JexEglWindowContext_getPixelFormat), each attribute read from the
// configuration's nearest EGL counterpart (0 where EGL has none: a configuration without that
// feature).

#include "JexEglWindowContext.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct JexCglPixelFormatObject *JexCglPixelFormatObj;

// The attribute's name, or "unknown (<value>)". Allocated; the caller frees it.
char *JexCglPixelFormat_getAttributeText(int32_t attribute);
// Logs the attributes whose values differ between the two formats.
void JexCglPixelFormat_logDiff(JexCglPixelFormatObj a, JexCglPixelFormatObj b);
// The renderer family's name, or "unknown (0x<masked ID>)". Allocated; the caller frees it.
char *JexCglRenderer_getText(uint32_t rendererId);

#ifdef __cplusplus
}
#endif
