#pragma once
// The one design of the image enumerations (colour depth, wrap mode, blend mode, multisampling):
// a table of values, each with a JSON name and a summary, in the order of their allowed values.
// JSON names are compared whole and case-sensitively; anything else reads as the fallback.

#include <json-c/json.h>

#include <cstring>

template <typename T, size_t count>
struct JexImageEnumeration {
	struct Name {
		T value;
		const char *json;
		const char *summary;
	};
	Name names[count];

	// The row of the value; NULL for a value outside the table.
	const Name *find(T value) const
	{
		for (const Name &name : names)
			if (name.value == value)
				return &name;
		return nullptr;
	}
	T makeFromJson(json_object *js, T fallback) const
	{
		if (json_object_is_type(js, json_type_string))
			for (const Name &name : names)
				if (strcmp(json_object_get_string(js), name.json) == 0)
					return name.value;
		return fallback;
	}
	// A value outside the table writes as the empty string and is summarised as the empty text.
	json_object *getJson(T value) const
	{
		const Name *name = find(value);
		return json_object_new_string(name ? name->json : "");
	}
	char *getSummary(T value) const
	{
		const Name *name = find(value);
		return strdup(name ? name->summary : "");
	}
	template <typename List>
	List getAllowedValues(List (*create)(void), void (*append)(List, T)) const
	{
		List list = create();
		for (const Name &name : names)
			append(list, name.value);
		return list;
	}
};
