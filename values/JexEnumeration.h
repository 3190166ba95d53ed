#pragma once
// The one design of the enumeration types: a table of values, each with a JSON name and a
// summary, in the order of their allowed values. JSON names are compared whole and
// case-sensitively; anything else reads as the type's fallback. What a value outside the
// table is written and summarised as differs by type: one of the rows, or the empty text.

#include <json-c/json.h>

#include <cstring>

template <typename T, size_t count>
struct JexEnumeration {
	struct Name {
		T value;
		const char *json;
		const char *summary;
	};
	Name names[count];
	// The row that stands for values outside the table; negative: the empty text.
	int outsideRow = -1;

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
	json_object *getJson(T value) const
	{
		const Name *name = findOrOutside(value);
		return json_object_new_string(name ? name->json : "");
	}
	char *getSummary(T value) const
	{
		const Name *name = findOrOutside(value);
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

private:
	const Name *findOrOutside(T value) const
	{
		const Name *name = find(value);
		return name ? name : (outsideRow >= 0 ? &names[outsideRow] : nullptr);
	}
};
