/*
 * Converts the sample count of a rendering to and from JSON and strings, and lists, describes and
 * compares its values. One table drives the conversions, and the string functions go through the
 * JSON ones. JSON and summaries first replace a count missing from the table with off, while
 * comparisons use the number as it is.
 */
#include "JexMultisample.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexMultisample.h"

extern "C" {
const char *JexMultisample__moduleDetails =
    "{ \"title\" : \"Multisampling\", \"description\" : \"Number of samples per pixel.\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexMultisample\" ] }";
}

namespace {

const JexEnumeration<JexMultisample, 4> design = {{
    {JexMultisample_Off, "off", "Off"},
    {JexMultisample_2, "2", "2x"},
    {JexMultisample_4, "4", "4x"},
    {JexMultisample_8, "8", "8x"},
}};

// Any count but 2, 4 and 8 is written as off.
JexMultisample known(JexMultisample value)
{
	// A count of 3, which the 32-bit type can hold, becomes off here.
	return design.find(value) ? value : JexMultisample_Off;
}

} // namespace

extern "C" {

JexMultisample JexMultisample_makeFromJson(struct json_object *js)
{
	return design.makeFromJson(js, JexMultisample_Off);
}

struct json_object *JexMultisample_getJson(const JexMultisample value)
{
	return design.getJson(known(value));
}

JexList_JexMultisample JexMultisample_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexMultisample, JexListAppendValue_JexMultisample);
}

char *JexMultisample_getSummary(const JexMultisample value)
{
	return design.getSummary(known(value));
}

JexMultisample JexMultisample_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexMultisample_makeFromJson);
}

char *JexMultisample_getString(const JexMultisample value)
{
	return JexJsonText::takeString(JexMultisample_getJson(value));
}

// The value is a plain number, so there is no reference to count.
void JexMultisample_retain(const JexMultisample) {}

void JexMultisample_release(const JexMultisample) {}

bool JexMultisample_areEqual(const JexMultisample a, const JexMultisample b)
{
	// Compares raw numbers, so 3 and off differ although both are written as off.
	return a == b;
}

bool JexMultisample_isLessThan(const JexMultisample a, const JexMultisample b)
{
	// The unsigned comparison places negative values after the listed counts.
	return static_cast<unsigned int>(a) < static_cast<unsigned int>(b);
}
}
