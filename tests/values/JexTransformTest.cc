/*
 * Checks 3D transforms in their three kinds, Euler, quaternion and targeted: their JSON and
 * summaries, conversions between rotation forms, matrix arithmetic, rectangles and billboards.
 * Worked examples pin exact numbers, and seeded random transforms then test general properties
 * such as inverting, decomposing and compositing. Most comparisons go through matrixOf and
 * expectMatrix, because different kinds can describe the same mapping and only their matrices are
 * comparable.
 */
#include "JexTransform.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

const float pi = std::numbers::pi_v<float>;
// Matrices keep the images of the X, Y and Z axes in elements 0–2, 4–6 and 8–10 and the
// translation in 12–14.
const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Wraps the array so that a matrix can be returned by value and copied by assignment, which a bare
// array cannot.
struct Matrix {
	float m[16];
};

Matrix matrixOf(JexTransform t)
{
	Matrix matrix;
	JexTransform_getMatrix(t, matrix.m);
	return matrix;
}

// A tolerance of 0 demands equal values, though 0 and -0 still match.
void expectMatrix(const float *actual, const float *expected, float tolerance, const std::string &context)
{
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(actual[i], expected[i], tolerance) << context << ": element " << i;
}

void expectPoint(JexPoint3d actual, JexPoint3d expected, float tolerance, const std::string &context)
{
	EXPECT_NEAR(actual.x, expected.x, tolerance) << context;
	EXPECT_NEAR(actual.y, expected.y, tolerance) << context;
	EXPECT_NEAR(actual.z, expected.z, tolerance) << context;
}

// Seeded random transforms of every kind, with scales well away from 0.
class RandomTransforms {
public:
	// The same seed replays the same transforms within one build, so a failure reported by its
	// index can be reproduced.
	explicit RandomTransforms(unsigned seed) : random(seed) {}

	// Braces evaluate their elements from left to right, so x, y and z are drawn in a fixed order.
	JexPoint3d point(float range) { return {uniform(-range, range), uniform(-range, range), uniform(-range, range)}; }
	JexPoint3d scale() { return {uniform(.2f, 5), uniform(.2f, 5), uniform(.2f, 5)}; }
	// The standard leaves this distribution's algorithm to the library, so another library may
	// draw other values from the same seed. Tests must therefore rely on the ranges, not on
	// particular draws.
	float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

	JexTransform next()
	{
		// One draw picks the kind, and the kinds then use different numbers of further draws, so
		// changing one case shifts the transforms that follow it.
		switch (random() % 3) {
		case 0: return JexTransform_makeEuler(point(10), point(pi), scale());
		case 1:
			return JexTransform_makeQuaternion(
			    point(10), {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}, scale());
		default: {
			JexPoint3d position = point(10);
			// The target is at least 1 away in both x and y, so the look direction has a length
			// above 1.4 and is never parallel to the up direction (0, 1, 0), which would leave the
			// roll undefined.
			JexPoint3d target = {position.x + uniform(1, 5), position.y - uniform(1, 5), position.z + uniform(-5, 5)};
			return JexTransform_makeFromTarget(position, target, {0, 1, 0});
		}
		}
	}

private:
	std::mt19937 random;
};

