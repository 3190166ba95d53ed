#pragma once
// A 4D point: four 32-bit floats x, y, z, w, passed and stored by value; NaN and infinities pass
// through.

#include <json-c/json.h>

struct JexPoint4d {
	float x;
	float y;
	float z;
	float w;
};

extern "C" {

extern const char *JexPoint4d__moduleDetails;

JexPoint4d JexPoint4d_makeFromJson(json_object *js);
json_object *JexPoint4d_getJson(JexPoint4d value);
char *JexPoint4d_getSummary(JexPoint4d value);
// JexReal_areEqual on each coordinate (at most 1e-5 apart; NaN never equal).
bool JexPoint4d_areEqual(JexPoint4d a, JexPoint4d b);
bool JexPoint4d_isLessThan(JexPoint4d a, JexPoint4d b);
JexPoint4d JexPoint4d_random(JexPoint4d minimum, JexPoint4d maximum);
JexPoint4d JexPoint4d_randomWithState(unsigned short state[3], JexPoint4d minimum, JexPoint4d maximum);
JexPoint4d JexPoint4d_makeFromString(const char *text);
char *JexPoint4d_getString(JexPoint4d value);
void JexPoint4d_retain(JexPoint4d value);
void JexPoint4d_release(JexPoint4d value);
}
