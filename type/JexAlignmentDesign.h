#pragma once
// The one design of the horizontal and vertical alignments: three values, each with a JSON name
// and a summary. JSON names are compared whole and case-sensitively; anything else reads as the
// first value, and a value past the table is written and summarised as the first.

#include <json-c/json.h>

#include <cstring>

template <typename Alignment>
struct JexAlignmentDesign {
	static constexpr int count = 3;
	const char *json[count];
	const char *summary[count];

	Alignment makeFromJson(json_object *js) const
	{
		if (json_object_is_type(js, json_type_string))
			for (int i = 1; i < count; ++i)
				if (strcmp(json_object_get_string(js), json[i]) == 0)
					return Alignment(i);
		return Alignment(0);
	}
	json_object *getJson(Alignment value) const { return json_object_new_string(json[index(value)]); }
	char *getSummary(Alignment value) const { return strdup(summary[index(value)]); }
	static bool isLessThan(Alignment a, Alignment b) { return unsigned(a) < unsigned(b); }

private:
	static int index(Alignment value) { return unsigned(value) < count ? int(value) : 0; }
};
