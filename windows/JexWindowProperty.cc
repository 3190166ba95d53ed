/*
 * Converts a window setting to and from JSON, describes it in words, and filters lists of settings
 * by kind. A setting is a tagged value: its kind says which members count, and the rest keep the
 * idle values they start with. Reading begins with those idle values, takes the unit, lets the
 * first known key decide the kind, and then reads that kind's members alone. Writing and
 * describing switch on the same kind, so a new kind needs a key in the table and a case in each
 * switch.
 */
#include "JexWindowProperty.h"

#include "JexJsonText.h"
#include "JexList_JexWindowProperty.h"

#include <cstdlib>
#include <cstring>

extern "C" {
const char *JexWindowProperty__moduleDetails =
    "{ \"title\" : \"Window Property\", "
    "\"description\" : \"A window setting, such as its title, or whether it is full-screen.\", "
    "\"keywords\" : [ ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexBoolean\", \"JexCoordinateUnit\", \"JexCursor\", \"JexInteger\", "
    "\"JexInteraction\", \"JexReal\", \"JexScreen\", \"JexText\" ] }";
}

namespace {

// The keys that decide the kind, in the order they are looked for.
const struct {
	const char *key;
	JexWindowPropertyKind kind;
} kindKeys[] = {
    {"title", JexWindowPropertyKind_Title},
    {"fullScreen", JexWindowPropertyKind_FullScreen},
    {"left", JexWindowPropertyKind_Position},
    {"width", JexWindowPropertyKind_Size},
    {"aspectRatio", JexWindowPropertyKind_AspectRatio},
    {"aspectRatioReset", JexWindowPropertyKind_AspectRatioReset},
    {"resizable", JexWindowPropertyKind_Resizable},
    {"cursor", JexWindowPropertyKind_Cursor},
    {"interaction", JexWindowPropertyKind_Interaction},
};

// The type of -1 falls outside the range isScreenType accepts, which is how the writer knows to
// leave the screen out.
JexScreen noScreen()
{
	return {static_cast<JexScreenType>(-1), -1, -1, nullptr, false, {0, 0}, 0, 0, 0, 0};
}

JexWindowProperty unused()
{
	// Zeroes all members first, so the title is null and the numbers are 0; the members set below
	// get explicit markers instead.
	JexWindowProperty property = {};
	property.kind = JexWindowPropertyKind_None;
	property.screen = noScreen();
	property.cursor = static_cast<JexCursor>(-1);
	property.interaction.type = static_cast<JexInteractionType>(-1);
	return property;
}

// The member read by its type's reader, or the given value when absent.
template <typename T>
T readMember(json_object *js, const char *key, T (*read)(json_object *), T absent)
{
	// The member is borrowed from js, which keeps ownership, so it is not released here.
	json_object *member;
	return json_object_object_get_ex(js, key, &member) ? read(member) : absent;
}

JexWindowPropertyKind kindOf(json_object *js)
{
	// Only the presence of a key counts, not its value. An object with both "title" and "width"
	// becomes a Title and its size is ignored; one with "top" but no "left" matches nothing and is
	// None.
	for (const auto &entry : kindKeys)
		if (json_object_object_get_ex(js, entry.key, nullptr))
			return entry.kind;
	return JexWindowPropertyKind_None;
}

void readKindMembers(json_object *js, JexWindowProperty &property)
{
	// The key that chose the kind is known to be present, so the fallbacks matter for its
	// companions: {"left": 40} gives left 40 and top 0, and "fullScreen" without "screen" gives
	// noScreen().
	switch (property.kind) {
	case JexWindowPropertyKind_Title:
		// The type is spelled out because the reader and nullptr would otherwise deduce two
		// different types for T; the plain 0 fallbacks can clash in the same way.
		property.title = readMember<JexText>(js, "title", JexText_makeFromJson, nullptr);
		break;
	case JexWindowPropertyKind_FullScreen:
		property.fullScreen = readMember<JexBoolean>(js, "fullScreen", JexBoolean_makeFromJson, false);
		property.screen = readMember(js, "screen", JexScreen_makeFromJson, noScreen());
		break;
	case JexWindowPropertyKind_Position:
		property.left = readMember<JexInteger>(js, "left", JexInteger_makeFromJson, 0);
		property.top = readMember<JexInteger>(js, "top", JexInteger_makeFromJson, 0);
		break;
	case JexWindowPropertyKind_Size:
		property.width = readMember<JexInteger>(js, "width", JexInteger_makeFromJson, 0);
		property.height = readMember<JexInteger>(js, "height", JexInteger_makeFromJson, 0);
		break;
	case JexWindowPropertyKind_AspectRatio:
		property.aspectRatio = readMember<JexReal>(js, "aspectRatio", JexReal_makeFromJson, 0);
		break;
	case JexWindowPropertyKind_Resizable:
		property.resizable = readMember<JexBoolean>(js, "resizable", JexBoolean_makeFromJson, false);
		break;
	case JexWindowPropertyKind_Cursor:
		property.cursor = readMember(js, "cursor", JexCursor_makeFromJson, static_cast<JexCursor>(-1));
		break;
	case JexWindowPropertyKind_Interaction:
		property.interaction = readMember(js, "interaction", JexInteraction_makeFromJson, property.interaction);
		break;
	case JexWindowPropertyKind_None:
	// Nothing to read: for a reset, the presence of its key has already said everything.
	case JexWindowPropertyKind_AspectRatioReset: break;
	}
}

bool isScreenType(JexScreenType type)
{
	// Relies on the accepted types lying in one unbroken run between these two, both included.
	return type >= JexScreenType_Active && type <= JexScreenType_MatchName;
}

} // namespace

