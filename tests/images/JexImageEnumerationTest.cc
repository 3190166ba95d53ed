/*
 * Checks how four image enumerations turn into JSON, text and summaries and back, and which OpenGL
 * format a colour depth selects. Small helpers free the returned text and JSON, so an expectation
 * fits on one line. Numbers cast to a type that has no such member, and JSON of the wrong kind or
 * spelling, pin down the fallbacks: readers return a default value instead of failing. The lists
 * of allowed values count from 1, so the value at enumeration number n sits at position n + 1
 * where the numbers have no gaps.
 */
#include "JexBlendMode.h"
#include "JexImageColorDepth.h"
#include "JexImageWrapMode.h"
#include "JexMultisample.h"

#include "JexGlConstant.h"
#include "JexList_JexBlendMode.h"
#include "JexList_JexImageColorDepth.h"
#include "JexList_JexImageWrapMode.h"
#include "JexList_JexMultisample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Owns the text it is given and frees it after copying; a null shows up as a word in the failure
// message.
std::string take(char *text)
{
	std::string s = text ? text : "(null)";
	free(text);
	return s;
}

// Reads a JSON text through the type's reader.
template <typename T>
T readJson(T (*makeFromJson)(json_object *), const char *jsonText)
{
	// No text gives a null object, which tests the reader on missing JSON. json_object_put accepts
	// null as well.
	json_object *js = jsonText ? json_tokener_parse(jsonText) : nullptr;
	T value = makeFromJson(js);
	json_object_put(js);
	return value;
}

template <typename T>
std::string writeJson(json_object *(*getJson)(T), T value)
{
	json_object *js = getJson(value);
	// The characters belong to the JSON object, so they are copied before it is released. Flags of
	// 0 add no spaces, which lets the tests compare the text exactly.
	std::string s = json_object_to_json_string_ext(js, 0);
	json_object_put(js);
	return s;
}

TEST(JexImageEnumeration, ColorDepth)
{
	// Matching is exact and takes strings only: "16BPC" in capitals and the bare number 16 both
	// read as 0, the same as no JSON at all.
	struct {
		const char *json;
		int value;
	} reads[] = {{"\"16bpc\"", 1}, {"\"32bpc\"", 2}, {"\"8bpc\"", 0}, {"\"16BPC\"", 0}, {"16", 0}, {nullptr, 0}};
	for (auto r : reads)
		EXPECT_EQ(readJson(JexImageColorDepth_makeFromJson, r.json), r.value) << (r.json ? r.json : "no JSON");
	EXPECT_EQ(writeJson(JexImageColorDepth_getJson, JexImageColorDepth_32), "\"32bpc\"");
	// 7 is no member: it is written as an empty string and summed up as 0 bits, without an error.
	EXPECT_EQ(writeJson(JexImageColorDepth_getJson, JexImageColorDepth(7)), "\"\"");
	EXPECT_EQ(take(JexImageColorDepth_getSummary(JexImageColorDepth_16)), "16 bits per channel");
	EXPECT_EQ(take(JexImageColorDepth_getSummary(JexImageColorDepth(7))), "0 bits per channel");
	EXPECT_EQ(take(JexImageColorDepth_getString(JexImageColorDepth_16)), "\"16bpc\"");
	EXPECT_EQ(JexImageColorDepth_makeFromString("\"32bpc\""), JexImageColorDepth_32);
	JexList_JexImageColorDepth allowed = JexImageColorDepth_getAllowedValues();
	ASSERT_EQ(JexListGetCount_JexImageColorDepth(allowed), 3u);
	EXPECT_EQ(JexListGetValue_JexImageColorDepth(allowed, 3), JexImageColorDepth_32);
	JexList_JexImageColorDepth_retain(allowed);
	JexList_JexImageColorDepth_release(allowed);
}

TEST(JexImageEnumeration, GlInternalFormats)
{
	// The columns follow the depth's number: 0 for 8 bits, 1 for 16, 2 for 32. GL_BGR at depth 1
	// therefore expects GL_RGB16F_ARB.
	struct {
		unsigned int base;
		unsigned int formats[3];
	} rows[] = {
	    {GL_BGRA, {GL_RGBA, GL_RGBA16F_ARB, GL_RGBA32F_ARB}},
	    {GL_BGR, {GL_RGB, GL_RGB16F_ARB, GL_RGB32F_ARB}},
	    {GL_LUMINANCE, {GL_LUMINANCE8, GL_LUMINANCE16F_ARB, GL_LUMINANCE32F_ARB}},
	    {GL_LUMINANCE_ALPHA, {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA16F_ARB, GL_LUMINANCE_ALPHA32F_ARB}},
	};
	for (auto row : rows)
		for (int depth = 0; depth < 3; ++depth)
			EXPECT_EQ(JexImageColorDepth_getGlInternalFormat(row.base, JexImageColorDepth(depth)), row.formats[depth])
			    << take(JexGl_stringForConstant(row.base)) << " " << depth;
	// An unknown depth and a base format with no row above still give a usable format: GL_RGBA for
	// the first, GL_RGB for the second.
	EXPECT_EQ(JexImageColorDepth_getGlInternalFormat(GL_RGBA, JexImageColorDepth(9)), static_cast<unsigned>(GL_RGBA));
	EXPECT_EQ(JexImageColorDepth_getGlInternalFormat(GL_DEPTH_COMPONENT, JexImageColorDepth_8),
	          static_cast<unsigned>(GL_RGB));
}

