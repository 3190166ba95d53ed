/*
 * Turns successive samples of a device's position and pressed state into moves, presses, clicks
 * and drags. JexInteraction_update first lets updateMovement judge the change of position, then
 * lets a change of the pressed state override that result. What it remembers between samples is in
 * the caller's record, so the same record has to be passed each time, in order of time, for drags
 * and multiple clicks to be recognised. The other functions compare records and convert them to
 * and from JSON; the string forms go through the JSON forms.
 */
#include "JexInteraction.h"

#include "JexJsonText.h"
#include "JexLog.h"
#include "JexReal.h"
#include "JexText.h"

#include <cmath>
#include <cstdlib>

extern "C" {
const char *JexInteraction__moduleDetails =
    "{ \"title\" : \"UI Interaction\", \"description\" : \"Stores information about a UI device's input.\", "
    "\"dependencies\" : [ \"JexBoolean\", \"JexInteger\", \"JexInteractionType\", \"JexPoint2d\", \"JexReal\", "
    "\"JexText\", \"JexUuid\", \"JexList_JexInteraction\" ] }";
}

namespace {

// A press held longer than this turns even a small movement into a drag, and is no longer a click.
const double clickTime = 0.2;
// Movements (composition units) that start a drag: after the hold time, and at once.
const double smallMovement = 0.001;
const double dragMovement = 0.08;

// A finished drag doesn't count as dragging, so the next press has to earn a new drag start.
bool isDragging(JexInteractionType type)
{
	return type == JexInteractionType_DragStart || type == JexInteractionType_Drag;
}

double distance(JexPoint2d a, JexPoint2d b)
{
	float dx = b.x - a.x, dy = b.y - a.y;
	return std::fabs(std::sqrt(dx * dx + dy * dy));
}

JexInteraction makeDefault()
{
	JexInteraction interaction = {};
	// A fresh UUID each time means two reads of the same JSON without one differ in it, yet still
	// compare equal, because equality leaves the UUID out.
	interaction.uuid = JexUuid_make();
	interaction.type = JexInteractionType_None;
	interaction.timestamp = -1;
	return interaction;
}

// NaN before every number and equivalent to NaN; numbers in their order.
bool isBefore(double a, double b)
{
	// With a plain comparison NaN would be equivalent to both 1 and 2 although 1 is before 2,
	// which sorting can't cope with.
	if (std::isnan(a))
		return !std::isnan(b);
	return !std::isnan(b) && a < b;
}

// Step 2 of an update: a continuing press that moved far enough (or long enough after the press)
// drags; otherwise a change of position is a move.
bool updateMovement(JexPoint2d position, bool isPressed, double now, JexInteraction &interaction,
                    JexInteractionType previousType)
{
	// Measured from where the press began, not from the last sample, so slow movement adds up.
	// After a press at (0, 0), a sample at (0.05, 0) after 0.1 s is a move; the same position
	// after 0.3 s starts a drag, although nothing moved in between.
	double moved = distance(interaction.origin, position);
	// interaction.isPressed still holds the previous sample's state here, so the sample that
	// presses or releases can't itself start or continue a drag. Once dragging, a pressed sample
	// counts as a drag even when the position is unchanged.
	bool drags = isPressed && interaction.isPressed &&
	             (isDragging(previousType) || (now - interaction.timestamp > clickTime && moved > smallMovement) ||
	              moved > dragMovement);
	if (drags)
		interaction.type = isDragging(previousType) ? JexInteractionType_Drag : JexInteractionType_DragStart;
	else if (JexPoint2d_areEqual(position, interaction.position))
		return false;
	else
		interaction.type = JexInteractionType_Move;
	interaction.position = position;
	// Moving ends a multiple click: a press in a later sample counts from 1 again.
	interaction.clickCount = 0;
	return true;
}

} // namespace

