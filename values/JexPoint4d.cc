/*
 * Gives a point of four floats its JSON, text, comparison and random operations by handing each to
 * one shared PointDesign instantiation, fixed to four components and to JexReal_makeFromJson as
 * their reader. The string functions are built on the JSON ones, so a change to the JSON form
 * changes the string form too.
 */
#include "JexPoint4d.h"

#include "JexFloatComponents.h"
#include "JexJsonText.h"
#include "JexReal.h"

extern "C" {
const char *JexPoint4d__moduleDetails =
    "{ \"title\" : \"4D Point\", "
    "\"description\" : \"A floating-point 4-dimensional Cartesian spatial location.\", "
    "\"keywords\" : [ \"coordinate\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexReal\", \"JexText\" ] }";
}

using Design = JexFloatComponents::PointDesign<JexPoint4d, 4, JexReal_makeFromJson>;

JexPoint4d JexPoint4d_makeFromJson(json_object *js)
{
	return Design::makeFromJson(js);
}

json_object *JexPoint4d_getJson(JexPoint4d value)
{
	return Design::getJson(value);
}

char *JexPoint4d_getSummary(JexPoint4d value)
{
	return Design::getSummary(value);
}

bool JexPoint4d_areEqual(JexPoint4d a, JexPoint4d b)
{
	return Design::areEqual(a, b);
}

bool JexPoint4d_isLessThan(JexPoint4d a, JexPoint4d b)
{
	return Design::isLessThan(a, b);
}

JexPoint4d JexPoint4d_random(JexPoint4d minimum, JexPoint4d maximum)
{
	// The null state marks a draw without caller-supplied generator state;
	// JexPoint4d_randomWithState passes its own.
	return Design::random(nullptr, minimum, maximum);
}

JexPoint4d JexPoint4d_randomWithState(unsigned short state[3], JexPoint4d minimum, JexPoint4d maximum)
{
	return Design::random(state, minimum, maximum);
}

JexPoint4d JexPoint4d_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexPoint4d_makeFromJson);
}

char *JexPoint4d_getString(JexPoint4d value)
{
	return JexJsonText::takeString(JexPoint4d_getJson(value));
}

// The point is a plain value that owns nothing, so there is no count to keep.
void JexPoint4d_retain(JexPoint4d) {}

void JexPoint4d_release(JexPoint4d) {}
