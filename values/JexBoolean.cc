/*
 * Converts the boolean word to and from JSON, text and summaries, and compares and lists its
 * values. The text forms are built on the JSON ones: JexJsonText is given the JSON reader for one
 * direction and the finished JSON object for the other.
 */
#include "JexBoolean.h"

#include "JexJsonText.h"
#include "JexList_JexBoolean.h"

#include <cctype>
#include <cstring>

extern "C" {

const char *JexBoolean__moduleDetails =
    "{ \"title\" : \"Boolean\", \"description\" : \"A boolean (true/false) value.\", "
    "\"keywords\" : [ \"true\", \"false\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexList_JexBoolean\" ] }";

JexBoolean JexBoolean_makeFromJson(struct json_object *js)
{
	// Text is judged by its first letter in either case, so "False" and "no" are false. Other text
	// goes on to json-c's getter, which takes a string as true unless it is empty.
	if (json_object_is_type(js, json_type_string)) {
		char first = tolower(static_cast<unsigned char>(json_object_get_string(js)[0]));
		if (first == 'f' || first == 'n')
			return false;
	}
	return json_object_get_boolean(js) ? 1 : 0;
}

struct json_object *JexBoolean_getJson(const JexBoolean value)
{
	return json_object_new_boolean(value != 0);
}

char *JexBoolean_getSummary(const JexBoolean value)
{
	return strdup(value ? "True" : "False");
}

JexBoolean JexBoolean_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexBoolean_makeFromJson);
}

char *JexBoolean_getString(const JexBoolean value)
{
	return JexJsonText::takeString(JexBoolean_getJson(value));
}

void JexBoolean_retain(const JexBoolean) {}

void JexBoolean_release(const JexBoolean) {}

bool JexBoolean_areEqual(const JexBoolean a, const JexBoolean b)
{
	return a == b;
}

bool JexBoolean_isLessThan(const JexBoolean a, const JexBoolean b)
{
	// True just for false against true; equal values give false, as a strict order needs.
	return !a && b;
}

JexList_JexBoolean JexBoolean_getAllowedValues(void)
{
	JexList_JexBoolean values = JexListCreate_JexBoolean();
	JexListAppendValue_JexBoolean(values, false);
	JexListAppendValue_JexBoolean(values, true);
	return values;
}

} // extern "C"