extern "C" {

JexInteraction JexInteraction_makeFromJson(struct json_object *js)
{
	JexInteraction interaction = makeDefault();
	// Each object found is borrowed from js, so none is released here.
	json_object *o;
	if (json_object_object_get_ex(js, "uuid", &o))
		interaction.uuid = JexUuid_makeFromJson(o);
	if (json_object_object_get_ex(js, "position", &o))
		interaction.position = JexPoint2d_makeFromJson(o);
	if (json_object_object_get_ex(js, "isPressed", &o))
		interaction.isPressed = json_object_get_boolean(o);
	if (json_object_object_get_ex(js, "type", &o))
		interaction.type = JexInteractionType_makeFromJson(o);
	if (json_object_object_get_ex(js, "origin", &o))
		interaction.origin = JexPoint2d_makeFromJson(o);
	if (json_object_object_get_ex(js, "timestamp", &o))
		interaction.timestamp = json_object_get_double(o);
	if (json_object_object_get_ex(js, "clickCount", &o))
		interaction.clickCount = JexInteger_makeFromJson(o);
	return interaction;
}

struct json_object *JexInteraction_getJson(const JexInteraction value)
{
	// The new object belongs to the caller, and each member added below belongs to it.
	json_object *js = json_object_new_object();
	json_object_object_add(js, "uuid", JexUuid_getJson(value.uuid));
	json_object_object_add(js, "position", JexPoint2d_getJson(value.position));
	json_object_object_add(js, "isPressed", json_object_new_boolean(value.isPressed));
	json_object_object_add(js, "type", JexInteractionType_getJson(value.type));
	json_object_object_add(js, "origin", JexPoint2d_getJson(value.origin));
	json_object_object_add(js, "timestamp", JexReal_getJson(value.timestamp));
	json_object_object_add(js, "clickCount", JexInteger_getJson(value.clickCount));
	return js;
}

char *JexInteraction_getSummary(const JexInteraction value)
{
	char *type = JexInteractionType_getSummary(value.type);
	char *summary = JexText_format(
	    "<div>Type: %s</div><div>Position: %.2f, %.2f</div><div>Is Pressed: %s</div><div>Click Count: %lli</div>", type,
	    value.position.x, value.position.y, value.isPressed ? "Yes" : "No", (long long)value.clickCount);
	free(type);
	return summary;
}

bool JexInteraction_areEqual(const JexInteraction a, const JexInteraction b)
{
	return JexPoint2d_areEqual(a.position, b.position) && a.isPressed == b.isPressed && a.type == b.type &&
	       JexPoint2d_areEqual(a.origin, b.origin) && JexReal_areEqual(a.timestamp, b.timestamp);
}

bool JexInteraction_isLessThan(const JexInteraction a, const JexInteraction b)
{
	const double aKeys[] = {double(a.type), double(a.isPressed), a.timestamp, a.position.x,
	                        a.position.y,   a.origin.x,          a.origin.y};
	const double bKeys[] = {double(b.type), double(b.isPressed), b.timestamp, b.position.x,
	                        b.position.y,   b.origin.x,          b.origin.y};
	// The first key that differs decides. Both directions are tested, because only when neither
	// side comes first are the keys equivalent and the next one is consulted.
	for (size_t i = 0; i < sizeof aKeys / sizeof aKeys[0]; ++i) {
		if (isBefore(aKeys[i], bKeys[i]))
			return true;
		if (isBefore(bKeys[i], aKeys[i]))
			return false;
	}
	return false;
}

JexInteraction JexInteraction_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexInteraction_makeFromJson);
}

char *JexInteraction_getString(const JexInteraction value)
{
	return JexJsonText::takeString(JexInteraction_getJson(value));
}

void JexInteraction_retain(const JexInteraction) {}

void JexInteraction_release(const JexInteraction) {}

bool JexInteraction_update(JexPoint2d position, JexBoolean isPressed, JexInteraction *interaction)
{
	if (!interaction)
		return false;
	bool pressed = isPressed;
	double now = JexLogGetTime();
	JexInteraction &i = *interaction;
	// Type and click count are saved because the steps below overwrite them before they are
	// needed.
	JexInteractionType previousType = i.type;
	int64_t previousClickCount = i.clickCount;

	i.type = JexInteractionType_None;
	bool happened = updateMovement(position, pressed, now, i, previousType);
	if (pressed == i.isPressed)
		return happened;

	if (pressed) {
		// The interval runs from press to press, not from the release: presses at 10.0 and 10.4 s
		// count 1 and 2, while one at 10.6 s after 10.0 starts over at 1. With a count of 0 the
		// time doesn't matter.
		bool continuesClick = previousClickCount <= 0 || now - i.timestamp < JexMouseUtility_getDoubleClickInterval();
		i.type = JexInteractionType_Press;
		i.origin = position;
		i.timestamp = now;
		i.clickCount = continuesClick ? previousClickCount + 1 : 1;
	} else if (isDragging(previousType)) {
		i.type = JexInteractionType_DragFinish;
		i.clickCount = 0;
	} else {
		// The timestamp is still that of the press: pressed at 10.0 s, letting go at 10.15 is a
		// click and at 10.25 a release.
		i.type = now - i.timestamp < clickTime ? JexInteractionType_Click : JexInteractionType_Release;
		// Movement in this same sample may just have cleared the count, so the saved one is put
		// back.
		i.clickCount = previousClickCount;
	}
	// Stored last, since updateMovement and the comparison above need the previous state.
	i.isPressed = pressed;
	return true;
}

double JexMouseUtility_getDoubleClickInterval(void)
{
	return 0.5;
}

} // extern "C"
