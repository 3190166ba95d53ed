/*
 * Checks rectangles given as a centre and a size: their JSON and summary forms, intersection,
 * union, point test and order. Results mostly go through expectRectangle, which compares with the
 * type's own tolerant equality, so float rounding in a computed edge doesn't fail a case.
 */
#include "JexRectangle.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectRectangle(JexRectangle actual, JexRectangle expected, const char *context)
{
	EXPECT_TRUE(JexRectangle_areEqual(actual, expected))
	    << context << ": got centre " << actual.center.x << ", " << actual.center.y << " size " << actual.size.x << ", "
	    << actual.size.y;
}

TEST(JexRectangle, JsonTextSummaryAndReading)
{
	// The arguments are centre x, centre y, width and height.
	JexRectangle r = JexRectangle_make(1, 2, 3, 4);
	std::string string = takeText(JexRectangle_getString(r));
	EXPECT_EQ(string, "{\"center\":{\"x\":1.0,\"y\":2.0},\"size\":{\"x\":3.0,\"y\":4.0}}");
	expectRectangle(JexRectangle_makeFromString(string.c_str()), r, "round trip");
	EXPECT_EQ(takeText(JexRectangle_getSummary(JexRectangle_make(-1.5f, 0, 2, .25f))), "2×0.25 @ -1.5,0");

	// A point may be an object, a list or a string of two numbers, and a missing coordinate reads
	// as 0. The rectangle itself must be an object, so a list of four numbers gives the zero
	// rectangle.
	const struct {
		const char *json;
		JexRectangle rectangle;
	} reads[] = {
	    {"{\"center\": [1, 2], \"size\": \"3, 4\"}", JexRectangle_make(1, 2, 3, 4)},
	    {"{\"size\": {\"X\": 5}}", JexRectangle_make(0, 0, 5, 0)},
	    {"[1, 2, 3, 4]", JexRectangle_make(0, 0, 0, 0)},
	    {"null", JexRectangle_make(0, 0, 0, 0)},
	};
	for (const auto &c : reads)
		expectRectangle(JexRectangle_makeFromString(c.json), c.rectangle, c.json);
}

TEST(JexRectangle, IntersectionNeedsAnOverlapBeyondTheSlack)
{
	// Edges lie half a size from the centre. In the 0.001 case the first rectangle ends at 0.5 and
	// the second starts at 0.999 - 0.5 = 0.499, which leaves a strip 0.001 wide centred on 0.4995.
	// Without an overlap the result is all zeros.
	const struct {
		const char *name;
		JexRectangle a, b, intersection;
	} cases[] = {
	    {"sharing an edge", JexRectangle_make(0, 0, 1, 1), JexRectangle_make(1, 0, 1, 1),
	     JexRectangle_make(0, 0, 0, 0)},
	    {"overlapping by 0.001", JexRectangle_make(0, 0, 1, 1), JexRectangle_make(.999f, 0, 1, 1),
	     JexRectangle_make(.4995f, 0, .001f, 1)},
	    {"itself", JexRectangle_make(3, -2, 1.5f, 7), JexRectangle_make(3, -2, 1.5f, 7),
	     JexRectangle_make(3, -2, 1.5f, 7)},
	    {"apart vertically", JexRectangle_make(0, 0, 1, 1), JexRectangle_make(0, 5, 1, 1),
	     JexRectangle_make(0, 0, 0, 0)},
	    {"a negative width", JexRectangle_make(0, 0, -2, 1), JexRectangle_make(0, 0, 1, 1),
	     JexRectangle_make(0, 0, 0, 0)},
	    {"one inside the other", JexRectangle_make(0, 0, 4, 4), JexRectangle_make(1, 1, 1, 1),
	     JexRectangle_make(1, 1, 1, 1)},
	};
	for (const auto &c : cases) {
		expectRectangle(JexRectangle_intersection(c.a, c.b), c.intersection, c.name);
		expectRectangle(JexRectangle_intersection(c.b, c.a), c.intersection, c.name);
	}
}

TEST(JexRectangle, UnionCountsEveryCentre)
{
	// A rectangle of zero size still counts as a point: 1..3 joined with 0 spans 0..3, so the
	// centre is 1.5 and the size 3.
	expectRectangle(JexRectangle_union(JexRectangle_make(2, 2, 2, 2), JexRectangle_make(0, 0, 0, 0)),
	                JexRectangle_make(1.5f, 1.5f, 3, 3), "with the default rectangle");
	expectRectangle(JexRectangle_union(JexRectangle_make(-1, 0, 2, 2), JexRectangle_make(1, 0, 2, 4)),
	                JexRectangle_make(0, 0, 4, 4), "side by side");
}

TEST(JexRectangle, EdgesAndCornersAreInside)
{
	// Spans -1..1 by -0.5..0.5. The nextafter cases are the closest floats beyond an edge, so the
	// point test allows no slack, and NaN is inside nothing.
	JexRectangle r = JexRectangle_make(0, 0, 2, 1);
	const struct {
		JexPoint2d point;
		bool inside;
	} cases[] = {
	    {{0, 0}, true},
	    {{1, 0}, true},
	    {{-1, .5f}, true},
	    {{1, -.5f}, true},
	    {{std::nextafter(1.f, 2.f), 0}, false},
	    {{0, std::nextafter(-.5f, -1.f)}, false},
	    {{NAN, 0}, false},
	};
	for (const auto &c : cases)
		EXPECT_EQ(JexRectangle_isPointInside(r, c.point), c.inside) << c.point.x << ", " << c.point.y;
	EXPECT_FALSE(JexRectangle_isPointInside(JexRectangle_make(0, 0, NAN, 1), {0, 0}));
}

TEST(JexRectangle, OrderByCentreThenSize)
{
	// The centre decides before the size does, so the larger rectangle still comes first.
	EXPECT_TRUE(JexRectangle_isLessThan(JexRectangle_make(0, 0, 9, 9), JexRectangle_make(1, 0, 1, 1)));
	EXPECT_FALSE(JexRectangle_isLessThan(JexRectangle_make(1, 0, 1, 1), JexRectangle_make(0, 0, 9, 9)));
	EXPECT_TRUE(JexRectangle_isLessThan(JexRectangle_make(0, 0, 1, 1), JexRectangle_make(0, 0, 1, 2)));
	EXPECT_FALSE(JexRectangle_isLessThan(JexRectangle_make(0, 0, 1, 1), JexRectangle_make(0, 0, 1, 1)));
	// A difference of about 2e-5 in one size is already too much for equality.
	EXPECT_FALSE(JexRectangle_areEqual(JexRectangle_make(0, 0, 1, 1), JexRectangle_make(0, 0, 1, 1.00002f)));
}

} // namespace
