/*
 * Reads, writes and compares anchors by splitting them into their two alignments and leaving each
 * part to that alignment's own functions. The names and fallbacks of the alignments therefore hold
 * here too. Writing gives the "horizontal-vertical" string, while reading also takes an object
 * with two members.
 */
#include "JexAnchor.h"

#include "JexJsonText.h"
#include "JexList_JexAnchor.h"
#include "JexText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" {
const char *JexAnchor__moduleDetails =
    "{ \"title\" : \"Anchor\", \"description\" : \"Horizontal + Vertical alignment.\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexAnchor\", \"JexHorizontalAlignment\", "
    "\"JexText\", \"JexVerticalAlignment\" ] }";
}

namespace {

// An alignment read as its reader reads a JSON string holding the name.
template <typename Alignment>
Alignment readName(const char *name, Alignment (*makeFromJson)(json_object *))
{
	json_object *json = json_object_new_string(name);
	Alignment alignment = makeFromJson(json);
	json_object_put(json);
	return alignment;
}

} // namespace

JexAnchor JexAnchor_makeFromJson(json_object *js)
{
	if (json_object_is_type(js, json_type_string)) {
		// Parts the scan doesn't fill stay empty, and read as left or top.
		char horizontal[7] = {}, vertical[7] = {};
		// Six letters fit "center" and "bottom", and the seventh byte holds the terminator.
		// "centered-top" stops after "center", as the next character isn't a hyphen, so its
		// vertical part stays empty and reads as top.
		sscanf(json_object_get_string(js), "%6[a-z]-%6[a-z]", horizontal, vertical);
		return JexAnchor_make(readName(horizontal, JexHorizontalAlignment_makeFromJson),
		                      readName(vertical, JexVerticalAlignment_makeFromJson));
	}
	json_object *member;
	// The lookup fails for null and for JSON that isn't an object, so those read as centred.
	JexHorizontalAlignment horizontal = json_object_object_get_ex(js, "horizontalAlignment", &member)
	                                        ? JexHorizontalAlignment_makeFromJson(member)
	                                        : JexHorizontalAlignment_Center;
	JexVerticalAlignment vertical = json_object_object_get_ex(js, "verticalAlignment", &member)
	                                    ? JexVerticalAlignment_makeFromJson(member)
	                                    : JexVerticalAlignment_Center;
	return JexAnchor_make(horizontal, vertical);
}

json_object *JexAnchor_getJson(JexAnchor value)
{
	json_object *horizontal = JexHorizontalAlignment_getJson(JexAnchor_getHorizontal(value));
	json_object *vertical = JexVerticalAlignment_getJson(JexAnchor_getVertical(value));
	// Both strings belong to their JSON objects, so the objects are released only after the text
	// is formatted. Anchor 9 is 1 + 4 × 2 and gives "center-bottom".
	char *name = JexText_format("%s-%s", json_object_get_string(horizontal), json_object_get_string(vertical));
	json_object *json = json_object_new_string(name);
	free(name);
	json_object_put(vertical);
	json_object_put(horizontal);
	return json;
}

char *JexAnchor_getSummary(JexAnchor value)
{
	// Avoids "Center Center". Other summaries put the vertical part first: 0 is "Top Left".
	if (JexAnchor_areEqual(value, JexAnchor_makeCentered()))
		return strdup("Center");
	char *vertical = JexVerticalAlignment_getSummary(JexAnchor_getVertical(value));
	char *horizontal = JexHorizontalAlignment_getSummary(JexAnchor_getHorizontal(value));
	char *summary = JexText_format("%s %s", vertical, horizontal);
	free(horizontal);
	free(vertical);
	return summary;
}

bool JexAnchor_areEqual(JexAnchor a, JexAnchor b)
{
	// Compares the four low bits only, so 5 and 21 are equal.
	return JexAnchor_getHorizontal(a) == JexAnchor_getHorizontal(b) &&
	       JexAnchor_getVertical(a) == JexAnchor_getVertical(b);
}

JexList_JexAnchor JexAnchor_getAllowedValues(void)
{
	JexList_JexAnchor list = JexListCreate_JexAnchor();
	for (JexVerticalAlignment vertical :
	     {JexVerticalAlignment_Top, JexVerticalAlignment_Center, JexVerticalAlignment_Bottom})
		for (JexHorizontalAlignment horizontal :
		     {JexHorizontalAlignment_Left, JexHorizontalAlignment_Center, JexHorizontalAlignment_Right})
			JexListAppendValue_JexAnchor(list, JexAnchor_make(horizontal, vertical));
	return list;
}

JexPoint2d JexAnchor_getOffset(JexAnchor anchor)
{
	// Indexed by the part's two bits; 3 names no alignment and sits with the far side.
	static const float x[] = {.5f, 0, -.5f, -.5f};
	static const float y[] = {-.5f, 0, .5f, .5f};
	// Top left gives (.5, -.5): an object 100 wide and 50 high has its centre 50 to the right of
	// its position and 25 below.
	return {x[JexAnchor_getHorizontal(anchor)], y[JexAnchor_getVertical(anchor)]};
}

bool JexAnchor_isLessThan(JexAnchor a, JexAnchor b)
{
	// 0 is less than 5, but not less than 1, as both are at the top. Neither of 1 and 4 is less
	// than the other, though they differ.
	return JexHorizontalAlignment_isLessThan(JexAnchor_getHorizontal(a), JexAnchor_getHorizontal(b)) &&
	       JexVerticalAlignment_isLessThan(JexAnchor_getVertical(a), JexAnchor_getVertical(b));
}

JexAnchor JexAnchor_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexAnchor_makeFromJson);
}

char *JexAnchor_getString(JexAnchor value)
{
	return JexJsonText::takeString(JexAnchor_getJson(value));
}

void JexAnchor_retain(JexAnchor) {}

void JexAnchor_release(JexAnchor) {}
