/*
 * Reads, writes, converts, measures and compares colours. JSON, equality and order treat a colour
 * as an array of four floats, mostly through JexFloatComponents, and the string forms go through
 * the JSON ones. The HSL and CMYK conversions work on the straight channels, while averaging and
 * brightness first multiply them by alpha. Channels are stored as they come, and clamping happens
 * just where 8-bit numbers or the HSL formula need it.
 */
#include "JexColor.h"

#include "JexFloatComponents.h"
#include "JexInteger.h"
#include "JexJsonText.h"
#include "JexList_JexColor.h"
#include "JexReal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
const char *JexColor__moduleDetails =
    "{ \"title\" : \"Color\", "
    "\"description\" : \"A color, with component values specifying red, green, blue, and alpha (opacity).\", "
    "\"keywords\" : [ \"rgba\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexList_JexColor\", \"JexReal\", \"JexText\" ] }";
}

namespace {

using Components = std::array<float, 4>;
// The order must match the members of JexColor, because colours are copied to and from component
// arrays as plain memory.
const char *const keys[] = {"r", "g", "b", "a"};
// The starting point of every JSON read: the array [1, 0.5] replaces red and green and leaves blue
// 0 and alpha 1.
const Components opaqueBlack = {0, 0, 0, 1};

// The 8-bit value of a component: truncated, so 0.5 gives 127.
int eightBit(float c)
{
	if (c >= 1)
		return 255;
	// The negated test also catches NaN, whose conversion to int would be undefined.
	if (!(c > 0))
		return 0;
	return int(255. * c);
}

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa", chosen by the whole length; other lengths change
// nothing. Characters that aren't hexadecimal digits count as 0.
void readHex(const char *text, size_t length, Components &c)
{
	// A single digit is divided by 15 and a pair by 255, so "f" and "ff" both give 1. "#f80" gives
	// 1, 0.533 and 0 and leaves alpha as the caller set it. The loop bounds keep the last index
	// read at length - 1.
	auto digit = [&](size_t i) { return float(JexInteger_makeFromHexByte(text[i])); };
	if (length == 4 || length == 5)
		for (size_t i = 0; i + 1 < length; ++i)
			c[i] = digit(1 + i) / 15.f;
	else if (length == 7 || length == 9)
		for (size_t i = 0; 2 * i + 1 < length; ++i)
			c[i] = (digit(1 + 2 * i) * 16 + digit(2 + 2 * i)) / 255.f;
}

// Lightness and saturation are clamped to 0..1 as floats; NaN gives 0.
float clampUnit(double v)
{
	float f = float(v);
	return f > 1 ? 1.f : (f > 0 ? f : 0.f);
}

// One channel of an HSL colour. t is wrapped into [0, 1) whole, so that no hue, however far
// below −1 the channel offset takes it, gives a negative channel.
float hslChannel(float p, float q, float t)
{
	// A t of -0.25 becomes 0.75. A tiny negative t can round up to exactly 1, which reaches the
	// last return and gives p, the same as t = 0.
	t -= std::floor(t);
	// Around the circle the channel climbs from p to q in the first sixth, stays at q up to one
	// half, falls back to p by two thirds and stays there.
	if (t < 1.f / 6)
		return p + (q - p) * 6 * t;
	if (t < .5f)
		return q;
	if (t < 2.f / 3)
		return p + (q - p) * (2.f / 3 - t) * 6;
	return p;
}

float maximumOf(JexColor c)
{
	// fmax passes over a NaN operand, so the result is NaN just when all three channels are; fmin
	// below behaves the same way.
	return float(std::fmax(std::fmax(c.r, c.g), c.b));
}

float minimumOf(JexColor c)
{
	return float(std::fmin(std::fmin(c.r, c.g), c.b));
}

} // namespace

JexColor JexColor_makeFromJson(json_object *js)
{
	Components c = opaqueBlack;
	// A number, a boolean or NULL ends in the last branch, finds no members there and so gives
	// opaque black.
	if (json_object_is_type(js, json_type_array))
		JexFloatComponents::readArray(js, c);
	else if (json_object_is_type(js, json_type_string)) {
		const char *text = json_object_get_string(js);
		// Text without the leading # is scanned as numbers: "0.2, 0.4" sets red and green and
		// keeps blue 0 and alpha 1.
		if (text[0] == '#')
			readHex(text, size_t(json_object_get_string_len(js)), c);
		else
			JexFloatComponents::scanText(text, c);
	} else
		JexFloatComponents::readObject(js, keys, c, JexReal_makeFromJson, false);
	return JexFloatComponents::make<JexColor>(c);
}

json_object *JexColor_getJson(JexColor value)
{
	return JexFloatComponents::makeObject(keys, JexFloatComponents::of<4>(value));
}

