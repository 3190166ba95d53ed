/*
 * Checks the time units' JSON texts, summaries and lengths in seconds, the fallback for unknown
 * input, and the ordering. The returned texts are allocated, so they go through takeText, which
 * copies and frees them. A list of the allowed values is retained before it is read or sorted and
 * released at the end of its test.
 */
#include "JexTimeUnit.h"

#include "JexList_JexTimeUnit.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(JexTimeUnit, FormsOfEveryUnit)
{
	const struct {
		JexTimeUnit unit;
		const char *json, *summary;
		// Needs 64 bits: a millennium is 31536000000 seconds, past the 32-bit range.
		int64_t seconds;
	} units[] = {
	    {JexTimeUnit_Millennium, "millennium", "Millennium", 31536000000},
	    {JexTimeUnit_Century, "century", "Century", 3153600000},
	    {JexTimeUnit_Decade, "decade", "Decade", 315360000},
	    {JexTimeUnit_Year, "year", "Year", 31536000},
	    {JexTimeUnit_Quarter, "quarter", "Quarter", 10454400},
	    {JexTimeUnit_Month, "month", "Month", 2592000},
	    {JexTimeUnit_WeekSunday, "week-sunday", "Week (Sunday\u2013Saturday)", 604800},
	    {JexTimeUnit_WeekMonday, "week-monday", "Week (Monday\u2013Sunday)", 604800},
	    {JexTimeUnit_Day, "day", "Day", 86400},
	    {JexTimeUnit_Hour, "hour", "Hour", 3600},
	    {JexTimeUnit_HalfHour, "half-hour", "Half Hour", 1800},
	    {JexTimeUnit_QuarterHour, "quarter-hour", "Quarter Hour", 900},
	    {JexTimeUnit_Minute, "minute", "Minute", 60},
	    {JexTimeUnit_Second, "second", "Second", 1},
	};
	JexList_JexTimeUnit allowed = JexTimeUnit_getAllowedValues();
	JexList_JexTimeUnit_retain(allowed);
	ASSERT_EQ(JexListGetCount_JexTimeUnit(allowed), 14u);
	for (const auto &u : units) {
		std::string string = takeText(JexTimeUnit_getString(u.unit));
		EXPECT_EQ(string, std::string("\"") + u.json + "\"");
		EXPECT_EQ(JexTimeUnit_makeFromString(string.c_str()), u.unit);
		EXPECT_EQ(takeText(JexTimeUnit_getSummary(u.unit)), u.summary);
		EXPECT_EQ(JexTimeUnit_getSeconds(u.unit), u.seconds);
		// List positions start at 1 and unit values at 0, so the unit of value 0 is read at
		// position 1.
		EXPECT_EQ(JexListGetValue_JexTimeUnit(allowed, u.unit + 1), u.unit);
	}
	JexList_JexTimeUnit_release(allowed);
}

TEST(JexTimeUnit, UnknownNamesAndValuesAreMillennium)
{
	// Matching is case-sensitive and takes only a JSON string: a valid name inside an array falls
	// back too.
	for (const char *text : {"\"Year\"", "\"\"", "3", "null", "[\"year\"]"})
		EXPECT_EQ(JexTimeUnit_makeFromString(text), JexTimeUnit_Millennium) << text;
	EXPECT_EQ(JexTimeUnit_makeFromJson(nullptr), JexTimeUnit_Millennium);

	JexTimeUnit beyond = static_cast<JexTimeUnit>(14);
	EXPECT_EQ(takeText(JexTimeUnit_getString(beyond)), "\"millennium\"");
	EXPECT_EQ(takeText(JexTimeUnit_getSummary(beyond)), "Millennium");
	// The fallback for seconds differs from the one for texts: 1, not the millennium's
	// 31536000000.
	EXPECT_EQ(JexTimeUnit_getSeconds(beyond), 1);
	EXPECT_EQ(JexTimeUnit_getSeconds(static_cast<JexTimeUnit>(-1)), 1);
}

TEST(JexTimeUnit, OrdersFromShortestToLongest)
{
	EXPECT_TRUE(JexTimeUnit_isLessThan(JexTimeUnit_Second, JexTimeUnit_Minute));
	// Both weeks last 604800 seconds, so length alone cannot order them; this fixes which comes
	// first when sorting.
	EXPECT_TRUE(JexTimeUnit_isLessThan(JexTimeUnit_WeekMonday, JexTimeUnit_WeekSunday));
	EXPECT_FALSE(JexTimeUnit_isLessThan(JexTimeUnit_Millennium, JexTimeUnit_Century));
	EXPECT_FALSE(JexTimeUnit_isLessThan(JexTimeUnit_Day, JexTimeUnit_Day));
	EXPECT_TRUE(JexTimeUnit_areEqual(JexTimeUnit_Day, JexTimeUnit_Day));

	JexList_JexTimeUnit list = JexTimeUnit_getAllowedValues();
	JexList_JexTimeUnit_retain(list);
	JexListSort_JexTimeUnit(list);
	EXPECT_EQ(JexListGetValue_JexTimeUnit(list, 1), JexTimeUnit_Second);
	EXPECT_EQ(JexListGetValue_JexTimeUnit(list, 14), JexTimeUnit_Millennium);
	JexList_JexTimeUnit_release(list);
}

} // namespace
