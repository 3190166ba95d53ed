#pragma once
// Samples per pixel of a rendering; the value is the count itself.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexMultisample_Off = 0,
	JexMultisample_2 = 2,
	JexMultisample_4 = 4,
	JexMultisample_8 = 8,
} JexMultisample;

typedef const struct JexList_JexMultisample_struct *JexList_JexMultisample;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexMultisample__moduleDetails;

JexMultisample JexMultisample_makeFromJson(struct json_object *js);
struct json_object *JexMultisample_getJson(const JexMultisample value);
JexList_JexMultisample JexMultisample_getAllowedValues(void);
char *JexMultisample_getSummary(const JexMultisample value);
JexMultisample JexMultisample_makeFromString(const char *string);
char *JexMultisample_getString(const JexMultisample value);
void JexMultisample_retain(const JexMultisample value);
void JexMultisample_release(const JexMultisample value);
bool JexMultisample_areEqual(const JexMultisample a, const JexMultisample b);
bool JexMultisample_isLessThan(const JexMultisample a, const JexMultisample b);

#ifdef __cplusplus
}
#endif
