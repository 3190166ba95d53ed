#pragma once
// One setting for a graphics window, carried on a cable: its title, full screen on a screen, its
// position or size, an aspect ratio or its reset, resizability, a cursor or an interaction. A
// window applies a list of them in order. Values are made only from JSON.
//
// A tagged record passed by value whose heap members are the title and the screen's name:
// JexWindowProperty_retain and JexWindowProperty_release retain and release those two. There is
// no equality and no order.

#include "JexBoolean.h"
#include "JexCoordinateUnit.h"
#include "JexCursor.h"
#include "JexInteraction.h"
#include "JexReal.h"
#include "JexScreen.h"
#include "JexText.h"

#include <json-c/json.h>

#include <stdint.h>

typedef enum : int32_t {
	JexWindowPropertyKind_None = -1,
	JexWindowPropertyKind_Title,
	JexWindowPropertyKind_FullScreen,
	JexWindowPropertyKind_Position,
	JexWindowPropertyKind_Size,
	JexWindowPropertyKind_AspectRatio,
	JexWindowPropertyKind_AspectRatioReset,
	JexWindowPropertyKind_Resizable,
	JexWindowPropertyKind_Cursor,
	JexWindowPropertyKind_Interaction,
} JexWindowPropertyKind;

// Members the kind does not use hold fixed values: no title, not full screen, the no-screen
// placeholder (type -1, resolving to no display), zero geometry and ratio, not resizable, cursor
// -1, and an interaction of type -1 that is otherwise all zero.
struct JexWindowProperty {
	JexWindowPropertyKind kind;
	JexText title;
	JexBoolean fullScreen;
	JexScreen screen;
	JexCoordinateUnit unit; // -1 when the JSON gave none: written, summarised and applied as points
	JexInteger left, top;
	JexInteger width, height;
	JexReal aspectRatio;
	JexBoolean resizable;
	JexCursor cursor;
	JexInteraction interaction;
};

typedef const struct JexList_JexWindowProperty_struct *JexList_JexWindowProperty;

extern "C" {

extern const char *JexWindowProperty__moduleDetails;

// Never fails: unreadable JSON gives the kind none.
JexWindowProperty JexWindowProperty_makeFromJson(json_object *js);
json_object *JexWindowProperty_getJson(JexWindowProperty value);
char *JexWindowProperty_getSummary(JexWindowProperty value);
JexWindowProperty JexWindowProperty_makeFromString(const char *text);
char *JexWindowProperty_getString(JexWindowProperty value);
void JexWindowProperty_retain(JexWindowProperty value);
void JexWindowProperty_release(JexWindowProperty value);
// A new, unretained list of the properties of one kind, in their order.
JexList_JexWindowProperty JexWindowProperty_getPropertiesWithType(JexList_JexWindowProperty properties,
                                                                  JexWindowPropertyKind kind);
}
