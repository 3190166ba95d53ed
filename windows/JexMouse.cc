// Mouse listeners: event monitors that filter the process's mouse events and fire triggers with
// positions in composition coordinates.

#include "JexMouse.h"

#include "JexApp.h"
#include "JexDispatch.h"
#include "JexEventMonitor.h"
#include "JexHeap.h"
#include "JexXDisplay.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cmath>
#include <memory>

// Whether a click has been continued by the next one of its run, which then fires in its place.
using JexMouseClickContinued = std::shared_ptr<std::atomic<bool>>;

// State of one listener record. The start functions other than the touch one overwrite monitor
// without removing an earlier one, so JexMouse_stopListening has to come between two such starts.
// Some handlers capture the raw record pointer, so the record must outlive its monitors and its
// pending clicks.
struct JexMouse_struct {
	JexEventMonitor monitor = nullptr;
	// Makes a left-button action with control count as the right button.
	JexEventMonitor secondMonitor = nullptr;
	// Serial queue on which delayed clicks fire; it exists only while listening for clicks,
	// together with clickGroup.
	JexDispatchQueue *clickQueue = nullptr;
	// Entered once per scheduled click and left when its timer is cancelled, so an empty group
	// means that no click is pending.
	JexDispatchGroup *clickGroup = nullptr;
	// Of the latest click; the handlers, all on the main thread, set and replace it.
	JexMouseClickContinued latestClick;
	// Stage of the last pressure event; a force press is recognised by comparing it with the stage
	// of the next one.
	int32_t pressureStage = 0;
	// The window and the four triggers are kept because removal from the view takes the same
	// triggers that were added.
	JexGraphicsWindow *touchWindow = nullptr;
	JexGraphicsView::TouchTrigger touchesMoved = nullptr;
	JexGraphicsView::ZoomTrigger zoomed = nullptr;
	JexGraphicsView::SwipeTrigger swipedLeft = nullptr, swipedRight = nullptr;
};

