#pragma once
// The 3D transform of scene objects and layers, a plain value record: translation, rotation and
// scale, applied scale first, then rotation, then translation. Beside the rotation matrix that
// drawing uses, it keeps the rotation in the form it was made from (Euler angles, a quaternion, or
// a target with an up direction), which its JSON form and summary repeat. Angles are radians.
//
// 4×4 matrices are sixteen floats in column-major order: element 4·c + r is row r of column c,
// columns 0–2 carry the transformed axes and column 3 the translation; a point p maps to M·(p, 1).

#include "JexBoolean.h"
#include "JexInteger.h"
#include "JexPoint2d.h"
#include "JexPoint3d.h"
#include "JexPoint4d.h"
#include "JexReal.h"
#include "JexRectangle.h"
#include "JexTransform2d.h"

#include <json-c/json.h>

enum JexTransformType : uint32_t {
	JexTransformType_Euler,
	JexTransformType_Quaternion,
	JexTransformType_Targeted,
};

// Each maker sets the source fields of its own kind; those of the other kinds hold zeros.
struct JexTransform {
	JexPoint3d translation;
	float rotation[9]; // column by column: the images of the X, Y and Z axes
	JexPoint3d scale;
	JexTransformType type;
	JexPoint3d euler;       // rotations about X, then Y, then Z (Euler kind)
	JexPoint4d quaternion;  // unit quaternion x, y, z, w (quaternion kind)
	JexPoint3d target;      // the point looked at (targeted kind)
	JexPoint3d upDirection; // (targeted kind)
};

extern "C" {

extern const char *JexTransform__moduleDetails;

JexTransform JexTransform_makeIdentity(void);
JexTransform JexTransform_makeEuler(JexPoint3d translation, JexPoint3d rotation, JexPoint3d scale);
// The quaternion is normalised; a zero quaternion gives NaN.
JexTransform JexTransform_makeQuaternion(JexPoint3d translation, JexPoint4d quaternion, JexPoint3d scale);
// Its −Z axis points from the position at the target; scale 1. A target at the position, or an up
// direction along the line of sight, gives NaN.
JexTransform JexTransform_makeFromTarget(JexPoint3d position, JexPoint3d target, JexPoint3d upDirection);
JexTransform JexTransform_makeFrom2d(JexTransform2d transform2d);
JexTransform2d JexTransform_get2d(JexTransform transform);

// The angles, quaternion and direction (the rotation applied to +X) of any kind; a targeted
// transform gives those of its rotation matrix.
JexPoint3d JexTransform_getEuler(JexTransform transform);
JexPoint4d JexTransform_getQuaternion(JexTransform transform);
JexPoint3d JexTransform_getDirection(JexTransform transform);
// Within 0.00001 of the identity; shared by the JSON form and the summary.
bool JexTransform_isIdentity(JexTransform transform);

void JexTransform_rotationMatrixFromEuler(JexPoint3d euler, float rotation[9]);
// The quaternion is used as it is, not normalised.
void JexTransform_rotationMatrixFromQuaternion(JexPoint4d quaternion, float rotation[9]);
// The quaternion of the rotation whose columns (the images of X, Y and Z) are basis[0], basis[1]
// and basis[2]; meaningful only where 1 + the trace is positive.
JexPoint4d JexTransform_quaternionFromBasis(const JexPoint3d basis[3]);

// Anything but an object (the string "identity" included) is the identity.
JexTransform JexTransform_makeFromJson(json_object *js);
// The JSON string "identity" for an identity transform.
json_object *JexTransform_getJson(JexTransform value);
char *JexTransform_getSummary(JexTransform value);
JexTransform JexTransform_makeFromString(const char *text);
char *JexTransform_getString(JexTransform value);
void JexTransform_retain(JexTransform value);
void JexTransform_release(JexTransform value);

void JexTransform_getMatrix(JexTransform transform, float matrix[16]);
// The matrix that applies a first, then b (B·A); out may be a or b.
void JexTransform_multiplyMatrices4x4(const float a[16], const float b[16], float out[16]);
void JexTransform_copyMatrix4x4(const float from[16], float to[16]);
JexPoint3d JexTransform_transformPoint(const float matrix[16], JexPoint3d point);
// The inverse of a translate-rotate-scale matrix; a zero scale inverts to 0.
void JexTransform_invertMatrix4x4(const float matrix[16], float inverse[16]);
// The inverse of any matrix that has one, such as a product of transforms, which is sheared when
// a rotation sits inside an uneven scale; one without (a zero scale) inverts as above.
void JexTransform_invertGeneralMatrix4x4(const float matrix[16], float inverse[16]);
// The translation, scale and rotation (quaternion kind) of a translate-rotate-scale matrix.
JexTransform JexTransform_makeFromMatrix4x4(const float matrix[16]);
// A transform that applies a, then b.
JexTransform JexTransform_composite(JexTransform a, JexTransform b);
JexPoint3d JexTransform_transform_JexPoint3d(JexTransform transform, JexPoint3d point);
JexPoint2d JexTransform_transform_JexPoint2d(JexTransform transform, JexPoint2d point);
// The axis-aligned bounds of the rectangle's corners (in the plane z = 0) after the matrix.
JexRectangle JexTransform_transformRectangle(const float matrix[16], JexRectangle rectangle);
// The matrix that shows an image at its pixel size through the unit quad, its edges on the
// viewport's pixel grid; mesh0 is the first vertex position of the mesh to be drawn.
void JexTransform_getBillboardMatrix(JexInteger imageWidth, JexInteger imageHeight, JexReal imageScaleFactor,
                                     JexBoolean preservePhysicalSize, JexReal translationX, JexReal translationY,
                                     JexInteger viewportWidth, JexInteger viewportHeight, JexReal backingScaleFactor,
                                     JexPoint2d mesh0, float billboardMatrix[16]);
}
