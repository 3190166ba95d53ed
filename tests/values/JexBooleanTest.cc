/*
 * Checks how a boolean is read from JSON of each kind, written back, summarised, ordered and
 * listed. Values are plain 0 and 1, so results are compared with integers.
 */
#include "JexBoolean.h"

#include "JexList_JexBoolean.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(JexBoolean, ReadsJson)
{
	// The first letter decides for these texts: n or f, small or capital, is false, so even "Fine"
	// is 0. The text "0" is true although the number 0 is false. Empty text, null, objects, arrays
	// and unparsable input are all false.
	struct Case {
		const char *json;
		JexBoolean value;
	} cases[] = {
	    {"true", 1},  {"false", 0},   {"\"No\"", 0}, {"\"false\"", 0}, {"\"Fine\"", 0}, {"\"n\"", 0},
	    {"\"0\"", 1}, {"\"yes\"", 1}, {"\"\"", 0},   {"7", 1},         {"0", 0},        {"0.0", 0},
	    {"-0.5", 1},  {"null", 0},    {"{}", 0},     {"[1]", 0},       {"not json", 0},
	};
	for (const Case &c : cases)
		EXPECT_EQ(JexBoolean_makeFromString(c.json), c.value) << c.json;
	// A null pointer is accepted by both readers and counts as false.
	EXPECT_EQ(JexBoolean_makeFromJson(nullptr), 0u);
	EXPECT_EQ(JexBoolean_makeFromString(nullptr), 0u);
}

TEST(JexBoolean, WritesJsonAndSummaries)
{
	EXPECT_EQ(takeText(JexBoolean_getString(1)), "true");
	EXPECT_EQ(takeText(JexBoolean_getString(0)), "false");
	EXPECT_EQ(takeText(JexBoolean_getSummary(1)), "True");
	EXPECT_EQ(takeText(JexBoolean_getSummary(0)), "False");
	for (JexBoolean value : {0, 1})
		EXPECT_EQ(JexBoolean_makeFromString(takeText(JexBoolean_getString(value)).c_str()), value);
}

TEST(JexBoolean, FalseOrdersBeforeTrue)
{
	EXPECT_TRUE(JexBoolean_isLessThan(0, 1));
	EXPECT_FALSE(JexBoolean_isLessThan(1, 0));
	EXPECT_FALSE(JexBoolean_isLessThan(1, 1));
	EXPECT_TRUE(JexBoolean_areEqual(1, 1));
	EXPECT_FALSE(JexBoolean_areEqual(0, 1));

	JexList_JexBoolean values = JexBoolean_getAllowedValues();
	EXPECT_EQ(takeText(JexList_JexBoolean_getString(values)), "[false,true]");
	// The text above is taken before any retain; this pair then holds the list once and gives it
	// up.
	JexList_JexBoolean_retain(values);
	JexList_JexBoolean_release(values);
}

} // namespace
