/*
 * Checks the 2D transform's JSON text and summary, its reading of partial or odd JSON, and its
 * mapping of points. Expected transforms are built with JexTransform2d_make, so reading is
 * compared with making.
 */
#include "JexTransform2d.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(JexTransform2d, JsonFormsAndSummaries)
{
	// An x of 1e-6 still counts as identity, while 1e-4 does not. Translation and scale are floats
	// widened to double when written, hence 9.9999997473787516e-05; rotation is a double and keeps
	// all its digits.
	const struct {
		JexTransform2d transform;
		const char *string, *summary;
	} cases[] = {
	    {JexTransform2d_makeIdentity(), "\"identity\"", "identity transform (no change)"},
	    {JexTransform2d_make({1e-6f, 0}, 0, {1, 1}), "\"identity\"", "identity transform (no change)"},
	    {JexTransform2d_make({1e-4f, 0}, 0, {1, 1}),
	     "{\"translation\":[9.9999997473787516e-05,0.0],\"rotation\":0.0,\"scale\":[1.0,1.0]}",
	     "<div>translation (0.0001, 0)</div><div>rotation 0°</div><div>scale (1, 1)</div>"},
	    {JexTransform2d_make({0, 0}, std::numbers::pi / 2, {1, 1e-9f}),
	     "{\"translation\":[0.0,0.0],\"rotation\":1.5707963267948966,\"scale\":[1.0,9.9999997171806854e-10]}",
	     "<div>translation (0, 0)</div><div>rotation 90°</div><div>scale (1, 1e-09)</div>"},
	    {JexTransform2d_make({INFINITY, 0}, NAN, {1, 1}),
	     "{\"translation\":[\"inf\",0.0],\"rotation\":\"nan\",\"scale\":[1.0,1.0]}",
	     "<div>translation (inf, 0)</div><div>rotation nan°</div><div>scale (1, 1)</div>"},
	};
	for (const auto &c : cases) {
		std::string string = takeText(JexTransform2d_getString(c.transform));
		EXPECT_EQ(string, c.string);
		EXPECT_EQ(takeText(JexTransform2d_getSummary(c.transform)), c.summary);
		JexTransform2d back = JexTransform2d_makeFromString(string.c_str());
		// Compares texts, not fields, because a NaN rotation never equals itself.
		EXPECT_EQ(takeText(JexTransform2d_getString(back)), string) << "round trip";
	}
}

TEST(JexTransform2d, ReadsEachKeyByItself)
{
	// An absent key keeps its identity value, but a short array is filled with 0: a scale of [2]
	// gives (2, 0), not (2, 1). Extra elements are dropped, and a numeric string such as "0.5" is
	// read as a number.
	const struct {
		const char *json;
		JexTransform2d transform;
	} cases[] = {
	    {"{\"rotation\": 1.5707963267948966}", JexTransform2d_make({0, 0}, std::numbers::pi / 2, {1, 1})},
	    {"{\"scale\": [2]}", JexTransform2d_make({0, 0}, 0, {2, 0})},
	    {"{\"translation\": [1, 2, 3], \"rotation\": \"0.5\"}", JexTransform2d_make({1, 2}, .5, {1, 1})},
	    // A key whose value is no array counts as absent.
	    {"{\"scale\": 2, \"translation\": {\"x\": 1}}", JexTransform2d_makeIdentity()},
	    {"\"identity\"", JexTransform2d_makeIdentity()},
	    {"[1, 2]", JexTransform2d_makeIdentity()},
	};
	for (const auto &c : cases) {
		JexTransform2d t = JexTransform2d_makeFromString(c.json);
		EXPECT_EQ(t.translation.x, c.transform.translation.x) << c.json;
		EXPECT_EQ(t.translation.y, c.transform.translation.y) << c.json;
		EXPECT_EQ(t.rotation, c.transform.rotation) << c.json;
		EXPECT_EQ(t.scale.x, c.transform.scale.x) << c.json;
		EXPECT_EQ(t.scale.y, c.transform.scale.y) << c.json;
	}
}

TEST(JexTransform2d, TransformsPointsThroughThe3dTransform)
{
	// Rotation comes before translation: (1, 0) turns to (0, 1), then moves by (1, 1) to (1, 2).
	JexTransform2d t = JexTransform2d_make({1, 1}, std::numbers::pi / 2, {1, 1});
	JexPoint2d p = JexTransform2d_transform_JexPoint2d(t, {1, 0});
	EXPECT_NEAR(p.x, 1, 1e-6f);
	EXPECT_NEAR(p.y, 2, 1e-6f);
	// Scale comes first too: (1·2 + 1, 1·3 + 0) is (3, 3), and z passes through unchanged.
	JexPoint3d q = JexTransform2d_transform_JexPoint3d(JexTransform2d_make({1, 0}, 0, {2, 3}), {1, 1, 7});
	EXPECT_EQ(q.x, 3);
	EXPECT_EQ(q.y, 3);
	EXPECT_EQ(q.z, 7);
}

} // namespace
