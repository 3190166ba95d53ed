/*
 * Checks an anchor through its JSON names, summaries, order, offset and list of allowed values. An
 * anchor is a small integer: bits 0 and 1 hold the horizontal part and bits 2 and 3 the vertical
 * part, with 0 for left or top, 1 for center and 2 for right or bottom. Three of the tests walk a
 * table, so covering another value means adding a row.
 */
#include "JexAnchor.h"

#include "JexList_JexAnchor.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(JexAnchor, ReadsNamesAndObjects)
{
	// Right is 2 and center is 1, so "right-center" is 2 + 1 * 4 = 6. An object's missing member
	// reads as center: bottom alone gives 1 + 2 * 4 = 9. JSON that is neither text nor object
	// gives 5.
	const struct {
		const char *json;
		JexAnchor anchor;
	} cases[] = {
	    {"\"left-top\"", 0},
	    {"\"center-center\"", 5},
	    {"\"right-bottom\"", 10},
	    {"\"right-center\"", 6},
	    // The missing second part reads as top; capitals fill nothing.
	    {"\"center\"", 1},
	    {"\"Left-Top\"", 0},
	    {"\"center-\"", 1},
	    // A first part cut at six letters leaves no hyphen where the pattern wants it.
	    {"\"centers-bottom\"", 1},
	    {"\"bottom-right\"", 0},
	    {"{\"verticalAlignment\": \"bottom\"}", 9},
	    {"{\"horizontalAlignment\": \"right\", \"verticalAlignment\": \"top\"}", 2},
	    {"{}", 5},
	    {"null", 5},
	    {"7", 5},
	};
	for (const auto &c : cases)
		EXPECT_EQ(JexAnchor_makeFromString(c.json), c.anchor) << c.json;
}

TEST(JexAnchor, WritesAndSummarises)
{
	const struct {
		JexAnchor anchor;
		const char *string, *summary;
	} cases[] = {
	    {0, "\"left-top\"", "Top Left"},
	    {5, "\"center-center\"", "Center"},
	    {6, "\"right-center\"", "Center Right"},
	    {9, "\"center-bottom\"", "Bottom Center"},
	    {10, "\"right-bottom\"", "Bottom Right"},
	    // Bits above bit 3 play no part.
	    {16 + 5, "\"center-center\"", "Center"},
	};
	for (const auto &c : cases) {
		std::string string = takeText(JexAnchor_getString(c.anchor));
		EXPECT_EQ(string, c.string);
		EXPECT_EQ(takeText(JexAnchor_getSummary(c.anchor)), c.summary);
		// The text has no place for the upper bits, so 21 comes back as 5 and the two must still
		// compare equal.
		EXPECT_TRUE(JexAnchor_areEqual(JexAnchor_makeFromString(string.c_str()), c.anchor)) << string;
	}
}

TEST(JexAnchor, OrderNeedsBothPartsLess)
{
	EXPECT_FALSE(JexAnchor_areEqual(8, 2));
	// 8 is left-bottom and 2 is right-top. Neither is less than the other, yet they aren't equal,
	// so "not less either way" must not be taken for equality.
	EXPECT_FALSE(JexAnchor_isLessThan(8, 2));
	EXPECT_FALSE(JexAnchor_isLessThan(2, 8));
	EXPECT_TRUE(JexAnchor_isLessThan(0, 10));
	EXPECT_TRUE(JexAnchor_isLessThan(0, 5));
	EXPECT_FALSE(JexAnchor_isLessThan(5, 5));
	// The horizontal parts are 0 and 2, but the vertical parts tie at 0, which is enough to deny
	// the order.
	EXPECT_FALSE(JexAnchor_isLessThan(0, 2));
}

TEST(JexAnchor, OffsetsAndAllowedValues)
{
	const struct {
		JexAnchor anchor;
		// 15 holds 3 in both parts, which has no name, and gives the same offset as 10.
		float x, y;
	} cases[] = {{0, .5f, -.5f}, {5, 0, 0}, {10, -.5f, .5f}, {6, -.5f, 0}, {15, -.5f, .5f}};
	for (const auto &c : cases) {
		JexPoint2d offset = JexAnchor_getOffset(c.anchor);
		EXPECT_EQ(offset.x, c.x) << c.anchor;
		EXPECT_EQ(offset.y, c.y) << c.anchor;
	}
	EXPECT_EQ(JexAnchor_makeCentered(), 5);
	EXPECT_EQ(JexAnchor_getVertical(JexAnchor_make(JexHorizontalAlignment_Right, JexVerticalAlignment_Bottom)),
	          JexVerticalAlignment_Bottom);

	JexList_JexAnchor allowed = JexAnchor_getAllowedValues();
	JexList_JexAnchor_retain(allowed);
	// 3 and 7 are left out because their horizontal part would be 3.
	const JexAnchor expected[] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
	ASSERT_EQ(JexListGetCount_JexAnchor(allowed), 9u);
	// List positions start at 1, hence i + 1 against expected[i].
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(JexListGetValue_JexAnchor(allowed, i + 1), expected[i]);
	JexList_JexAnchor_release(allowed);
}

} // namespace
