#pragma once
// A 3D point: three 32-bit floats with the size and alignment of four (a four-lane vector whose
// first three lanes it uses), so arrays of 3D points, list storage included, advance by four
// floats per point. Passed and stored by value; NaN and infinities pass through.

#include <json-c/json.h>

#include <cmath>

struct alignas(4 * sizeof(float)) JexPoint3d {
	float x;
	float y;
	float z;
};
static_assert(sizeof(JexPoint3d) == 4 * sizeof(float) && alignof(JexPoint3d) == 4 * sizeof(float));

extern "C" {

extern const char *JexPoint3d__moduleDetails;

JexPoint3d JexPoint3d_makeFromJson(json_object *js);
json_object *JexPoint3d_getJson(JexPoint3d value);
char *JexPoint3d_getSummary(JexPoint3d value);
// JexReal_areEqual on each coordinate (at most 1e-5 apart; NaN never equal).
bool JexPoint3d_areEqual(JexPoint3d a, JexPoint3d b);
bool JexPoint3d_isLessThan(JexPoint3d a, JexPoint3d b);
JexPoint3d JexPoint3d_random(JexPoint3d minimum, JexPoint3d maximum);
JexPoint3d JexPoint3d_randomWithState(unsigned short state[3], JexPoint3d minimum, JexPoint3d maximum);
JexPoint3d JexPoint3d_makeFromString(const char *text);
char *JexPoint3d_getString(JexPoint3d value);
void JexPoint3d_retain(JexPoint3d value);
void JexPoint3d_release(JexPoint3d value);
}

inline JexPoint3d JexPoint3d_make(float x, float y, float z)
{
	return {x, y, z};
}

// No test for a zero length: the zero vector gives NaN coordinates.
inline JexPoint3d JexPoint3d_normalize(JexPoint3d point)
{
	float length = std::sqrt(point.x * point.x + point.y * point.y + point.z * point.z);
	return {point.x / length, point.y / length, point.z / length};
}

inline JexPoint3d JexPoint3d_crossProduct(JexPoint3d a, JexPoint3d b)
{
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float JexPoint3d_distance(JexPoint3d a, JexPoint3d b)
{
	float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
	return std::sqrt(dz * dz + (dx * dx + dy * dy));
}
