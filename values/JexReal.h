#pragma once
// The real value (an IEEE 754 double; NaN and the infinities included) and the real arithmetic
// other modules share. Two reals are equal when both are finite and differ by at most 1e-5, or
// when they are the same infinity; NaN equals nothing.

#include <json-c/json.h>

#include <stddef.h>
#include <stdint.h>

typedef double JexReal;
typedef const struct JexList_JexReal_struct *JexList_JexReal;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexReal__moduleDetails;

JexReal JexReal_makeFromJson(struct json_object *js);
// A JSON double when finite, else the JSON string "nan", "inf" or "-inf".
struct json_object *JexReal_getJson(const JexReal value);
char *JexReal_getSummary(const JexReal value);
JexReal JexReal_makeFromString(const char *string);
char *JexReal_getString(const JexReal value);
void JexReal_retain(const JexReal value);
void JexReal_release(const JexReal value);
bool JexReal_areEqual(const JexReal a, const JexReal b);
bool JexReal_isLessThan(const JexReal a, const JexReal b);

// The first smallest (largest) value and its 1-based place, NaN never taken; place 0 when none is.
JexReal JexReal_min(const JexReal *values, size_t count, int64_t *position);
JexReal JexReal_max(const JexReal *values, size_t count, int64_t *position);
// The mean in list order; 0 for an empty list.
JexReal JexReal_average(JexList_JexReal values);
JexReal JexReal_wrap(JexReal value, JexReal minimum, JexReal maximum);
JexReal JexReal_random(JexReal minimum, JexReal maximum);
JexReal JexReal_randomWithState(unsigned short state[3], JexReal minimum, JexReal maximum);

#ifdef __cplusplus
}
#endif