TEST(JexImageEnumeration, WrapMode)
{
	// Both arrays are indexed by the enumeration's number, while the list is read one further on:
	// "repeat" is number 2 and list position 3.
	const char *json[] = {"\"none\"", "\"clamp\"", "\"repeat\"", "\"mirror\""};
	const char *summaries[] = {"None", "Clamp Edge", "Repeat", "Mirror Repeat"};
	JexList_JexImageWrapMode allowed = JexImageWrapMode_getAllowedValues();
	ASSERT_EQ(JexListGetCount_JexImageWrapMode(allowed), 4u);
	for (int value = 0; value < 4; ++value) {
		auto mode = JexImageWrapMode(value);
		EXPECT_EQ(writeJson(JexImageWrapMode_getJson, mode), json[value]);
		EXPECT_EQ(readJson(JexImageWrapMode_makeFromJson, json[value]), mode);
		EXPECT_EQ(take(JexImageWrapMode_getSummary(mode)), summaries[value]);
		EXPECT_EQ(JexListGetValue_JexImageWrapMode(allowed, value + 1), mode);
	}
	// A capital letter is enough to miss the match, and the reader falls back to None.
	EXPECT_EQ(readJson(JexImageWrapMode_makeFromJson, "\"Mirror\""), JexImageWrapMode_None);
	EXPECT_EQ(writeJson(JexImageWrapMode_getJson, JexImageWrapMode(4)), "\"\"");
	EXPECT_EQ(take(JexImageWrapMode_getSummary(JexImageWrapMode(4))), "");
	JexList_JexImageWrapMode_retain(allowed);
	JexList_JexImageWrapMode_release(allowed);
}

TEST(JexImageEnumeration, BlendMode)
{
	EXPECT_EQ(writeJson(JexBlendMode_getJson, JexBlendMode_Power), "\"power\"");
	// The modes are numbered 0 to 26, so 27 is the first number past the end.
	EXPECT_EQ(writeJson(JexBlendMode_getJson, JexBlendMode(27)), "\"\"");
	EXPECT_EQ(take(JexBlendMode_getSummary(JexBlendMode(27))), "");
	EXPECT_EQ(take(JexBlendMode_getSummary(JexBlendMode_LinearDodge)), "Linear Dodge (Add) — b+f");
	EXPECT_EQ(take(JexBlendMode_getString(JexBlendMode_DarkerComponents)), "\"darker-components\"");
	// The singular spellings are read too, although the writer gives the plural, as the line above
	// shows. Nothing is trimmed or converted: "screen " with its trailing space and the number 6
	// both become Normal.
	struct {
		const char *json;
		JexBlendMode value;
	} reads[] = {{"\"darker-component\"", JexBlendMode_DarkerComponents},
	             {"\"lighter-component\"", JexBlendMode_LighterComponents},
	             {"\"lighter-components\"", JexBlendMode_LighterComponents},
	             {"\"hard-mix\"", JexBlendMode_HardMix},
	             {"\"Normal\"", JexBlendMode_Normal},
	             {"\"screen \"", JexBlendMode_Normal},
	             {"6", JexBlendMode_Normal}};
	for (auto r : reads)
		EXPECT_EQ(readJson(JexBlendMode_makeFromJson, r.json), r.value) << r.json;
	JexList_JexBlendMode allowed = JexBlendMode_getAllowedValues();
	ASSERT_EQ(JexListGetCount_JexBlendMode(allowed), 27u);
	// Sends every mode through its text and back, so a name missing from the reader or shared by
	// two modes would fail here with its number.
	for (int value = 0; value < 27; ++value) {
		auto mode = JexBlendMode(value);
		EXPECT_EQ(JexListGetValue_JexBlendMode(allowed, value + 1), mode);
		EXPECT_EQ(JexBlendMode_makeFromString(take(JexBlendMode_getString(mode)).c_str()), mode) << value;
	}
	JexList_JexBlendMode_retain(allowed);
	JexList_JexBlendMode_release(allowed);
}

TEST(JexImageEnumeration, Multisample)
{
	// The numbers are the sample counts themselves, so they have gaps. A count that is not
	// offered, such as 3 or 16, is written as off and not rounded to a neighbour.
	struct {
		int value;
		const char *json, *summary;
	} writes[] = {{0, "\"off\"", "Off"}, {2, "\"2\"", "2x"},    {4, "\"4\"", "4x"},
	              {8, "\"8\"", "8x"},    {3, "\"off\"", "Off"}, {16, "\"off\"", "Off"}};
	for (auto w : writes) {
		EXPECT_EQ(writeJson(JexMultisample_getJson, JexMultisample(w.value)), w.json) << w.value;
		EXPECT_EQ(take(JexMultisample_getSummary(JexMultisample(w.value))), w.summary) << w.value;
	}
	EXPECT_EQ(readJson(JexMultisample_makeFromJson, "\"8\""), JexMultisample_8);
	// The string "4" is a valid setting but the number 4 is not, so it reads as off.
	EXPECT_EQ(readJson(JexMultisample_makeFromJson, "4"), JexMultisample_Off);
	EXPECT_TRUE(JexMultisample_isLessThan(JexMultisample_2, JexMultisample_8));
	// Equal values are not less than each other; the comparison is strict.
	EXPECT_FALSE(JexMultisample_isLessThan(JexMultisample_8, JexMultisample_8));
	EXPECT_TRUE(JexMultisample_areEqual(JexMultisample_4, JexMultisample_4));
	JexList_JexMultisample allowed = JexMultisample_getAllowedValues();
	// Copied into a vector so that one comparison checks the count, the values and their rising
	// order.
	std::vector<int> values;
	for (uint64_t i = 1; i <= JexListGetCount_JexMultisample(allowed); ++i)
		values.push_back(JexListGetValue_JexMultisample(allowed, i));
	EXPECT_EQ(values, (std::vector<int>{0, 2, 4, 8}));
	JexList_JexMultisample_retain(allowed);
	JexList_JexMultisample_release(allowed);
}

} // namespace
