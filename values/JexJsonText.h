#pragma once
// The text form every type module shares: the compact JSON text of a value's JSON form, and the
// value read back from such a text.

#include <json-c/json.h>

namespace JexJsonText {

// How deeply the texts read here may nest. The writers have no limit, and json-c's own 32 levels
// would refuse the text of a scene a mere fifteen groups deep (each group takes an object and an
// array); this still keeps a hostile text from running the recursive readers out of stack.
constexpr int maximumDepth = 1024;

// The parsed JSON of a text, which the caller puts; NULL for a NULL text and for text that is no
// JSON (and for the text null).
json_object *parse(const char *text);

// The compact text (no spaces) of json, NULL writing null, in a plain allocated string the caller
// frees. Puts json.
char *takeString(json_object *json);

// A value read from a text through its type's JSON reader (which reads NULL as its default).
template <typename T>
T read(const char *text, T (*makeFromJson)(json_object *))
{
	json_object *json = parse(text);
	T value = makeFromJson(json);
	json_object_put(json);
	return value;
}

} // namespace JexJsonText