JexWindowProperty JexWindowProperty_makeFromJson(json_object *js)
{
	JexWindowProperty property = unused();
	// Read whatever the kind, though only Position and Size write or describe it; -1 marks a
	// missing unit.
	property.unit = readMember(js, "unit", JexCoordinateUnit_makeFromJson, static_cast<JexCoordinateUnit>(-1));
	property.kind = kindOf(js);
	readKindMembers(js, property);
	return property;
}

json_object *JexWindowProperty_getJson(JexWindowProperty value)
{
	// The caller owns the new object and must release it; each added value passes into its
	// ownership. None yields an empty object, which reads back as None.
	json_object *json = json_object_new_object();
	switch (value.kind) {
	case JexWindowPropertyKind_Title: json_object_object_add(json, "title", JexText_getJson(value.title)); break;
	case JexWindowPropertyKind_FullScreen:
		json_object_object_add(json, "fullScreen", JexBoolean_getJson(value.fullScreen));
		// A setting read without a screen is thus written without one, and reads back the same.
		if (isScreenType(value.screen.type))
			json_object_object_add(json, "screen", JexScreen_getJson(value.screen));
		break;
	case JexWindowPropertyKind_Position:
		json_object_object_add(json, "left", JexInteger_getJson(value.left));
		json_object_object_add(json, "top", JexInteger_getJson(value.top));
		json_object_object_add(json, "unit", JexCoordinateUnit_getJson(value.unit));
		break;
	case JexWindowPropertyKind_Size:
		json_object_object_add(json, "width", JexInteger_getJson(value.width));
		json_object_object_add(json, "height", JexInteger_getJson(value.height));
		json_object_object_add(json, "unit", JexCoordinateUnit_getJson(value.unit));
		break;
	case JexWindowPropertyKind_AspectRatio:
		json_object_object_add(json, "aspectRatio", JexReal_getJson(value.aspectRatio));
		break;
	case JexWindowPropertyKind_AspectRatioReset:
		// The value is a filler, since reading looks at the key alone.
		json_object_object_add(json, "aspectRatioReset", json_object_new_boolean(true));
		break;
	case JexWindowPropertyKind_Resizable:
		json_object_object_add(json, "resizable", JexBoolean_getJson(value.resizable));
		break;
	case JexWindowPropertyKind_Cursor: json_object_object_add(json, "cursor", JexCursor_getJson(value.cursor)); break;
	case JexWindowPropertyKind_Interaction:
		json_object_object_add(json, "interaction", JexInteraction_getJson(value.interaction));
		break;
	case JexWindowPropertyKind_None: break;
	}
	return json;
}

