#pragma once
// A colour: four 32-bit floats red, green, blue and alpha, straight (not premultiplied), nominally
// 0 to 1 but never clamped when stored; passed by value. The default is opaque black.

#include "JexText.h"

#include <json-c/json.h>

#include <stdint.h>

struct JexColor {
	float r;
	float g;
	float b;
	float a;
};

typedef const struct JexList_JexColor_struct *JexList_JexColor;

// The measures of JexColor_brightness; modes above the last give the colour's alpha.
enum JexColorBrightness : uint32_t {
	JexColorBrightness_PerceptualLuminance, // 0.299 r + 0.587 g + 0.114 b
	JexColorBrightness_RelativeLuminance,   // of the channels raised to 2.2, raised to 1/2.2
	JexColorBrightness_Lightness,           // (max + min) / 2
	JexColorBrightness_Average,
	JexColorBrightness_Maximum,
	JexColorBrightness_Minimum,
	JexColorBrightness_Red,
	JexColorBrightness_Green,
	JexColorBrightness_Blue,
};

extern "C" {

extern const char *JexColor__moduleDetails;

// Arrays, "#rgb", "#rgba", "#rrggbb" and "#rrggbbaa" texts, "r, g, b, a" texts and {"r","g","b","a"}
// objects; whatever is not given stays as in opaque black.
JexColor JexColor_makeFromJson(json_object *js);
json_object *JexColor_getJson(JexColor value);
// HTML summaries: plain allocated texts the caller frees.
char *JexColor_getShortSummary(JexColor value);
char *JexColor_getSummary(JexColor value);
// "#rrggbb", or "#rrggbbaa" with includeAlpha: a new, unretained text.
JexText JexColor_getHex(JexColor color, bool includeAlpha);
// Hue in turns (1 is a full circle).
JexColor JexColor_makeWithHSLA(double hue, double saturation, double lightness, double alpha);
void JexColor_getHSLA(JexColor color, double *hue, double *saturation, double *lightness, double *alpha);
double JexColor_getLightness(JexColor color);
JexColor JexColor_makeWithCMYKA(double cyan, double magenta, double yellow, double key, double alpha);
void JexColor_getCMYKA(JexColor color, double *cyan, double *magenta, double *yellow, double *key, double *alpha);
// Red, green and blue weighted by alpha, alpha the plain mean; transparent black when the alphas
// sum to less than 1e-5 (an empty or missing list included).
JexColor JexColor_average(JexList_JexColor colors);
// False for an empty or missing list.
bool JexColor_areAllOpaque(JexList_JexColor colors);
double JexColor_brightness(JexColor color, uint32_t mode);
// JexReal_areEqual on each component (at most 1e-5 apart; NaN never equal).
bool JexColor_areEqual(JexColor a, JexColor b);
bool JexColor_areEqualWithinTolerance(JexColor a, JexColor b, float tolerance);
bool JexColor_isLessThan(JexColor a, JexColor b);
JexColor JexColor_makeFromString(const char *text);
char *JexColor_getString(JexColor value);
void JexColor_retain(JexColor value);
void JexColor_release(JexColor value);
}
