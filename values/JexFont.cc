/*
 * Builds, reads, writes, summarises and orders font records, leaving each member to the functions
 * of its own type. JexFont_makeFromJson and JexFont_getJson share one set of member names, and the
 * string forms are built on that pair. Equality and order go through the same fields. The record
 * itself is plain data; only its name is reference-counted, through JexFont_retain and
 * JexFont_release.
 */
#include "JexFont.h"

#include "JexJsonText.h"

#include <cstdlib>

extern "C" {
const char *JexFont__moduleDetails =
    "{ \"title\" : \"Font\", \"description\" : \"A font description: family, style, point size, underline.\", "
    "\"keywords\" : [ \"text\", \"style\", \"bold\", \"italic\", \"sans\", \"serif\", \"monospace\", \"kerning\", "
    "\"spacing\", \"double-space\", \"alignment\", \"left\", \"center\", \"right\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexBoolean\", \"JexColor\", \"JexHorizontalAlignment\", \"JexInteger\", \"JexReal\", "
    "\"JexText\" ] }";
}

namespace {

// Stands in when the colour member is absent. A member that is present but empty, such as {}, goes
// to the colour reader instead and gives that type's opaque black.
const JexColor opaqueWhite = {1, 1, 1, 1};

// The member read by its type's reader, or the given value when absent.
template <typename T>
T readMember(json_object *js, const char *key, T (*read)(json_object *), T absent)
{
	// Presence alone decides: a member holding JSON null is still handed to its reader, as a NULL
	// pointer.
	json_object *member;
	return json_object_object_get_ex(js, key, &member) ? read(member) : absent;
}

// One step of a lexicographic order: 1 when a is less, -1 when b is, 0 when they tie.
template <typename T>
int order(T a, T b, bool (*isLessThan)(T, T))
{
	// Asking in both directions tells a tie from a greater a: sizes 12 and 18 give 1, 18 and 12
	// give -1, and 12 twice gives 0.
	return isLessThan(a, b) ? 1 : (isLessThan(b, a) ? -1 : 0);
}

} // namespace

JexFont JexFont_make(JexText fontName, JexReal pointSize, JexBoolean underline, JexColor color,
                     JexHorizontalAlignment alignment, JexReal characterSpacing, JexReal lineSpacing)
{
	// The values are matched to the fields by position, so this list must follow the order of the
	// members in JexFont.
	return {fontName, pointSize, underline, color, alignment, characterSpacing, lineSpacing};
}

JexFont JexFont_makeDefault(void)
{
	return {nullptr, 18, false, opaqueWhite, JexHorizontalAlignment_Center, 1, 1};
}

JexFont JexFont_makeFromJson(json_object *js)
{
	// Also matched by position. The name and the underline flag spell out the template type
	// because nullptr and false have types of their own, which would clash with the reader's type
	// in deduction.
	return {readMember<JexText>(js, "fontName", JexText_makeFromJson, nullptr),
	        readMember(js, "pointSize", JexReal_makeFromJson, 0.),
	        readMember<JexBoolean>(js, "underline", JexBoolean_makeFromJson, false),
	        readMember(js, "color", JexColor_makeFromJson, opaqueWhite),
	        readMember(js, "alignment", JexHorizontalAlignment_makeFromJson, JexHorizontalAlignment_Left),
	        readMember(js, "characterSpacing", JexReal_makeFromJson, 1.),
	        readMember(js, "lineSpacing", JexReal_makeFromJson, 1.)};
}

json_object *JexFont_getJson(JexFont value)
{
	// The object takes over each member added, so the caller releases the whole with the object.
	// The keys must stay the same as those read in JexFont_makeFromJson, or a font would lose the
	// member on its way through text.
	json_object *json = json_object_new_object();
	json_object_object_add(json, "fontName", JexText_getJson(value.fontName));
	json_object_object_add(json, "pointSize", JexReal_getJson(value.pointSize));
	json_object_object_add(json, "underline", JexBoolean_getJson(value.underline));
	json_object_object_add(json, "color", JexColor_getJson(value.color));
	json_object_object_add(json, "alignment", JexHorizontalAlignment_getJson(value.alignment));
	json_object_object_add(json, "characterSpacing", JexReal_getJson(value.characterSpacing));
	json_object_object_add(json, "lineSpacing", JexReal_getJson(value.lineSpacing));
	return json;
}

char *JexFont_getSummary(JexFont value)
{
	// Both partial summaries are allocated texts owned here; they can be freed only after the
	// format has copied them into the result.
	char *color = JexColor_getShortSummary(value.color);
	char *alignment = JexHorizontalAlignment_getSummary(value.alignment);
	char *summary = JexText_format(
	    "%s %gpt<ul><li>color %s</li>%s<li>%s-aligned</li><li>character spacing: %g</li><li>line spacing: %g</li></ul>",
	    value.fontName ? value.fontName : "No font", value.pointSize, color,
	    value.underline ? "<li>underlined</li>" : "", alignment, value.characterSpacing, value.lineSpacing);
	free(alignment);
	free(color);
	return summary;
}

bool JexFont_areEqual(JexFont a, JexFont b)
{
	// Sizes, spacings and colour are compared with a tolerance, underline and alignment exactly.
	return JexText_areEqual(a.fontName, b.fontName) && JexReal_areEqual(a.pointSize, b.pointSize) &&
	       a.underline == b.underline && JexColor_areEqual(a.color, b.color) && a.alignment == b.alignment &&
	       JexReal_areEqual(a.characterSpacing, b.characterSpacing) && JexReal_areEqual(a.lineSpacing, b.lineSpacing);
}

bool JexFont_isLessThan(JexFont a, JexFont b)
{
	// Field by field, each compared only while the ones before it tie.
	int step = order(a.fontName, b.fontName, JexText_isLessThan);
	// With equal names, 12 points against 18 settles the order here, and the later fields are not
	// looked at.
	if (step == 0)
		step = order(a.pointSize, b.pointSize, JexReal_isLessThan);
	if (step == 0)
		step = order(a.underline, b.underline, JexBoolean_isLessThan);
	if (step == 0)
		step = order(a.color, b.color, JexColor_isLessThan);
	if (step == 0)
		step = order(a.alignment, b.alignment, JexHorizontalAlignment_isLessThan);
	if (step == 0)
		step = order(a.characterSpacing, b.characterSpacing, JexReal_isLessThan);
	if (step == 0)
		step = order(a.lineSpacing, b.lineSpacing, JexReal_isLessThan);
	// A full tie leaves step at 0 and gives false, so no font is less than itself.
	return step > 0;
}

JexFont JexFont_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexFont_makeFromJson);
}

char *JexFont_getString(JexFont value)
{
	return JexJsonText::takeString(JexFont_getJson(value));
}

void JexFont_retain(JexFont value)
{
	// Copies of a record share one name, so a retain through one copy may be balanced by a release
	// through another.
	JexText_retain(value.fontName);
}

void JexFont_release(JexFont value)
{
	// fontName must still be the name that was retained; replacing it between the two calls would
	// release a different text.
	JexText_release(value.fontName);
}
