#pragma once
// Real pointer input for window suites, through the XTest extension: the server treats it as the
// user's own, so it reaches windows and event monitors the way a mouse would.

#include "JexXDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace JexTestPointer {

inline Display *display()
{
	return JexXDisplay_get();
}

// To a point of the root window (top-left origin, y down).
inline void moveTo(int x, int y)
{
	XTestFakeMotionEvent(display(), DefaultScreen(display()), x, y, CurrentTime);
	XFlush(display());
}

inline void button(unsigned number, bool down)
{
	XTestFakeButtonEvent(display(), number, down, CurrentTime);
	XFlush(display());
}

inline void click(unsigned number)
{
	button(number, true);
	button(number, false);
}

inline void key(KeySym symbol, bool down)
{
	XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), symbol), down, CurrentTime);
	XFlush(display());
}

// Where a window's content lies on the root window.
inline void contentOrigin(Window window, int *x, int *y)
{
	Window child;
	XTranslateCoordinates(display(), window, DefaultRootWindow(display()), 0, 0, x, y, &child);
}

} // namespace JexTestPointer
