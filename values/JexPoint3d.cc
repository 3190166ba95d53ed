/*
 * Gives the 3D point its JSON, summary, comparison and random forms through the shared component
 * template, equality included. The text forms go through JSON, so they follow whatever the JSON
 * reader and writer do.
 */
#include "JexPoint3d.h"

#include "JexFloatComponents.h"
#include "JexJsonText.h"

extern "C" {
const char *JexPoint3d__moduleDetails =
    "{ \"title\" : \"3D Point\", "
    "\"description\" : \"A floating-point 3-dimensional Cartesian spatial location.\", "
    "\"keywords\" : [ \"coordinate\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexBoolean\", \"JexReal\", \"JexText\" ] }";
}

// Unlike the 2D and 4D points, members are read with json-c's own double getter.
using Design = JexFloatComponents::PointDesign<JexPoint3d, 3, JexFloatComponents::readDouble>;

JexPoint3d JexPoint3d_makeFromJson(json_object *js)
{
	return Design::makeFromJson(js);
}

json_object *JexPoint3d_getJson(JexPoint3d value)
{
	return Design::getJson(value);
}

char *JexPoint3d_getSummary(JexPoint3d value)
{
	return Design::getSummary(value);
}

bool JexPoint3d_areEqual(JexPoint3d a, JexPoint3d b)
{
	return Design::areEqual(a, b);
}

bool JexPoint3d_isLessThan(JexPoint3d a, JexPoint3d b)
{
	return Design::isLessThan(a, b);
}

JexPoint3d JexPoint3d_random(JexPoint3d minimum, JexPoint3d maximum)
{
	// The null state stands where the seeded variant passes the caller's three words, which is the
	// only difference between the two calls.
	return Design::random(nullptr, minimum, maximum);
}

JexPoint3d JexPoint3d_randomWithState(unsigned short state[3], JexPoint3d minimum, JexPoint3d maximum)
{
	return Design::random(state, minimum, maximum);
}

// A null or malformed text reaches the reader as null JSON, so the result is then whatever that
// reader gives for null.
JexPoint3d JexPoint3d_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexPoint3d_makeFromJson);
}

char *JexPoint3d_getString(JexPoint3d value)
{
	return JexJsonText::takeString(JexPoint3d_getJson(value));
}

// Points are held by value and own nothing, so retain and release have no work.
void JexPoint3d_retain(JexPoint3d) {}

void JexPoint3d_release(JexPoint3d) {}
