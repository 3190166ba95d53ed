/*
 * Checks the three horizontal alignments through JSON names, summaries, order and the allowed
 * list. Left doubles as the fallback, both for values outside the three and for JSON that names
 * none of them.
 */
#include "JexHorizontalAlignment.h"

#include "JexList_JexHorizontalAlignment.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(JexHorizontalAlignment, JsonNamesSummariesAndOrder)
{
	// 7 is no alignment, and both its text and its summary fall back to left.
	const struct {
		JexHorizontalAlignment value;
		const char *string, *summary;
	} cases[] = {
	    {JexHorizontalAlignment_Left, "\"left\"", "Left"},
	    {JexHorizontalAlignment_Center, "\"center\"", "Center"},
	    {JexHorizontalAlignment_Right, "\"right\"", "Right"},
	    {JexHorizontalAlignment(7), "\"left\"", "Left"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(takeText(JexHorizontalAlignment_getString(c.value)), c.string);
		EXPECT_EQ(takeText(JexHorizontalAlignment_getSummary(c.value)), c.summary);
	}
	// Names must match exactly: a capital, a trailing space, a number or an object all give left,
	// even the number 1.
	for (const char *json : {"\"Center\"", "1", "\"center \"", "null", "{\"center\": 1}"})
		EXPECT_EQ(JexHorizontalAlignment_makeFromString(json), JexHorizontalAlignment_Left) << json;
	EXPECT_EQ(JexHorizontalAlignment_makeFromString("\"right\""), JexHorizontalAlignment_Right);
	EXPECT_TRUE(JexHorizontalAlignment_isLessThan(JexHorizontalAlignment_Center, JexHorizontalAlignment_Right));
	EXPECT_FALSE(JexHorizontalAlignment_isLessThan(JexHorizontalAlignment_Right, JexHorizontalAlignment_Right));

	// The list runs left, center, right, the same direction in which isLessThan orders center
	// before right.
	JexList_JexHorizontalAlignment allowed = JexHorizontalAlignment_getAllowedValues();
	JexList_JexHorizontalAlignment_retain(allowed);
	EXPECT_EQ(takeText(JexList_JexHorizontalAlignment_getString(allowed)), "[\"left\",\"center\",\"right\"]");
	JexList_JexHorizontalAlignment_release(allowed);
}

} // namespace
