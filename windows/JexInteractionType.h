#pragma once
// What last happened to an interaction (one input device over a rendering).

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexInteractionType_None,
	JexInteractionType_Move,
	JexInteractionType_Press,
	JexInteractionType_Release,
	JexInteractionType_Click,
	JexInteractionType_DragStart,
	JexInteractionType_Drag,
	JexInteractionType_DragFinish,
	JexInteractionType_Canceled,
} JexInteractionType;

typedef const struct JexList_JexInteractionType_struct *JexList_JexInteractionType;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexInteractionType__moduleDetails;

JexInteractionType JexInteractionType_makeFromJson(struct json_object *js);
// A value outside the list is written as "none"...
struct json_object *JexInteractionType_getJson(const JexInteractionType value);
JexList_JexInteractionType JexInteractionType_getAllowedValues(void);
// ...but summarised as the empty text.
char *JexInteractionType_getSummary(const JexInteractionType value);
bool JexInteractionType_areEqual(const JexInteractionType a, const JexInteractionType b);
JexInteractionType JexInteractionType_makeFromString(const char *string);
char *JexInteractionType_getString(const JexInteractionType value);
void JexInteractionType_retain(const JexInteractionType value);
void JexInteractionType_release(const JexInteractionType value);

#ifdef __cplusplus
}
#endif
