/*
 * Converts the text-case enumeration to and from JSON and strings, and gives its summaries and its
 * list of allowed values, all from one constant table. The string functions go through the JSON
 * ones, so a change to a table entry reaches both forms together.
 */
#include "JexTextCase.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexTextCase.h"

extern "C" {
const char *JexTextCase__moduleDetails =
    "{ \"title\" : \"Text Case\", \"description\" : \"Describes text casing styles.\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexTextCase\" ] }";
}

namespace {
// In value order; the last is also what every value outside the table stands for.
const JexEnumeration<JexTextCase, 4> design = {
    {
        {JexTextCase_Lower, "lower", "Lowercase all"},
        {JexTextCase_Upper, "upper", "Uppercase all"},
        {JexTextCase_Word, "word", "Uppercase first letter of each word"},
        {JexTextCase_Sentence, "sentence", "Uppercase first letter of each sentence"},
    },
    JexTextCase_Sentence};
} // namespace

extern "C" {

JexTextCase JexTextCase_makeFromJson(struct json_object *js)
{
	return design.makeFromJson(js, JexTextCase_Sentence);
}

struct json_object *JexTextCase_getJson(const JexTextCase value)
{
	return design.getJson(value);
}

char *JexTextCase_getSummary(const JexTextCase value)
{
	return design.getSummary(value);
}

JexTextCase JexTextCase_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexTextCase_makeFromJson);
}

// The JSON object made here is handed straight to takeString; no reference to it is kept in this
// function.
char *JexTextCase_getString(const JexTextCase value)
{
	return JexJsonText::takeString(JexTextCase_getJson(value));
}

// A value is a plain 32-bit number that owns no heap memory, so retain and release have nothing to
// count, and unbalanced calls do no harm.
void JexTextCase_retain(const JexTextCase) {}

void JexTextCase_release(const JexTextCase) {}

JexList_JexTextCase JexTextCase_getAllowedValues(void)
{
	// The list's own create and append functions are passed in, which ties the shared table code
	// to this list type only here.
	return design.getAllowedValues(JexListCreate_JexTextCase, JexListAppendValue_JexTextCase);
}

} // extern "C"
