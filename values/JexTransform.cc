/*
 * Builds 3D transforms from angles, a quaternion, a target or a matrix, and converts, combines,
 * inverts and applies them. The type says which of these fields describes the rotation, and the
 * constructors also store the matching 3×3 matrix. JexTransform_getMatrix reads only that stored
 * matrix, so code that changes the angles or the quaternion must recompute it. Matrices are stored
 * column by column, with the translation in elements 12 to 14. Compositing multiplies two such
 * matrices and decomposes the product, so its result is of the quaternion kind whatever went in.
 */
#include "JexTransform.h"

#include "JexFloatComponents.h"
#include "JexJsonText.h"
#include "JexText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

extern "C" {
const char *JexTransform__moduleDetails =
    "{ \"title\" : \"3D Transform\", \"description\" : \"A 3D transformation (scale, rotation, translation).\", "
    "\"keywords\" : [ ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexInteger\", \"JexPoint3d\", \"JexPoint4d\", \"JexText\", \"JexTransform2d\" ] }";
}

namespace {

// How far a component may stray and still count as 0 or 1 in JexTransform_isIdentity.
const float tolerance = 0.00001f;
const float identityRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const float identityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Column i holds the image of axis i, in elements 3i to 3i + 2; for i = 1 these are elements 3, 4
// and 5.
JexPoint3d columnOf(const float rotation[9], int i)
{
	return {rotation[3 * i], rotation[3 * i + 1], rotation[3 * i + 2]};
}

void setColumn(float rotation[9], int i, JexPoint3d column)
{
	rotation[3 * i] = column.x;
	rotation[3 * i + 1] = column.y;
	rotation[3 * i + 2] = column.z;
}

float lengthOf(JexPoint3d v)
{
	return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

JexPoint3d minus(JexPoint3d a, JexPoint3d b)
{
	return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The quaternion must not be all zero, as its length is the divisor.
JexPoint4d normalized(JexPoint4d q)
{
	float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
	return {q.x / length, q.y / length, q.z / length, q.w / length};
}

JexTransform makeOfKind(JexPoint3d translation, JexPoint3d scale, JexTransformType type)
{
	// Value-initialised, so that the fields this kind doesn't use are not left indeterminate; the
	// caller still has to fill in the rotation.
	JexTransform t{};
	t.translation = translation;
	t.scale = scale;
	t.type = type;
	return t;
}

// Angles are in radians and apply about X first, then Y, then Z, as in
// JexTransform_rotationMatrixFromEuler. A quarter turn about Z gives (0, 0, 0.707, 0.707).
JexPoint4d quaternionFromEuler(JexPoint3d euler)
{
	double sx = std::sin(euler.x / 2.), cx = std::cos(euler.x / 2.);
	double sy = std::sin(euler.y / 2.), cy = std::cos(euler.y / 2.);
	double sz = std::sin(euler.z / 2.), cz = std::cos(euler.z / 2.);
	return normalized({float(sx * cy * cz - cx * sy * sz), float(cx * sy * cz + sx * cy * sz),
	                   float(cx * cy * sz - sx * sy * cz), float(cx * cy * cz + sx * sy * sz)});
}

JexPoint3d eulerFromQuaternion(JexPoint4d q)
{
	// The sine of the Y angle. Rounding can carry it slightly past 1, where asin would return NaN,
	// so it is clamped below.
	double sinY = 2. * (double(q.w * q.y) - double(q.z * q.x));
	return {float(std::atan2(2. * (double(q.w * q.x) + double(q.y * q.z)),
	                         1 - 2. * (double(q.x * q.x) + double(q.y * q.y)))),
	        float(std::asin(std::clamp(sinY, -1., 1.))),
	        float(std::atan2(2. * (double(q.w * q.z) + double(q.x * q.y)),
	                         1 - 2. * (double(q.y * q.y) + double(q.z * q.z))))};
}

// The quaternion of an orthonormal rotation matrix, from whichever of its components is largest,
// so that it holds for every rotation. The sign agrees with JexTransform_rotationMatrixFromQuaternion.
JexPoint4d quaternionFromRotation(const float r[9])
{
	auto m = [r](int column, int row) { return r[3 * column + row]; };
	// In each branch t is four times the square of the component it stands in for, and the other
	// entries are four times that component's products with the rest. One scaling by 0.5 / √t
	// therefore finishes all four. The identity takes the last branch: t = 4, q = (0, 0, 0, 4),
	// factor 0.25, result (0, 0, 0, 1). A half turn about X takes the first and gives (1, 0, 0,
	// 0).
	float t;
	JexPoint4d q;
	if (m(2, 2) < 0) {
		if (m(0, 0) > m(1, 1)) {
			t = 1 + m(0, 0) - m(1, 1) - m(2, 2);
			q = {t, m(0, 1) + m(1, 0), m(2, 0) + m(0, 2), m(1, 2) - m(2, 1)};
		} else {
			t = 1 - m(0, 0) + m(1, 1) - m(2, 2);
			q = {m(0, 1) + m(1, 0), t, m(1, 2) + m(2, 1), m(2, 0) - m(0, 2)};
		}
	} else {
		if (m(0, 0) < -m(1, 1)) {
			t = 1 - m(0, 0) - m(1, 1) + m(2, 2);
			q = {m(2, 0) + m(0, 2), m(1, 2) + m(2, 1), t, m(0, 1) - m(1, 0)};
		} else {
			t = 1 + m(0, 0) + m(1, 1) + m(2, 2);
			q = {m(1, 2) - m(2, 1), m(2, 0) - m(0, 2), m(0, 1) - m(1, 0), t};
		}
	}
	float factor = float(.5 / std::sqrt(double(t)));
	return {q.x * factor, q.y * factor, q.z * factor, q.w * factor};
}

// The unit columns of a translate-rotate-scale matrix. A column of length 0 (a zero scale) has no
// direction of its own: it is rebuilt at right angles to the others, so that the rotation stays a
// rotation with a finite quaternion instead of spreading NaN to every matrix made from it. The
// zero scale keeps the rebuilt column out of the matrix.
void unitColumns(const float matrix[16], const float lengths[3], float rotation[9])
{
	bool present[3];
	int presentCount = 0;
	for (int i = 0; i < 3; ++i) {
		present[i] = lengths[i] != 0;
		presentCount += present[i];
		for (int row = 0; row < 3; ++row)
			rotation[3 * i + row] = present[i] ? matrix[4 * i + row] / lengths[i] : 0;
	}
	// With every scale zero there is no direction to build on, so the identity is used.
	if (presentCount == 0) {
		std::copy_n(identityRotation, 9, rotation);
		return;
	}
	if (presentCount == 1) {
		int i = present[0] ? 0 : (present[1] ? 1 : 2);
		// The axis least aligned with the column, made perpendicular to it.
		JexPoint3d c = columnOf(rotation, i);
		// The smallest component of a unit vector is at most 1/√3, so taking the column's share
		// out of that axis leaves a vector long enough to normalise. For the column (0, 0, 1) the
		// X axis is chosen and along is 0.
		float ax = std::fabs(c.x), ay = std::fabs(c.y), az = std::fabs(c.z);
		JexPoint3d axis =
		    ax <= ay && ax <= az ? JexPoint3d{1, 0, 0} : (ay <= az ? JexPoint3d{0, 1, 0} : JexPoint3d{0, 0, 1});
		float along = axis.x * c.x + axis.y * c.y + axis.z * c.z;
		setColumn(rotation, (i + 1) % 3,
		          JexPoint3d_normalize({axis.x - along * c.x, axis.y - along * c.y, axis.z - along * c.z}));
		// Marked as present so that the loop below rebuilds only the last column. With (0, 0, 1)
		// as column 2, column 0 became (1, 0, 0), and column 1 is then column 2 × column 0 = (0,
		// 1, 0).
		present[(i + 1) % 3] = true;
	}
	// Now one column is missing at most: the right-handed cross product of the two others.
	for (int k = 0; k < 3; ++k)
		if (!present[k])
			setColumn(rotation, k,
			          JexPoint3d_normalize(
			              JexPoint3d_crossProduct(columnOf(rotation, (k + 1) % 3), columnOf(rotation, (k + 2) % 3))));
}

// The members' elements, as floats; FLT_EPSILON's worth of rounding noise is written as 0.
template <size_t N>
json_object *jsonArray(std::array<float, N> values)
{
	// The array was passed by value, so the transform keeps its exact numbers. A negative zero
	// also passes the test and is written as plain 0.
	for (float &v : values)
		if (std::fabs(v) < FLT_EPSILON)
			v = 0;
	return JexFloatComponents::makeArray(values);
}

// The point of N coordinates in the array under key; false, and the point unchanged, when there is
// no such array.
template <size_t N, typename Point>
bool readPoint(json_object *js, const char *key, Point &point)
{
	std::array<float, N> values;
	if (!JexFloatComponents::readMemberArray(js, key, values))
		return false;
	point = JexFloatComponents::make<Point>(values);
	return true;
}

// Saturating, so that no image or scale factor takes the conversion out of range.
JexInteger truncateToInteger(double value)
{
	if (std::isnan(value))
		return 0;
	// As a double this literal rounds to 2^63, the first value a signed 64-bit integer can't hold,
	// hence >= and not >.
	const double limit = 9223372036854775807.;
	if (value >= limit)
		return std::numeric_limits<JexInteger>::max();
	if (value <= -limit)
		return std::numeric_limits<JexInteger>::min();
	// The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
	return JexInteger(value);
}

} // namespace

JexTransform JexTransform_makeIdentity(void)
{
	return JexTransform_makeEuler({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
}

JexTransform JexTransform_makeEuler(JexPoint3d translation, JexPoint3d rotation, JexPoint3d scale)
{
	JexTransform t = makeOfKind(translation, scale, JexTransformType_Euler);
	t.euler = rotation;
	JexTransform_rotationMatrixFromEuler(rotation, t.rotation);
	return t;
}

// The quaternion is normalised before the matrix is made, because the matrix formula holds only
// for unit length.
JexTransform JexTransform_makeQuaternion(JexPoint3d translation, JexPoint4d quaternion, JexPoint3d scale)
{
	JexTransform t = makeOfKind(translation, scale, JexTransformType_Quaternion);
	t.quaternion = normalized(quaternion);
	JexTransform_rotationMatrixFromQuaternion(t.quaternion, t.rotation);
	return t;
}

JexTransform JexTransform_makeFromTarget(JexPoint3d position, JexPoint3d target, JexPoint3d upDirection)
{
	JexTransform t = makeOfKind(position, {1, 1, 1}, JexTransformType_Targeted);
	t.target = target;
	t.upDirection = upDirection;
	// The third column points from the target back to the position, so the transform looks along
	// its negative Z axis. From the origin towards (0, 0, -1) with up (0, 1, 0), n is (0, 0, 1), u
	// is (1, 0, 0) and the second column (0, 1, 0): the identity rotation.
	JexPoint3d n = JexPoint3d_normalize(minus(position, target));
	JexPoint3d u = JexPoint3d_normalize(JexPoint3d_crossProduct(upDirection, n));
	setColumn(t.rotation, 0, u);
	// Needs no normalising: n and u are already unit vectors at right angles. It also corrects an
	// up direction that isn't perpendicular to the line of sight.
	setColumn(t.rotation, 1, JexPoint3d_crossProduct(n, u));
	setColumn(t.rotation, 2, n);
	return t;
}

// The 2D rotation becomes a turn about Z; depth is left alone with translation 0 and scale 1.
JexTransform JexTransform_makeFrom2d(JexTransform2d transform2d)
{
	return JexTransform_makeEuler({transform2d.translation.x, transform2d.translation.y, 0},
	                              {0, 0, float(transform2d.rotation)}, {transform2d.scale.x, transform2d.scale.y, 1});
}

// Keeps only the turn about Z; depth and the angles about X and Y are dropped.
JexTransform2d JexTransform_get2d(JexTransform transform)
{
	return {{transform.translation.x, transform.translation.y},
	        JexTransform_getEuler(transform).z,
	        {transform.scale.x, transform.scale.y}};
}

// Angles given as such come back unchanged. The other kinds are converted through a quaternion,
// which yields a Y angle between -π/2 and π/2.
JexPoint3d JexTransform_getEuler(JexTransform transform)
{
	switch (transform.type) {
	case JexTransformType_Euler: return transform.euler;
	case JexTransformType_Targeted: return eulerFromQuaternion(quaternionFromRotation(transform.rotation));
	default: return eulerFromQuaternion(transform.quaternion);
	}
}

JexPoint4d JexTransform_getQuaternion(JexTransform transform)
{
	switch (transform.type) {
	case JexTransformType_Quaternion: return transform.quaternion;
	case JexTransformType_Targeted: return quaternionFromRotation(transform.rotation);
	default: return quaternionFromEuler(transform.euler);
	}
}

// Where the rotation sends the X axis. For angles and quaternions it is worked out from those
// fields and not from the stored matrix, so it holds even if only the fields were changed.
JexPoint3d JexTransform_getDirection(JexTransform transform)
{
	float rotation[9];
	switch (transform.type) {
	case JexTransformType_Euler: JexTransform_rotationMatrixFromEuler(transform.euler, rotation); break;
	case JexTransformType_Quaternion:
		JexTransform_rotationMatrixFromQuaternion(normalized(transform.quaternion), rotation);
		break;
	default: std::copy_n(transform.rotation, 9, rotation);
	}
	return columnOf(rotation, 0);
}

// NaN fails each comparison, so a transform with a NaN in a field tested here is never the
// identity. Angles are judged as numbers: a full turn of 2π about Z counts as a change.
bool JexTransform_isIdentity(JexTransform t)
{
	auto isZero = [](float v) { return std::fabs(v) < tolerance; };
	auto isOne = [](float v) { return std::fabs(v - 1.) < tolerance; };
	if (!isZero(t.translation.x) || !isZero(t.translation.y) || !isZero(t.translation.z) || !isOne(t.scale.x) ||
	    !isOne(t.scale.y) || !isOne(t.scale.z))
		return false;
	switch (t.type) {
	case JexTransformType_Euler: return isZero(t.euler.x) && isZero(t.euler.y) && isZero(t.euler.z);
	case JexTransformType_Quaternion:
		// A quaternion and its negative are the same rotation, so w may be 1 or -1.
		return isZero(t.quaternion.x) && isZero(t.quaternion.y) && isZero(t.quaternion.z) &&
		       (isOne(t.quaternion.w) || isOne(-t.quaternion.w));
	case JexTransformType_Targeted:
		// Judged by the rotation it looks with: a target along +X is a quarter turn, not the identity.
		for (int i = 0; i < 9; ++i)
			if (!(std::fabs(t.rotation[i] - identityRotation[i]) < tolerance))
				return false;
		return true;
	default: return false;
	}
}

// The product Rz·Ry·Rx, listed column by column. For (0, 0, π/2) the first column is (0, 1, 0) and
// the second (-1, 0, 0): X turns to Y, and Y to negative X.
void JexTransform_rotationMatrixFromEuler(JexPoint3d euler, float r[9])
{
	double sx = std::sin(euler.x), cx = std::cos(euler.x);
	double sy = std::sin(euler.y), cy = std::cos(euler.y);
	double sz = std::sin(euler.z), cz = std::cos(euler.z);
	const double entries[9] = {cy * cz,
	                           cy * sz,
	                           -sy,
	                           sy * sx * cz - sz * cx,
	                           sy * sx * sz + cz * cx,
	                           cy * sx,
	                           sy * cx * cz + sz * sx,
	                           sy * cx * sz - cz * sx,
	                           cy * cx};
	std::copy_n(entries, 9, r);
}

// Expects a unit quaternion. With z = w = 0.707, the second entry is 2(xy + wz) = 1 and the first
// 1 - 2z² = 0, the same quarter turn about Z as the Euler version gives.
void JexTransform_rotationMatrixFromQuaternion(JexPoint4d q, float r[9])
{
	float x = q.x, y = q.y, z = q.z, w = q.w;
	double dx = x, dy = y, dz = z;
	const float entries[9] = {
	    float(1 - 2 * (dy * dy + dz * dz)), 2 * (x * y + w * z), 2 * (x * z - w * y), 2 * (x * y - w * z),
	    float(1 - 2 * (dx * dx + dz * dz)), 2 * (y * z + w * x), 2 * (x * z + w * y), 2 * (y * z - w * x),
	    float(1 - 2 * (dx * dx + dy * dy))};
	std::copy_n(entries, 9, r);
}

// The trace gives w, and the differences of mirrored entries, each 4w times a component, give the
// rest. For the identity basis the trace is 3, so w = 0.5·√4 = 1 and the others are 0.
JexPoint4d JexTransform_quaternionFromBasis(const JexPoint3d basis[3])
{
	JexPoint3d a = basis[0], b = basis[1], c = basis[2];
	float w = float(.5 * std::sqrt(double(1 + a.x + b.y + c.z)));
	// The signs of JexTransform_rotationMatrixFromQuaternion (and of the matrix decomposition), so
	// that a basis turns into the quaternion whose matrix it is.
	return {(b.z - c.y) / (4 * w), (c.x - a.z) / (4 * w), (a.y - b.x) / (4 * w), w};
}

// Input that is no object, such as the string "identity" that JexTransform_getJson writes, gives
// the identity. A target takes precedence over both rotations, and a quaternion over angles.
JexTransform JexTransform_makeFromJson(json_object *js)
{
	JexTransform t = JexTransform_makeIdentity();
	if (!json_object_is_type(js, json_type_object))
		return t;
	JexPoint3d target;
	if (readPoint<3>(js, "target", target)) {
		// These defaults stand when a key is missing, since readPoint then leaves its argument
		// alone. A scale beside a target is not read: targeted transforms have scale 1.
		JexPoint3d position = {0, 0, 0}, up = {0, 1, 0};
		readPoint<3>(js, "translation", position);
		readPoint<3>(js, "upDirection", up);
		return JexTransform_makeFromTarget(position, target, up);
	}
	JexPoint4d quaternion;
	JexPoint3d euler;
	if (readPoint<4>(js, "quaternionRotation", quaternion))
		t = JexTransform_makeQuaternion({0, 0, 0}, quaternion, {1, 1, 1});
	else if (readPoint<3>(js, "eulerRotation", euler))
		t = JexTransform_makeEuler({0, 0, 0}, euler, {1, 1, 1});
	// Translation and scale can be set after construction because the stored rotation matrix
	// doesn't depend on them.
	readPoint<3>(js, "translation", t.translation);
	readPoint<3>(js, "scale", t.scale);
	return t;
}

json_object *JexTransform_getJson(JexTransform value)
{
	using JexFloatComponents::of;
	// Tested before the kind, so a targeted transform that amounts to the identity is also written
	// as this string and reads back as the Euler kind.
	if (JexTransform_isIdentity(value))
		return json_object_new_string("identity");
	json_object *json = json_object_new_object();
	json_object_object_add(json, "translation", jsonArray(of<3>(value.translation)));
	if (value.type == JexTransformType_Targeted) {
		json_object_object_add(json, "target", jsonArray(of<3>(value.target)));
		json_object_object_add(json, "upDirection", jsonArray(of<3>(value.upDirection)));
		return json;
	}
	if (value.type == JexTransformType_Quaternion)
		json_object_object_add(json, "quaternionRotation", jsonArray(of<4>(value.quaternion)));
	else
		json_object_object_add(json, "eulerRotation", jsonArray(of<3>(value.euler)));
	json_object_object_add(json, "scale", jsonArray(of<3>(value.scale)));
	return json;
}

// The caller owns the returned string in each branch. Angles are shown in degrees, though they are
// stored in radians.
char *JexTransform_getSummary(JexTransform value)
{
	if (JexTransform_isIdentity(value))
		return strdup("identity transform (no change)");
	JexPoint3d t = value.translation, s = value.scale;
	if (value.type == JexTransformType_Targeted) {
		JexPoint3d target = value.target, up = value.upDirection;
		return JexText_format(
		    "<div>position (%g, %g, %g)</div><div>target (%g, %g, %g)</div><div>up (%g, %g, %g)</div>", t.x, t.y, t.z,
		    target.x, target.y, target.z, up.x, up.y, up.z);
	}
	const float degreesPerRadian = 57.29578f;
	JexPoint4d q = value.quaternion;
	JexPoint3d e = value.euler;
	char *rotation = value.type == JexTransformType_Quaternion
	                     ? JexText_format("(%g, %g, %g, %g) quaternion", q.x, q.y, q.z, q.w)
	                     : JexText_format("(%g°, %g°, %g°) euler", e.x * degreesPerRadian, e.y * degreesPerRadian,
	                                      e.z * degreesPerRadian);
	char *summary =
	    JexText_format("<div>translation (%g, %g, %g)</div><div>rotation %s</div><div>scale (%g, %g, %g)</div>", t.x,
	                   t.y, t.z, rotation, s.x, s.y, s.z);
	// The rotation text has been copied into the summary by now and would leak otherwise.
	free(rotation);
	return summary;
}

JexTransform JexTransform_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexTransform_makeFromJson);
}

char *JexTransform_getString(JexTransform value)
{
	return JexJsonText::takeString(JexTransform_getJson(value));
}

void JexTransform_retain(JexTransform) {}

void JexTransform_release(JexTransform) {}

// Scaling each rotation column by its own factor gives T·R·S: a point is scaled, then rotated,
// then moved. With scale (2, 1, 1), no rotation and translation (5, 0, 0), the point (1, 0, 0)
// lands at (7, 0, 0).
void JexTransform_getMatrix(JexTransform transform, float matrix[16])
{
	const float scale[3] = {transform.scale.x, transform.scale.y, transform.scale.z};
	for (int column = 0; column < 3; ++column) {
		for (int row = 0; row < 3; ++row)
			matrix[4 * column + row] = transform.rotation[3 * column + row] * scale[column];
		matrix[4 * column + 3] = 0;
	}
	matrix[12] = transform.translation.x;
	matrix[13] = transform.translation.y;
	matrix[14] = transform.translation.z;
	matrix[15] = 1;
}

// With matrices stored by column, the result applies a first and b second; swapping the arguments
// changes the order of the transformations.
void JexTransform_multiplyMatrices4x4(const float a[16], const float b[16], float out[16])
{
	// Into a copy first: callers multiply in place.
	float product[16];
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j) {
			float sum = 0;
			for (int k = 0; k < 4; ++k)
				sum += a[4 * i + k] * b[4 * k + j];
			product[4 * i + j] = sum;
		}
	std::copy_n(product, 16, out);
}

void JexTransform_copyMatrix4x4(const float from[16], float to[16])
{
	std::copy_n(from, 16, to);
}

// Treats the point as having w = 1 and leaves out the matrix's bottom row, so there is no
// perspective division.
JexPoint3d JexTransform_transformPoint(const float m[16], JexPoint3d p)
{
	return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
	        m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Holds for matrices of the form T·R·S, as JexTransform_getMatrix makes them; others belong in
// JexTransform_invertGeneralMatrix4x4.
void JexTransform_invertMatrix4x4(const float matrix[16], float inverse[16])
{
	// Everything is read from matrix before inverse is written: they may be one array.
	float translationInverse[16], transposed[16], scaleInverse[16];
	JexTransform_getMatrix(JexTransform_makeEuler({-matrix[12], -matrix[13], -matrix[14]}, {0, 0, 0}, {1, 1, 1}),
	                       translationInverse);
	std::copy_n(identityMatrix, 16, transposed);
	for (int column = 0; column < 3; ++column)
		for (int row = 0; row < 3; ++row)
			transposed[4 * column + row] = matrix[4 * row + column];
	float reciprocals[3];
	for (int i = 0; i < 3; ++i) {
		// A zero scale gives 1/0, which is infinite and is replaced by 0. The inverse then
		// flattens that axis too and doesn't fill up with infinities and NaN.
		float r = 1 / lengthOf({matrix[4 * i], matrix[4 * i + 1], matrix[4 * i + 2]});
		reciprocals[i] = std::isfinite(r) ? r : 0;
	}
	JexTransform_getMatrix(
	    JexTransform_makeEuler({0, 0, 0}, {0, 0, 0}, {reciprocals[0], reciprocals[1], reciprocals[2]}), scaleInverse);
	// The transposed block is S·Rᵀ, so S⁻¹ twice makes (T·R·S)⁻¹ = S⁻¹·Rᵀ·T⁻¹.
	JexTransform_multiplyMatrices4x4(translationInverse, transposed, inverse);
	// For a scale of 2 without rotation, the transposed block still holds 2; one pass brings it to
	// 1 and the second to the wanted 0.5.
	JexTransform_multiplyMatrices4x4(inverse, scaleInverse, inverse);
	JexTransform_multiplyMatrices4x4(inverse, scaleInverse, inverse);
}

void JexTransform_invertGeneralMatrix4x4(const float matrix[16], float inverse[16])
{
	// The adjugate over the determinant, in double; element (r, c) is m[4c + r].
	auto at = [matrix](int row, int column) { return static_cast<double>(matrix[4 * column + row]); };
	// The determinant of the 3×3 matrix left when one row and one column are struck out. Leaving
	// out row 1 makes rows {0, 2, 3}.
	auto minor = [&](int row, int column) {
		int rows[3], columns[3];
		for (int i = 0, r = 0, c = 0; i < 4; ++i) {
			if (i != row)
				rows[r++] = i;
			if (i != column)
				columns[c++] = i;
		}
		auto a = [&](int i, int j) { return at(rows[i], columns[j]); };
		return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
		       a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
	};
	// All cofactors are computed before the output is touched, so matrix and inverse may be the
	// same array.
	double cofactors[4][4];
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			cofactors[row][column] = ((row + column) % 2 ? -1 : 1) * minor(row, column);
	double determinant = 0;
	for (int column = 0; column < 4; ++column)
		determinant += at(0, column) * cofactors[0][column];
	// A singular matrix has no inverse, and an overflow or NaN makes the determinant useless; the
	// scale-by-scale method then answers, with 0 for axes of zero length.
	if (determinant == 0 || !std::isfinite(determinant)) {
		JexTransform_invertMatrix4x4(matrix, inverse);
		return;
	}
	// The inverse's (r, c) is the cofactor (c, r) over the determinant.
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			inverse[4 * column + row] = static_cast<float>(cofactors[column][row] / determinant);
}

// The length of each column becomes the scale, and the column divided by it the rotation: (0, 2,
// 0) splits into scale 2 and direction (0, 1, 0). The bottom row is ignored.
JexTransform JexTransform_makeFromMatrix4x4(const float matrix[16])
{
	float lengths[3];
	for (int i = 0; i < 3; ++i)
		lengths[i] = lengthOf({matrix[4 * i], matrix[4 * i + 1], matrix[4 * i + 2]});
	JexTransform t = makeOfKind({matrix[12], matrix[13], matrix[14]}, {lengths[0], lengths[1], lengths[2]},
	                            JexTransformType_Quaternion);
	unitColumns(matrix, lengths, t.rotation);
	// Derived from the cleaned-up columns, so the quaternion and the stored matrix describe one
	// rotation even when a scale is zero.
	t.quaternion = quaternionFromRotation(t.rotation);
	return t;
}

// Applies a first, then b.
JexTransform JexTransform_composite(JexTransform a, JexTransform b)
{
	float first[16], second[16];
	JexTransform_getMatrix(a, first);
	JexTransform_getMatrix(b, second);
	JexTransform_multiplyMatrices4x4(first, second, first);
	return JexTransform_makeFromMatrix4x4(first);
}

JexPoint3d JexTransform_transform_JexPoint3d(JexTransform transform, JexPoint3d point)
{
	float matrix[16];
	JexTransform_getMatrix(transform, matrix);
	return JexTransform_transformPoint(matrix, point);
}

// The point is placed at depth 0, and whatever depth it gains is discarded.
JexPoint2d JexTransform_transform_JexPoint2d(JexTransform transform, JexPoint2d point)
{
	JexPoint3d p = JexTransform_transform_JexPoint3d(transform, {point.x, point.y, 0});
	return {p.x, p.y};
}

// The axis-aligned box around the four transformed corners. A quarter turn about Z makes a 2 × 4
// rectangle at the origin into a 4 × 2 one.
JexRectangle JexTransform_transformRectangle(const float matrix[16], JexRectangle rectangle)
{
	double halfWidth = rectangle.size.x / 2., halfHeight = rectangle.size.y / 2.;
	const float xs[2] = {float(rectangle.center.x - halfWidth), float(rectangle.center.x + halfWidth)};
	const float ys[2] = {float(rectangle.center.y - halfHeight), float(rectangle.center.y + halfHeight)};
	// A NaN corner makes the bounds NaN (std::min and std::max would pass it over, and with every
	// corner NaN leave a size of -inf).
	auto lower = [](float bound, float value) { return std::isnan(value) || value < bound ? value : bound; };
	// Once a bound is NaN it stays so, because every comparison with NaN is false.
	auto upper = [](float bound, float value) { return std::isnan(value) || value > bound ? value : bound; };
	// Infinite starting bounds let the first corner replace all four.
	float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
	for (float x : xs)
		for (float y : ys) {
			JexPoint3d corner = JexTransform_transformPoint(matrix, {x, y, 0});
			minX = lower(minX, corner.x);
			maxX = upper(maxX, corner.x);
			minY = lower(minY, corner.y);
			maxY = upper(maxY, corner.y);
		}
	// The sum is taken in double, as two large floats could overflow before being halved.
	return {{float((double(minX) + maxX) / 2), float((double(minY) + maxY) / 2)}, {maxX - minX, maxY - minY}};
}

// Both axes are measured in viewport widths, so image pixels stay square whatever the viewport's
// height. A pixel is 2 / viewportWidth units.
void JexTransform_getBillboardMatrix(JexInteger imageWidth, JexInteger imageHeight, JexReal imageScaleFactor,
                                     JexBoolean preservePhysicalSize, JexReal translationX, JexReal translationY,
                                     JexInteger viewportWidth, JexInteger viewportHeight, JexReal backingScaleFactor,
                                     JexPoint2d mesh0, float m[16])
{
	// Turns image pixels into screen pixels: an image of factor 1 on a backing of factor 2 is
	// drawn twice as many pixels wide.
	double factor = preservePhysicalSize ? backingScaleFactor / imageScaleFactor : 1;
	std::copy_n(identityMatrix, 16, m);
	// Without a width there is nothing to divide by: the image shrinks to nothing, and its
	// position is passed on unsnapped.
	if (viewportWidth <= 0) {
		m[0] = 0;
		m[5] = 0;
		m[12] = float(translationX);
		m[13] = float(translationY);
		return;
	}
	JexInteger w = truncateToInteger(double(imageWidth) * factor);
	JexInteger h = truncateToInteger(double(imageHeight) * factor);
	// An image 200 by 100 pixels in a viewport 800 wide gets 2·200/800 = 0.5 across and
	// 100·0.5/200 = 0.25 up.
	m[0] = 2.f * float(w) / float(viewportWidth);
	// An image of no width still gets its height: the same 2 pixels per viewport width.
	m[5] = w != 0 ? float(h) * m[0] / float(w) : 2.f * float(h) / float(viewportWidth);
	// Snapped down to a pixel boundary.
	double divisor = float(viewportWidth);
	// Converts from the -1 to 1 range to pixels, floors, and converts back. At width 800, 0.101 is
	// pixel 440.4, floored to 440, which gives 0.1.
	m[12] = float(2 * std::floor((translationX + 1) / 2 * double(viewportWidth)) / divisor - 1);
	m[13] = float(2 * std::floor((translationY + 1) / 2 * double(viewportWidth)) / divisor - 1);
	const float halfPixel = float(1. / double(viewportWidth));
	// A unit mesh starting at -0.5 is centred on its origin, so an odd size would put its edges in
	// mid-pixel: 3 pixels around 10 span 8.5 to 11.5. Half a pixel more makes that 9 to 12.
	if (JexReal_areEqual(mesh0.x, -.5) && w % 2 != 0)
		m[12] += halfPixel;
	if (JexReal_areEqual(mesh0.y, -.5) && h % 2 != 0)
		m[13] -= halfPixel;
	// The two viewport corrections cancel when width and height are both odd; a shift remains only
	// when exactly one of them is.
	if (viewportWidth % 2 != 0)
		m[13] += halfPixel;
	if (viewportHeight % 2 != 0)
		m[13] -= halfPixel;
}
