#pragma once
// What the value-type suites share: texts the types hand back, and their JSON.

#include <json-c/json.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A plain allocated text (a summary, a text form) as a string; the text is freed.
inline std::string takeText(char *text)
{
	std::string result = text ? text : "(NULL)";
	free(text);
	return result;
}

// The compact JSON text of json, which is put.
inline std::string takeJsonText(json_object *json)
{
	std::string result = json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
	json_object_put(json);
	return result;
}

// A malloc'd copy of values, for the makers that take ownership of their arrays; NULL when empty.
template <typename T>
T *owned(const std::vector<T> &values)
{
	if (values.empty())
		return nullptr;
	auto *copy = static_cast<T *>(malloc(values.size() * sizeof(T)));
	memcpy(copy, values.data(), values.size() * sizeof(T));
	return copy;
}
