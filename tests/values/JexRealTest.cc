/*
 * Drives the JexReal functions with tables of values and checks JSON text, summaries, tolerant
 * equality, statistics, wrapping and random draws. NaN and the infinities recur because ordinary
 * comparison and arithmetic treat them specially.
 */
#include "JexReal.h"

#include "JexList_JexReal.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

const double inf = INFINITY;

TEST(JexReal, JsonRoundTrips)
{
	// JSON has no number for NaN or infinity, so these travel as quoted strings.
	struct Case {
		JexReal value;
		const char *string;
	} cases[] = {
	    {1.5, "1.5"}, {-2.0, "-2.0"}, {0, "0.0"}, {NAN, "\"nan\""}, {inf, "\"inf\""}, {-inf, "\"-inf\""},
	};
	for (const Case &c : cases) {
		std::string text = takeText(JexReal_getString(c.value));
		EXPECT_EQ(text, c.string);
		JexReal back = JexReal_makeFromString(text.c_str());
		// NaN differs from itself, so EXPECT_EQ would fail even after a correct round trip.
		if (std::isnan(c.value))
			EXPECT_TRUE(std::isnan(back));
		else
			EXPECT_EQ(back, c.value);
	}
	// A quoted number is read up to the first character that doesn't fit: "2.5kg" gives 2.5.
	struct Reading {
		const char *json;
		JexReal value;
	} readings[] = {{"3", 3.0},  {"\"2.5\"", 2.5}, {"\"2.5kg\"", 2.5}, {"\"abc\"", 0},
	                {"true", 0}, {"null", 0},      {"not json", 0},    {"[1]", 0}};
	for (const Reading &r : readings)
		EXPECT_EQ(JexReal_makeFromString(r.json), r.value) << r.json;
	EXPECT_EQ(JexReal_makeFromJson(nullptr), 0);
}

TEST(JexReal, Summaries)
{
	struct Case {
		JexReal value;
		const char *summary;
	} cases[] = {{1.0 / 3, "0.33333333333"}, {1e20, "1e+20"}, {2, "2"}, {NAN, "nan"}, {-inf, "-inf"}};
	for (const Case &c : cases)
		EXPECT_EQ(takeText(JexReal_getSummary(c.value)), c.summary);
}

TEST(JexReal, EqualityWithinTolerance)
{
	// The tolerance takes in 1e-5 but not 2e-5. Equal infinities can't be judged by their
	// difference, since inf - inf is NaN.
	struct Case {
		JexReal a, b;
		bool equal;
	} cases[] = {
	    {0, 1e-5, true},       {0, 2e-5, false},  {inf, inf, true}, {-inf, -inf, true},  {inf, -inf, false},
	    {inf, DBL_MAX, false}, {NAN, NAN, false}, {NAN, 0, false},  {1, 1.000001, true},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(JexReal_areEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
		EXPECT_EQ(JexReal_areEqual(c.b, c.a), c.equal);
	}
	EXPECT_TRUE(JexReal_isLessThan(1, 2));
	EXPECT_FALSE(JexReal_isLessThan(NAN, 2));
	EXPECT_FALSE(JexReal_isLessThan(2, NAN));
}

TEST(JexReal, MinimumMaximumAndAverage)
{
	// Positions count from 1 and NaN is passed over. The first of equal values wins: -1 stands at
	// 3 and 5, and 3 is reported.
	JexReal values[] = {NAN, 3, -1, 4, -1};
	int64_t position;
	EXPECT_EQ(JexReal_min(values, 5, &position), -1);
	EXPECT_EQ(position, 3);
	EXPECT_EQ(JexReal_max(values, 5, &position), 4);
	EXPECT_EQ(position, 4);
	EXPECT_EQ(JexReal_min(values, 0, &position), 0);
	EXPECT_EQ(position, 0);
	// With only the NaN in range the result is -inf at position 0, whereas a count of 0 gives the
	// value 0.
	EXPECT_EQ(JexReal_max(values, 1, &position), -inf);
	EXPECT_EQ(position, 0);

	JexList_JexReal list = JexListCreate_JexReal();
	JexList_JexReal_retain(list);
	EXPECT_EQ(JexReal_average(list), 0);
	EXPECT_EQ(JexReal_average(nullptr), 0);
	for (JexReal value : {1.0, 2.0, 6.0})
		JexListAppendValue_JexReal(list, value);
	EXPECT_EQ(JexReal_average(list), 3);
	JexList_JexReal_release(list);
}

TEST(JexReal, Wrap)
{
	JexReal zero = JexReal_wrap(-0.0, 0, 1);
	EXPECT_EQ(zero, 0);
	// -0.0 == 0 holds, so only the sign bit shows that the negative zero is gone.
	EXPECT_FALSE(std::signbit(zero));
	EXPECT_EQ(JexReal_wrap(2.5, 0, 1), 0.5);
	EXPECT_EQ(JexReal_wrap(-0.25, 0, 1), 0.75);
	EXPECT_EQ(JexReal_wrap(0.5, 0, 1), 0.5);
	EXPECT_TRUE(std::isnan(JexReal_wrap(0.5, 1, 1)));
}

TEST(JexReal, Random)
{
	for (int i = 0; i < 500; ++i) {
		JexReal value = JexReal_random(-2, 3);
		ASSERT_GE(value, -2);
		ASSERT_LE(value, 3);
	}
	// States that start equal must give equal draws at each step.
	unsigned short a[3] = {1, 2, 3}, b[3] = {1, 2, 3};
	for (int i = 0; i < 100; ++i) {
		JexReal value = JexReal_randomWithState(a, 10, 20);
		EXPECT_EQ(value, JexReal_randomWithState(b, 10, 20));
		ASSERT_GE(value, 10);
		ASSERT_LE(value, 20);
	}
}

} // namespace
