/*
 * Checks 64-bit integers through JSON reading and writing, minimum and maximum with positions,
 * wrapping, random draws and hex digits. Much of the attention goes to the ends of the range,
 * where the size of a span no longer fits in 64 bits and plain signed arithmetic would overflow.
 * Random results can't be predicted, so those tests check bounds, coverage of a small range and,
 * for seeded draws, agreement between two equal states.
 */
#include "JexInteger.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

// Both ends serve as expected results for numbers too big to hold and as bounds in the wrap and
// random tests.
const JexInteger largest = std::numeric_limits<JexInteger>::max();
const JexInteger smallest = std::numeric_limits<JexInteger>::min();

TEST(JexInteger, ReadsJson)
{
	// Fractions are cut toward zero, so -3.9 is -3 and not -4. Texts are read by their leading
	// number: "12abc" gives 12, and "0x1A" gives 0 because reading stops at the x. Unlike numbers,
	// true counts as 0.
	struct Case {
		const char *json;
		JexInteger value;
	} cases[] = {
	    {"7", 7},
	    {"-9223372036854775808", smallest},
	    {"2.9", 2},
	    {"-3.9", -3},
	    {"\"2.9\"", 2},
	    {"\"-3.9\"", -3},
	    {"\"12abc\"", 12},
	    {"\" 42\"", 42},
	    {"\"abc\"", 0},
	    {"\"0x1A\"", 0},
	    {"\"1e3\"", 1000},
	    {"true", 0},
	    {"{\"a\":1}", 0},
	    {"[5]", 0},
	    {"null", 0},
	    {"not json", 0},
	    // Beyond 64 bits: the nearest end of the range, not an undefined conversion.
	    {"1e30", largest},
	    {"\"-1e30\"", smallest},
	};
	for (const Case &c : cases)
		EXPECT_EQ(JexInteger_makeFromString(c.json), c.value) << c.json;
	EXPECT_EQ(JexInteger_makeFromJson(nullptr), 0);
}

TEST(JexInteger, WritesJsonAndSummaries)
{
	for (JexInteger value : {JexInteger(0), JexInteger(-42), largest, smallest}) {
		std::string text = takeText(JexInteger_getString(value));
		EXPECT_EQ(text, std::to_string(value));
		EXPECT_EQ(takeText(JexInteger_getSummary(value)), text);
		EXPECT_EQ(JexInteger_makeFromString(text.c_str()), value);
	}
	EXPECT_TRUE(JexInteger_isLessThan(-1, 0));
	EXPECT_FALSE(JexInteger_isLessThan(0, 0));
	EXPECT_TRUE(JexInteger_areEqual(5, 5));
}

TEST(JexInteger, MinimumAndMaximumWithPositions)
{
	// Positions start at 1 and name the first of equal elements: in 3, 1, 4, 1, 5 the minimum is
	// at 2. Position 0 means that no element beat the far end of the range, so it occurs for an
	// empty list and also for a list holding only the largest value when the minimum is sought.
	struct Case {
		std::vector<JexInteger> values;
		JexInteger min, minPosition, max, maxPosition;
	} cases[] = {
	    {{}, 0, 0, 0, 0},
	    {{3, 1, 4, 1, 5}, 1, 2, 5, 5},
	    {{7, 7}, 7, 1, 7, 1},
	    {{largest, largest}, largest, 0, largest, 1},
	    {{smallest}, smallest, 1, smallest, 0},
	};
	for (const Case &c : cases) {
		// Starting at -1, which is never expected, shows that the position is written even for an
		// empty list.
		JexInteger position = -1;
		EXPECT_EQ(JexInteger_min(c.values.data(), c.values.size(), &position), c.min);
		EXPECT_EQ(position, c.minPosition);
		EXPECT_EQ(JexInteger_max(c.values.data(), c.values.size(), &position), c.max);
		EXPECT_EQ(position, c.maxPosition);
	}
}

