/*
 * Converts mouse button values to and from JSON, text and summaries through one table, with the
 * string functions built on the JSON ones.
 */
#include "JexMouseButton.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexMouseButton.h"

extern "C" {
const char *JexMouseButton__moduleDetails =
    "{ \"title\" : \"Mouse Button\", \"dependencies\" : [ \"JexList_JexMouseButton\" ] }";
}

namespace {

// The only list of names and summaries; a new button needs a row here and a larger count.
const JexEnumeration<JexMouseButton, 4> design = {{
    {JexMouseButton_Left, "left", "Left"},
    {JexMouseButton_Middle, "middle", "Middle"},
    {JexMouseButton_Right, "right", "Right"},
    {JexMouseButton_Any, "any", "Any"},
}};

} // namespace

extern "C" {

JexMouseButton JexMouseButton_makeFromJson(struct json_object *js)
{
	// Left is the fallback handed to the table's lookup.
	return design.makeFromJson(js, JexMouseButton_Left);
}

struct json_object *JexMouseButton_getJson(const JexMouseButton value)
{
	return design.getJson(value);
}

JexList_JexMouseButton JexMouseButton_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexMouseButton, JexListAppendValue_JexMouseButton);
}

char *JexMouseButton_getSummary(const JexMouseButton value)
{
	return design.getSummary(value);
}

JexMouseButton JexMouseButton_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexMouseButton_makeFromJson);
}

char *JexMouseButton_getString(const JexMouseButton value)
{
	return JexJsonText::takeString(JexMouseButton_getJson(value));
}

// A button is a plain number that owns no memory, so retaining and releasing do nothing.
void JexMouseButton_retain(const JexMouseButton) {}

void JexMouseButton_release(const JexMouseButton) {}

} // extern "C"
