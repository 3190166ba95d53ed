#pragma once
// The boolean value: an unsigned 64-bit word, 0 false and 1 true; false orders before true.

#include <json-c/json.h>

#include <stdint.h>

typedef uint64_t JexBoolean;
typedef const struct JexList_JexBoolean_struct *JexList_JexBoolean;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexBoolean__moduleDetails;

JexBoolean JexBoolean_makeFromJson(struct json_object *js);
struct json_object *JexBoolean_getJson(const JexBoolean value);
char *JexBoolean_getSummary(const JexBoolean value);
JexBoolean JexBoolean_makeFromString(const char *string);
char *JexBoolean_getString(const JexBoolean value);
void JexBoolean_retain(const JexBoolean value);
void JexBoolean_release(const JexBoolean value);
bool JexBoolean_areEqual(const JexBoolean a, const JexBoolean b);
bool JexBoolean_isLessThan(const JexBoolean a, const JexBoolean b);
// A new list of false, then true.
JexList_JexBoolean JexBoolean_getAllowedValues(void);

#ifdef __cplusplus
}
#endif
