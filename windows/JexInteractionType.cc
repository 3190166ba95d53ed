/*
 * Ties each interaction type to its JSON name and its summary through one constant table. Reading,
 * writing, summarising and listing the allowed values go through that table, and the string forms
 * go through the JSON forms.
 */
#include "JexInteractionType.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexInteractionType.h"

extern "C" {
const char *JexInteractionType__moduleDetails =
    "{ \"title\" : \"Interaction Type\", \"dependencies\" : [ \"JexList_JexInteractionType\" ] }";
}

namespace {

// A new type needs a row here and a larger count; without a row it would be written as none.
const JexEnumeration<JexInteractionType, 9> design = {{
    {JexInteractionType_None, "none", "None"},
    {JexInteractionType_Move, "move", "Move"},
    {JexInteractionType_Press, "press", "Press"},
    {JexInteractionType_Release, "release", "Release"},
    {JexInteractionType_Click, "click", "Click"},
    {JexInteractionType_DragStart, "dragStart", "DragStart"},
    {JexInteractionType_Drag, "drag", "Drag"},
    {JexInteractionType_DragFinish, "dragFinish", "DragFinish"},
    {JexInteractionType_Canceled, "canceled", "Canceled"},
}};

} // namespace

extern "C" {

JexInteractionType JexInteractionType_makeFromJson(struct json_object *js)
{
	return design.makeFromJson(js, JexInteractionType_None);
}

struct json_object *JexInteractionType_getJson(const JexInteractionType value)
{
	// The value is looked up first so that the JSON holds a listed name: 42 is written as none and
	// reads back as None.
	return design.getJson(design.find(value) ? value : JexInteractionType_None);
}

JexList_JexInteractionType JexInteractionType_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexInteractionType, JexListAppendValue_JexInteractionType);
}

char *JexInteractionType_getSummary(const JexInteractionType value)
{
	return design.getSummary(value);
}

bool JexInteractionType_areEqual(const JexInteractionType a, const JexInteractionType b)
{
	// Raw numbers are compared, so 42 and 43 differ although both are written as none.
	return a == b;
}

JexInteractionType JexInteractionType_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexInteractionType_makeFromJson);
}

char *JexInteractionType_getString(const JexInteractionType value)
{
	return JexJsonText::takeString(JexInteractionType_getJson(value));
}

void JexInteractionType_retain(const JexInteractionType) {}

void JexInteractionType_release(const JexInteractionType) {}

} // extern "C"