char *JexWindowProperty_getSummary(JexWindowProperty value)
{
	// There is no default case, so a compiler can warn when a kind is not handled; None and values
	// outside the enumeration reach the text at the end.
	switch (value.kind) {
	case JexWindowPropertyKind_Title:
		// A missing title is applied as the empty text, so it is shown as one.
		return JexText_format("Change Window Title: \"%s\"", value.title ? value.title : "");
	case JexWindowPropertyKind_FullScreen: {
		char *screen = JexScreen_getSummary(value.screen);
		char *text = JexText_format("<div>Change to %s</div><div>%s</div>",
		                            value.fullScreen ? "Fullscreen" : "Windowed", screen);
		// The screen's summary is a separate allocation, already copied into the text; the unit
		// and cursor summaries below are freed likewise.
		free(screen);
		return text;
	}
	case JexWindowPropertyKind_Position: {
		char *unit = JexCoordinateUnit_getSummary(value.unit);
		// The casts make the arguments match %lld whatever the width of JexInteger.
		char *text = JexText_format("Change Window Position: (%lld, %lld) %s", (long long)value.left,
		                            (long long)value.top, unit);
		free(unit);
		return text;
	}
	case JexWindowPropertyKind_Size: {
		char *unit = JexCoordinateUnit_getSummary(value.unit);
		char *text =
		    JexText_format("Change Window Size: %lldx%lld %s", (long long)value.width, (long long)value.height, unit);
		free(unit);
		return text;
	}
	case JexWindowPropertyKind_AspectRatio: return JexText_format("Change Window Aspect Ratio: %g", value.aspectRatio);
	// Copied rather than returned as a literal, so that the caller can free it like the formatted
	// summaries.
	case JexWindowPropertyKind_AspectRatioReset: return strdup("Reset Window Aspect Ratio");
	case JexWindowPropertyKind_Resizable:
		return strdup(value.resizable ? "Enable Window Resizing" : "Disable Window Resizing");
	case JexWindowPropertyKind_Cursor: {
		char *cursor = JexCursor_getSummary(value.cursor);
		char *text = JexText_format("Change mouse cursor to %s", cursor);
		free(cursor);
		return text;
	}
	case JexWindowPropertyKind_Interaction: return JexInteraction_getSummary(value.interaction);
	case JexWindowPropertyKind_None: break;
	}
	return strdup("Unknown window property");
}

JexWindowProperty JexWindowProperty_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexWindowProperty_makeFromJson);
}

char *JexWindowProperty_getString(JexWindowProperty value)
{
	// The fresh object is handed over to takeString and not released here.
	return JexJsonText::takeString(JexWindowProperty_getJson(value));
}

void JexWindowProperty_retain(JexWindowProperty value)
{
	// Runs without looking at the kind, so a Cursor setting passes its null title and noScreen()
	// too. Each retain needs a matching release, which covers the same two members.
	JexText_retain(value.title);
	JexScreen_retain(value.screen);
}

void JexWindowProperty_release(JexWindowProperty value)
{
	JexText_release(value.title);
	JexScreen_release(value.screen);
}

JexList_JexWindowProperty JexWindowProperty_getPropertiesWithType(JexList_JexWindowProperty properties,
                                                                  JexWindowPropertyKind kind)
{
	// Returned without a retain, so holding it is up to the caller. Matches keep their order and
	// duplicates: Title A, Size, Title B filtered for Title gives Title A, Title B. With no match
	// the list is empty, not null.
	JexList_JexWindowProperty chosen = JexListCreate_JexWindowProperty();
	JexListForeach_JexWindowProperty(properties, [&](JexWindowProperty property) {
		if (property.kind == kind)
			JexListAppendValue_JexWindowProperty(chosen, property);
		return true;
	});
	return chosen;
}
