#include "JexTransform2d.h"

#include "JexFloatComponents.h"
#include "JexJsonText.h"
#include "JexText.h"
#include "JexTransform.h"

#include <cmath>
#include <cstring>
#include <numbers>

extern "C" {
const char *JexTransform2d__moduleDetails =
    "{ \"title\" : \"2D Transform\", \"description\" : \"A 2D transformation (scale, rotation, translation).\", "
    "\"keywords\" : [ ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexPoint2d\", \"JexReal\", \"JexText\", \"JexTransform\" ] }";
}

namespace {

bool isIdentity(JexTransform2d t)
{
	const float tolerance = 0.00001f;
	return std::fabs(t.translation.x) < tolerance && std::fabs(t.translation.y) < tolerance &&
	       std::fabs(t.scale.x - 1.) < tolerance && std::fabs(t.scale.y - 1.) < tolerance &&
	       std::fabs(t.rotation) < tolerance;
}

} // namespace

JexTransform2d JexTransform2d_makeIdentity(void)
{
	return {{0, 0}, 0, {1, 1}};
}

JexTransform2d JexTransform2d_make(JexPoint2d translation, JexReal rotation, JexPoint2d scale)
{
	return {translation, rotation, scale};
}

JexPoint2d JexTransform2d_transform_JexPoint2d(JexTransform2d transform, JexPoint2d point)
{
	return JexTransform_transform_JexPoint2d(JexTransform_makeFrom2d(transform), point);
}

JexPoint3d JexTransform2d_transform_JexPoint3d(JexTransform2d transform, JexPoint3d point)
{
	return JexTransform_transform_JexPoint3d(JexTransform_makeFrom2d(transform), point);
}

JexTransform2d JexTransform2d_makeFromJson(json_object *js)
{
	JexTransform2d t = JexTransform2d_makeIdentity();
	json_object *rotation;
	if (json_object_object_get_ex(js, "rotation", &rotation))
		t.rotation = json_object_get_double(rotation);
	std::array<float, 2> v;
	if (JexFloatComponents::readMemberArray(js, "translation", v))
		t.translation = {v[0], v[1]};
	if (JexFloatComponents::readMemberArray(js, "scale", v))
		t.scale = {v[0], v[1]};
	return t;
}

json_object *JexTransform2d_getJson(JexTransform2d value)
{
	if (isIdentity(value))
		return json_object_new_string("identity");
	json_object *json = json_object_new_object();
	json_object_object_add(json, "translation",
	                       JexFloatComponents::makeArray(JexFloatComponents::of<2>(value.translation)));
	json_object_object_add(json, "rotation", JexReal_getJson(value.rotation));
	json_object_object_add(json, "scale", JexFloatComponents::makeArray(JexFloatComponents::of<2>(value.scale)));
	return json;
}

char *JexTransform2d_getSummary(JexTransform2d value)
{
	if (isIdentity(value))
		return strdup("identity transform (no change)");
	return JexText_format("<div>translation (%g, %g)</div><div>rotation %g°</div><div>scale (%g, %g)</div>",
	                      value.translation.x, value.translation.y, value.rotation * 180 / std::numbers::pi,
	                      value.scale.x, value.scale.y);
}

JexTransform2d JexTransform2d_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexTransform2d_makeFromJson);
}

char *JexTransform2d_getString(JexTransform2d value)
{
	return JexJsonText::takeString(JexTransform2d_getJson(value));
}

void JexTransform2d_retain(JexTransform2d) {}

void JexTransform2d_release(JexTransform2d) {}
