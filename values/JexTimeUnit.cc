/*
 * Converts units of time to and from JSON and text and gives their lengths, working from one table
 * of names and one parallel array of seconds. JSON, summaries and the list of allowed values go
 * through the name table, while strings are read and written by way of the JSON functions. Both
 * tables follow the numeric order of the enumeration, so a new unit needs an entry at the same
 * place in each.
 */
#include "JexTimeUnit.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexTimeUnit.h"

extern "C" {
const char *JexTimeUnit__moduleDetails =
    "{ \"title\" : \"Time Unit\", \"description\" : \"A delineation of time.\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexTimeUnit\" ] }";
}

namespace {

// In value order; a value that names no unit is written and summarised as millennium.
const JexEnumeration<JexTimeUnit, 14> design = {
    {
        {JexTimeUnit_Millennium, "millennium", "Millennium"},
        {JexTimeUnit_Century, "century", "Century"},
        {JexTimeUnit_Decade, "decade", "Decade"},
        {JexTimeUnit_Year, "year", "Year"},
        {JexTimeUnit_Quarter, "quarter", "Quarter"},
        {JexTimeUnit_Month, "month", "Month"},
        {JexTimeUnit_WeekSunday, "week-sunday", "Week (Sunday\u2013Saturday)"},
        {JexTimeUnit_WeekMonday, "week-monday", "Week (Monday\u2013Sunday)"},
        {JexTimeUnit_Day, "day", "Day"},
        {JexTimeUnit_Hour, "hour", "Hour"},
        {JexTimeUnit_HalfHour, "half-hour", "Half Hour"},
        {JexTimeUnit_QuarterHour, "quarter-hour", "Quarter Hour"},
        {JexTimeUnit_Minute, "minute", "Minute"},
        {JexTimeUnit_Second, "second", "Second"},
    },
    JexTimeUnit_Millennium};

// Each unit's nominal length, indexed by the unit's value.
const int64_t unitSeconds[] = {31536000000, 3153600000, 315360000, 31536000, 10454400, 2592000, 604800,
                               604800,      86400,      3600,      1800,     900,      60,      1};

} // namespace

extern "C" {

JexTimeUnit JexTimeUnit_makeFromJson(json_object *js)
{
	return design.makeFromJson(js, JexTimeUnit_Millennium);
}

json_object *JexTimeUnit_getJson(const JexTimeUnit value)
{
	return design.getJson(value);
}

JexList_JexTimeUnit JexTimeUnit_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexTimeUnit, JexListAppendValue_JexTimeUnit);
}

char *JexTimeUnit_getSummary(const JexTimeUnit value)
{
	return design.getSummary(value);
}

// The lookup guards the array index: a value that isn't found takes the 1 and never reaches
// unitSeconds. A half hour has the value 10 and reads entry 10, 1800.
int64_t JexTimeUnit_getSeconds(const JexTimeUnit value)
{
	return design.find(value) ? unitSeconds[value] : 1;
}

bool JexTimeUnit_areEqual(const JexTimeUnit a, const JexTimeUnit b)
{
	return a == b;
}

// The comparison is turned round because the enumeration counts from the longest unit down: a
// second (13) is less than a minute (12) since 13 > 12.
bool JexTimeUnit_isLessThan(const JexTimeUnit a, const JexTimeUnit b)
{
	return a > b;
}

JexTimeUnit JexTimeUnit_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexTimeUnit_makeFromJson);
}

char *JexTimeUnit_getString(const JexTimeUnit value)
{
	return JexJsonText::takeString(JexTimeUnit_getJson(value));
}

// A unit is a plain enumeration value that owns no memory, so there is nothing to count or free.
void JexTimeUnit_retain(const JexTimeUnit) {}

void JexTimeUnit_release(const JexTimeUnit) {}

} // extern "C"
