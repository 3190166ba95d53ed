#pragma once
// A date and time: seconds since 2001-01-01 00:00:00 UTC, fractions included; NaN marks an
// invalid time. Calendar components are those of the process's local time zone. Times are also
// read from and written as text: RFC 822, ISO 8601 and the forms of the user's locale.

#include "JexInteger.h"
#include "JexReal.h"
#include "JexText.h"
#include "JexTimeUnit.h"

#include <json-c/json.h>

#include <stdint.h>

typedef double JexTime;
typedef const struct JexList_JexTime_struct *JexList_JexTime;

// How JexTime_round rounds.
enum {
	JexTimeRounding_Nearest = 0,
	JexTimeRounding_Down = 1,
	JexTimeRounding_Up = 2,
};

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexTime__moduleDetails;

JexTime JexTime_makeFromJson(struct json_object *js);
struct json_object *JexTime_getJson(const JexTime value);
// "YYYY-MM-DD hh:mm:ss.ss" in local time, or "Unknown"; a plain allocated string the caller frees.
char *JexTime_getSummary(const JexTime value);
// Local calendar components; any output may be NULL. dayOfWeek is 0 for Sunday; week is the
// ISO 8601 week number; second carries the time's fraction. False, writing nothing, for a time
// that isn't on the calendar (NaN, infinite, or beyond its range).
bool JexTime_getComponents(const JexTime time, JexInteger *year, JexInteger *dayOfYear, JexInteger *month,
                           JexInteger *dayOfMonth, JexInteger *week, int32_t *dayOfWeek, JexInteger *hour,
                           JexInteger *minute, JexReal *second);
bool JexTime_areEqual(const JexTime a, const JexTime b);
bool JexTime_isLessThan(const JexTime a, const JexTime b);
// Whether every time lies within tolerance × the unit's seconds of the earliest; false when one
// is NaN.
bool JexTime_areEqualWithinTolerance(const JexList_JexTime times, const JexReal tolerance,
                                     const JexTimeUnit toleranceUnit);
// Seconds since the last UTC midnight, from 0 up to 86400.
JexTime JexTime_removeDate(const JexTime time);
// As JexTime_areEqualWithinTolerance, on times of day, so times on either side of UTC midnight
// can be close.
bool JexTime_areTimesOfDayEqualWithinTolerance(const JexList_JexTime times, const JexReal tolerance,
                                               const JexTimeUnit toleranceUnit);
// Times of day counted from startOfDay, wrapping at UTC midnight.
bool JexTime_isTimeOfDayLessThan(const JexTime a, const JexTime b, const JexTime startOfDay);
JexTime JexTime_getCurrent(void);
// The local time of these calendar fields; out-of-range fields are normalised (month 13 is
// January of the next year, day 0 the last day of the month before), so every way of writing one
// wall-clock time gives one instant. A time the clocks pass twice is its first passing; one they
// skip is read with the offset from UTC before the change. Beyond the C library's calendar the
// zone's present offset is used; NaN only when the count of seconds exceeds 64 bits.
JexTime JexTime_make(JexInteger year, JexInteger month, JexInteger dayOfMonth, JexInteger hour, JexInteger minute,
                     JexReal second);

// Readers: NaN when the text is empty or in none of the forms. A zone the text names ("Z",
// "+01:00", "GMT") is honoured; a text without one is local time.
JexTime JexTime_makeFromRFC822(const char *text);
JexTime JexTime_makeFromISO8601(const char *text);
// Tries the forms of the user's locale (and ISO 8601 with a closing Z first), with its month and
// day names.
JexTime JexTime_makeFromUnknownFormat(const char *text);

// Rounds to the start of the unit's period at or before the time (down), at or after it (up),
// or whichever of the two is nearer (nearest; halfway goes up). method: JexTimeRounding_…. A
// start in an hour the clocks pass twice keeps the time's own offset from UTC when it can.
JexTime JexTime_round(const JexTime time, const JexTimeUnit unit, const int32_t method);

// The time written in one of twelve styles (format codes 0 to 11; 0 is ISO 8601 in UTC, the
// others local time in the user's locale), or NULL for another code or a time not on the calendar.
JexText JexTime_format(const int32_t formatCode, const JexTime time);
// As JexTime_format, in the locale of this identifier ("de_DE"); an unknown identifier gives the
// C locale's forms.
JexText JexTime_formatWithLocale(const int32_t formatCode, const JexText localeIdentifier, const JexTime time);

JexTime JexTime_makeFromString(const char *string);
char *JexTime_getString(const JexTime value);
void JexTime_retain(const JexTime value);
void JexTime_release(const JexTime value);

#ifdef __cplusplus
}
#endif
