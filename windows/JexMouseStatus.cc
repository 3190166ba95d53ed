// The process-wide status of the pointer and the buttons, kept by one monitor that its users
// share.

#include "JexMouse.h"

#include "JexApp.h"
#include "JexEventMonitor.h"

#include <X11/Xlib.h>

#include <atomic>

namespace {

constexpr uint64_t statusMask = 0xe0000fe;

std::atomic<int32_t> useCount{0};
// Written by the monitor on the main thread, read anywhere without a lock.
double positionX, positionY;
bool leftButton, middleButton, rightButton;
JexEventMonitor monitor;

void noteEvent(const JexInputEvent &event)
{
	double x = event.locationX, y = event.locationY;
	if (event.window) {
		JexGraphicsViewRect frame = JexMouse_getWindowFrameOnScreen(event.window);
		x += frame.x;
		y += frame.y;
	}
	positionX = x;
	positionY = y;
	switch (event.type) {
	case JexEventType_leftMouseDown: leftButton = leftButton || !JexMouse_isResizing(); break;
	case JexEventType_leftMouseUp: leftButton = false; break;
	case JexEventType_rightMouseDown: rightButton = rightButton || !JexMouse_isResizing(); break;
	case JexEventType_rightMouseUp: rightButton = false; break;
	case JexEventType_otherMouseDown: middleButton = middleButton || !JexMouse_isResizing(); break;
	case JexEventType_otherMouseUp: middleButton = false; break;
	default: break;
	}
}

// The window's part of a read: where the pointer is in it, and whether a press may be followed
// there.
JexPoint2d windowPosition(JexGraphicsWindow *window, bool *ok)
{
	if (window->isFullScreen())
		return JexMouse_convertFullScreenToJexCoordinates(window, ok, positionX, positionY);
	double x = 0, y = 0;
	bool key = false;
	JexApp_executeOnMainThread([&] {
		JexGraphicsViewRect frame = JexMouse_getWindowFrameOnScreen(window);
		x = positionX - frame.x;
		y = positionY - frame.y;
		key = window->isMainWindow();
	});
	JexPoint2d position = JexMouse_convertWindowToJexCoordinates(window, ok, x, y);
	*ok = *ok && key;
	return position;
}

bool isControlClick(void)
{
	return leftButton && JexModifierKey_doMacEventFlagsMatch(JexEventMonitor_modifierFlags(), JexModifierKey_Control);
}

bool isHeld(JexMouseButton button)
{
	switch (button) {
	case JexMouseButton_Left: return leftButton;
	case JexMouseButton_Middle: return middleButton;
	case JexMouseButton_Right: return rightButton;
	case JexMouseButton_Any: return leftButton || middleButton || rightButton;
	}
	return false;
}

} // namespace

void JexMouseStatus_use(void)
{
	if (useCount.fetch_add(1) != 0)
		return;
	JexApp_init(true);
	JexApp_executeOnMainThread([] { JexEventMonitor_mouseLocation(&positionX, &positionY); });
	leftButton = middleButton = rightButton = false;
	monitor = JexEventMonitor_add(statusMask, noteEvent);
}

void JexMouseStatus_disuse(void)
{
	if (useCount.fetch_sub(1) != 1)
		return;
	JexEventMonitor_remove(monitor);
	monitor = nullptr;
}

bool JexMouse_getStatus(JexPoint2d *position, JexBoolean *isPressed, JexMouseButton button, JexGraphicsWindow *window,
                        JexModifierKey modifierKey, bool onlyIfActive)
{
	if (onlyIfActive) {
		bool active = false;
		JexApp_executeOnMainThread([&] { active = JexEventMonitor_isApplicationActive(); });
		if (!active)
			return false;
	}
	if (window) {
		bool ok = false;
		*position = windowPosition(window, &ok);
		if (!ok && !*isPressed)
			return true;
	} else
		*position = JexPoint2d_make(positionX, JexEventMonitor_screenHeight() - positionY);
	*isPressed = false;
	if (button == JexMouseButton_Right && isControlClick()) {
		*isPressed = true;
		return true;
	}
	if (isHeld(button))
		*isPressed = JexModifierKey_doMacEventFlagsMatch(JexEventMonitor_modifierFlags(), modifierKey);
	return true;
}

void JexMouse_GetScreenDimensions(JexInteger *width, JexInteger *height)
{
	int32_t w = 0, h = 0;
	JexDispatch_sync(JexDispatch_getMainQueue(), [&] {
		if (Display *display = JexXDisplay_get()) {
			w = DisplayWidth(display, DefaultScreen(display));
			h = DisplayHeight(display, DefaultScreen(display));
		}
	});
	*width = w;
	*height = h;
}
