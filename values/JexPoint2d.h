#pragma once
// A 2D point: two 32-bit floats, passed and stored by value. Positions, sizes and directions in
// composition coordinates; no coordinate is ever clamped, and NaN and infinities pass through.

#include <json-c/json.h>

struct JexPoint2d {
	float x;
	float y;
};

extern "C" {

extern const char *JexPoint2d__moduleDetails;

JexPoint2d JexPoint2d_makeFromJson(json_object *js);
json_object *JexPoint2d_getJson(JexPoint2d value);
char *JexPoint2d_getSummary(JexPoint2d value);
// Both coordinate differences, taken in float, strictly below 1e-5.
bool JexPoint2d_areEqual(JexPoint2d a, JexPoint2d b);
bool JexPoint2d_isLessThan(JexPoint2d a, JexPoint2d b);
JexPoint2d JexPoint2d_random(JexPoint2d minimum, JexPoint2d maximum);
JexPoint2d JexPoint2d_randomWithState(unsigned short state[3], JexPoint2d minimum, JexPoint2d maximum);
JexPoint2d JexPoint2d_makeFromString(const char *text);
char *JexPoint2d_getString(JexPoint2d value);
void JexPoint2d_retain(JexPoint2d value);
void JexPoint2d_release(JexPoint2d value);
}

inline JexPoint2d JexPoint2d_make(float x, float y)
{
	return {x, y};
}

inline JexPoint2d JexPoint2d_multiply(JexPoint2d point, float scalar)
{
	return {point.x * scalar, point.y * scalar};
}
