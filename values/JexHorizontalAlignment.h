#pragma once
// Where lines of text, or an anchored object, sit horizontally.

#include <json-c/json.h>

#include <stdint.h>

enum JexHorizontalAlignment : uint32_t {
	JexHorizontalAlignment_Left,
	JexHorizontalAlignment_Center,
	JexHorizontalAlignment_Right,
};

typedef const struct JexList_JexHorizontalAlignment_struct *JexList_JexHorizontalAlignment;

extern "C" {

extern const char *JexHorizontalAlignment__moduleDetails;

// "center" and "right"; anything else reads as left.
JexHorizontalAlignment JexHorizontalAlignment_makeFromJson(json_object *js);
json_object *JexHorizontalAlignment_getJson(JexHorizontalAlignment value);
// A new list of left, center, right.
JexList_JexHorizontalAlignment JexHorizontalAlignment_getAllowedValues(void);
char *JexHorizontalAlignment_getSummary(JexHorizontalAlignment value);
bool JexHorizontalAlignment_areEqual(JexHorizontalAlignment a, JexHorizontalAlignment b);
bool JexHorizontalAlignment_isLessThan(JexHorizontalAlignment a, JexHorizontalAlignment b);
JexHorizontalAlignment JexHorizontalAlignment_makeFromString(const char *text);
char *JexHorizontalAlignment_getString(JexHorizontalAlignment value);
void JexHorizontalAlignment_retain(JexHorizontalAlignment value);
void JexHorizontalAlignment_release(JexHorizontalAlignment value);
}