TEST(JexTransform, JsonFormsOfTheStatedExamples)
{
	EXPECT_EQ(takeText(JexTransform_getString(JexTransform_makeIdentity())), "\"identity\"");
	// A quaternion and its negative are the same rotation, so w = -1 is the identity just as w = 1
	// is.
	EXPECT_EQ(takeText(JexTransform_getString(JexTransform_makeQuaternion({0, 0, 0}, {0, 0, 0, -1}, {1, 1, 1}))),
	          "\"identity\"");
	// The tiny 1e-8 is written as 0.0. The angle is a float widened to double, which gives the
	// long 1.5707963705062866.
	EXPECT_EQ(takeText(JexTransform_getString(JexTransform_makeEuler({1e-8f, 2, 3}, {0, 0, 1.5707964f}, {1, 1, 1}))),
	          "{\"translation\":[0.0,2.0,3.0],\"eulerRotation\":[0.0,0.0,1.5707963705062866],\"scale\":[1.0,1.0,1.0]}");
	EXPECT_EQ(takeText(JexTransform_getString(JexTransform_makeQuaternion({1, 0, 0}, {0, 0, 2, 0}, {2, 2, 2}))),
	          "{\"translation\":[1.0,0.0,0.0],\"quaternionRotation\":[0.0,0.0,1.0,0.0],\"scale\":[2.0,2.0,2.0]}");
	// The targeted form writes no scale; position, target and up direction describe it fully.
	EXPECT_EQ(takeText(JexTransform_getString(JexTransform_makeFromTarget({0, 0, 5}, {0, 0, 0}, {0, 1, 0}))),
	          "{\"translation\":[0.0,0.0,5.0],\"target\":[0.0,0.0,0.0],\"upDirection\":[0.0,1.0,0.0]}");

	// The keys present choose the kind: a target array gives a targeted transform, in which a
	// scale is ignored and the up direction defaults to +Y. With no rotation key the result equals
	// an Euler transform of zero angles. Short arrays are filled with 0, so a translation of [1]
	// is (1, 0, 0), while a missing scale is (1, 1, 1).
	const struct {
		const char *json;
		JexTransform transform;
	} reads[] = {
	    {"\"identity\"", JexTransform_makeIdentity()},
	    {"null", JexTransform_makeIdentity()},
	    {"{\"eulerRotation\": [0, 0, 0.5]}", JexTransform_makeEuler({0, 0, 0}, {0, 0, .5f}, {1, 1, 1})},
	    {"{\"translation\": [1, 2, 3]}", JexTransform_makeEuler({1, 2, 3}, {0, 0, 0}, {1, 1, 1})},
	    {"{\"translation\": [1], \"scale\": [\"2\", 3, 4]}", JexTransform_makeEuler({1, 0, 0}, {0, 0, 0}, {2, 3, 4})},
	    {"{\"quaternionRotation\": [0, 0, 2, 0], \"scale\": [2, 2, 2]}",
	     JexTransform_makeQuaternion({0, 0, 0}, {0, 0, 1, 0}, {2, 2, 2})},
	    {"{\"target\": [0, 0, 0], \"translation\": [0, 0, 5], \"scale\": [9, 9, 9]}",
	     JexTransform_makeFromTarget({0, 0, 5}, {0, 0, 0}, {0, 1, 0})},
	    // A key whose value is no array counts as absent.
	    {"{\"target\": \"there\", \"eulerRotation\": 1, \"translation\": {\"x\": 1}}", JexTransform_makeIdentity()},
	};
	for (const auto &r : reads) {
		JexTransform t = JexTransform_makeFromString(r.json);
		EXPECT_EQ(t.type, r.transform.type) << r.json;
		expectMatrix(matrixOf(t).m, matrixOf(r.transform).m, 1e-6f, r.json);
	}
	// Quaternions are brought to unit length when read: (0, 0, 2, 0) becomes (0, 0, 1, 0).
	JexPoint4d q = JexTransform_makeFromString("{\"quaternionRotation\":[0,0,2,0]}").quaternion;
	EXPECT_EQ(q.z, 1);
	EXPECT_EQ(q.w, 0);
}

TEST(JexTransform, NonFiniteComponentsRoundTripAsJsonTexts)
{
	// JSON has no numbers for NaN and infinity, so they travel as strings and must be read back
	// from them.
	JexTransform t = JexTransform_makeEuler({NAN, INFINITY, 1}, {0, -INFINITY, 0}, {1, 2, NAN});
	std::string string = takeText(JexTransform_getString(t));
	EXPECT_EQ(string, "{\"translation\":[\"nan\",\"inf\",1.0],\"eulerRotation\":[0.0,\"-inf\",0.0],"
	                  "\"scale\":[1.0,2.0,\"nan\"]}");
	JexTransform back = JexTransform_makeFromString(string.c_str());
	EXPECT_TRUE(std::isnan(back.translation.x));
	EXPECT_EQ(back.translation.y, INFINITY);
	EXPECT_EQ(back.euler.y, -INFINITY);
	EXPECT_TRUE(std::isnan(back.scale.z));
}

