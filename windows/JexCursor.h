#pragma once
// The mouse cursor a window shows over its content.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexCursor_None,
	JexCursor_Pointer,
	JexCursor_Crosshair,
	JexCursor_HandOpen,
	JexCursor_HandClosed,
	JexCursor_IBeam,
	JexCursor_Circle,
} JexCursor;

typedef const struct JexList_JexCursor_struct *JexList_JexCursor;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexCursor__moduleDetails;

JexCursor JexCursor_makeFromJson(struct json_object *js);
// A value outside the list is written and summarised as none.
struct json_object *JexCursor_getJson(const JexCursor value);
JexList_JexCursor JexCursor_getAllowedValues(void);
char *JexCursor_getSummary(const JexCursor value);
// True unless the value is none.
bool JexCursor_isPopulated(const JexCursor value);
JexCursor JexCursor_makeFromString(const char *string);
char *JexCursor_getString(const JexCursor value);
void JexCursor_retain(const JexCursor value);
void JexCursor_release(const JexCursor value);

#ifdef __cplusplus
}
#endif
