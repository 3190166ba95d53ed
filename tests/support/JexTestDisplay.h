#pragma once
// For suites that show windows: they run on the X display that `make test` provides (a private
// Xvfb), and skip when there is none.

// GoogleTest before Xlib, whose macros (None …) would clash with its names.
#include <gtest/gtest.h>

#include "JexTestMainLoop.h"
#include "JexXDisplay.h"

#include <X11/Xlib.h>

#define JEX_REQUIRE_X_DISPLAY()                                                                                        \
	do {                                                                                                               \
		if (!JexXDisplay_get())                                                                                        \
			GTEST_SKIP() << "no X display (run under scripts/with-test-display)";                                      \
	} while (0)

// Sends a key press to the window as the server would deliver it.
inline void JexTestDisplay_pressKey(Display *display, Window window, KeySym key, unsigned state = 0)
{
	XKeyEvent event = {};
	event.type = KeyPress;
	event.display = display;
	event.window = window;
	event.root = DefaultRootWindow(display);
	event.same_screen = True;
	event.keycode = XKeysymToKeycode(display, key);
	event.state = state;
	XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent *>(&event));
	XFlush(display);
}
