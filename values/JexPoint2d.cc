/*
 * Gives the 2D point its JSON, summary, ordering and random forms by handing them to a shared
 * component template, with text passing through JSON. Equality is the exception and is worked out
 * here.
 */
#include "JexPoint2d.h"

#include "JexFloatComponents.h"
#include "JexJsonText.h"
#include "JexReal.h"

#include <cmath>

extern "C" {
const char *JexPoint2d__moduleDetails =
    "{ \"title\" : \"2D Point\", "
    "\"description\" : \"A floating-point 2-dimensional Cartesian spatial location.\", "
    "\"keywords\" : [ \"coordinate\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexReal\", \"JexText\" ] }";
}

using Design = JexFloatComponents::PointDesign<JexPoint2d, 2, JexReal_makeFromJson>;

JexPoint2d JexPoint2d_makeFromJson(json_object *js)
{
	return Design::makeFromJson(js);
}

json_object *JexPoint2d_getJson(JexPoint2d value)
{
	return Design::getJson(value);
}

char *JexPoint2d_getSummary(JexPoint2d value)
{
	return Design::getSummary(value);
}

bool JexPoint2d_areEqual(JexPoint2d a, JexPoint2d b)
{
	// The float difference is widened before the test, so 0 and the float nearest 1e-5, which lies
	// just below it, count as equal. NaN fails the test, and so do two equal infinities, whose
	// difference is NaN. Equality doesn't chain: 0, 0.000008 and 0.000016 match only as
	// neighbours.
	float dx = a.x - b.x, dy = a.y - b.y;
	return std::fabs(double(dx)) < 1e-5 && std::fabs(double(dy)) < 1e-5;
}

bool JexPoint2d_isLessThan(JexPoint2d a, JexPoint2d b)
{
	return Design::isLessThan(a, b);
}

JexPoint2d JexPoint2d_random(JexPoint2d minimum, JexPoint2d maximum)
{
	return Design::random(nullptr, minimum, maximum);
}

JexPoint2d JexPoint2d_randomWithState(unsigned short state[3], JexPoint2d minimum, JexPoint2d maximum)
{
	return Design::random(state, minimum, maximum);
}

JexPoint2d JexPoint2d_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexPoint2d_makeFromJson);
}

char *JexPoint2d_getString(JexPoint2d value)
{
	return JexJsonText::takeString(JexPoint2d_getJson(value));
}

void JexPoint2d_retain(JexPoint2d) {}

void JexPoint2d_release(JexPoint2d) {}