namespace {

// movesMask holds every bit of dragsMask(JexMouseButton_Any) plus 0x20, so a listening for moves
// or deltas goes on receiving events while a button is held.
constexpr uint64_t movesMask = 0x80000e0, scrollsMask = 0x400000, pressureMask = 0x400000000;
constexpr uint64_t leftDownMask = 0x2, leftUpMask = 0x4, leftDraggedMask = 0x40;

// Each result includes pressureMask, because the press handler also follows the pressure stage to
// detect force presses. The value for any button is the union of the other three: 0x2, 0x2000000
// and 0x8 with the pressure bit give 0x40200000a.
uint64_t pressesMask(JexMouseButton button)
{
	switch (button) {
	case JexMouseButton_Left: return 0x400000002;
	case JexMouseButton_Middle: return 0x402000000;
	case JexMouseButton_Right: return 0x400000008;
	case JexMouseButton_Any: return 0x40200000a;
	}
	// JexMouseButton can hold a value outside its list; such a button gets pressure events but no
	// button-down events.
	return pressureMask;
}

uint64_t releasesMask(JexMouseButton button)
{
	switch (button) {
	case JexMouseButton_Left: return 0x4;
	case JexMouseButton_Middle: return 0x4000000;
	case JexMouseButton_Right: return 0x10;
	case JexMouseButton_Any: return 0x4000014;
	}
	// For a button outside the list no bit is set, so the mask selects no event type.
	return 0;
}

uint64_t dragsMask(JexMouseButton button)
{
	switch (button) {
	case JexMouseButton_Left: return 0x40;
	case JexMouseButton_Middle: return 0x8000000;
	case JexMouseButton_Right: return 0x80;
	case JexMouseButton_Any: return 0x80000c0;
	}
	return 0;
}

// A listening may leave some of its triggers out (a node that wants only single clicks): those
// fire nothing.
JexMousePositionCallback callbackOf(JexMousePositionTrigger trigger)
{
	// The returned callback is never empty, even for a null trigger. Code that tests a callback
	// for presence must therefore test the trigger before wrapping it.
	return [trigger](JexPoint2d point) {
		if (trigger)
			trigger(point);
	};
}

bool isKey(JexGraphicsWindow *window)
{
	// The block writes to a local by reference, which relies on JexApp_executeOnMainThread
	// returning only after the block has run.
	bool key = false;
	JexApp_executeOnMainThread([&] { key = window->isMainWindow(); });
	return key;
}

// A global screen point in the window's coordinates.
void fromScreen(JexPlatformWindow *window, double *x, double *y)
{
	JexApp_executeOnMainThread([&] {
		JexGraphicsViewRect frame = JexMouse_getWindowFrameOnScreen(window);
		*x -= frame.x;
		*y -= frame.y;
	});
}

bool isOverGraphicsContent(JexPlatformWindow *window, double x, double y)
{
	// A window of the process that is not a graphics window doesn't count as content, even when it
	// is in front.
	if (!dynamic_cast<JexGraphicsWindow *>(window))
		return false;
	JexGraphicsViewRect frame = JexMouse_getWindowFrameOnScreen(window);
	// Half-open test: with x 100 and width 200, 100 is inside and 300 is not, so adjoining windows
	// never both claim a point.
	return x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
}

// Where the event lies for a listening on the window; false when it is for another window.
bool positionInWindow(const JexInputEvent &event, JexGraphicsWindow *window, double gx, double gy, JexPoint2d *point,
                      bool *inside)
{
	bool key = isKey(window);
	// In full screen the caller's global pointer position decides, and the event's own window and
	// location are ignored.
	if (window->isFullScreen())
		*point = JexMouse_convertFullScreenToJexCoordinates(window, inside, gx, gy);
	else if (event.window == window)
		*point = JexMouse_convertWindowToJexCoordinates(window, inside, event.locationX, event.locationY);
	else if (event.window || !key)
		return false;
	else {
		// An event without a window reaches this point only while the listening's window is the
		// main one. Its location is taken as a global point and shifted into the window's
		// coordinates.
		double x = event.locationX, y = event.locationY;
		fromScreen(window, &x, &y);
		*point = JexMouse_convertWindowToJexCoordinates(window, inside, x, y);
	}
	return true;
}

// The process's window in front at a global point (y up), or NULL where another program's
// window or none is in front. Found from the root down, through a window manager's frame: the
// window an event came to need not be it, as a release comes to the window its press grabbed.
JexPlatformWindow *windowInFrontAt(double x, double y)
{
	JexPlatformWindow *found = nullptr;
	JexApp_executeOnMainThread([&] {
		Display *display = JexXDisplay_get();
		if (!display)
			return;
		Window root = DefaultRootWindow(display), at = root, child = 0;
		// X counts rows downwards from the top, hence the flip: with a screen height of 1080, y
		// 1079.5 becomes row 0 and y 0.5 becomes row 1079.
		int rootX = static_cast<int>(std::floor(x)),
		    rootY = static_cast<int>(std::floor(JexEventMonitor_screenHeight() - y));
		int childX, childY;
		// Each call yields the child of the current window that contains the point, one level
		// further down. The walk ends at the first window known to the process, or with no result
		// once there is no child left or the call fails.
		while (!found && XTranslateCoordinates(display, root, at, rootX, rootY, &childX, &childY, &child) && child) {
			at = child;
			found = JexXDisplay_findWindow(at);
		}
	});
	return found;
}

// Without a window: screen points from the top-left, inside while over the content of a graphics
// window in front there.
JexPoint2d positionOnScreen(const JexInputEvent &event, bool *inside)
{
	double x = event.locationX, y = event.locationY;
	// An event with a window carries window coordinates, so the window's origin is added. Location
	// (10, 20) in a window at (100, 300) is the global point (110, 320), returned as (110, 760) on
	// a screen 1080 high.
	if (event.window) {
		JexGraphicsViewRect frame = JexMouse_getWindowFrameOnScreen(event.window);
		x += frame.x;
		y += frame.y;
	}
	// The front window is looked up with y still pointing up; only the returned point is flipped.
	JexPlatformWindow *front = windowInFrontAt(x, y);
	*inside = front && isOverGraphicsContent(front, x, y);
	return JexPoint2d_make(x, JexEventMonitor_screenHeight() - y);
}

// Common end of the position, drag, release and click paths. The pointer position is a parameter
// so that a delayed click can pass the one from the time of the click. fireRegardless waives only
// the test for being inside: the modifier filter and the window filter still apply.
void JexMouse_fireMousePositionIfNeeded(const JexInputEvent &event, JexGraphicsWindow *window,
                                        JexModifierKey modifierKey, bool fireRegardless,
                                        const JexMousePositionCallback &trigger, double gx, double gy)
{
	if (!JexModifierKey_doMacEventFlagsMatch(event.modifierFlags, modifierKey))
		return;
	bool inside = false;
	JexPoint2d point;
	if (window) {
		// An event meant for another window is dropped here even with fireRegardless.
		if (!positionInWindow(event, window, gx, gy, &point, &inside))
			return;
		if (!fireRegardless)
			inside = inside && !JexMouse_isResizing();
	} else
		point = positionOnScreen(event, &inside);
	if (inside || fireRegardless)
		trigger(point);
}

// The handler of a position listening: the event at the pointer's position now.
JexEventMonitorHandler positionHandler(JexGraphicsWindow *window, JexModifierKey modifierKey, bool fireRegardless,
                                       JexMousePositionCallback trigger)
{
	// Everything is captured by value, since the handler runs long after this function has
	// returned.
	return [=](const JexInputEvent &event) {
		double gx, gy;
		JexEventMonitor_mouseLocation(&gx, &gy);
		JexMouse_fireMousePositionIfNeeded(event, window, modifierKey, fireRegardless, trigger, gx, gy);
	};
}

// The main monitor with the listening's modifier key and, for the right button, the second
// monitor on the left button's events with control.
template <class MakeHandler>
void installPositionMonitors(JexMouse mouse, JexMouseButton button, uint64_t mask, uint64_t leftMask,
                             JexModifierKey modifierKey, MakeHandler makeHandler)
{
	// makeHandler is called here and now, once for each monitor, so callers may pass a lambda that
	// captures their locals by reference, provided the handler it returns holds copies.
	mouse->monitor = JexEventMonitor_add(mask, makeHandler(modifierKey));
	// The second monitor asks for control whatever modifier key the listening has. For any button
	// it isn't needed, as that mask already covers the left button.
	if (button == JexMouseButton_Right)
		mouse->secondMonitor = JexEventMonitor_add(leftMask, makeHandler(JexModifierKey_Control));
}

void JexMouse_fireScrollDeltaIfNeeded(const JexInputEvent &event, JexGraphicsWindow *window, JexModifierKey modifierKey,
                                      const JexMousePositionCallback &trigger)
{
	if (!JexModifierKey_doMacEventFlagsMatch(event.modifierFlags, modifierKey))
		return;
	float dx = event.deltaX, dy = event.deltaY;
	// Only an event that is practically still on both axes is dropped; a purely vertical or
	// horizontal scroll passes.
	if (std::fabs(dx) < 1e-5 && std::fabs(dy) < 1e-5)
		return;
	// With a window given, an event that carries no window is dropped too, unlike in the position
	// and delta paths.
	if (window && event.window != window)
		return;
	// Only x changes sign: deltas of 3 and 2 arrive at the trigger as (-3, 2).
	trigger(JexPoint2d_make(-dx, dy));
}

void fireDeltaIfNeeded(const JexInputEvent &event, JexGraphicsWindow *window, JexModifierKey modifierKey,
                       JexMousePositionTrigger trigger)
{
	if (!JexModifierKey_doMacEventFlagsMatch(event.modifierFlags, modifierKey))
		return;
	double dx = event.deltaX, dy = event.deltaY;
	if (std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4)
		return;
	// Without a window the movement is passed on in points, with its sign unchanged.
	if (!window) {
		trigger(JexPoint2d_make(dx, dy));
		return;
	}
	// In full screen the pointer has to be on the window's screen; the converted point itself
	// isn't used, only the inside flag.
	if (window->isFullScreen()) {
		double gx, gy;
		bool inside = false;
		JexEventMonitor_mouseLocation(&gx, &gy);
		JexMouse_convertFullScreenToJexCoordinates(window, &inside, gx, gy);
		if (!inside)
			return;
	} else if (event.window ? event.window != window : !isKey(window))
		return;
	// Scaled by the content width: in a window 800 wide, a movement of (4, 4) becomes (0.01,
	// -0.01).
	trigger(JexMouse_convertDeltaToJexCoordinates(window, dx, dy));
}

void JexMouse_fireInitialEvent(JexGraphicsWindow *window, const JexMousePositionCallback &trigger)
{
	// The status is read between use and disuse. As onlyIfActive is false, the read succeeds even
	// while the application is inactive; the pressed state is discarded.
	JexMouseStatus_use();
	JexPoint2d position;
	JexBoolean isPressed = false;
	if (JexMouse_getStatus(&position, &isPressed, JexMouseButton_Any, window, JexModifierKey_Any, false))
		trigger(position);
	JexMouseStatus_disuse();
}

void firePressureIfNeeded(const JexInputEvent &event, JexMouseButton button, JexModifierKey modifierKey,
                          JexMousePressureTrigger trigger)
{
	if (!JexModifierKey_doMacEventFlagsMatch(event.modifierFlags, modifierKey))
		return;
	unsigned held = JexEventMonitor_pressedMouseButtons();
	// Bit 0 stands for the left button, bit 1 for the right and bit 2 for the middle. Any button
	// passes even when none is held.
	bool passes = (button == JexMouseButton_Left && (held & 1)) || (button == JexMouseButton_Right && (held & 2)) ||
	              (button == JexMouseButton_Middle && (held & 4)) || button == JexMouseButton_Any;
	// Each stage above the first adds 1, giving one continuous scale: pressure 0.4 is 0.4 at stage
	// 1 and 1.4 at stage 2. The maximum keeps stage 0 from subtracting.
	if (passes)
		trigger(float(event.pressure + std::max(0L, event.stage - 1)));
}

// Runs the block on the queue at the deadline.
void dispatchAt(JexDispatchTime deadline, JexDispatchQueue *queue, std::function<void()> block,
                std::function<void()> done)
{
	JexDispatchTimer *timer = JexDispatchTimer_create(queue);
	JexDispatchTimer_setTimer(timer, deadline, 0, 0);
	// Cancelling from within the handler makes the timer fire once, and it also triggers done,
	// which therefore follows the block.
	JexDispatchTimer_setEventHandler(timer, [timer, block] {
		block();
		JexDispatchTimer_cancel(timer);
	});
	JexDispatchTimer_setCancelHandler(timer, done);
	JexDispatchTimer_resume(timer);
	JexDispatchTimer_release(timer);
}

// Runs on a button release and delays the trigger by the double-click interval, to see whether
// another click follows. In a double click, the first release schedules singleClick with its own
// flag; the second sets that flag and schedules doubleClick, so only doubleClick fires. A count
// above 3 also selects tripleClick.
void JexMouse_fireMouseClickIfNeeded(JexMouse mouse, const JexInputEvent &event, JexGraphicsWindow *window,
                                     JexModifierKey modifierKey, JexMousePositionTrigger singleClick,
                                     JexMousePositionTrigger doubleClick, JexMousePositionTrigger tripleClick)
{
	// A click that continues the latest one keeps that one from firing; one that can't (it is
	// elsewhere, late, or of another button) starts a run of its own and leaves the latest run's
	// last click to fire. Every click counts for the runs, whether the modifier filter passes it
	// or not.
	int32_t count = event.clickCount;
	if (count > 1 && mouse->latestClick)
		*mouse->latestClick = true;
	// Shared by the record and the pending block, so it survives being replaced as the latest. It
	// is atomic because the main thread sets it while the click queue reads it.
	JexMouseClickContinued continued = std::make_shared<std::atomic<bool>>(false);
	mouse->latestClick = continued;
	if (!JexModifierKey_doMacEventFlagsMatch(event.modifierFlags, modifierKey))
		return;
	// Taken now, as the pointer may have moved on by the time the click fires.
	double gx, gy;
	JexEventMonitor_mouseLocation(&gx, &gy);
	JexDispatchTime deadline = JexDispatchTime_after(JexEventMonitor_doubleClickInterval());
	JexMousePositionTrigger trigger = count == 1 ? singleClick : count == 2 ? doubleClick : tripleClick;
	// A release that counts as no click stops here; otherwise the choice above would have given it
	// tripleClick.
	if (count <= 0)
		return;
	// Entered before the timer is scheduled, so a wait on the group can't overlook this click.
	JexDispatchGroup_enter(mouse->clickGroup);
	JexDispatchGroup *group = mouse->clickGroup;
	dispatchAt(
	    deadline, mouse->clickQueue,
	    [=] {
		    // Tested at the deadline, not when scheduling, so a continuation that arrived in
		    // between still silences this click. The window's state is also looked at only now.
		    if (!*continued)
			    JexMouse_fireMousePositionIfNeeded(event, window, modifierKey, false, callbackOf(trigger), gx, gy);
	    },
	    [group] { JexDispatchGroup_leave(group); });
}

// A delayed click asks the main thread about its window: waiting there, the main queue keeps
// running, or the click and the wait would wait for each other.
void waitForClicks(JexDispatchGroup *group)
{
	// Off the main thread a plain wait will do, because the main thread stays free to answer the
	// clicks.
	if (!JexDispatch_isMainThread()) {
		JexDispatchGroup_wait(group, JexDispatchTime_forever);
		return;
	}
	// The wait returns true once the group is empty. Until then it gives up after 0.01 seconds
	// each time, so that blocks queued by the clicks get to run.
	while (!JexDispatchGroup_wait(group, JexDispatchTime_after(0.01)))
		JexDispatch_drainMainQueue();
}

} // namespace

