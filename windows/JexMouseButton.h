#pragma once
// Which mouse button an input filter listens to.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexMouseButton_Left,
	JexMouseButton_Middle,
	JexMouseButton_Right,
	JexMouseButton_Any,
} JexMouseButton;

typedef const struct JexList_JexMouseButton_struct *JexList_JexMouseButton;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexMouseButton__moduleDetails;

JexMouseButton JexMouseButton_makeFromJson(struct json_object *js);
// A value outside the list is written and summarised as the empty text.
struct json_object *JexMouseButton_getJson(const JexMouseButton value);
JexList_JexMouseButton JexMouseButton_getAllowedValues(void);
char *JexMouseButton_getSummary(const JexMouseButton value);
JexMouseButton JexMouseButton_makeFromString(const char *string);
char *JexMouseButton_getString(const JexMouseButton value);
void JexMouseButton_retain(const JexMouseButton value);
void JexMouseButton_release(const JexMouseButton value);

#ifdef __cplusplus
}
#endif