TEST(JexTransform, Summaries)
{
	// Euler angles are shown in degrees though stored in radians, quaternion components are shown
	// as they are, and a targeted transform lists no scale.
	const struct {
		JexTransform transform;
		const char *summary;
	} cases[] = {
	    {JexTransform_makeIdentity(), "identity transform (no change)"},
	    {JexTransform_makeEuler({0, 0, 0}, {0, 0, pi / 2}, {1, 1, 1}),
	     "<div>translation (0, 0, 0)</div><div>rotation (0°, 0°, 90°) euler</div><div>scale (1, 1, 1)</div>"},
	    {JexTransform_makeQuaternion({1, 2, 3}, {0, 0, 1, 0}, {2, 1, 1}),
	     "<div>translation (1, 2, 3)</div><div>rotation (0, 0, 1, 0) quaternion</div><div>scale (2, 1, 1)</div>"},
	    {JexTransform_makeFromTarget({0, 0, 5}, {1, 2, 3}, {0, 1, 0}),
	     "<div>position (0, 0, 5)</div><div>target (1, 2, 3)</div><div>up (0, 1, 0)</div>"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(takeText(JexTransform_getSummary(c.transform)), c.summary);
}

TEST(JexTransform, RotationFormsConvert)
{
	// A quaternion holds the sine and cosine of half the angle, so a turn of π/2 about Z uses π/4.
	JexPoint4d quarterTurn = {0, 0, std::sin(pi / 4), std::cos(pi / 4)};
	JexPoint3d euler = JexTransform_getEuler(JexTransform_makeQuaternion({0, 0, 0}, quarterTurn, {1, 1, 1}));
	expectPoint(euler, {0, 0, pi / 2}, 1e-6f, "Euler angles of a quaternion");
	JexPoint4d q = JexTransform_getQuaternion(JexTransform_makeEuler({0, 0, 0}, {0, 0, pi / 2}, {1, 1, 1}));
	EXPECT_NEAR(q.z, quarterTurn.z, 1e-6f);
	EXPECT_NEAR(q.w, quarterTurn.w, 1e-6f);
	// The direction is where the rotation carries the X axis: a quarter turn about Z takes +X to
	// +Y. It is not the line of sight of a targeted transform, which looks along its own -Z.
	expectPoint(JexTransform_getDirection(JexTransform_makeEuler({0, 0, 0}, {0, 0, pi / 2}, {1, 1, 1})), {0, 1, 0},
	            1e-6f, "direction");

	// A targeted transform reports the rotation it looks with.
	JexTransform targeted = JexTransform_makeFromTarget({1, 2, 3}, {2, 1, 1}, {0, 1, 0});
	// Rebuilt with a scale of 1, since a targeted transform has none of its own.
	JexTransform fromEuler = JexTransform_makeEuler(targeted.translation, JexTransform_getEuler(targeted), {1, 1, 1});
	expectMatrix(matrixOf(fromEuler).m, matrixOf(targeted).m, 1e-6f, "Euler angles of a targeted transform");
	JexTransform fromQuaternion =
	    JexTransform_makeQuaternion(targeted.translation, JexTransform_getQuaternion(targeted), {1, 1, 1});
	expectMatrix(matrixOf(fromQuaternion).m, matrixOf(targeted).m, 1e-6f, "quaternion of a targeted transform");
	// The first three rotation entries are the image of the X axis, hence the exact match.
	expectPoint(JexTransform_getDirection(targeted), {targeted.rotation[0], targeted.rotation[1], targeted.rotation[2]},
	            0, "direction of a targeted transform");
}

TEST(JexTransform, ATargetAlongXIsNoIdentityAndKeepsItsRotation)
{
	// Looking from the origin along +X is a quarter turn about Y.
	JexTransform t = JexTransform_makeFromTarget({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
	// Position 0 is not enough to be the identity; the rotation derived from the target counts as
	// well. If it did not, the text would be "identity" and the target would be lost on reading
	// back.
	EXPECT_FALSE(JexTransform_isIdentity(t));
	std::string string = takeText(JexTransform_getString(t));
	EXPECT_EQ(string, "{\"translation\":[0.0,0.0,0.0],\"target\":[1.0,0.0,0.0],\"upDirection\":[0.0,1.0,0.0]}");
	JexTransform back = JexTransform_makeFromString(string.c_str());
	EXPECT_EQ(back.type, JexTransformType_Targeted);
	expectMatrix(matrixOf(back).m, matrixOf(t).m, 0, "round trip");
	EXPECT_NE(takeText(JexTransform_getSummary(t)), "identity transform (no change)");

	// Looking along −Z with Y up is the identity rotation.
	EXPECT_TRUE(JexTransform_isIdentity(JexTransform_makeFromTarget({0, 0, 0}, {0, 0, -3}, {0, 1, 0})));
	// The line of sight is the same, but taking +X as up rolls the transform a quarter turn about
	// Z.
	EXPECT_FALSE(JexTransform_isIdentity(JexTransform_makeFromTarget({0, 0, 0}, {0, 0, -3}, {1, 0, 0})));
}

TEST(JexTransform, MatricesOfTheStatedExamples)
{
	Matrix m = matrixOf(JexTransform_makeEuler({1, 2, 3}, {0, 0, pi / 2}, {2, 1, 1}));
	// The X axis is scaled to (2, 0, 0) and then turned to (0, 2, 0), which fills elements 0–2.
	// Turning before scaling would put the 2 on the Y axis's image instead.
	const float expected[16] = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
	expectMatrix(m.m, expected, 1e-6f, "Euler matrix");

	Matrix translation = matrixOf(JexTransform_makeEuler({1, 0, 0}, {0, 0, 0}, {1, 1, 1}));
	Matrix scale = matrixOf(JexTransform_makeEuler({0, 0, 0}, {0, 0, 0}, {2, 2, 2}));
	Matrix product;
	// The first argument is applied first: (1, 0, 0) moves to (2, 0, 0), then doubles to (4, 0,
	// 0). The other order would give (3, 0, 0).
	JexTransform_multiplyMatrices4x4(translation.m, scale.m, product.m);
	expectPoint(JexTransform_transformPoint(product.m, {1, 0, 0}), {4, 0, 0}, 0, "translation first");
	// In place, on either side.
	Matrix inPlace = translation;
	// The output may be either input, so the product must not overwrite elements that later sums
	// still read.
	JexTransform_multiplyMatrices4x4(inPlace.m, scale.m, inPlace.m);
	expectMatrix(inPlace.m, product.m, 0, "out is a");
	inPlace = scale;
	JexTransform_multiplyMatrices4x4(translation.m, inPlace.m, inPlace.m);
	expectMatrix(inPlace.m, product.m, 0, "out is b");

	// An x scale of 0 has no reciprocal. The inverse must use 0 there instead of infinity, which
	// clears elements 0, 4 and 8, the ones that feed its x output.
	Matrix flat = matrixOf(JexTransform_makeEuler({1, 2, 3}, {0, .3f, 0}, {0, 2, 1}));
	Matrix inverse;
	JexTransform_invertMatrix4x4(flat.m, inverse.m);
	for (float v : inverse.m)
		EXPECT_TRUE(std::isfinite(v));
	EXPECT_EQ(inverse.m[0], 0);
	EXPECT_EQ(inverse.m[4], 0);
	EXPECT_EQ(inverse.m[8], 0);

	JexTransform decomposed = JexTransform_makeFromMatrix4x4(identity);
	EXPECT_EQ(decomposed.type, JexTransformType_Quaternion);
	expectPoint(decomposed.scale, {1, 1, 1}, 0, "scale of the identity");
	EXPECT_EQ(decomposed.quaternion.w, 1);
	// A half turn has w = 0, since 1 - 1 - 1 + 1 = 0 in the diagonal sum, so a conversion that
	// divides by w would fail on it. The values are expected exactly.
	const float halfTurn[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	JexPoint4d q = JexTransform_makeFromMatrix4x4(halfTurn).quaternion;
	EXPECT_EQ(q.x, 0);
	EXPECT_EQ(q.y, 0);
	EXPECT_EQ(q.z, 1);
	EXPECT_EQ(q.w, 0);

	// The first transform acts first: the origin moves to (1, 0, 0) and the quarter turn takes it
	// to (0, 1, 0). Two Euler transforms still give a quaternion one.
	JexTransform composite = JexTransform_composite(JexTransform_makeEuler({1, 0, 0}, {0, 0, 0}, {1, 1, 1}),
	                                                JexTransform_makeEuler({0, 0, 0}, {0, 0, pi / 2}, {1, 1, 1}));
	EXPECT_EQ(composite.type, JexTransformType_Quaternion);
	expectPoint(composite.translation, {0, 1, 0}, 1e-6f, "composite translation");

	Matrix quarterTurn = matrixOf(JexTransform_makeEuler({0, 0, 0}, {0, 0, pi / 2}, {1, 1, 1}));
	// The result is the axis-aligned bounds of the turned corners, so a quarter turn swaps the
	// sizes 2 and 1.
	JexRectangle r = JexTransform_transformRectangle(quarterTurn.m, JexRectangle_make(0, 0, 2, 1));
	EXPECT_NEAR(r.center.x, 0, 1e-6f);
	EXPECT_NEAR(r.center.y, 0, 1e-6f);
	EXPECT_NEAR(r.size.x, 1, 1e-6f);
	EXPECT_NEAR(r.size.y, 2, 1e-6f);
	Matrix moved = matrixOf(JexTransform_makeEuler({3, 1, 0}, {0, 0, 0}, {2, 1, 1}));
	// Rectangles are given by centre and size: the centre becomes (1·2 + 3, 0 + 1) = (5, 1) and
	// the size (4, 2).
	r = JexTransform_transformRectangle(moved.m, JexRectangle_make(1, 0, 2, 2));
	EXPECT_TRUE(JexRectangle_areEqual(r, JexRectangle_make(5, 1, 4, 2)));
	// A NaN corner makes the bounds NaN rather than dropping out of them.
	float identity[16];
	JexTransform_getMatrix(JexTransform_makeIdentity(), identity);
	// Comparisons with NaN are false, so a plain minimum and maximum could skip such a corner. The
	// first rectangle has NaN in its x centre alone, yet both axes of the result must be NaN.
	for (JexRectangle nan : {JexRectangle_make(NAN, 0, 2, 2), JexRectangle_make(0, 0, NAN, NAN)}) {
		r = JexTransform_transformRectangle(identity, nan);
		EXPECT_TRUE(std::isnan(r.center.x) && std::isnan(r.center.y)) << r.center.x << " " << r.center.y;
		EXPECT_TRUE(std::isnan(r.size.x) && std::isnan(r.size.y)) << r.size.x << " " << r.size.y;
	}

	expectPoint(JexTransform_transform_JexPoint3d(JexTransform_makeEuler({1, 1, 1}, {0, 0, 0}, {2, 2, 2}), {1, 2, 3}),
	            {3, 5, 7}, 0, "point");
}

TEST(JexTransform, TheWorkedBillboardExampleGivesItsExactNumbers)
{
	float m[16];
	// The viewport spans 2 units, so 3 of its 100 pixels take 2·3/100 = .06, and .01 is half a
	// pixel. For a quad from -0.5 to 0.5 that shift puts the left edge at .01 - .03 = -.02, which
	// is exactly pixel 49; without it the edge would fall at 48.5.
	JexTransform_getBillboardMatrix(3, 3, 1, false, 0, 0, 100, 100, 1, {-.5f, -.5f}, m);
	EXPECT_EQ(m[0], .06f);
	EXPECT_EQ(m[5], .06f);
	EXPECT_EQ(m[12], .01f);
	EXPECT_EQ(m[13], -.01f);
	for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 14})
		EXPECT_EQ(m[i], 0) << i;
	EXPECT_EQ(m[10], 1);
	EXPECT_EQ(m[15], 1);

	// With no viewport width: no size, the translation as given.
	JexTransform_getBillboardMatrix(3, 3, 1, false, .123, -.5, 0, 100, 1, {-.5f, -.5f}, m);
	EXPECT_EQ(m[0], 0);
	EXPECT_EQ(m[5], 0);
	EXPECT_EQ(m[12], .123f);
	EXPECT_EQ(m[13], -.5f);

	// Physical size: a 2× backing doubles the pixels; an odd viewport moves y by half a pixel.
	JexTransform_getBillboardMatrix(10, 4, 1, true, .5, 0, 101, 50, 2, {0, 0}, m);
	// Both sizes are divided by the viewport's width, so the height gives 2·4·2/101 = 16/101
	// although the viewport is 50 high. The x of .5 lies at pixel (.5 + 1)/2·101 = 75.75 and is
	// placed on 75.
	EXPECT_EQ(m[0], 40.f / 101);
	EXPECT_FLOAT_EQ(m[5], 16.f / 101);
	EXPECT_FLOAT_EQ(m[12], 2 * 75.f / 101 - 1);
	EXPECT_NEAR(m[13], 2 * 50.f / 101 - 1 + 1.f / 101, 1e-7f);
}

TEST(JexTransform, BillboardsOfNoWidthOrUnboundedScaleStayFinite)
{
	float m[16];
	// A width of 0 must not spoil the height, which is still 2·8/100 = .16.
	JexTransform_getBillboardMatrix(0, 8, 1, false, 0, 0, 100, 100, 1, {-.5f, -.5f}, m);
	EXPECT_EQ(m[0], 0);
	EXPECT_EQ(m[5], .16f);
	// A zero image scale factor makes the factor infinite.
	JexTransform_getBillboardMatrix(3, 3, 0, true, 0, 0, 100, 100, 2, {-.5f, -.5f}, m);
	EXPECT_TRUE(std::isfinite(m[0]));
	// A NaN factor gives a size of 0, so NaN never reaches the matrix.
	JexTransform_getBillboardMatrix(3, 3, NAN, true, 0, 0, 100, 100, 2, {-.5f, -.5f}, m);
	EXPECT_EQ(m[0], 0);
}

TEST(JexTransform, QuaternionFromBasisAgreesWithTheMatrixItCameFrom)
{
	RandomTransforms random(11);
	int checked = 0;
	for (int i = 0; i < 1000; ++i) {
		JexTransform t = JexTransform_makeQuaternion(
		    {0, 0, 0}, {random.uniform(-1, 1), random.uniform(-1, 1), random.uniform(-1, 1), random.uniform(-1, 1)},
		    {1, 1, 1});
		const float *r = t.rotation;
		// For a rotation this sum is 4w², so the limit of .1 leaves out quaternions with |w| below
		// about .16, where dividing by w magnifies rounding errors.
		if (1 + r[0] + r[4] + r[8] < .1f)
			continue; // outside the basis formula's reach
		const JexPoint3d basis[3] = {{r[0], r[1], r[2]}, {r[3], r[4], r[5]}, {r[6], r[7], r[8]}};
		JexPoint4d q = JexTransform_quaternionFromBasis(basis);
		JexTransform rebuilt = JexTransform_makeQuaternion({0, 0, 0}, q, {1, 1, 1});
		expectMatrix(matrixOf(rebuilt).m, matrixOf(t).m, 1e-5f, "make → basis → quaternion → matrix");
		JexPoint4d decomposed = JexTransform_makeFromMatrix4x4(matrixOf(t).m).quaternion;
		// The two routes may return opposite signs of the same rotation, so one is flipped to
		// match the other's w before the components are compared.
		float sign = decomposed.w * q.w < 0 ? -1 : 1;
		EXPECT_NEAR(decomposed.x * sign, q.x, 1e-4f);
		EXPECT_NEAR(decomposed.y * sign, q.y, 1e-4f);
		EXPECT_NEAR(decomposed.z * sign, q.z, 1e-4f);
		++checked;
	}
	// Guards against a test that passes because nearly all samples were skipped.
	EXPECT_GT(checked, 500);
}

TEST(JexTransform, CompositingWithAZeroScaleKeepsEveryMatrixFinite)
{
	// One, two or all three axes vanish. An axis scaled to 0 has no direction left in the product,
	// so dividing it by its length would give NaN; the composite has to find those axes another
	// way.
	const JexPoint3d zeroScales[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0, 0, 2}, {0, 3, 0}, {0, 0, 0}};
	// The even scale keeps the product free of shear, so one translation, rotation and scale can
	// match it even when the first transform's scale is uneven.
	JexTransform b = JexTransform_makeEuler({1, -2, 3}, {.3f, -.2f, 1.1f}, {1.5f, 1.5f, 1.5f});
	for (JexPoint3d scale : zeroScales) {
		JexTransform a = JexTransform_makeEuler({4, 5, 6}, {.7f, .1f, -.4f}, scale);
		Matrix product;
		JexTransform_multiplyMatrices4x4(matrixOf(a).m, matrixOf(b).m, product.m);
		JexTransform composite = JexTransform_composite(a, b);
		std::string context =
		    "scale " + std::to_string(scale.x) + ", " + std::to_string(scale.y) + ", " + std::to_string(scale.z);
		// Stops the test at once, since a rotation that is not finite would make the checks below
		// meaningless.
		for (float v : composite.rotation)
			ASSERT_TRUE(std::isfinite(v)) << context;
		expectMatrix(matrixOf(composite).m, product.m, 1e-5f, context);
		// The rotation is still a rotation, and its quaternion gives it back.
		JexTransform fromQuaternion = JexTransform_makeQuaternion({0, 0, 0}, composite.quaternion, {1, 1, 1});
		for (int i = 0; i < 9; ++i)
			EXPECT_NEAR(fromQuaternion.rotation[i], composite.rotation[i], 1e-5f) << context << " entry " << i;
		// And compositing on stays finite.
		Matrix further = matrixOf(JexTransform_composite(composite, b));
		// Compositing again uses the rotation and scale the first composite stored, so a bad value
		// hidden behind a zero scale would surface here.
		for (float v : further.m)
			EXPECT_TRUE(std::isfinite(v)) << context;
	}
}

TEST(JexTransform, PropertiesHoldOverSeededRandomTransforms)
{
	RandomTransforms random(2024);
	for (int i = 0; i < 1000; ++i) {
		JexTransform t = random.next();
		Matrix m = matrixOf(t);
		std::string context = "transform " + std::to_string(i) + ": " + takeText(JexTransform_getString(t));

		// inverse × matrix is the identity.
		Matrix inverse, product;
		JexTransform_invertMatrix4x4(m.m, inverse.m);
		JexTransform_multiplyMatrices4x4(m.m, inverse.m, product.m);
		expectMatrix(product.m, identity, 1e-4f, context + " (inverse)");

		// Decomposing the matrix rebuilds it, and the quaternion found gives the same rotation.
		JexTransform decomposed = JexTransform_makeFromMatrix4x4(m.m);
		expectMatrix(matrixOf(decomposed).m, m.m, 1e-5f, context + " (decomposed)");
		// Goes back through the maker, so the rotation comes from the quaternion alone, not from
		// the rotation entries the decomposition stored.
		Matrix viaQuaternion =
		    matrixOf(JexTransform_makeQuaternion(decomposed.translation, decomposed.quaternion, decomposed.scale));
		expectMatrix(viaQuaternion.m, m.m, 1e-4f, context + " (decomposed quaternion)");

		// The JSON text keeps the transform, its kind and its source form.
		JexTransform back = JexTransform_makeFromString(takeText(JexTransform_getString(t)).c_str());
		EXPECT_EQ(back.type, t.type) << context;
		expectMatrix(matrixOf(back).m, m.m, 1e-5f, context + " (JSON)");

		// composite(t, b) maps points as b after t (b of uniform scale keeps the product free of shear).
		float s = random.uniform(.2f, 3);
		JexTransform b = JexTransform_makeEuler(random.point(10), random.point(pi), {s, s, s});
		JexTransform composite = JexTransform_composite(t, b);
		JexPoint3d p = random.point(5);
		JexPoint3d expected = JexTransform_transform_JexPoint3d(b, JexTransform_transform_JexPoint3d(t, p));
		// The tolerance is looser because coordinates can pass 100 here, where neighbouring floats
		// are about 7.6e-6 apart and the errors of several products add up.
		expectPoint(JexTransform_transform_JexPoint3d(composite, p), expected, 1e-3f, context + " (composite)");
	}
}

// Products of two random transforms, rotated inside uneven scales and so sheared, invert through
// the general inverse; a matrix with a zero scale, which has no inverse, inverts as a
// translate-rotate-scale one does.
TEST(JexTransform, TheGeneralInverseUndoesShearedProducts)
{
	RandomTransforms random(77);
	for (int i = 0; i < 200; ++i) {
		Matrix inner = matrixOf(random.next()), outer = matrixOf(random.next()), product, inverse, identityBack;
		JexTransform_multiplyMatrices4x4(inner.m, outer.m, product.m);
		JexTransform_invertGeneralMatrix4x4(product.m, inverse.m);
		// Here the inverse is applied first and the product second, the opposite order to the
		// check on single transforms.
		JexTransform_multiplyMatrices4x4(inverse.m, product.m, identityBack.m);
		expectMatrix(identityBack.m, identity, 1e-3f, "product " + std::to_string(i));
	}
	Matrix flat = matrixOf(JexTransform_makeEuler({1, 2, 3}, {0.3f, 0, 0.5f}, {0, 2, 1})), general, plain;
	JexTransform_invertGeneralMatrix4x4(flat.m, general.m);
	JexTransform_invertMatrix4x4(flat.m, plain.m);
	// With a zero scale both functions must agree exactly, so callers can use either one on
	// flattened transforms.
	expectMatrix(general.m, plain.m, 0, "zero scale");
}

TEST(JexTransform, ConvertsToAndFrom2d)
{
	// The 2D rotation becomes the Euler angle about Z, while the third dimension gets translation
	// 0 and scale 1, which leave z alone.
	JexTransform t = JexTransform_makeFrom2d(JexTransform2d_make({1, 2}, .1, {3, 4}));
	EXPECT_EQ(t.type, JexTransformType_Euler);
	EXPECT_EQ(t.euler.z, .1f);
	expectPoint(t.translation, {1, 2, 0}, 0, "translation");
	expectPoint(t.scale, {3, 4, 1}, 0, "scale");
	JexTransform2d back = JexTransform_get2d(t);
	// The angle passed through a float, so it comes back as double(.1f), about 0.1000000015, and
	// comparing it with .1 would fail.
	EXPECT_EQ(back.rotation, double(.1f));
	EXPECT_EQ(back.translation.y, 2);
	EXPECT_EQ(back.scale.x, 3);
}

} // namespace
