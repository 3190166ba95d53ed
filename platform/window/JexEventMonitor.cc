/*
 * Turns X pointer events into input events and hands them to the monitors whose masks ask for
 * them. An X event is sorted by type; presses and movements get their location and flags, then a
 * click count or delta worked out from the previous pointer event, and are posted. Map and focus
 * events instead widen what a window reports or update the set of focused windows, and other types
 * go to the drag-and-drop code. The mutex guards the monitor list and the focus set, while the
 * previous-event state has no lock and relies on the main thread.
 */
#include "JexEventMonitor.h"

#include "JexPlatformWindow.h"
#include "JexXdnd.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// Held by shared pointers, so a handler that removes its own monitor isn't destroyed while it
// runs.
struct JexEventMonitor_struct {
	uint64_t mask;
	JexEventMonitorHandler handler;
};

namespace {

constexpr double doubleClickSeconds = 0.5;
// How far the pointer may wander between the presses of one run of clicks, in points.
constexpr int clickSlop = 4;
// X reports a wheel notch as a press and release of one of these buttons; handleButton's range
// test needs them consecutive.
constexpr unsigned wheelUp = 4, wheelDown = 5, wheelLeft = 6, wheelRight = 7;

// Not recursive, so it must be free whenever a handler runs: handlers may add or remove monitors.
std::mutex lock;
std::vector<std::shared_ptr<JexEventMonitor_struct>> monitors;
// The process's windows that hold the keyboard focus.
std::set<Window> focusedWindows;

// The previous pointer event, for movements and runs of clicks.
struct {
	int rootX = 0, rootY = 0;
	unsigned button = 0;
	Time pressTime = 0;
	int pressX = 0, pressY = 0;
	long clickCount = 0;
} last;

// Other state bits, such as Caps Lock or held buttons, are dropped: Shift with Caps Lock gives the
// shift flag alone.
uint64_t flagsOf(unsigned state)
{
	uint64_t flags = 0;
	if (state & ShiftMask)
		flags |= JexEventFlag_shift;
	if (state & ControlMask)
		flags |= JexEventFlag_control;
	if (state & Mod1Mask)
		flags |= JexEventFlag_option;
	if (state & Mod4Mask)
		flags |= JexEventFlag_command;
	return flags;
}

JexEventType pressType(unsigned button, bool down)
{
	if (button == Button1)
		return down ? JexEventType_leftMouseDown : JexEventType_leftMouseUp;
	if (button == Button3)
		return down ? JexEventType_rightMouseDown : JexEventType_rightMouseUp;
	return down ? JexEventType_otherMouseDown : JexEventType_otherMouseUp;
}

// A motion with a button held is a drag of the first button held, left before right before
// middle.
JexEventType motionType(unsigned state)
{
	if (state & Button1Mask)
		return JexEventType_leftMouseDragged;
	if (state & Button3Mask)
		return JexEventType_rightMouseDragged;
	if (state & Button2Mask)
		return JexEventType_otherMouseDragged;
	return JexEventType_mouseMoved;
}

// X counts y down from the top, so it is flipped: y 20 in content 300 high becomes 280. Fields not
// set here stay zero.
JexInputEvent eventAt(JexEventType type, JexPlatformWindow *window, int x, int y, unsigned state)
{
	JexInputEvent event = {};
	event.type = type;
	event.window = window;
	event.locationX = x;
	event.locationY = window ? window->getContentHeight() - y : JexEventMonitor_screenHeight() - y;
	event.modifierFlags = flagsOf(state);
	return event;
}

// The press continues the run of clicks when it is the same button, soon and near enough.
long countClick(const XButtonEvent &press)
{
	// X times are in milliseconds, so the limit is 500. Each press is compared with the one
	// before, not the first of the run: presses in one place at 1000, 1400 and 1800 count 1, 2, 3,
	// and one at 2301 starts again at 1. The initial button 0 matches no real press.
	bool continues = press.button == last.button && press.time - last.pressTime <= doubleClickSeconds * 1000 &&
	                 std::abs(press.x_root - last.pressX) <= clickSlop &&
	                 std::abs(press.y_root - last.pressY) <= clickSlop;
	last.clickCount = continues ? last.clickCount + 1 : 1;
	last.button = press.button;
	last.pressTime = press.time;
	last.pressX = press.x_root;
	last.pressY = press.y_root;
	return last.clickCount;
}

void handleButton(const XButtonEvent &button, JexPlatformWindow *window, bool down)
{
	if (button.button >= wheelUp && button.button <= wheelRight) {
		// The press alone stands for the notch; counting its release would scroll twice. Returning
		// before countClick also keeps a notch from breaking a run of clicks.
		if (!down)
			return;
		JexInputEvent event = eventAt(JexEventType_scrollWheel, window, button.x, button.y, button.state);
		event.deltaY = button.button == wheelUp ? 1 : button.button == wheelDown ? -1 : 0;
		event.deltaX = button.button == wheelLeft ? 1 : button.button == wheelRight ? -1 : 0;
		JexEventMonitor_post(event);
		return;
	}
	JexInputEvent event = eventAt(pressType(button.button, down), window, button.x, button.y, button.state);
	// A release repeats the count of its press. If another button was pressed in between, that
	// count is gone and 1 is given.
	event.clickCount = down ? countClick(button) : (button.button == last.button ? last.clickCount : 1);
	JexEventMonitor_post(event);
}

void handleMotion(const XMotionEvent &motion, JexPlatformWindow *window)
{
	JexInputEvent event = eventAt(motionType(motion.state), window, motion.x, motion.y, motion.state);
	// Root coordinates keep the delta right when the window moves or the pointer enters another
	// one. From (100, 50) to (103, 48) gives 3 and -2.
	event.deltaX = motion.x_root - last.rootX;
	event.deltaY = motion.y_root - last.rootY;
	last.rootX = motion.x_root;
	last.rootY = motion.y_root;
	JexEventMonitor_post(event);
}

// The process's windows are made asking for presses only; once shown they also report motion
// and releases, which the monitors need.
void listenForPointer(const XMapEvent &map)
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(map.display, map.window, &attributes))
		return;
	// XSelectInput replaces this client's whole mask for the window, so the events already
	// selected must be included or they would stop coming.
	XSelectInput(map.display, map.window, attributes.your_event_mask | PointerMotionMask | ButtonReleaseMask);
}