char *JexColor_getShortSummary(JexColor value)
{
	// The swatch uses clamped 8-bit channels and leaves alpha out, while the numbers beside it are
	// the stored ones: a red of 2 is drawn as ff and printed as 2.00.
	return JexText_format("<span style='background-color:#%02x%02x%02x;'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span> "
	                      "%4.02f, %4.02f, %4.02f, %4.02f",
	                      eightBit(value.r), eightBit(value.g), eightBit(value.b), value.r, value.g, value.b, value.a);
}

char *JexColor_getSummary(JexColor value)
{
	JexText hex = JexColor_getHex(value, false);
	// The new text arrives unretained, so it is held until the format has used it in both places,
	// then released.
	JexText_retain(hex);
	char *summary = JexText_format(
	    "<style> th,td { text-align: right; } td { font-weight: normal; } .left { text-align: left; } </style> "
	    "<table cellspacing=6> "
	    "<tr> <td class='left'><span style='background-color:%s;'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span></td> "
	    "<th>Red</th> <th>Green</th> <th>Blue</th> <th>Alpha</th> </tr> "
	    "<tr> <th>Normalized:</th> <td>%4.03f</td> <td>%4.03f</td> <td>%4.03f</td> <td>%4.03f</td> </tr> "
	    "<tr> <th>8-bit:</th> <td>%d</td> <td>%d</td> <td>%d</td> <td>%d</td> </tr> "
	    "<tr> <th>Hex:</th> <td class='left' colspan=4>&nbsp;%s</td> </tr> </table>",
	    hex, value.r, value.g, value.b, value.a, eightBit(value.r), eightBit(value.g), eightBit(value.b),
	    eightBit(value.a), hex);
	JexText_release(hex);
	return summary;
}

JexText JexColor_getHex(JexColor color, bool includeAlpha)
{
	// eightBit stays within 0 to 255, so each %02x yields exactly two digits: 0.5, 1, 0 becomes
	// "#7fff00".
	char *hex = includeAlpha ? JexText_format("#%02x%02x%02x%02x", eightBit(color.r), eightBit(color.g),
	                                          eightBit(color.b), eightBit(color.a))
	                         : JexText_format("#%02x%02x%02x", eightBit(color.r), eightBit(color.g), eightBit(color.b));
	JexText text = JexText_make(hex);
	free(hex);
	return text;
}

JexColor JexColor_makeWithHSLA(double hue, double saturation, double lightness, double alpha)
{
	// With almost no saturation the colour is a grey and hue plays no part. Lightness is passed on
	// unclamped here, unlike below.
	if (saturation < 1e-5)
		return {float(lightness), float(lightness), float(lightness), float(alpha)};
	// Reducing the hue while it is still a double keeps the fraction of a large one, such as 0.25
	// from 1000.25. fmod keeps the sign, so negative hues remain for hslChannel to wrap.
	hue = std::fmod(hue, 1);
	float l = clampUnit(lightness), s = clampUnit(saturation);
	// The branch follows the clamped lightness: a NaN lightness is 0 there too (black), not the
	// lighter branch that would give channels of -1.
	float q = l < .5f ? l * (1 + s) : l + s - l * s;
	// q is the highest channel and p the lowest. Hue 0, saturation 1 and lightness 0.5 give q = 1
	// and p = 0; red, a third of a turn ahead, gets q, and the other two get p, up to rounding.
	float p = 2 * l - q;
	const float third = 1.f / 3;
	return {hslChannel(p, q, float(hue + third)), hslChannel(p, q, float(hue)), hslChannel(p, q, float(hue - third)),
	        float(alpha)};
}

void JexColor_getHSLA(JexColor color, double *hue, double *saturation, double *lightness, double *alpha)
{
	float max = maximumOf(color), min = minimumOf(color);
	float l = (max + min) * .5f;
	float h = 0, s = 0;
	// Equal channels have no hue, and dividing by d would divide by zero, so greys keep hue and
	// saturation 0.
	if (max != min) {
		float d = max - min;
		s = l > .5f ? d / (2 - max - min) : d / (max + min);
		// The brightest channel picks the third of the circle, counted in sixths. Adding 6 when
		// green is below blue keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5,
		// then 0.917 of a turn.
		if (max == color.r)
			h = (color.g - color.b) / d + (color.g < color.b ? 6 : 0);
		else if (max == color.g)
			h = (color.b - color.r) / d + 2;
		else
			h = (color.r - color.g) / d + 4;
		h /= 6;
	}
	*hue = h;
	*saturation = s;
	*lightness = l;
	*alpha = color.a;
}

double JexColor_getLightness(JexColor color)
{
	return (maximumOf(color) + minimumOf(color)) * .5;
}