JexMouse JexMouse_make(void)
{
	JexApp_init(true);
	JexMouse mouse = new JexMouse_struct;
	// The heap is given the function that deletes the record, since its members need their
	// destructors run.
	JexRegisterF(
	    mouse, [](void *record) { delete static_cast<JexMouse>(record); }, __FILE__, __LINE__, __func__, "context");
	return mouse;
}

void JexMouse_startListeningForScrolls(JexMouse mouse, JexMousePositionTrigger trigger, JexGraphicsWindow *window,
                                       JexModifierKey modifierKey)
{
	JexMouse_startListeningForScrollsWithCallback(mouse, callbackOf(trigger), window, modifierKey);
}

void JexMouse_startListeningForScrollsWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                   JexGraphicsWindow *window, JexModifierKey modifierKey)
{
	// The handler captures the window and callback, not the record.
	mouse->monitor = JexEventMonitor_add(scrollsMask, [=](const JexInputEvent &event) {
		JexMouse_fireScrollDeltaIfNeeded(event, window, modifierKey, callback);
	});
}

void JexMouse_startListeningForMoves(JexMouse mouse, JexMousePositionTrigger trigger, JexGraphicsWindow *window,
                                     JexModifierKey modifierKey)
{
	JexMouse_startListeningForMovesWithCallback(mouse, callbackOf(trigger), window, modifierKey);
}

