/*
 * Declares the alignment as a 32-bit value with its JSON, text, list and comparison functions, for
 * C++ callers, under C linkage.
 */
#pragma once
// Where an anchored object sits vertically.

#include <json-c/json.h>

#include <stdint.h>

// The numbers run from 0 in this order, and isLessThan sorts by them, so reordering the names
// changes the sort order.
enum JexVerticalAlignment : uint32_t {
	JexVerticalAlignment_Top,
	JexVerticalAlignment_Center,
	JexVerticalAlignment_Bottom,
};

// Only a pointer to an incomplete type, so this header needs no list header.
typedef const struct JexList_JexVerticalAlignment_struct *JexList_JexVerticalAlignment;

extern "C" {

extern const char *JexVerticalAlignment__moduleDetails;

// "center" and "bottom"; anything else reads as top.
JexVerticalAlignment JexVerticalAlignment_makeFromJson(json_object *js);
json_object *JexVerticalAlignment_getJson(JexVerticalAlignment value);
// A new list of top, center, bottom.
JexList_JexVerticalAlignment JexVerticalAlignment_getAllowedValues(void);
// An allocated string: the list design passes each element's summary to free.
char *JexVerticalAlignment_getSummary(JexVerticalAlignment value);
bool JexVerticalAlignment_areEqual(JexVerticalAlignment a, JexVerticalAlignment b);
bool JexVerticalAlignment_isLessThan(JexVerticalAlignment a, JexVerticalAlignment b);
JexVerticalAlignment JexVerticalAlignment_makeFromString(const char *text);
char *JexVerticalAlignment_getString(JexVerticalAlignment value);
void JexVerticalAlignment_retain(JexVerticalAlignment value);
void JexVerticalAlignment_release(JexVerticalAlignment value);
}
