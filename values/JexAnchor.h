#pragma once
// Where an object sits around its position: a horizontal alignment in bits 0–1 and a vertical
// alignment in bits 2–3 of one signed 64-bit integer (horizontal + 4 × vertical). The nine
// anchors are 0, 1, 2, 4, 5, 6, 8, 9, 10; 5 is centred. Higher bits play no part.

#include "JexHorizontalAlignment.h"
#include "JexPoint2d.h"
#include "JexVerticalAlignment.h"

#include <json-c/json.h>

#include <stdint.h>

typedef int64_t JexAnchor;
typedef const struct JexList_JexAnchor_struct *JexList_JexAnchor;

extern "C" {

extern const char *JexAnchor__moduleDetails;

// A "horizontal-vertical" string of the alignments' names, else an object with the members
// "horizontalAlignment" and "verticalAlignment" (each centred when absent).
JexAnchor JexAnchor_makeFromJson(json_object *js);
json_object *JexAnchor_getJson(JexAnchor value);
char *JexAnchor_getSummary(JexAnchor value);
bool JexAnchor_areEqual(JexAnchor a, JexAnchor b);
// A new list of the nine anchors, row by row from the top left.
JexList_JexAnchor JexAnchor_getAllowedValues(void);
// Where the object's centre lies from its anchored position, in units of its width and height
// (y grows upwards).
JexPoint2d JexAnchor_getOffset(JexAnchor anchor);
// Only when both parts are less: not a strict weak order.
bool JexAnchor_isLessThan(JexAnchor a, JexAnchor b);
JexAnchor JexAnchor_makeFromString(const char *text);
char *JexAnchor_getString(JexAnchor value);
void JexAnchor_retain(JexAnchor value);
void JexAnchor_release(JexAnchor value);
}

inline JexAnchor JexAnchor_make(JexHorizontalAlignment horizontal, JexVerticalAlignment vertical)
{
	return JexAnchor(horizontal) + 4 * JexAnchor(vertical);
}

inline JexHorizontalAlignment JexAnchor_getHorizontal(JexAnchor anchor)
{
	return JexHorizontalAlignment(anchor & 3);
}

inline JexVerticalAlignment JexAnchor_getVertical(JexAnchor anchor)
{
	return JexVerticalAlignment((anchor >> 2) & 3);
}

inline JexAnchor JexAnchor_makeCentered(void)
{
	return JexAnchor_make(JexHorizontalAlignment_Center, JexVerticalAlignment_Center);
}