TEST(JexInteger, Wrap)
{
	// Both bounds belong to the range, so 0 to 9 has ten values and 25 wraps to 5. Reversed bounds
	// mean the same range. In the last row the range has 2^63 + 1 values, and -2^63 plus that size
	// is 1.
	struct Case {
		JexInteger value, minimum, maximum, wrapped;
	} cases[] = {
	    {-1, 0, 9, 9},
	    {-10, 0, 9, 0},
	    {10, 0, 9, 0},
	    {25, 0, 9, 5},
	    {5, 9, 0, 5},
	    {12, 9, 0, 2},
	    {3, 3, 3, 3},
	    {4, 3, 3, 3},
	    // Ranges whose size overflows 64 bits stay within their bounds.
	    {largest, smallest, largest, largest},
	    {smallest, smallest + 1, largest, largest},
	    {largest, -10, largest - 1, -10},
	    {smallest, -1, largest, 1},
	};
	for (const Case &c : cases)
		EXPECT_EQ(JexInteger_wrap(c.value, c.minimum, c.maximum), c.wrapped)
		    << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(JexInteger, RandomStaysInRange)
{
	EXPECT_EQ(JexInteger_random(5, 5), 5);
	std::set<JexInteger> seen;
	// With 2000 draws the chance of missing one of the ten values is negligible, so the count
	// below also proves that both ends can be drawn. The bounds are given in reverse on purpose.
	for (int i = 0; i < 2000; ++i) {
		JexInteger value = JexInteger_random(9, 0);
		ASSERT_GE(value, 0);
		ASSERT_LE(value, 9);
		seen.insert(value);
	}
	EXPECT_EQ(seen.size(), 10u);

	// Ranges of 2^32 values or more, and those whose size overflows.
	struct Range {
		JexInteger minimum, maximum;
	} ranges[] = {{0, JexInteger(1) << 33},
	              {-(JexInteger(1) << 40), JexInteger(1) << 40},
	              {smallest, largest},
	              {smallest / 2 - 5, largest / 2 + 5},
	              {-1, largest}};
	for (const Range &r : ranges) {
		bool beyond32Bits = false;
		for (int i = 0; i < 200; ++i) {
			JexInteger value = JexInteger_random(r.minimum, r.maximum);
			ASSERT_GE(value, r.minimum);
			ASSERT_LE(value, r.maximum);
			// The distance from the minimum is taken in unsigned arithmetic because the signed
			// difference can overflow. Even in the narrowest range about half the values lie this
			// far out, so 200 draws without one would mean the upper bits are never filled.
			beyond32Bits |= static_cast<uint64_t>(value) - static_cast<uint64_t>(r.minimum) > 0xffffffffu;
		}
		EXPECT_TRUE(beyond32Bits) << r.minimum << ".." << r.maximum;
	}
}

TEST(JexInteger, RandomWithStateRepeats)
{
	unsigned short a[3], b[3];
	JexInteger_setRandomState(a, 0x123456789abcLL);
	// The state takes the low 48 bits in three 16-bit pieces, lowest first.
	EXPECT_EQ(a[0], 0x9abc);
	EXPECT_EQ(a[1], 0x5678);
	EXPECT_EQ(a[2], 0x1234);
	JexInteger_setRandomState(b, 0x123456789abcLL);
	std::set<JexInteger> seen;
	for (int i = 0; i < 500; ++i) {
		JexInteger value = JexInteger_randomWithState(a, 10, 1);
		// Both states advance by one call per round, so they stay in step, and swapping the bounds
		// must not change the draw.
		EXPECT_EQ(value, JexInteger_randomWithState(b, 1, 10));
		ASSERT_GE(value, 1);
		ASSERT_LE(value, 10);
		seen.insert(value);
	}
	EXPECT_EQ(seen.size(), 10u);
	EXPECT_EQ(JexInteger_randomWithState(a, 3, 3), 3);
	// More values than 31-bit draws reach.
	for (int i = 0; i < 100; ++i) {
		JexInteger value = JexInteger_randomWithState(a, 0, JexInteger(1) << 40);
		ASSERT_GE(value, 0);
		ASSERT_LE(value, JexInteger(1) << 40);
	}
}

TEST(JexInteger, HexDigits)
{
	// All 256 byte values are tried. Anything that isn't a hex digit gives 0, so a caller can't
	// tell it from the digit 0.
	for (int c = 0; c < 256; ++c) {
		JexInteger expected = c >= '0' && c <= '9'   ? c - '0'
		                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
		                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
		                                             : 0;
		EXPECT_EQ(JexInteger_makeFromHexByte(c), expected) << c;
	}
}

} // namespace
