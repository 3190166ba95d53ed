#pragma once
// A display screen on a cable: either a request (the screen with the active window, the primary
// screen, a secondary screen, the screen with a given display id, the first screen whose name
// contains a text) or a screen resolved against the displays that are online. Requests come from
// JSON; resolved screens come from the screen enumeration (JexScreenCommon), which always gives
// them the match-id type, so their JSON names them by id.
//
// A record passed by value whose only heap member is its name: JexScreen_retain and
// JexScreen_release retain and release the name, and copying the record copies the pointer
// without retaining it.

#include "JexInteger.h"
#include "JexPoint2d.h"
#include "JexText.h"

#include <json-c/json.h>

#include <stdint.h>

typedef enum : int32_t {
	JexScreenType_Active,
	JexScreenType_Primary,
	JexScreenType_Secondary,
	JexScreenType_MatchId,
	JexScreenType_MatchName,
} JexScreenType;

struct JexScreen {
	JexScreenType type;     // a window property without a screen holds -1
	JexInteger id;          // the display id; -1 when none is known
	JexInteger displayMask; // the OpenGL display mask; -1 while not realized
	JexText name;           // the display's name once realized, the text to look for in match-name
	bool isRealized;
	JexPoint2d topLeft; // in points, from the main display's top-left corner, y down
	JexInteger width;
	JexInteger height;
	JexInteger dpiHorizontal;
	JexInteger dpiVertical;
};

extern "C" {

extern const char *JexScreen__moduleDetails;

// Never fails: unreadable JSON gives the active request.
JexScreen JexScreen_makeFromJson(json_object *js);
json_object *JexScreen_getJson(JexScreen value);
char *JexScreen_getSummary(JexScreen value);
// Neither type nor display mask takes part, so a request can equal a realized screen.
bool JexScreen_areEqual(JexScreen a, JexScreen b);
// By display id alone.
bool JexScreen_isLessThan(JexScreen a, JexScreen b);
// Resolves the screen against the displays online now. True when *realized has been filled; its
// name is new and unretained (missing only for the secondary placeholder).
bool JexScreen_realize(JexScreen screen, JexScreen *realized);
JexScreen JexScreen_makeFromString(const char *text);
char *JexScreen_getString(JexScreen value);
void JexScreen_retain(JexScreen value);
void JexScreen_release(JexScreen value);
}
