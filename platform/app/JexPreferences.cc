/*
 * Looks up one numeric preference by parsing the domain's JSON file afresh on each call, so an
 * edit to the file shows at the next call.
 */
#include "JexPreferences.h"

#include <json-c/json.h>

#include <cstdlib>
#include <string>

namespace {

std::string configurationFolder()
{
	const char *xdg = getenv("XDG_CONFIG_HOME");
	if (xdg && xdg[0] == '/')
		return xdg;
	const char *home = getenv("HOME");
	return std::string(home ? home : "") + "/.config";
}

} // namespace

extern "C" {

const char *JexPreferences_editorDomain = "local.jex.Editor";

bool JexPreferences_getInteger(const char *domain, const char *key, long long *value)
{
	std::string path = configurationFolder() + "/jex/" + domain + ".json";
	json_object *preferences = json_object_from_file(path.c_str());
	json_object *entry = nullptr;
	// An unreadable file leaves a null object, which fails this first type test and ends the
	// chain.
	bool found = json_object_is_type(preferences, json_type_object) &&
	             json_object_object_get_ex(preferences, key, &entry) &&
	             (json_object_is_type(entry, json_type_int) || json_object_is_type(entry, json_type_boolean) ||
	              json_object_is_type(entry, json_type_double));
	if (found)
		*value = json_object_get_int64(entry);
	// The entry belongs to this tree, so its value is read before the tree is released.
	json_object_put(preferences);
	return found;
}
}
