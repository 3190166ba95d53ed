#pragma once
// The transform of 2D layers: a translation, a counter-clockwise rotation about Z in radians and
// a scale, applied scale first, then rotation, then translation. A plain value record; it is
// applied through the 3D transform it converts to (JexTransform_makeFrom2d).

#include "JexPoint2d.h"
#include "JexPoint3d.h"
#include "JexReal.h"

#include <json-c/json.h>

struct JexTransform2d {
	JexPoint2d translation;
	JexReal rotation;
	JexPoint2d scale;
};

extern "C" {

extern const char *JexTransform2d__moduleDetails;

JexTransform2d JexTransform2d_makeIdentity(void);
JexTransform2d JexTransform2d_make(JexPoint2d translation, JexReal rotation, JexPoint2d scale);
JexPoint2d JexTransform2d_transform_JexPoint2d(JexTransform2d transform, JexPoint2d point);
// z passes through unchanged.
JexPoint3d JexTransform2d_transform_JexPoint3d(JexTransform2d transform, JexPoint3d point);
// Any of the members "translation", "rotation" and "scale"; anything but an object is the identity.
JexTransform2d JexTransform2d_makeFromJson(json_object *js);
// The JSON string "identity" for a transform within 0.00001 of it.
json_object *JexTransform2d_getJson(JexTransform2d value);
char *JexTransform2d_getSummary(JexTransform2d value);
JexTransform2d JexTransform2d_makeFromString(const char *text);
char *JexTransform2d_getString(JexTransform2d value);
void JexTransform2d_retain(JexTransform2d value);
void JexTransform2d_release(JexTransform2d value);
}
