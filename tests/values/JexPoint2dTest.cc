/*
 * Checks a point of two floats through its JSON forms, text, summary, comparison, random draws and
 * inline arithmetic. Infinities and NaN appear throughout, because they are written as texts in
 * JSON and behave differently in equality, which they always fail here, and in order, where NaN
 * ties.
 */
#include "JexPoint2d.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(JexPoint2d, ReadsEveryJsonForm)
{
	// Missing coordinates are 0 and extra ones are ignored. Member names may be small or capital,
	// but when both are present the small one wins, so x is 1 and not 2.
	const struct {
		const char *json;
		float x, y;
	} cases[] = {
	    {"[1]", 1, 0},
	    {"[1, 2, 3]", 1, 2},
	    {"[]", 0, 0},
	    {"\"3, 4\"", 3, 4},
	    {"\"3,4\"", 3, 4},
	    {"\"3,   \\t4\"", 3, 4},
	    // The comma must follow the number directly.
	    {"\"3 , 4\"", 3, 0},
	    {"\"abc\"", 0, 0},
	    {"{\"X\": 5, \"y\": 6}", 5, 6},
	    {"{\"x\": 1, \"X\": 2}", 1, 0},
	    // Members are reals: texts read by their leading number, booleans as text (0).
	    {"{\"x\": \"2.5kg\", \"y\": true}", 2.5f, 0},
	    {"7", 0, 0},
	    {"null", 0, 0},
	    {"not json", 0, 0},
	};
	for (const auto &c : cases) {
		JexPoint2d p = JexPoint2d_makeFromString(c.json);
		EXPECT_EQ(p.x, c.x) << c.json;
		EXPECT_EQ(p.y, c.y) << c.json;
	}
}

TEST(JexPoint2d, TextFormAndSummaryRoundTrip)
{
	const struct {
		// The JSON text carries enough digits to restore the float exactly, which is why 1e-20f
		// shows its long double value. The summary is shortened for reading.
		JexPoint2d point;
		const char *string;
		const char *summary;
	} cases[] = {
	    {{1.5f, -2}, "{\"x\":1.5,\"y\":-2.0}", "1.5, -2"},
	    {{0, 1e-20f}, "{\"x\":0.0,\"y\":9.9999996826552254e-21}", "0, 1e-20"},
	    {{NAN, INFINITY}, "{\"x\":\"nan\",\"y\":\"inf\"}", "nan, inf"},
	};
	for (const auto &c : cases) {
		std::string string = takeText(JexPoint2d_getString(c.point));
		EXPECT_EQ(string, c.string);
		EXPECT_EQ(takeText(JexPoint2d_getSummary(c.point)), c.summary);
		JexPoint2d back = JexPoint2d_makeFromString(string.c_str());
		EXPECT_TRUE(std::isnan(c.point.x) ? std::isnan(back.x) : back.x == c.point.x) << string;
		EXPECT_EQ(back.y, c.point.y) << string;
	}
}

TEST(JexPoint2d, EqualityIsStrictlyWithinTheToleranceInFloat)
{
	const float step = 0.00001f; // just below 1e-5
	EXPECT_TRUE(JexPoint2d_areEqual({0, 2}, {step, 2}));
	EXPECT_TRUE(JexPoint2d_areEqual({0, 0}, {0, -step}));
	// The gap of 2e-5 lies clearly outside the tolerance, so this doesn't hinge on float rounding
	// at the limit.
	EXPECT_FALSE(JexPoint2d_areEqual({0, 0}, {2 * step, 0}));
	EXPECT_FALSE(JexPoint2d_areEqual({NAN, 0}, {NAN, 0}));
	// Differences are taken in float: infinity minus infinity is NaN.
	EXPECT_FALSE(JexPoint2d_areEqual({INFINITY, 0}, {INFINITY, 0}));
}

TEST(JexPoint2d, OrdersLexicographicallyWithNaNTying)
{
	EXPECT_TRUE(JexPoint2d_isLessThan({1, 5}, {2, 0}));
	EXPECT_FALSE(JexPoint2d_isLessThan({2, 0}, {1, 5}));
	EXPECT_FALSE(JexPoint2d_isLessThan({1, 5}, {1, 5}));
	EXPECT_TRUE(JexPoint2d_isLessThan({NAN, 1}, {NAN, 2}));
	// NaN ties even with 0, so y decides and 1 < 2 holds. Such ties make the order unreliable for
	// sorting points that contain NaN.
	EXPECT_TRUE(JexPoint2d_isLessThan({NAN, 1}, {0, 2}));
}

TEST(JexPoint2d, RandomPointsRepeatFromASeedAndStayWithinReversedBounds)
{
	// The two states must be separate arrays with the same contents, since each call moves its own
	// state on.
	unsigned short first[3] = {1, 2, 3}, second[3] = {1, 2, 3};
	for (int i = 0; i < 100; ++i) {
		// The y bounds run from 10 down to -10, so each coordinate must sort out its own bounds.
		JexPoint2d a = JexPoint2d_randomWithState(first, {0, 10}, {1, -10});
		JexPoint2d b = JexPoint2d_randomWithState(second, {0, 10}, {1, -10});
		EXPECT_EQ(a.x, b.x);
		EXPECT_EQ(a.y, b.y);
		EXPECT_TRUE(a.x >= 0 && a.x <= 1 && a.y >= -10 && a.y <= 10);
		JexPoint2d c = JexPoint2d_random({-1, 5}, {1, 6});
		EXPECT_TRUE(c.x >= -1 && c.x <= 1 && c.y >= 5 && c.y <= 6);
	}
}

TEST(JexPoint2d, InlineArithmetic)
{
	JexPoint2d p = JexPoint2d_multiply(JexPoint2d_make(1.5f, -2), 2);
	EXPECT_EQ(p.x, 3);
	// The factor applies to both coordinates: 1.5 * 2 is 3 and -2 * 2 is -4.
	EXPECT_EQ(p.y, -4);
}

} // namespace
