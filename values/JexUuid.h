#pragma once
// Universally unique identifiers, passed by value: 16 bytes in the order of the system's uuid_t.
// The all-zero UUID is the default.

#include <json-c/json.h>

#include <stdint.h>

typedef struct {
	uint8_t bytes[16];
} JexUuid;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexUuid__moduleDetails;

// A new random (version 4) UUID.
JexUuid JexUuid_make(void);
JexUuid JexUuid_makeFromJson(struct json_object *js);
// An array of the 16 bytes as integers.
struct json_object *JexUuid_getJson(const JexUuid value);
// 8-4-4-4-12 lowercase hexadecimal digits; a plain allocated string the caller frees.
char *JexUuid_getSummary(const JexUuid value);
JexUuid JexUuid_makeFromString(const char *string);
char *JexUuid_getString(const JexUuid value);
void JexUuid_retain(const JexUuid value);
void JexUuid_release(const JexUuid value);

#ifdef __cplusplus
}
#endif
