/*
 * Declares the blend modes as a C enum with the usual functions around such a type: to and from
 * JSON and text, a summary, a list of allowed values, and retain and release. The functions have C
 * linkage, so C and C++ callers share them.
 */
#pragma once
// How a drawn object combines with what lies behind it.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	// Values count up from 0 without gaps, from Normal at 0 to JexBlendMode_Power at 26. An entry
	// added before the end would renumber those after it.
	JexBlendMode_Normal,
	JexBlendMode_Multiply,
	JexBlendMode_DarkerComponents,
	JexBlendMode_DarkerColor,
	JexBlendMode_LinearBurn,
	JexBlendMode_ColorBurn,
	JexBlendMode_Screen,
	JexBlendMode_LighterComponents,
	JexBlendMode_LighterColor,
	JexBlendMode_LinearDodge,
	JexBlendMode_ColorDodge,
	JexBlendMode_Overlay,
	JexBlendMode_SoftLight,
	JexBlendMode_HardLight,
	JexBlendMode_VividLight,
	JexBlendMode_LinearLight,
	JexBlendMode_PinLight,
	JexBlendMode_HardMix,
	JexBlendMode_Difference,
	JexBlendMode_Exclusion,
	JexBlendMode_Subtract,
	JexBlendMode_Divide,
	JexBlendMode_Hue,
	JexBlendMode_Saturation,
	JexBlendMode_Color,
	JexBlendMode_Luminosity,
	JexBlendMode_Power,
} JexBlendMode;

typedef const struct JexList_JexBlendMode_struct *JexList_JexBlendMode;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexBlendMode__moduleDetails;

JexBlendMode JexBlendMode_makeFromJson(struct json_object *js);
struct json_object *JexBlendMode_getJson(const JexBlendMode value);
JexList_JexBlendMode JexBlendMode_getAllowedValues(void);
char *JexBlendMode_getSummary(const JexBlendMode value);
JexBlendMode JexBlendMode_makeFromString(const char *string);
char *JexBlendMode_getString(const JexBlendMode value);
void JexBlendMode_retain(const JexBlendMode value);
void JexBlendMode_release(const JexBlendMode value);

#ifdef __cplusplus
}
#endif