JexColor JexColor_makeWithCMYKA(double cyan, double magenta, double yellow, double key, double alpha)
{
	// Ink and key each scale the channel down: cyan 0.5 with key 0.5 leaves red at 0.25.
	return {float((1 - cyan) * (1 - key)), float((1 - magenta) * (1 - key)), float((1 - yellow) * (1 - key)),
	        float(alpha)};
}

void JexColor_getCMYKA(JexColor color, double *cyan, double *magenta, double *yellow, double *key, double *alpha)
{
	double k = 1 - std::fmax(std::fmax(double(color.r), double(color.g)), double(color.b));
	// At black 1 - k is the zero divisor below. The tolerant comparison also takes in nearly black
	// colours, which get zero inks but keep their own key.
	bool black = JexReal_areEqual(k, 1);
	*cyan = black ? 0 : (1. - color.r - k) / (1 - k);
	*magenta = black ? 0 : (1. - color.g - k) / (1 - k);
	*yellow = black ? 0 : (1. - color.b - k) / (1 - k);
	*key = k;
	*alpha = color.a;
}

JexColor JexColor_average(JexList_JexColor colors)
{
	const JexColor *elements = JexListGetData_JexColor(colors);
	uint64_t count = JexListGetCount_JexColor(colors);
	float r = 0, g = 0, b = 0, a = 0;
	for (uint64_t i = 0; i < count; ++i) {
		// The alpha weight keeps transparent colours from tinting the mean: opaque red with fully
		// transparent blue averages to pure red with alpha 0.5.
		r += elements[i].r * elements[i].a;
		g += elements[i].g * elements[i].a;
		b += elements[i].b * elements[i].a;
		a += elements[i].a;
	}
	if (a < 1e-5f)
		return {0, 0, 0, 0};
	return {r / a, g / a, b / a, a / float(count)};
}

bool JexColor_areAllOpaque(JexList_JexColor colors)
{
	const JexColor *elements = JexListGetData_JexColor(colors);
	uint64_t count = JexListGetCount_JexColor(colors);
	// The count test is needed because all_of is true for an empty range. A NaN alpha counts as
	// not opaque.
	return count > 0 && std::all_of(elements, elements + count, [](JexColor c) { return c.a >= 1; });
}

double JexColor_brightness(JexColor color, uint32_t mode)
{
	// Settled first, so that the default case of the switch can only mean blue.
	if (mode > JexColorBrightness_Blue)
		return color.a;
	float r = color.r * color.a, g = color.g * color.a, b = color.b * color.a;
	float max = std::max({r, g, b}), min = std::min({r, g, b});
	switch (mode) {
	case JexColorBrightness_PerceptualLuminance: return (.587 * g + .299 * r) + .114 * b;
	case JexColorBrightness_RelativeLuminance:
		// The weights add up to 1, so opaque white measures 1. A negative channel makes the result
		// NaN, since pow has no real value for it.
		return std::pow(.7152 * std::pow(g, 2.2) + .2126 * std::pow(r, 2.2) + .0722 * std::pow(b, 2.2),
		                0.45454545454545453);
	case JexColorBrightness_Lightness: return (max + min) * .5f;
	case JexColorBrightness_Average: return ((r + g) + b) / 3.;
	case JexColorBrightness_Maximum: return max;
	case JexColorBrightness_Minimum: return min;
	case JexColorBrightness_Red: return r;
	case JexColorBrightness_Green: return g;
	default: return b;
	}
}

bool JexColor_areEqual(JexColor a, JexColor b)
{
	return JexFloatComponents::areEqual(JexFloatComponents::of<4>(a), JexFloatComponents::of<4>(b));
}

bool JexColor_areEqualWithinTolerance(JexColor a, JexColor b, float tolerance)
{
	Components x = JexFloatComponents::of<4>(a), y = JexFloatComponents::of<4>(b);
	// The negated comparison makes a NaN difference count as unequal, which includes two
	// infinities of the same sign. A difference of exactly the tolerance still passes.
	for (size_t i = 0; i < x.size(); ++i)
		if (!(std::fabs(x[i] - y[i]) <= tolerance))
			return false;
	return true;
}

bool JexColor_isLessThan(JexColor a, JexColor b)
{
	// The order is exact while JexColor_areEqual has a tolerance, so two colours it calls equal
	// may still be ordered here.
	return JexFloatComponents::isLessThan(JexFloatComponents::of<4>(a), JexFloatComponents::of<4>(b));
}

JexColor JexColor_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexColor_makeFromJson);
}

char *JexColor_getString(JexColor value)
{
	return JexJsonText::takeString(JexColor_getJson(value));
}

// Four floats passed by value own no memory, so there is nothing to count.
void JexColor_retain(JexColor) {}

void JexColor_release(JexColor) {}
