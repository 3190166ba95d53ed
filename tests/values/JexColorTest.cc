/*
 * Checks colours of four float components through their JSON forms, hex texts, summaries, HSLA and
 * CMYKA conversions, list measures, brightness and comparison. Conversions are mostly tested as
 * round trips: a colour goes out through a getter, comes back through the matching maker and is
 * handed to expectColor with a tolerance suited to the arithmetic. Lists come from listOf and
 * texts from the library, and both are reference counted, so each test releases what it retained.
 * Random colours use fixed seeds, so a failure shows up again on the next run.
 */
#include "JexColor.h"

#include "JexHeap.h"
#include "JexList_JexColor.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>

namespace {

// The tolerance is inclusive, so 0 demands exact equality. A NaN component in either colour fails
// at whatever tolerance, so NaN results need their own check.
void expectColor(JexColor actual, JexColor expected, const std::string &context, float tolerance = 1e-6f)
{
	EXPECT_TRUE(JexColor_areEqualWithinTolerance(actual, expected, tolerance))
	    << context << ": got " << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a;
}

// A list of the colours, retained; the caller releases it.
JexList_JexColor listOf(std::initializer_list<JexColor> colors)
{
	JexList_JexColor list = JexListCreate_JexColor();
	JexList_JexColor_retain(list);
	for (JexColor c : colors)
		JexListAppendValue_JexColor(list, c);
	return list;
}

TEST(JexColor, EveryJsonFormReadsToItsColour)
{
	// Missing components default to 0 for r, g and b and to 1 for a, which is why unreadable input
	// ends up opaque black. Short hex forms double each digit: "#ff00" is r = ff, g = ff, b = 00,
	// a = 00, a fully transparent yellow. Object member names must be lower case.
	const struct {
		const char *json;
		JexColor color;
	} cases[] = {
	    {"[0.2, 0.4]", {.2f, .4f, 0, 1}},
	    {"[1, 2, 3, 4, 5]", {1, 2, 3, 4}},
	    {"[]", {0, 0, 0, 1}},
	    {"\"#f00\"", {1, 0, 0, 1}},
	    {"\"#ff00\"", {1, 1, 0, 0}},
	    {"\"#FF0000\"", {1, 0, 0, 1}},
	    {"\"#FF000080\"", {1, 0, 0, 128 / 255.f}},
	    {"\"#0a1B2c3D\"", {10 / 255.f, 27 / 255.f, 44 / 255.f, 61 / 255.f}},
	    // Characters that aren't digits count as 0; other lengths keep opaque black.
	    {"\"#xyz\"", {0, 0, 0, 1}},
	    {"\"#ff000\"", {0, 0, 0, 1}},
	    {"\"#ff00000\"", {0, 0, 0, 1}},
	    {"\"#\"", {0, 0, 0, 1}},
	    {"\"1, 0.5\"", {1, .5f, 0, 1}},
	    {"\"0.1,0.2,  0.3, 0.4\"", {.1f, .2f, .3f, .4f}},
	    {"\"red\"", {0, 0, 0, 1}},
	    {"{\"r\": 1}", {1, 0, 0, 1}},
	    {"{\"g\": \"0.5\", \"a\": 0}", {0, .5f, 0, 0}},
	    {"{\"R\": 1, \"G\": 1}", {0, 0, 0, 1}},
	    {"null", {0, 0, 0, 1}},
	    {"42", {0, 0, 0, 1}},
	};
	for (const auto &c : cases)
		expectColor(JexColor_makeFromString(c.json), c.color, c.json);
}

TEST(JexColor, JsonTextRoundTripsNonFiniteComponentsAsTexts)
{
	const struct {
		JexColor color;
		const char *string;
	} cases[] = {
	    {{1, .5f, 0, 1}, "{\"r\":1.0,\"g\":0.5,\"b\":0.0,\"a\":1.0}"},
	    {{NAN, INFINITY, -INFINITY, 2}, "{\"r\":\"nan\",\"g\":\"inf\",\"b\":\"-inf\",\"a\":2.0}"},
	};
	for (const auto &c : cases) {
		std::string string = takeText(JexColor_getString(c.color));
		EXPECT_EQ(string, c.string);
		JexColor back = JexColor_makeFromString(string.c_str());
		// NaN never equals itself, so a component written as NaN is checked with isnan and the
		// others with ==.
		for (auto [read, written] :
		     {std::pair{back.r, c.color.r}, {back.g, c.color.g}, {back.b, c.color.b}, {back.a, c.color.a}})
			EXPECT_TRUE(std::isnan(written) ? std::isnan(read) : read == written) << string;
	}
}

TEST(JexColor, HexTextsTruncateClampAndRoundTrip)
{
	// .5 * 255 is 127.5, which truncates to 127, or 7f; rounding would give 80. Components above 1
	// become ff, while negative ones and NaN become 00.
	const struct {
		JexColor color;
		const char *hex, *hexWithAlpha;
	} cases[] = {
	    {{1, .5f, 0, 1}, "#ff7f00", "#ff7f00ff"},
	    {{2, -1, NAN, .5f}, "#ff0000", "#ff00007f"},
	    {{10 / 255.f, 27 / 255.f, 44 / 255.f, 0}, "#0a1b2c", "#0a1b2c00"},
	};
	for (const auto &c : cases) {
		for (bool alpha : {false, true}) {
			JexText hex = JexColor_getHex(c.color, alpha);
			JexText_retain(hex);
			EXPECT_STREQ(hex, alpha ? c.hexWithAlpha : c.hex);
			JexText_release(hex);
		}
	}
	// Every 8-bit colour comes back from its hex text.
	std::mt19937 random(5);
	for (int i = 0; i < 200; ++i) {
		// If n / 255 times 255 came out just under n, truncation would yield n - 1, so these
		// samples guard the scaling as well as the parsing.
		JexColor color = {random() % 256 / 255.f, random() % 256 / 255.f, random() % 256 / 255.f,
		                  random() % 256 / 255.f};
		JexText hex = JexColor_getHex(color, true);
		JexText_retain(hex);
		json_object *json = json_object_new_string(hex);
		// Tolerance 0: the reader must divide by 255 in float just as the line above does. The hex
		// text also serves as the failure message, so it is released only afterwards.
		expectColor(JexColor_makeFromJson(json), color, hex, 0);
		json_object_put(json);
		JexText_release(hex);
	}
}

TEST(JexColor, SummariesShowSwatchComponentsAndHex)
{
	JexColor color = {1, .5f, 0, 1};
	EXPECT_EQ(takeText(JexColor_getShortSummary(color)),
	          "<span style='background-color:#ff7f00;'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span> 1.00, 0.50, 0.00, 1.00");
	// Building the summary needs a hex text of its own. The count of live texts is taken before
	// and after, so a text left unreleased on the way would show as a difference.
	size_t textsBefore = JexHeap_countLiveBlocks("text");
	std::string summary = takeText(JexColor_getSummary(color));
	EXPECT_EQ(JexHeap_countLiveBlocks("text"), textsBefore) << "the hex text is released";
	// Only fragments are compared, so the markup between them may change freely. The same .5
	// appears as 0.500 normalized and as 127 in 8-bit form.
	for (const char *part : {"<td class='left'><span style='background-color:#ff7f00;'>",
	                         "<th>Normalized:</th> <td>1.000</td> <td>0.500</td> <td>0.000</td> <td>1.000</td>",
	                         "<th>8-bit:</th> <td>255</td> <td>127</td> <td>0</td> <td>255</td>",
	                         "colspan=4>&nbsp;#ff7f00</td> </tr> </table>"})
		EXPECT_NE(summary.find(part), std::string::npos) << part;
}

TEST(JexColor, HslaGivesTheStatedColoursAndRoundTrips)
{
	// Hue is measured in turns, not degrees: 0 is red, a third is green and two thirds is blue.
	const float third = 1.f / 3;
	// With no saturation each channel equals the lightness, and 1.5 must pass through without
	// being cut to 1.
	expectColor(JexColor_makeWithHSLA(0, 0, 1.5, 1), {1.5f, 1.5f, 1.5f, 1}, "unsaturated, unclamped");
	expectColor(JexColor_makeWithHSLA(0, 1, .5, 1), {1, 0, 0, 1}, "red");
	expectColor(JexColor_makeWithHSLA(third, 1, .5, 1), {0, 1, 0, 1}, "green");
	expectColor(JexColor_makeWithHSLA(2 * third, 1, .5, .25), {0, 0, 1, .25f}, "blue");
	expectColor(JexColor_makeWithHSLA(.25, 1, NAN, 1), {0, 0, 0, 1}, "a NaN lightness is black");

	std::mt19937 random(7);
	std::uniform_real_distribution<float> unit(0, 1);
	for (int i = 0; i < 1000; ++i) {
		JexColor color = {unit(random), unit(random), unit(random), unit(random)};
		double h, s, l, a;
		JexColor_getHSLA(color, &h, &s, &l, &a);
		EXPECT_DOUBLE_EQ(l, JexColor_getLightness(color));
		// The trip runs through double and back to float with several divisions, so it gets a
		// wider tolerance than the default.
		expectColor(JexColor_makeWithHSLA(h, s, l, a), color, "HSLA round trip", 2e-5f);
	}
}

TEST(JexColor, HslaHuesFarBelowZeroWrapInsteadOfGoingNegative)
{
	// Each hue's channels are those of the hue one or more whole turns up.
	const double cases[][2] = {{-.8, .2}, {-.9, .1}, {-.99, .01}, {-1.9, .1}, {-5.75, .25}, {-.4, .6}};
	for (const auto &c : cases) {
		JexColor wrapped = JexColor_makeWithHSLA(c[0], .8, .4, 1);
		for (float channel : {wrapped.r, wrapped.g, wrapped.b})
			EXPECT_GE(channel, 0) << "hue " << c[0];
		// The tolerance is needed because -.8 + 1 is not exactly .2 in floating point.
		expectColor(wrapped, JexColor_makeWithHSLA(c[1], .8, .4, 1), "hue " + std::to_string(c[0]), 1e-5f);
	}
}

TEST(JexColor, CmykaRoundTripsAndBlackHasNoInks)
{
	// Black is the delicate case: k is 1, so the usual division by 1 - k would be 0 / 0 and spoil
	// the colour with NaN.
	for (JexColor color : {JexColor{1, .5f, .25f, .75f}, JexColor{.2f, .9f, .4f, 1}, JexColor{0, 0, 0, 1}}) {
		double c, m, y, k, a;
		JexColor_getCMYKA(color, &c, &m, &y, &k, &a);
		expectColor(JexColor_makeWithCMYKA(c, m, y, k, a), color, "CMYKA round trip");
	}
	double c, m, y, k, a;
	JexColor_getCMYKA({0, 0, 0, .5f}, &c, &m, &y, &k, &a);
	EXPECT_EQ(c + m + y, 0);
	EXPECT_EQ(k, 1);
	EXPECT_EQ(a, .5);
	// The inks are taken in double: a component too small to move 1 − r in float still counts.
	JexColor_getCMYKA({1, 1e-8f, 0, 1}, &c, &m, &y, &k, &a);
	// The largest component is 1, so k is 0 and m is simply 1 - g. In float that difference would
	// round to 1.
	EXPECT_EQ(m, 1 - double(1e-8f));
}

TEST(JexColor, AverageWeighsByOpacityAndOpaqueNeedsElements)
{
	expectColor(JexColor_average(nullptr), {0, 0, 0, 0}, "missing list");
	// No elements means no weight to divide by, so the result is transparent black instead of NaN.
	// An empty or missing list also doesn't count as all opaque.
	JexList_JexColor empty = listOf({});
	expectColor(JexColor_average(empty), {0, 0, 0, 0}, "empty list");
	EXPECT_FALSE(JexColor_areAllOpaque(empty));
	EXPECT_FALSE(JexColor_areAllOpaque(nullptr));
	JexList_JexColor_release(empty);

	JexList_JexColor mixed = listOf({{1, 0, 0, 1}, {0, 0, 1, 0}});
	// Red weighs 1 and blue weighs 0, so the colour stays pure red, while the opacity is the plain
	// mean (1 + 0) / 2 = .5.
	expectColor(JexColor_average(mixed), {1, 0, 0, .5f}, "opaque red and transparent blue");
	EXPECT_FALSE(JexColor_areAllOpaque(mixed));
	JexList_JexColor_release(mixed);

	JexList_JexColor opaque = listOf({{1, 1, 1, 1}});
	EXPECT_TRUE(JexColor_areAllOpaque(opaque));
	JexList_JexColor_release(opaque);
	// A NaN opacity must count as not opaque.
	JexList_JexColor withNaN = listOf({{1, 1, 1, 1}, {1, 1, 1, NAN}});
	EXPECT_FALSE(JexColor_areAllOpaque(withNaN));
	JexList_JexColor_release(withNaN);
}

TEST(JexColor, BrightnessMeasures)
{
	JexColor halfWhite = {1, 1, 1, .5f};
	// Each measure is multiplied by opacity: green is .5 * .5 = .25. Lightness is the mean of the
	// largest and smallest component, (1 + 0) / 2, and Average is the mean of all three, (1 + .5 +
	// 0) / 3. Mode 100 on black gives .25, so there the opacity alone is returned.
	const struct {
		uint32_t mode;
		JexColor color;
		double brightness;
	} cases[] = {
	    {JexColorBrightness_PerceptualLuminance, halfWhite, .5},
	    {JexColorBrightness_RelativeLuminance, halfWhite, .5},
	    {JexColorBrightness_Maximum, halfWhite, .5},
	    {9, halfWhite, .5},
	    {100, {0, 0, 0, .25f}, .25},
	    {JexColorBrightness_Lightness, {1, .5f, 0, 1}, .5},
	    {JexColorBrightness_Average, {1, .5f, 0, 1}, .5},
	    {JexColorBrightness_Average, {1, 0, 0, 1}, 1 / 3.},
	    {JexColorBrightness_Minimum, {1, .5f, .25f, 1}, .25},
	    {JexColorBrightness_Red, {1, .5f, .25f, .5f}, .5},
	    {JexColorBrightness_Green, {1, .5f, .25f, .5f}, .25},
	    {JexColorBrightness_Blue, {1, .5f, .25f, .5f}, .125},
	};
	for (const auto &c : cases)
		EXPECT_NEAR(JexColor_brightness(c.color, c.mode), c.brightness, 1e-12) << "mode " << c.mode;
}

TEST(JexColor, EqualityAndOrder)
{
	// The first component that differs decides, so r outranks the larger g, b and a. NaN against
	// NaN ties and passes the decision on, here to a.
	EXPECT_TRUE(JexColor_isLessThan({0, 1, 1, 1}, {.1f, 0, 0, 0}));
	EXPECT_FALSE(JexColor_isLessThan({.1f, 0, 0, 0}, {0, 1, 1, 1}));
	EXPECT_TRUE(JexColor_isLessThan({NAN, 0, 0, 0}, {NAN, 0, 0, 1}));
	JexColor withNaN = {0, NAN, 0, 1};
	EXPECT_FALSE(JexColor_areEqual(withNaN, withNaN));
	EXPECT_FALSE(JexColor_areEqualWithinTolerance(withNaN, withNaN, 1));
	// Plain equality allows a difference of about 1e-5, so two colours it calls equal may still
	// differ in their bits.
	EXPECT_TRUE(JexColor_areEqual({1, 0, 0, 0}, {1, 0, 0, 0.00001f}));
	EXPECT_FALSE(JexColor_areEqual({1, 0, 0, 0}, {1, 0, 0, 0.00002f}));
	// 1 - .75 is exactly .25 in float, which pins the limit as inclusive.
	EXPECT_TRUE(JexColor_areEqualWithinTolerance({1, 0, 0, 1}, {.75f, 0, 0, 1}, .25f));
	EXPECT_FALSE(JexColor_areEqualWithinTolerance({1, 0, 0, 1}, {.75f, 0, 0, 1}, .24f));
}

} // namespace