void JexMouse_startListeningForMovesWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                 JexGraphicsWindow *window, JexModifierKey modifierKey)
{
	// Moves fire outside the content as well. The monitor is in place before the initial event is
	// fired, so no movement falls between the two.
	mouse->monitor = JexEventMonitor_add(movesMask, positionHandler(window, modifierKey, true, callback));
	// The initial position is read without a modifier filter, so it is reported only to listenings
	// that don't require a particular key.
	if (window && (modifierKey == JexModifierKey_None || modifierKey == JexModifierKey_Any))
		JexMouse_fireInitialEvent(window, callback);
}

void JexMouse_startListeningForDeltas(JexMouse mouse, JexMousePositionTrigger trigger, JexGraphicsWindow *window,
                                      JexModifierKey modifierKey)
{
	mouse->monitor = JexEventMonitor_add(
	    movesMask, [=](const JexInputEvent &event) { fireDeltaIfNeeded(event, window, modifierKey, trigger); });
}

void JexMouse_startListeningForDrags(JexMouse mouse, JexMousePositionTrigger trigger, JexMouseButton button,
                                     JexGraphicsWindow *window, JexModifierKey modifierKey)
{
	// Drags fire regardless of the position, so one that begins in the window keeps reporting
	// after the pointer leaves the content.
	JexMouse_startListeningForDragsWithCallback(mouse, callbackOf(trigger), button, window, modifierKey, true);
}

