#pragma once
// The unit of a window's position and size: points, or the display's pixels.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexCoordinateUnit_Points,
	JexCoordinateUnit_Pixels,
} JexCoordinateUnit;

typedef const struct JexList_JexCoordinateUnit_struct *JexList_JexCoordinateUnit;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexCoordinateUnit__moduleDetails;

JexCoordinateUnit JexCoordinateUnit_makeFromJson(struct json_object *js);
// A value outside the list is written and summarised as points.
struct json_object *JexCoordinateUnit_getJson(const JexCoordinateUnit value);
JexList_JexCoordinateUnit JexCoordinateUnit_getAllowedValues(void);
char *JexCoordinateUnit_getSummary(const JexCoordinateUnit value);
bool JexCoordinateUnit_areEqual(const JexCoordinateUnit a, const JexCoordinateUnit b);
// The values as unsigned numbers: points before pixels.
bool JexCoordinateUnit_isLessThan(const JexCoordinateUnit a, const JexCoordinateUnit b);
JexCoordinateUnit JexCoordinateUnit_makeFromString(const char *string);
char *JexCoordinateUnit_getString(const JexCoordinateUnit value);
void JexCoordinateUnit_retain(const JexCoordinateUnit value);
void JexCoordinateUnit_release(const JexCoordinateUnit value);

#ifdef __cplusplus
}
#endif
