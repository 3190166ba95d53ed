/*
 * Fills, compares, orders and converts the drag record. JSON is the one stored form: the string
 * functions only put text reading and writing around the two JSON functions. Holding on to an
 * event is a matter of its URL list alone, so retain and release pass straight to that list and
 * leave the position out.
 */
#include "JexDragEvent.h"

#include "JexHeap.h"
#include "JexJsonText.h"
#include "JexList_JexUrl.h"
#include "JexText.h"

#include <cstdlib>

extern "C" {
const char *JexDragEvent__moduleDetails =
    "{ \"title\" : \"Drag Event\", \"description\" : \"Information about an in-progress or completed file "
    "drag.\", \"dependencies\" : [ \"JexPoint2d\", \"JexList_JexUrl\" ] }";

JexDragEvent JexDragEvent_make(JexPoint2d position, JexList_JexUrl urls)
{
	// The empty initialiser also zeroes the reserved bytes, which are set nowhere else here.
	JexDragEvent event = {};
	event.position = position;
	event.urls = urls;
	return event;
}

JexDragEvent JexDragEvent_makeFromJson(struct json_object *js)
{
	JexPoint2d position = {0, 0};
	JexList_JexUrl urls = nullptr;
	json_object *o;
	if (json_object_object_get_ex(js, "position", &o))
		position = JexPoint2d_makeFromJson(o);
	if (json_object_object_get_ex(js, "urls", &o))
		urls = JexList_JexUrl_makeFromJson(o);
	return JexDragEvent_make(position, urls);
}

struct json_object *JexDragEvent_getJson(const JexDragEvent value)
{
	json_object *js = json_object_new_object();
	json_object_object_add(js, "position", JexPoint2d_getJson(value.position));
	// Leaving the key out lets a NULL list come back from JSON as NULL instead of as an empty
	// list.
	if (value.urls)
		json_object_object_add(js, "urls", JexList_JexUrl_getJson(value.urls));
	return js;
}

char *JexDragEvent_getSummary(const JexDragEvent value)
{
	char *urls = JexList_JexUrl_getSummary(value.urls);
	char *summary = JexText_format("%g,%g<br>%s", value.position.x, value.position.y, urls);
	// The text has gone into the summary by now, so the piece can go.
	free(urls);
	return summary;
}

JexDragEvent JexDragEvent_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexDragEvent_makeFromJson);
}

char *JexDragEvent_getString(const JexDragEvent value)
{
	return JexJsonText::takeString(JexDragEvent_getJson(value));
}

bool JexDragEvent_areEqual(const JexDragEvent a, const JexDragEvent b)
{
	return JexPoint2d_areEqual(a.position, b.position) && JexList_JexUrl_areEqual(a.urls, b.urls);
}

bool JexDragEvent_isLessThan(const JexDragEvent a, const JexDragEvent b)
{
	// Position is tried both ways round, and the lists decide only when neither position is less.
	// An equality test would not be needed for this, and the order stays consistent when a and b
	// are swapped.
	if (JexPoint2d_isLessThan(a.position, b.position))
		return true;
	if (JexPoint2d_isLessThan(b.position, a.position))
		return false;
	return JexList_JexUrl_isLessThan(a.urls, b.urls);
}

void JexDragEvent_retain(const JexDragEvent value)
{
	JexRetain(value.urls);
}

void JexDragEvent_release(const JexDragEvent value)
{
	JexRelease(value.urls);
}

} // extern "C"
