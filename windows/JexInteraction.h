#pragma once
// The state of one input device, such as a mouse, over a rendering: where it is, whether it is
// pressed, where and when the press began, how many presses came in quick succession, and what
// last happened to it. A plain record passed by value; it holds nothing on the heap.

#include "JexBoolean.h"
#include "JexInteger.h"
#include "JexInteractionType.h"
#include "JexPoint2d.h"
#include "JexUuid.h"

#include <json-c/json.h>

#include <stdint.h>

typedef struct {
	JexUuid uuid;
	JexPoint2d position; // composition coordinates
	bool isPressed;
	JexInteractionType type;
	JexPoint2d origin;     // where the current or last press began
	double timestamp;      // JexLogGetTime() when the current or last press began; -1 when unset
	JexInteger clickCount; // presses in the current multiple click
} JexInteraction;

typedef const struct JexList_JexInteraction_struct *JexList_JexInteraction;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexInteraction__moduleDetails;

// Starts from the default (a new random UUID, not pressed, type none, position and origin (0, 0),
// timestamp -1, click count 0) and replaces each member whose key is present. Never fails.
JexInteraction JexInteraction_makeFromJson(struct json_object *js);
struct json_object *JexInteraction_getJson(const JexInteraction value);
char *JexInteraction_getSummary(const JexInteraction value);
// Position, pressed flag, type, origin and timestamp; neither the UUID nor the click count.
bool JexInteraction_areEqual(const JexInteraction a, const JexInteraction b);
// A strict weak order over the members that equality compares: type, pressed flag, timestamp,
// position and origin, in that order, with NaN before every number.
bool JexInteraction_isLessThan(const JexInteraction a, const JexInteraction b);
JexInteraction JexInteraction_makeFromString(const char *string);
char *JexInteraction_getString(const JexInteraction value);
void JexInteraction_retain(const JexInteraction value);
void JexInteraction_release(const JexInteraction value);

// Advances the interaction from the device's current position and pressed state: a move, a
// press, a release or click, or the start, continuation or end of a drag. Returns whether
// anything happened; the interaction's type says what. A NULL interaction: nothing happened.
bool JexInteraction_update(JexPoint2d position, JexBoolean isPressed, JexInteraction *interaction);

// The longest time in seconds from one press to the next within a multiple click.
double JexMouseUtility_getDoubleClickInterval(void);

#ifdef __cplusplus
}
#endif
