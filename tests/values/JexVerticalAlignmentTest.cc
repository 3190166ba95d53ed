/*
 * Checks the JSON names, summaries, order and allowed values of JexVerticalAlignment. Top is the
 * fallback in both directions, for unknown values and for unreadable texts.
 */
#include "JexVerticalAlignment.h"

#include "JexList_JexVerticalAlignment.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(JexVerticalAlignment, JsonNamesSummariesAndOrder)
{
	const struct {
		JexVerticalAlignment value;
		const char *string, *summary;
	} cases[] = {
	    {JexVerticalAlignment_Top, "\"top\"", "Top"},
	    {JexVerticalAlignment_Center, "\"center\"", "Center"},
	    {JexVerticalAlignment_Bottom, "\"bottom\"", "Bottom"},
	    {JexVerticalAlignment(3), "\"top\"", "Top"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(takeText(JexVerticalAlignment_getString(c.value)), c.string);
		EXPECT_EQ(takeText(JexVerticalAlignment_getSummary(c.value)), c.summary);
	}
	// Names must match in case, and a number isn't read as a value: "2" gives top, not bottom.
	for (const char *json : {"\"Bottom\"", "2", "\"right\"", "null"})
		EXPECT_EQ(JexVerticalAlignment_makeFromString(json), JexVerticalAlignment_Top) << json;
	EXPECT_EQ(JexVerticalAlignment_makeFromString("\"bottom\""), JexVerticalAlignment_Bottom);
	EXPECT_TRUE(JexVerticalAlignment_isLessThan(JexVerticalAlignment_Top, JexVerticalAlignment_Center));

	JexList_JexVerticalAlignment allowed = JexVerticalAlignment_getAllowedValues();
	// The new list is retained before use, so that the release below is the one that frees it.
	JexList_JexVerticalAlignment_retain(allowed);
	EXPECT_EQ(takeText(JexList_JexVerticalAlignment_getString(allowed)), "[\"top\",\"center\",\"bottom\"]");
	JexList_JexVerticalAlignment_release(allowed);
}

} // namespace
