/*
 * Converts wrap modes to and from JSON and strings, and gives their summaries and allowed values,
 * all from one table. The string functions go through the JSON ones, so both forms share the same
 * names.
 */
#include "JexImageWrapMode.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexImageWrapMode.h"

extern "C" {
const char *JexImageWrapMode__moduleDetails =
    "{ \"title\" : \"Image Wrap Mode\", \"description\" : \"Controls what an image displays when the pixels "
    "requested are out of range.\", \"keywords\" : [ \"overlap\", \"repeat\", \"clamp\", \"tile\" ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexImageWrapMode\" ] }";
}

namespace {

// Each row ties a value to its JSON name and its display name. A new mode needs a row here and a
// larger count in the type.
const JexEnumeration<JexImageWrapMode, 4> design = {{
    {JexImageWrapMode_None, "none", "None"},
    {JexImageWrapMode_ClampEdge, "clamp", "Clamp Edge"},
    {JexImageWrapMode_Repeat, "repeat", "Repeat"},
    {JexImageWrapMode_MirroredRepeat, "mirror", "Mirror Repeat"},
}};

} // namespace

extern "C" {

JexImageWrapMode JexImageWrapMode_makeFromJson(struct json_object *js)
{
	// None is the fallback handed to the table for JSON that names no listed mode.
	return design.makeFromJson(js, JexImageWrapMode_None);
}

struct json_object *JexImageWrapMode_getJson(const JexImageWrapMode value)
{
	return design.getJson(value);
}

JexList_JexImageWrapMode JexImageWrapMode_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexImageWrapMode, JexListAppendValue_JexImageWrapMode);
}

char *JexImageWrapMode_getSummary(const JexImageWrapMode value)
{
	return design.getSummary(value);
}

JexImageWrapMode JexImageWrapMode_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexImageWrapMode_makeFromJson);
}

char *JexImageWrapMode_getString(const JexImageWrapMode value)
{
	return JexJsonText::takeString(JexImageWrapMode_getJson(value));
}

void JexImageWrapMode_retain(const JexImageWrapMode) {}

void JexImageWrapMode_release(const JexImageWrapMode) {}
}
