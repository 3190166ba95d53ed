/*
 * Maps a mouse cursor to and from its JSON word and text, and to a readable summary, using one
 * constant table. Each row ties a number to two spellings: 3 is "hand-open" in JSON but "Hand
 * (open)" in a summary. The text functions delegate to the JSON ones and so follow the table too.
 */
#include "JexCursor.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexCursor.h"

extern "C" {
const char *JexCursor__moduleDetails = "{ \"title\" : \"Cursor\", \"description\" : \"A mouse cursor.\", "
                                       "\"dependencies\" : [ \"JexList_JexCursor\" ] }";
}

namespace {

// A value outside the table is written and summarised as none (the first row).
const JexEnumeration<JexCursor, 7> design = {{
                                                 {JexCursor_None, "none", "No cursor"},
                                                 {JexCursor_Pointer, "pointer", "Pointer"},
                                                 {JexCursor_Crosshair, "crosshair", "Crosshair"},
                                                 {JexCursor_HandOpen, "hand-open", "Hand (open)"},
                                                 {JexCursor_HandClosed, "hand-closed", "Hand (closed)"},
                                                 {JexCursor_IBeam, "i-beam", "I-beam"},
                                                 {JexCursor_Circle, "circle", "Circle"},
                                             },
                                             0};

} // namespace

extern "C" {

JexCursor JexCursor_makeFromJson(struct json_object *js)
{
	// Unmatched input becomes None, which isPopulated then reports as false.
	return design.makeFromJson(js, JexCursor_None);
}

struct json_object *JexCursor_getJson(const JexCursor value)
{
	return design.getJson(value);
}

JexList_JexCursor JexCursor_getAllowedValues(void)
{
	// The list's own create and append functions are handed over, so the shared table code can
	// build this list type.
	return design.getAllowedValues(JexListCreate_JexCursor, JexListAppendValue_JexCursor);
}

char *JexCursor_getSummary(const JexCursor value)
{
	return design.getSummary(value);
}

bool JexCursor_isPopulated(const JexCursor value)
{
	// Tests the number, not the table: 9 counts as populated even though it is written as "none",
	// and after a round trip through JSON it no longer does.
	return value != JexCursor_None;
}

JexCursor JexCursor_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexCursor_makeFromJson);
}

char *JexCursor_getString(const JexCursor value)
{
	return JexJsonText::takeString(JexCursor_getJson(value));
}

// Empty because the value is a plain number; the list design still calls an element's retain and
// release as it stores and drops it.
void JexCursor_retain(const JexCursor) {}

void JexCursor_release(const JexCursor) {}

} // extern "C"
