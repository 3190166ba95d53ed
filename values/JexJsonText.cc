/*
 * Parses JSON text under a nesting limit and writes JSON back as caller-owned text.
 */
#include "JexJsonText.h"

#include <cstring>

namespace JexJsonText {

json_object *parse(const char *text)
{
	if (!text)
		return nullptr;
	json_tokener *tokener = json_tokener_new_ex(maximumDepth);
	if (!tokener)
		return nullptr;
	json_object *json = json_tokener_parse_ex(tokener, text, -1);
	if (json_tokener_get_error(tokener) != json_tokener_success) {
		json_object_put(json);
		json = nullptr;
	}
	json_tokener_free(tokener);
	return json;
}

char *takeString(json_object *json)
{
	// Copied before the put, because the serialised text belongs to json and goes with it.
	char *text = strdup(json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN));
	json_object_put(json);
	return text;
}

} // namespace JexJsonText
