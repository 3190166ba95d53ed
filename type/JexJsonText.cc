/*
 * Parses text into JSON, and writes JSON as a malloc'd copy made before the JSON's reference is
 * dropped.
 */
#include "JexJsonText.h"

#include <cstring>

namespace JexJsonText {

json_object *parse(const char *text)
{
	return text ? json_tokener_parse(text) : nullptr;
}

char *takeString(json_object *json)
{
	char *text = strdup(json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN));
	json_object_put(json);
	return text;
}

} // namespace JexJsonText
