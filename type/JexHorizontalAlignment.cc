/*
 * Gives the horizontal alignment its C functions by handing JSON, summaries and ordering to one
 * constant design table. Text goes through the JSON functions, so both forms accept and write the
 * same names. The value is a plain enumeration, so retain and release have nothing to do.
 */
#include "JexHorizontalAlignment.h"

#include "JexAlignmentDesign.h"
#include "JexJsonText.h"
#include "JexList_JexHorizontalAlignment.h"

extern "C" {
const char *JexHorizontalAlignment__moduleDetails =
	"{ \"title\" : \"Horizontal Alignment\", \"description\" : \"Horizontal alignment.\", \"keywords\" : [ ], "
	"\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexHorizontalAlignment\" ] }";
}

namespace {
// The order must follow the enumeration's values, because the design uses a value as the index: 2
// writes as "right".
const JexAlignmentDesign<JexHorizontalAlignment> design = {{"left", "center", "right"}, {"Left", "Center", "Right"}};
}

JexHorizontalAlignment JexHorizontalAlignment_makeFromJson(json_object *js)
{
	return design.makeFromJson(js);
}

json_object *JexHorizontalAlignment_getJson(JexHorizontalAlignment value)
{
	return design.getJson(value);
}

JexList_JexHorizontalAlignment JexHorizontalAlignment_getAllowedValues(void)
{
	JexList_JexHorizontalAlignment list = JexListCreate_JexHorizontalAlignment();
	for (int i = 0; i < design.count; ++i)
		JexListAppendValue_JexHorizontalAlignment(list, JexHorizontalAlignment(i));
	return list;
}

char *JexHorizontalAlignment_getSummary(JexHorizontalAlignment value)
{
	// A strdup copy, which the caller frees.
	return design.getSummary(value);
}

bool JexHorizontalAlignment_areEqual(JexHorizontalAlignment a, JexHorizontalAlignment b)
{
	// Compares raw values, so 7 and 0 differ although both write as "left".
	return a == b;
}

bool JexHorizontalAlignment_isLessThan(JexHorizontalAlignment a, JexHorizontalAlignment b)
{
	return design.isLessThan(a, b);
}

JexHorizontalAlignment JexHorizontalAlignment_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexHorizontalAlignment_makeFromJson);
}

char *JexHorizontalAlignment_getString(JexHorizontalAlignment value)
{
	return JexJsonText::takeString(JexHorizontalAlignment_getJson(value));
}

void JexHorizontalAlignment_retain(JexHorizontalAlignment) {}

void JexHorizontalAlignment_release(JexHorizontalAlignment) {}