void JexMouse_startListeningForDragsWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                 JexMouseButton button, JexGraphicsWindow *window,
                                                 JexModifierKey modifierKey, bool fireRegardless)
{
	installPositionMonitors(mouse, button, dragsMask(button), leftDraggedMask, modifierKey,
	                        [&](JexModifierKey key) { return positionHandler(window, key, fireRegardless, callback); });
}

void JexMouse_startListeningForPresses(JexMouse mouse, JexMousePositionTrigger pressed,
                                       JexMousePositionTrigger forcePressed, JexMouseButton button,
                                       JexGraphicsWindow *window, JexModifierKey modifierKey)
{
	// An absent forcePressed stays an empty callback instead of being wrapped, because the callee
	// tests it for presence.
	JexMouse_startListeningForPressesWithCallback(
	    mouse, callbackOf(pressed), forcePressed ? callbackOf(forcePressed) : nullptr, button, window, modifierKey);
}

void JexMouse_startListeningForPressesWithCallback(JexMouse mouse, JexMousePositionCallback pressed,
                                                   JexMousePositionCallback forcePressed, JexMouseButton button,
                                                   JexGraphicsWindow *window, JexModifierKey modifierKey)
{
	JexEventMonitorHandler firePressed = positionHandler(window, modifierKey, false, pressed);
	JexEventMonitorHandler fireForcePressed =
	    forcePressed ? positionHandler(window, modifierKey, false, forcePressed) : nullptr;
	mouse->monitor = JexEventMonitor_add(pressesMask(button), [=](const JexInputEvent &event) {
		// One monitor serves two kinds of event: button-down events fire the press at once, while
		// pressure events only drive the stage tracking below.
		if (event.type != JexEventType_pressure) {
			firePressed(event);
			return;
		}
		// Only the step from stage 1 to 2 fires: stages 1, 2, 2 give one force press, and dropping
		// back to 1 and rising again gives another.
		if (mouse->pressureStage == 1 && event.stage == 2 && fireForcePressed)
			fireForcePressed(event);
		// Stored after the comparison, which needs the previous stage.
		mouse->pressureStage = event.stage;
	});
	// This monitor leaves out pressure events, so the stage is tracked by the main monitor alone.
	if (button == JexMouseButton_Right)
		mouse->secondMonitor =
		    JexEventMonitor_add(leftDownMask, positionHandler(window, JexModifierKey_Control, false, pressed));
}

