#pragma once
// The delineations of time, from a millennium down to a second, that times are compared and
// rounded by. They order from the shortest unit to the longest.

#include <json-c/json.h>

#include <stdint.h>

typedef enum {
	JexTimeUnit_Millennium,
	JexTimeUnit_Century,
	JexTimeUnit_Decade,
	JexTimeUnit_Year,
	JexTimeUnit_Quarter,
	JexTimeUnit_Month,
	JexTimeUnit_WeekSunday, // Sunday to Saturday
	JexTimeUnit_WeekMonday, // Monday to Sunday
	JexTimeUnit_Day,
	JexTimeUnit_Hour,
	JexTimeUnit_HalfHour,
	JexTimeUnit_QuarterHour,
	JexTimeUnit_Minute,
	JexTimeUnit_Second,
} JexTimeUnit;

typedef const struct JexList_JexTimeUnit_struct *JexList_JexTimeUnit;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexTimeUnit__moduleDetails;

JexTimeUnit JexTimeUnit_makeFromJson(struct json_object *js);
struct json_object *JexTimeUnit_getJson(const JexTimeUnit value);
JexList_JexTimeUnit JexTimeUnit_getAllowedValues(void);
char *JexTimeUnit_getSummary(const JexTimeUnit value);
// The unit's nominal length in seconds (a year of 365 days, a month of 30, a quarter of 121);
// 1 for a value that names no unit.
int64_t JexTimeUnit_getSeconds(const JexTimeUnit value);
bool JexTimeUnit_areEqual(const JexTimeUnit a, const JexTimeUnit b);
// True when a is the shorter unit.
bool JexTimeUnit_isLessThan(const JexTimeUnit a, const JexTimeUnit b);
JexTimeUnit JexTimeUnit_makeFromString(const char *string);
char *JexTimeUnit_getString(const JexTimeUnit value);
void JexTimeUnit_retain(const JexTimeUnit value);
void JexTimeUnit_release(const JexTimeUnit value);

#ifdef __cplusplus
}
#endif
