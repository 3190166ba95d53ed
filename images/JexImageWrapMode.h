#pragma once
// What an image shows where it is sampled outside its edges.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexImageWrapMode_None,
	JexImageWrapMode_ClampEdge,
	JexImageWrapMode_Repeat,
	JexImageWrapMode_MirroredRepeat,
} JexImageWrapMode;

typedef const struct JexList_JexImageWrapMode_struct *JexList_JexImageWrapMode;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexImageWrapMode__moduleDetails;

JexImageWrapMode JexImageWrapMode_makeFromJson(struct json_object *js);
struct json_object *JexImageWrapMode_getJson(const JexImageWrapMode value);
JexList_JexImageWrapMode JexImageWrapMode_getAllowedValues(void);
char *JexImageWrapMode_getSummary(const JexImageWrapMode value);
JexImageWrapMode JexImageWrapMode_makeFromString(const char *string);
char *JexImageWrapMode_getString(const JexImageWrapMode value);
void JexImageWrapMode_retain(const JexImageWrapMode value);
void JexImageWrapMode_release(const JexImageWrapMode value);

#ifdef __cplusplus
}
#endif
