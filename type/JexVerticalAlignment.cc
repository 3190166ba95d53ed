/*
 * Offers the vertical alignment as C functions over a constant design table, which does the JSON,
 * summary and ordering work. The text functions are built on the JSON ones, so a name is spelled
 * in one place only.
 */
#include "JexVerticalAlignment.h"

#include "JexAlignmentDesign.h"
#include "JexJsonText.h"
#include "JexList_JexVerticalAlignment.h"

extern "C" {
const char *JexVerticalAlignment__moduleDetails =
	"{ \"title\" : \"Vertical Alignment\", \"description\" : \"Vertical alignment.\", \"keywords\" : [ ], "
	"\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexVerticalAlignment\" ] }";
}

namespace {
// Position is meaning: the rows must run in the order of the enumeration's values, so that 0 is
// "top" and 2 is "bottom".
const JexAlignmentDesign<JexVerticalAlignment> design = {{"top", "center", "bottom"}, {"Top", "Center", "Bottom"}};
}

JexVerticalAlignment JexVerticalAlignment_makeFromJson(json_object *js)
{
	return design.makeFromJson(js);
}

json_object *JexVerticalAlignment_getJson(JexVerticalAlignment value)
{
	return design.getJson(value);
}

JexList_JexVerticalAlignment JexVerticalAlignment_getAllowedValues(void)
{
	JexList_JexVerticalAlignment list = JexListCreate_JexVerticalAlignment();
	// Lists values 0 to 2, the same range that the design can name.
	for (int i = 0; i < design.count; ++i)
		JexListAppendValue_JexVerticalAlignment(list, JexVerticalAlignment(i));
	return list;
}

char *JexVerticalAlignment_getSummary(JexVerticalAlignment value)
{
	return design.getSummary(value);
}

bool JexVerticalAlignment_areEqual(JexVerticalAlignment a, JexVerticalAlignment b)
{
	return a == b;
}

bool JexVerticalAlignment_isLessThan(JexVerticalAlignment a, JexVerticalAlignment b)
{
	// Orders from top to bottom; the comparison is unsigned, so a negative value sorts after all
	// three.
	return design.isLessThan(a, b);
}

JexVerticalAlignment JexVerticalAlignment_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexVerticalAlignment_makeFromJson);
}

char *JexVerticalAlignment_getString(JexVerticalAlignment value)
{
	return JexJsonText::takeString(JexVerticalAlignment_getJson(value));
}

// Nothing is allocated for an alignment, so there is no count to keep.
void JexVerticalAlignment_retain(JexVerticalAlignment) {}

void JexVerticalAlignment_release(JexVerticalAlignment) {}
