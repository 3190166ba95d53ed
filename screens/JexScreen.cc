#include "JexScreen.h"

#include "JexJsonText.h"
#include "JexList_JexScreen.h"
#include "JexScreenCommon.h"

#include <cstdlib>
#include <cstring>

extern "C" {
const char *JexScreen__moduleDetails =
    "{ \"title\" : \"Screen\", \"description\" : \"Information about a display screen.\", "
    "\"keywords\" : [ ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexInteger\", \"JexPoint2d\", \"JexText\", \"JexScreenCommon\" ] }";
}

namespace {

struct TypeRow {
	JexScreenType type;
	const char *jsonName;
	const char *summary;
};

const TypeRow typeRows[] = {
    {JexScreenType_Active, "active", "The screen with the active window."},
    {JexScreenType_Primary, "primary", "The primary screen (with the menu bar)."},
    {JexScreenType_Secondary, "secondary", "A secondary screen."},
    {JexScreenType_MatchId, "match-id", nullptr},
    {JexScreenType_MatchName, "match-name", nullptr},
};

const TypeRow *rowOf(JexScreenType type)
{
	for (const TypeRow &row : typeRows)
		if (row.type == type)
			return &row;
	return nullptr;
}

JexScreenType typeFromJson(json_object *js)
{
	if (json_object_is_type(js, json_type_string))
		for (const TypeRow &row : typeRows)
			if (strcmp(json_object_get_string(js), row.jsonName) == 0)
				return row.type;
	return JexScreenType_Active;
}

JexScreen request(JexScreenType type, JexInteger id, JexText name)
{
	return {type, id, -1, name, false, {0, 0}, 0, 0, 0, 0};
}

// A copy of the screen whose name is a new text (the empty text for a missing name).
JexScreen withOwnName(JexScreen screen)
{
	screen.name = JexText_make(screen.name);
	return screen;
}

bool matches(JexScreen candidate, JexScreen wanted)
{
	if (wanted.type == JexScreenType_MatchId)
		return candidate.id == wanted.id;
	return candidate.name && strstr(candidate.name, wanted.name);
}

// The first online screen that the match-id or match-name request names.
bool realizeByMatch(JexScreen screen, JexScreen *realized)
{
	// A match-name request without a name names nothing: there is no text to look for.
	if (screen.type == JexScreenType_MatchName && !screen.name)
		return false;
	JexList_JexScreen screens = JexScreen_getList();
	JexList_JexScreen_retain(screens);
	bool found = false;
	JexListForeach_JexScreen(screens, [&](JexScreen candidate) {
		if (!matches(candidate, screen))
			return true;
		*realized = withOwnName(candidate);
		realized->type = JexScreenType_MatchId;
		found = true;
		return false;
	});
	JexList_JexScreen_release(screens);
	return found;
}

} // namespace

JexScreen JexScreen_makeFromJson(json_object *js)
{
	json_object *member;
	JexScreenType type = json_object_object_get_ex(js, "type", &member) ? typeFromJson(member) : JexScreenType_Active;
	JexInteger id = json_object_object_get_ex(js, "id", &member) ? JexInteger_makeFromJson(member) : -1;
	JexText name = json_object_object_get_ex(js, "name", &member) ? JexText_makeFromJson(member) : JexText_make("");
	return request(type, id, name);
}

json_object *JexScreen_getJson(JexScreen value)
{
	json_object *json = json_object_new_object();
	// Only the window property's no-screen placeholder has a type outside the table, and
	// nothing asks for its JSON; it is written as the active request.
	const TypeRow *row = rowOf(value.type);
	json_object_object_add(json, "type", json_object_new_string(row ? row->jsonName : "active"));
	if (value.type == JexScreenType_MatchId)
		json_object_object_add(json, "id", JexInteger_getJson(value.id));
	else if (value.type == JexScreenType_MatchName)
		json_object_object_add(json, "name", JexText_getJson(value.name));
	return json;
}

char *JexScreen_getSummary(JexScreen value)
{
	if (value.isRealized)
		return JexText_format("<div>Screen \"%s\"</div><div>%lld x %lld points</div><div>%lld x %lld DPI</div>",
		                      value.name ? value.name : "", (long long)value.width, (long long)value.height,
		                      (long long)value.dpiHorizontal, (long long)value.dpiVertical);
	if (value.type == JexScreenType_MatchId)
		return JexText_format("Screen #%lld", (long long)value.id);
	if (value.type == JexScreenType_MatchName)
		return JexText_format("The first screen whose name contains \"%s\"", value.name ? value.name : "");
	const TypeRow *row = rowOf(value.type);
	return strdup(row ? row->summary : "Unknown");
}

bool JexScreen_areEqual(JexScreen a, JexScreen b)
{
	return a.id == b.id && JexText_areEqual(a.name, b.name) && a.isRealized == b.isRealized &&
	       JexPoint2d_areEqual(a.topLeft, b.topLeft) && a.width == b.width && a.height == b.height &&
	       a.dpiHorizontal == b.dpiHorizontal && a.dpiVertical == b.dpiVertical;
}

bool JexScreen_isLessThan(JexScreen a, JexScreen b)
{
	return a.id < b.id;
}

bool JexScreen_realize(JexScreen screen, JexScreen *realized)
{
	if (screen.isRealized) {
		*realized = withOwnName(screen);
		return true;
	}
	switch (screen.type) {
	case JexScreenType_Active: *realized = JexScreen_getActive(); return true;
	case JexScreenType_Primary: *realized = JexScreen_getPrimary(); return true;
	case JexScreenType_Secondary: *realized = JexScreen_getSecondary(); return true;
	case JexScreenType_MatchId:
	case JexScreenType_MatchName: return realizeByMatch(screen, realized);
	}
	return false;
}

JexScreen JexScreen_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexScreen_makeFromJson);
}

char *JexScreen_getString(JexScreen value)
{
	return JexJsonText::takeString(JexScreen_getJson(value));
}

void JexScreen_retain(JexScreen value)
{
	JexText_retain(value.name);
}

void JexScreen_release(JexScreen value)
{
	JexText_release(value.name);
}
