/*
 * Checks a point of four floats through JSON, summary, equality and order.
 */
#include "JexPoint4d.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(JexPoint4d, ReadsWritesAndCompares)
{
	// Missing coordinates are 0 and capital names are accepted. The last row passes only because
	// equal infinities compare equal.
	const struct {
		const char *json;
		JexPoint4d point;
	} reads[] = {
	    {"[1]", {1, 0, 0, 0}},
	    {"\"1, 2, 3, 4\"", {1, 2, 3, 4}},
	    {"{\"W\": 4, \"z\": 3}", {0, 0, 3, 4}},
	    {"{\"w\": \"inf\"}", {0, 0, 0, INFINITY}},
	};
	for (const auto &r : reads)
		EXPECT_TRUE(JexPoint4d_areEqual(JexPoint4d_makeFromString(r.json), r.point)) << r.json;

	EXPECT_EQ(takeText(JexPoint4d_getString({1, 2, 3, -INFINITY})), "{\"x\":1.0,\"y\":2.0,\"z\":3.0,\"w\":\"-inf\"}");
	EXPECT_EQ(takeText(JexPoint4d_getSummary({1, 2, 3, .5f})), "1, 2, 3, 0.5");
	EXPECT_FALSE(JexPoint4d_areEqual({0, 0, 0, NAN}, {0, 0, 0, NAN}));
	EXPECT_TRUE(JexPoint4d_isLessThan({1, 2, 3, 4}, {1, 2, 3, 5}));
	// The NaN in z ties, so w decides with 4 < 5, although equality rejects NaN.
	EXPECT_TRUE(JexPoint4d_isLessThan({1, 2, NAN, 4}, {1, 2, NAN, 5}));
}

} // namespace
