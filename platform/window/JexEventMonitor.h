#pragma once
// Process-local event monitors: handlers that see every mouse event the process receives, before
// the window it is for handles it, in the window system's terms (event types, positions in points
// with y up, click counts, modifier flags). Handlers never consume an event. The X display hands
// each X event here first; the pointer and button queries read the server now.

#include "JexXDisplay.h"

#include <functional>
#include <stdint.h>

class JexPlatformWindow;

// Event types as the window system numbers them; a monitor's mask has bit t set for type t.
enum JexEventType : int {
	JexEventType_leftMouseDown = 1,
	JexEventType_leftMouseUp = 2,
	JexEventType_rightMouseDown = 3,
	JexEventType_rightMouseUp = 4,
	JexEventType_mouseMoved = 5,
	JexEventType_leftMouseDragged = 6,
	JexEventType_rightMouseDragged = 7,
	JexEventType_scrollWheel = 22,
	JexEventType_otherMouseDown = 25,
	JexEventType_otherMouseUp = 26,
	JexEventType_otherMouseDragged = 27,
	JexEventType_pressure = 34,
};

// Modifier flags in the window system's bits.
constexpr uint64_t JexEventFlag_shift = 1 << 17, JexEventFlag_control = 1 << 18, JexEventFlag_option = 1 << 19,
                   JexEventFlag_command = 1 << 20;

struct JexInputEvent {
	JexEventType type;
	// The window the event is for, or NULL; then the location is in global screen points.
	JexPlatformWindow *window;
	// In the window's coordinates: points from the content's lower-left corner, y up.
	double locationX, locationY;
	// Scroll amounts (up and left positive), or the pointer's movement in points (y down).
	double deltaX, deltaY;
	// Presses of the same button in quick succession near one place, this one included; 0 for
	// other events.
	long clickCount;
	// From 0 to 1, and the press's stage (pressure events; the server reports none of its own).
	float pressure;
	long stage;
	uint64_t modifierFlags;
};

typedef std::function<void(const JexInputEvent &event)> JexEventMonitorHandler;
typedef struct JexEventMonitor_struct *JexEventMonitor;

// Installs a handler for the event types in the mask. Any thread; the handler runs on the main
// thread.
JexEventMonitor JexEventMonitor_add(uint64_t mask, JexEventMonitorHandler handler);
// After this returns on the main thread the handler runs no more. Any thread.
void JexEventMonitor_remove(JexEventMonitor monitor);

// Hands the X event, whose window (if it is one of the process's) is given, to the monitors.
// Main thread; the X display calls it for every event before the window handles it.
void JexEventMonitor_handleXEvent(const XEvent &event, JexPlatformWindow *window);
// Hands a made event to the monitors whose mask holds its type. Main thread.
void JexEventMonitor_post(const JexInputEvent &event);

// The pointer's position now, in global screen points (origin at the lower left of the root
// window, y up); (0, 0) without a display. Any thread.
void JexEventMonitor_mouseLocation(double *x, double *y);
// The buttons held now: left 1, right 2, middle 4. Any thread.
unsigned JexEventMonitor_pressedMouseButtons(void);
// The modifier keys held now. Any thread.
uint64_t JexEventMonitor_modifierFlags(void);
// Seconds within which presses count as one run of clicks.
double JexEventMonitor_doubleClickInterval(void);
// Whether one of the process's windows has the keyboard focus. Any thread.
bool JexEventMonitor_isApplicationActive(void);
// The height of the root window in points, which turns root coordinates (y down) into global
// screen points (y up); 0 without a display.
double JexEventMonitor_screenHeight(void);
