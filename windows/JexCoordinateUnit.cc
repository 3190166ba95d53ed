/*
 * Converts a coordinate unit between its number, its JSON word, its text form and its summary, all
 * driven by one constant two-row table. Text is read and written by way of the JSON functions, so
 * both forms share the same words and the same fallback to points.
 */
#include "JexCoordinateUnit.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexCoordinateUnit.h"

extern "C" {
const char *JexCoordinateUnit__moduleDetails =
    "{ \"title\" : \"Coordinate Unit\", \"description\" : \"The unit a coordinate uses.\", "
    "\"dependencies\" : [ \"JexList_JexCoordinateUnit\" ] }";
}

namespace {

// A value outside the table is written and summarised as points (the first row).
const JexEnumeration<JexCoordinateUnit, 2> design = {{
                                                         {JexCoordinateUnit_Points, "points", "Points"},
                                                         {JexCoordinateUnit_Pixels, "pixels", "Pixels"},
                                                     },
                                                     0};

} // namespace

extern "C" {

JexCoordinateUnit JexCoordinateUnit_makeFromJson(struct json_object *js)
{
	// Given explicitly because reading needs a value to return when no row matches; it is the unit
	// that writing falls back to as well.
	return design.makeFromJson(js, JexCoordinateUnit_Points);
}

struct json_object *JexCoordinateUnit_getJson(const JexCoordinateUnit value)
{
	return design.getJson(value);
}

JexList_JexCoordinateUnit JexCoordinateUnit_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexCoordinateUnit, JexListAppendValue_JexCoordinateUnit);
}

char *JexCoordinateUnit_getSummary(const JexCoordinateUnit value)
{
	return design.getSummary(value);
}

bool JexCoordinateUnit_areEqual(const JexCoordinateUnit a, const JexCoordinateUnit b)
{
	// No fallback applies here: 5 and Points are unequal, though both are written as "points".
	return a == b;
}

bool JexCoordinateUnit_isLessThan(const JexCoordinateUnit a, const JexCoordinateUnit b)
{
	// The enum is signed, so the cast decides where negatives go: -1 becomes 4294967295 and sorts
	// after Pixels instead of before Points.
	return uint32_t(a) < uint32_t(b);
}

JexCoordinateUnit JexCoordinateUnit_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexCoordinateUnit_makeFromJson);
}

char *JexCoordinateUnit_getString(const JexCoordinateUnit value)
{
	return JexJsonText::takeString(JexCoordinateUnit_getJson(value));
}

// Nothing is owned by a number, so retain and release have no work to do.
void JexCoordinateUnit_retain(const JexCoordinateUnit) {}

void JexCoordinateUnit_release(const JexCoordinateUnit) {}

} // extern "C"