void JexMouse_startListeningForPressureChanges(JexMouse mouse, JexMousePressureTrigger trigger, JexMouseButton button,
                                               JexModifierKey modifierKey)
{
	mouse->monitor = JexEventMonitor_add(
	    pressureMask, [=](const JexInputEvent &event) { firePressureIfNeeded(event, button, modifierKey, trigger); });
}

void JexMouse_startListeningForReleases(JexMouse mouse, JexMousePositionTrigger trigger, JexMouseButton button,
                                        JexGraphicsWindow *window, JexModifierKey modifierKey, bool fireRegardless)
{
	JexMouse_startListeningForReleasesWithCallback(mouse, callbackOf(trigger), button, window, modifierKey,
	                                               fireRegardless);
}

void JexMouse_startListeningForReleasesWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                    JexMouseButton button, JexGraphicsWindow *window,
                                                    JexModifierKey modifierKey, bool fireRegardless)
{
	installPositionMonitors(mouse, button, releasesMask(button), leftUpMask, modifierKey,
	                        [&](JexModifierKey key) { return positionHandler(window, key, fireRegardless, callback); });
}

void JexMouse_startListeningForClicks(JexMouse mouse, JexMousePositionTrigger singleClick,
                                      JexMousePositionTrigger doubleClick, JexMousePositionTrigger tripleClick,
                                      JexMouseButton button, JexGraphicsWindow *window, JexModifierKey modifierKey)
{
	// The queue and group must exist before the monitors are installed, as the first release
	// already uses both.
	mouse->clickQueue = JexDispatchQueue_create("jex.mouse.click", JexDispatchQueueAttribute_serial);
	mouse->clickGroup = JexDispatchGroup_create();
	// For the right button both monitors feed the same latestClick, so clicks seen by either one
	// belong to the same sequence of runs.
	installPositionMonitors(mouse, button, releasesMask(button), leftUpMask, modifierKey, [&](JexModifierKey key) {
		return [=](const JexInputEvent &event) {
			JexMouse_fireMouseClickIfNeeded(mouse, event, window, key, singleClick, doubleClick, tripleClick);
		};
	});
}

