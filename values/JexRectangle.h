#pragma once
// An axis-aligned rectangle of composition coordinates: its centre and its size (width in x,
// height in y), each a JexPoint2d. y grows upwards, so the top edge is centre y + height / 2.
// Sizes are never normalised and may be negative. The default is centre (0, 0), size (0, 0).

#include "JexPoint2d.h"

#include <json-c/json.h>

struct JexRectangle {
	JexPoint2d center;
	JexPoint2d size;
};

extern "C" {

extern const char *JexRectangle__moduleDetails;

// The members "center" and "size", each in any of the 2D point's forms.
JexRectangle JexRectangle_makeFromJson(json_object *js);
json_object *JexRectangle_getJson(JexRectangle value);
char *JexRectangle_getSummary(JexRectangle value);
bool JexRectangle_areEqual(JexRectangle a, JexRectangle b);
bool JexRectangle_isLessThan(JexRectangle a, JexRectangle b);
// The edges belong to the rectangle; a NaN anywhere gives false.
bool JexRectangle_isPointInside(JexRectangle rectangle, JexPoint2d point);
// The overlap, or the default rectangle unless they overlap by more than 1e-5 on both axes.
JexRectangle JexRectangle_intersection(JexRectangle a, JexRectangle b);
// The bounds of both; a rectangle of size (0, 0) still contributes its centre.
JexRectangle JexRectangle_union(JexRectangle a, JexRectangle b);
JexRectangle JexRectangle_makeFromString(const char *text);
char *JexRectangle_getString(JexRectangle value);
void JexRectangle_retain(JexRectangle value);
void JexRectangle_release(JexRectangle value);
}

inline JexRectangle JexRectangle_make(float centerX, float centerY, float width, float height)
{
	return {{centerX, centerY}, {width, height}};
}
