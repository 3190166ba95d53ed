#pragma once
// How JexText_changeCase changes case.

#include <json-c/json.h>

#include <stdint.h>

// A 32-bit enumeration; values outside it count as sentence.
typedef enum : int32_t {
	JexTextCase_Lower,
	JexTextCase_Upper,
	JexTextCase_Word,     // each word's first letter upper, the rest lower
	JexTextCase_Sentence, // each sentence's first letter upper, the rest lower
} JexTextCase;

typedef const struct JexList_JexTextCase_struct *JexList_JexTextCase;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexTextCase__moduleDetails;

JexTextCase JexTextCase_makeFromJson(struct json_object *js);
struct json_object *JexTextCase_getJson(const JexTextCase value);
char *JexTextCase_getSummary(const JexTextCase value);
JexTextCase JexTextCase_makeFromString(const char *string);
char *JexTextCase_getString(const JexTextCase value);
void JexTextCase_retain(const JexTextCase value);
void JexTextCase_release(const JexTextCase value);
JexList_JexTextCase JexTextCase_getAllowedValues(void);

#ifdef __cplusplus
}
#endif