void JexMouse_startListeningForTouches(JexMouse mouse, JexGraphicsView::TouchTrigger touchesMoved,
                                       JexGraphicsView::ZoomTrigger zoomed, JexGraphicsView::SwipeTrigger swipedLeft,
                                       JexGraphicsView::SwipeTrigger swipedRight, JexGraphicsWindow *window)
{
	// Touches come from the window's content view and not from a monitor, so they can run
	// alongside a monitored listening.
	mouse->touchWindow = window;
	mouse->touchesMoved = touchesMoved;
	mouse->zoomed = zoomed;
	mouse->swipedLeft = swipedLeft;
	mouse->swipedRight = swipedRight;
	window->contentView()->addTouchesMovedTrigger(touchesMoved, zoomed, swipedLeft, swipedRight);
}

void JexMouse_stopListening(JexMouse mouse)
{
	// Monitors are removed on the main thread, where the handlers run, so none is halfway through.
	// This comes first: afterwards no new click can enter the group, and the wait below can end.
	JexApp_executeOnMainThread([mouse] {
		if (!mouse->monitor)
			return;
		JexEventMonitor_remove(mouse->monitor);
		mouse->monitor = nullptr;
		if (mouse->secondMonitor) {
			JexEventMonitor_remove(mouse->secondMonitor);
			mouse->secondMonitor = nullptr;
		}
	});
	if (mouse->clickGroup) {
		// Pending clicks are waited for, not dropped, so their triggers may still fire during this
		// call. The queue and group are released only once nothing uses them.
		waitForClicks(mouse->clickGroup);
		JexDispatchQueue_release(mouse->clickQueue);
		JexDispatchGroup_release(mouse->clickGroup);
		mouse->clickQueue = nullptr;
		mouse->clickGroup = nullptr;
		mouse->latestClick = nullptr;
	}
	// Removal takes the stored triggers, so the fields are cleared only afterwards.
	if (mouse->touchesMoved) {
		mouse->touchWindow->contentView()->removeTouchesMovedTrigger(mouse->touchesMoved, mouse->zoomed,
		                                                             mouse->swipedLeft, mouse->swipedRight);
		mouse->touchWindow = nullptr;
		mouse->touchesMoved = nullptr;
		mouse->zoomed = nullptr;
		mouse->swipedLeft = nullptr;
		mouse->swipedRight = nullptr;
	}
}
