#pragma once
// The machine's displays as screens: the online displays listed and named from their
// identification data, the active, primary and secondary screen found, a screen mapped back to
// the display a window can go full screen on, and trigger functions told when the displays
// change. Every operation asks the display source afresh; nothing is cached.

#include "JexList_JexScreen.h"
#include "JexScreen.h"

#include <stdint.h>

#include <optional>

struct JexDisplay;

typedef void (*JexScreenDevicesChangedTrigger)(JexList_JexScreen screens);

extern "C" {

extern const char *JexScreenCommon__moduleDetails;

// One realized screen per online display, in the source's order: a new, unretained list.
JexList_JexScreen JexScreen_getList(void);
// The screen holding the active window.
JexScreen JexScreen_getActive(void);
// The screen of the main display.
JexScreen JexScreen_getPrimary(void);
// The second online display's screen; with fewer than two online, a placeholder: match-name,
// id -1, no name, not realized.
JexScreen JexScreen_getSecondary(void);
// The realized screen of one display; its name is new and unretained.
JexScreen JexScreen_makeFromCGDirectDisplay(uint32_t displayId);

// Counts users of the change notification; the first one starts hearing the display source, the
// last one stops.
void JexScreen_use(void);
void JexScreen_disuse(void);
// Adds the function (once) and calls it at once, on the caller's thread, with the current list.
// The list a trigger receives is borrowed: it retains the list if it keeps it.
void JexScreen_addDevicesChangedTriggers(JexScreenDevicesChangedTrigger trigger);
void JexScreen_removeDevicesChangedTriggers(JexScreenDevicesChangedTrigger trigger);
// What the display source calls with each change; internal.
void JexScreen_reconfigurationCallback(uint32_t displayId, uint32_t flags, void *context);
}

// The realized screen of a window-system display.
JexScreen JexScreen_makeFromNSScreen(const JexDisplay &display);
// The online display a screen resolves to, a copy of the source's description; none when the
// screen resolves to no online display.
std::optional<JexDisplay> JexScreen_getNSScreen(JexScreen screen);
