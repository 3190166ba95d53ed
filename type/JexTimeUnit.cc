/*
 * Describes time units through one table indexed by the unit's value, from the longest to the
 * shortest. Names, summaries, lengths and the allowed values all come from it, and text passes
 * through the JSON functions.
 */
#include "JexTimeUnit.h"

#include "JexJsonText.h"
#include "JexList_JexTimeUnit.h"

#include <cstring>

extern "C" {
const char *JexTimeUnit__moduleDetails =
	"{ \"title\" : \"Time Unit\", \"description\" : \"A delineation of time.\", \"keywords\" : [ ], "
	"\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexTimeUnit\" ] }";
}

namespace {

struct UnitFacts {
	const char *json;
	const char *summary;
	// Needs 64 bits, as a millennium's 31536000000 exceeds the 32-bit range. Lengths are nominal:
	// a year is 365 days and a month 30, so twelve months fall short of a year.
	int64_t seconds;
};

// Indexed by the unit's value.
const UnitFacts units[] = {
	{"millennium", "Millennium", 31536000000},
	{"century", "Century", 3153600000},
	{"decade", "Decade", 315360000},
	{"year", "Year", 31536000},
	{"quarter", "Quarter", 10454400},
	{"month", "Month", 2592000},
	{"week-sunday", "Week (Sunday\u2013Saturday)", 604800},
	{"week-monday", "Week (Monday\u2013Sunday)", 604800},
	{"day", "Day", 86400},
	{"hour", "Hour", 3600},
	{"half-hour", "Half Hour", 1800},
	{"quarter-hour", "Quarter Hour", 900},
	{"minute", "Minute", 60},
	{"second", "Second", 1},
};
constexpr int unitCount = sizeof units / sizeof units[0];

// Guards each lookup by value, so no index leaves the table.
bool isUnit(JexTimeUnit value)
{
	return value >= 0 && value < unitCount;
}

// A value that names no unit is written and summarised as millennium.
const UnitFacts &factsOf(JexTimeUnit value)
{
	return units[isUnit(value) ? value : JexTimeUnit_Millennium];
}

} // namespace

extern "C" {

JexTimeUnit JexTimeUnit_makeFromJson(json_object *js)
{
	if (json_object_is_type(js, json_type_string)) {
		const char *name = json_object_get_string(js);
		// The position found is the unit itself, so reordering rows changes what each name means.
		for (int i = 0; i < unitCount; ++i)
			if (strcmp(name, units[i].json) == 0)
				return static_cast<JexTimeUnit>(i);
	}
	return JexTimeUnit_Millennium;
}

json_object *JexTimeUnit_getJson(const JexTimeUnit value)
{
	return json_object_new_string(factsOf(value).json);
}

JexList_JexTimeUnit JexTimeUnit_getAllowedValues(void)
{
	JexList_JexTimeUnit list = JexListCreate_JexTimeUnit();
	for (int i = 0; i < unitCount; ++i)
		JexListAppendValue_JexTimeUnit(list, static_cast<JexTimeUnit>(i));
	return list;
}

char *JexTimeUnit_getSummary(const JexTimeUnit value)
{
	return strdup(factsOf(value).summary);
}

int64_t JexTimeUnit_getSeconds(const JexTimeUnit value)
{
	// An unknown value counts as one second here, although it is written as millennium.
	return isUnit(value) ? units[value].seconds : 1;
}

bool JexTimeUnit_areEqual(const JexTimeUnit a, const JexTimeUnit b)
{
	return a == b;
}

bool JexTimeUnit_isLessThan(const JexTimeUnit a, const JexTimeUnit b)
{
	// Reversed because larger values are shorter units: second (13) is less than minute (12). The
	// two weeks are equally long, yet the Monday one is less.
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

void JexTimeUnit_retain(const JexTimeUnit) {}

void JexTimeUnit_release(const JexTimeUnit) {}

} // extern "C"
