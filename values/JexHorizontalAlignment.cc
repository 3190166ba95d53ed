/*
 * Maps the three horizontal alignments to and from JSON, summary text and lists through one
 * constant table, design. Both readers end in that table: text is parsed to JSON first, then
 * matched, with left as the fallback. The values are plain numbers, so comparing them needs no
 * table.
 */
#include "JexHorizontalAlignment.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexHorizontalAlignment.h"

extern "C" {
// One JSON text: adjacent literals are joined, so the inner quotes must stay escaped and the
// commas must fall between members.
const char *JexHorizontalAlignment__moduleDetails =
    "{ \"title\" : \"Horizontal Alignment\", \"description\" : \"Horizontal alignment.\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexHorizontalAlignment\" ] }";
}

namespace {
// A value outside the table is written and summarised as the first.
const JexEnumeration<JexHorizontalAlignment, 3> design = {{
                                                              {JexHorizontalAlignment_Left, "left", "Left"},
                                                              {JexHorizontalAlignment_Center, "center", "Center"},
                                                              {JexHorizontalAlignment_Right, "right", "Right"},
                                                          },
                                                          0};
} // namespace

JexHorizontalAlignment JexHorizontalAlignment_makeFromJson(json_object *js)
{
	return design.makeFromJson(js, JexHorizontalAlignment_Left);
}

json_object *JexHorizontalAlignment_getJson(JexHorizontalAlignment value)
{
	return design.getJson(value);
}

JexList_JexHorizontalAlignment JexHorizontalAlignment_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexHorizontalAlignment, JexListAppendValue_JexHorizontalAlignment);
}

char *JexHorizontalAlignment_getSummary(JexHorizontalAlignment value)
{
	return design.getSummary(value);
}

// Compares the raw numbers, so a value outside the enumeration, say 7, differs from left even
// though both are written alike.
bool JexHorizontalAlignment_areEqual(JexHorizontalAlignment a, JexHorizontalAlignment b)
{
	return a == b;
}

// Orders by declaration: left (0), center (1), right (2).
bool JexHorizontalAlignment_isLessThan(JexHorizontalAlignment a, JexHorizontalAlignment b)
{
	return unsigned(a) < unsigned(b);
}

// The text must be JSON, quotes included: the bare word center fails to parse and gives left.
JexHorizontalAlignment JexHorizontalAlignment_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexHorizontalAlignment_makeFromJson);
}

char *JexHorizontalAlignment_getString(JexHorizontalAlignment value)
{
	return JexJsonText::takeString(JexHorizontalAlignment_getJson(value));
}

// The value owns no storage, so there is no count to keep.
void JexHorizontalAlignment_retain(JexHorizontalAlignment) {}

void JexHorizontalAlignment_release(JexHorizontalAlignment) {}
