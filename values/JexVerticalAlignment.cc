/*
 * Turns a vertical alignment into JSON, text and a summary, and back from JSON and text, through
 * one constant table of value, JSON word and title. The string functions are built on the JSON
 * ones, so a word changed in a row changes in both forms. Nothing here holds mutable state.
 */
#include "JexVerticalAlignment.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexVerticalAlignment.h"

extern "C" {
const char *JexVerticalAlignment__moduleDetails =
    "{ \"title\" : \"Vertical Alignment\", \"description\" : \"Vertical alignment.\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexVerticalAlignment\" ] }";
}

namespace {
// A value outside the table is written and summarised as the first.
const JexEnumeration<JexVerticalAlignment, 3> design = {{
                                                            {JexVerticalAlignment_Top, "top", "Top"},
                                                            {JexVerticalAlignment_Center, "center", "Center"},
                                                            {JexVerticalAlignment_Bottom, "bottom", "Bottom"},
                                                        },
                                                        0};
} // namespace

JexVerticalAlignment JexVerticalAlignment_makeFromJson(json_object *js)
{
	// The fallback matches the row used for writing unknown values: 7 is written as "top" and
	// reads back as 0.
	return design.makeFromJson(js, JexVerticalAlignment_Top);
}

json_object *JexVerticalAlignment_getJson(JexVerticalAlignment value)
{
	return design.getJson(value);
}

JexList_JexVerticalAlignment JexVerticalAlignment_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexVerticalAlignment, JexListAppendValue_JexVerticalAlignment);
}

char *JexVerticalAlignment_getSummary(JexVerticalAlignment value)
{
	return design.getSummary(value);
}

bool JexVerticalAlignment_areEqual(JexVerticalAlignment a, JexVerticalAlignment b)
{
	// Compares the raw numbers, so 7 and Top differ although both are written as "top".
	return a == b;
}

bool JexVerticalAlignment_isLessThan(JexVerticalAlignment a, JexVerticalAlignment b)
{
	// The order follows the declaration: 0 before 1 before 2, with an outside value such as 7
	// after them.
	return unsigned(a) < unsigned(b);
}

JexVerticalAlignment JexVerticalAlignment_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexVerticalAlignment_makeFromJson);
}

char *JexVerticalAlignment_getString(JexVerticalAlignment value)
{
	return JexJsonText::takeString(JexVerticalAlignment_getJson(value));
}

// A plain value has no references to count.
void JexVerticalAlignment_retain(JexVerticalAlignment) {}

void JexVerticalAlignment_release(JexVerticalAlignment) {}
