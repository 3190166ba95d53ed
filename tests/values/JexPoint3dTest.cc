/*
 * Checks a point of three floats through its memory layout, JSON forms, text, comparison and
 * vector operations. It takes up the space of four floats, and code that walks list data as raw
 * floats depends on that stride. Reading members and comparing infinities follow other rules than
 * for the two-float point, so expectations can't be copied from one test to the other.
 */
#include "JexPoint3d.h"

#include "JexList_JexPoint3d.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(JexPoint3d, KeepsTheLayoutOfFourFloats)
{
	static_assert(sizeof(JexPoint3d) == 16 && alignof(JexPoint3d) == 16);
	JexPoint3d points[2] = {{1, 2, 3}, {4, 5, 6}};
	EXPECT_EQ(reinterpret_cast<const char *>(&points[1]) - reinterpret_cast<const char *>(&points[0]), 16);

	JexList_JexPoint3d list = JexListCreate_JexPoint3d();
	JexList_JexPoint3d_retain(list);
	JexListAppendValue_JexPoint3d(list, points[0]);
	JexListAppendValue_JexPoint3d(list, points[1]);
	const float *data = reinterpret_cast<const float *>(JexListGetData_JexPoint3d(list));
	// Each pair is a float index and its value. Index 3 is the padding after the first point,
	// whose content is not defined, so it is skipped and the second point starts at 4.
	const float expected[][2] = {{0, 1}, {1, 2}, {2, 3}, {4, 4}, {5, 5}, {6, 6}};
	for (const auto &e : expected)
		EXPECT_EQ(data[int(e[0])], e[1]) << "float " << e[0];
	// The data pointer belongs to the list, so the list is released only after the last read.
	JexList_JexPoint3d_release(list);
}

TEST(JexPoint3d, ReadsMembersWithJsonCsDoubleGetter)
{
	// Here true gives 1 and "2.5kg" gives 0, whereas the two-float point reads them as 0 and 2.5.
	// In "1, 2 3" the second comma is missing, so z stays 0.
	const struct {
		const char *json;
		float x, y, z;
	} cases[] = {
	    {"[1, 2]", 1, 2, 0},
	    {"\"1, 2, 3\"", 1, 2, 3},
	    {"\"1, 2 3\"", 1, 2, 0},
	    {"{\"Z\": 3, \"x\": 1}", 1, 0, 3},
	    // json-c's getter: a boolean is 1, a whole numeric text its number, other text 0.
	    {"{\"x\": true, \"y\": \"2.5\", \"z\": \"2.5kg\"}", 1, 2.5f, 0},
	    {"{\"x\": NaN}", NAN, 0, 0},
	    {"{\"x\": \"nan\", \"y\": \"-inf\"}", NAN, -INFINITY, 0},
	};
	for (const auto &c : cases) {
		JexPoint3d p = JexPoint3d_makeFromString(c.json);
		EXPECT_TRUE(std::isnan(c.x) ? std::isnan(p.x) : p.x == c.x) << c.json;
		EXPECT_EQ(p.y, c.y) << c.json;
		EXPECT_EQ(p.z, c.z) << c.json;
	}
}

TEST(JexPoint3d, TextFormAndSummary)
{
	EXPECT_EQ(takeText(JexPoint3d_getString({1, -2.5f, 0})), "{\"x\":1.0,\"y\":-2.5,\"z\":0.0}");
	// Summaries keep six significant digits, so a million turns into 1e+06.
	EXPECT_EQ(takeText(JexPoint3d_getSummary({1, -2.5f, 1e6f})), "1, -2.5, 1e+06");
	std::string nan = takeText(JexPoint3d_getString({NAN, 0, -INFINITY}));
	EXPECT_EQ(nan, "{\"x\":\"nan\",\"y\":0.0,\"z\":\"-inf\"}");
	JexPoint3d back = JexPoint3d_makeFromString(nan.c_str());
	EXPECT_TRUE(std::isnan(back.x));
	EXPECT_EQ(back.z, -INFINITY);
}

TEST(JexPoint3d, EqualityIsTheRealTypesOnEachCoordinate)
{
	// The tolerance is about 1e-5 on each coordinate, and here only z differs.
	EXPECT_TRUE(JexPoint3d_areEqual({1, 2, 0}, {1, 2, 0.00001f}));
	EXPECT_FALSE(JexPoint3d_areEqual({1, 2, 0}, {1, 2, 0.00002f}));
	// Unlike the 2D point's float difference, the same infinity is equal.
	EXPECT_TRUE(JexPoint3d_areEqual({INFINITY, 0, 0}, {INFINITY, 0, 0}));
	EXPECT_FALSE(JexPoint3d_areEqual({NAN, 0, 0}, {NAN, 0, 0}));
	EXPECT_TRUE(JexPoint3d_isLessThan({1, 2, 3}, {1, 2, 4}));
	EXPECT_FALSE(JexPoint3d_isLessThan({1, 2, 4}, {1, 2, 3}));
}

TEST(JexPoint3d, InlineVectorOperations)
{
	JexPoint3d n = JexPoint3d_normalize({3, 0, 4});
	// The length of 3, 0, 4 is 5, so the parts are 3 / 5 and 4 / 5.
	EXPECT_FLOAT_EQ(n.x, .6f);
	EXPECT_FLOAT_EQ(n.z, .8f);
	// A zero vector has no direction, and dividing by its length gives NaN. Callers that may pass
	// one have to check first.
	EXPECT_TRUE(std::isnan(JexPoint3d_normalize({0, 0, 0}).x));
	JexPoint3d c = JexPoint3d_crossProduct({1, 0, 0}, {0, 1, 0});
	EXPECT_EQ(c.x, 0);
	EXPECT_EQ(c.y, 0);
	// x cross y gives +z, so swapping the arguments would flip the sign.
	EXPECT_EQ(c.z, 1);
	// The differences are 3, 4 and 0, which makes the distance 5.
	EXPECT_FLOAT_EQ(JexPoint3d_distance({1, 2, 3}, {4, 6, 3}), 5);
}

} // namespace
