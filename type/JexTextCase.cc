/*
 * Converts text cases to and from JSON names and summaries by searching one table, which also
 * supplies the list of allowed values. Sentence is the fallback in both directions: for JSON that
 * isn't a known string, and for a value outside the table.
 */
#include "JexTextCase.h"

#include "JexJsonText.h"
#include "JexList_JexTextCase.h"

#include <cstring>

extern "C" {
const char *JexTextCase__moduleDetails =
	"{ \"title\" : \"Text Case\", \"description\" : \"Describes text casing styles.\", \"keywords\" : [ ], "
	"\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexTextCase\" ] }";
}

namespace {

struct CaseName {
	JexTextCase value;
	const char *json;
	const char *summary;
};

// In value order; the last is also what every value outside the table stands for.
const CaseName caseNames[] = {
	{JexTextCase_Lower, "lower", "Lowercase all"},
	{JexTextCase_Upper, "upper", "Uppercase all"},
	{JexTextCase_Word, "word", "Uppercase first letter of each word"},
	{JexTextCase_Sentence, "sentence", "Uppercase first letter of each sentence"},
};

const CaseName &nameOf(JexTextCase value)
{
	for (const CaseName &name : caseNames)
		if (name.value == value)
			return name;
	// Uses the enumeration value as an index, so the Sentence row has to stay at the position
	// equal to its value.
	return caseNames[JexTextCase_Sentence];
}

} // namespace

extern "C" {

JexTextCase JexTextCase_makeFromJson(struct json_object *js)
{
	// A null js isn't of string type either, so it falls through to Sentence. Names match whole
	// and by case: "Upper" reads as Sentence.
	if (json_object_is_type(js, json_type_string))
		for (const CaseName &name : caseNames)
			if (strcmp(json_object_get_string(js), name.json) == 0)
				return name.value;
	return JexTextCase_Sentence;
}

struct json_object *JexTextCase_getJson(const JexTextCase value)
{
	return json_object_new_string(nameOf(value).json);
}

char *JexTextCase_getSummary(const JexTextCase value)
{
	return strdup(nameOf(value).summary);
}

JexTextCase JexTextCase_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexTextCase_makeFromJson);
}

char *JexTextCase_getString(const JexTextCase value)
{
	return JexJsonText::takeString(JexTextCase_getJson(value));
}

// A case is a plain value with nothing to count or free.
void JexTextCase_retain(const JexTextCase) {}

void JexTextCase_release(const JexTextCase) {}

JexList_JexTextCase JexTextCase_getAllowedValues(void)
{
	JexList_JexTextCase values = JexListCreate_JexTextCase();
	for (const CaseName &name : caseNames)
		JexListAppendValue_JexTextCase(values, name.value);
	return values;
}

} // extern "C"