// A grab's passing change or the pointer's own is no change of the window's focus.
void noteFocus(const XFocusChangeEvent &focus, JexPlatformWindow *window)
{
	if (!window || focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyPointer)
		return;
	// Being a set, it takes a repeated FocusIn, or a FocusOut for a window it doesn't hold,
	// without effect.
	std::lock_guard<std::mutex> guard(lock);
	if (focus.type == FocusIn)
		focusedWindows.insert(focus.window);
	else
		focusedWindows.erase(focus.window);
}

// Asks the server, which costs a round trip. Without a display the outputs are zero, so callers
// see no buttons and no modifiers held.
Window rootAndPointer(Display *display, int *x, int *y, unsigned *state)
{
	Window root, child;
	int windowX, windowY;
	*x = *y = 0;
	*state = 0;
	if (!display)
		return 0;
	root = DefaultRootWindow(display);
	XQueryPointer(display, root, &root, &child, x, y, &windowX, &windowY, state);
	return root;
}

} // namespace

// The returned handle is a plain pointer owned by the list, good until it is removed. A monitor
// added by a handler doesn't hear the event being posted.
JexEventMonitor JexEventMonitor_add(uint64_t mask, JexEventMonitorHandler handler)
{
	auto monitor = std::make_shared<JexEventMonitor_struct>(JexEventMonitor_struct{mask, std::move(handler)});
	std::lock_guard<std::mutex> guard(lock);
	monitors.push_back(monitor);
	return monitor.get();
}

// The handle is only compared, never dereferenced, so removing it twice does nothing.
void JexEventMonitor_remove(JexEventMonitor monitor)
{
	std::lock_guard<std::mutex> guard(lock);
	std::erase_if(monitors, [&](const auto &installed) { return installed.get() == monitor; });
}

void JexEventMonitor_post(const JexInputEvent &event)
{
	// A copy of the matching monitors is walked, so handlers can change the list without upsetting
	// the loop.
	std::vector<std::shared_ptr<JexEventMonitor_struct>> receivers;
	{
		std::lock_guard<std::mutex> guard(lock);
		// The 1 must be 64 bits wide, because the pressure type is 34.
		for (const auto &monitor : monitors)
			if (monitor->mask & (uint64_t(1) << event.type))
				receivers.push_back(monitor);
	}
	for (const auto &monitor : receivers) {
		// A handler may remove a monitor that is still to hear this event.
		bool installed;
		{
			std::lock_guard<std::mutex> guard(lock);
			installed = std::find(monitors.begin(), monitors.end(), monitor) != monitors.end();
		}
		if (installed)
			monitor->handler(event);
	}
}

void JexEventMonitor_handleXEvent(const XEvent &event, JexPlatformWindow *window)
{
	switch (event.type) {
	case MapNotify: listenForPointer(event.xmap); break;
	case FocusIn:
	case FocusOut: noteFocus(event.xfocus, window); break;
	case ButtonPress: handleButton(event.xbutton, window, true); break;
	case ButtonRelease: handleButton(event.xbutton, window, false); break;
	case MotionNotify: handleMotion(event.xmotion, window); break;
	default: JexXdnd_handleXEvent(event, window); break;
	}
}

void JexEventMonitor_mouseLocation(double *x, double *y)
{
	int rootX, rootY;
	unsigned state;
	rootAndPointer(JexXDisplay_get(), &rootX, &rootY, &state);
	*x = rootX;
	*y = JexEventMonitor_screenHeight() - rootY;
}

unsigned JexEventMonitor_pressedMouseButtons(void)
{
	int x, y;
	unsigned state;
	rootAndPointer(JexXDisplay_get(), &x, &y, &state);
	// X numbers the middle button 2 and the right one 3, while here right is 2 and middle 4: left
	// and middle held together give 5.
	return (state & Button1Mask ? 1 : 0) | (state & Button3Mask ? 2 : 0) | (state & Button2Mask ? 4 : 0);
}

uint64_t JexEventMonitor_modifierFlags(void)
{
	int x, y;
	unsigned state;
	rootAndPointer(JexXDisplay_get(), &x, &y, &state);
	return flagsOf(state);
}

double JexEventMonitor_doubleClickInterval(void)
{
	return doubleClickSeconds;
}

// X sends FocusOut before FocusIn, so this can briefly be false while focus passes between two of
// the process's windows.
bool JexEventMonitor_isApplicationActive(void)
{
	std::lock_guard<std::mutex> guard(lock);
	return !focusedWindows.empty();
}

double JexEventMonitor_screenHeight(void)
{
	Display *display = JexXDisplay_get();
	return display ? DisplayHeight(display, DefaultScreen(display)) : 0;
}
