// Full screen: the window becomes borderless and covers its screen at once. The window manager is
// asked for its full-screen state (EWMH), which also puts the window above the desktop's panels;
// there are no Spaces here, so there is no transition to wait for.

#include "JexGraphicsLayer.h"
#include "JexGraphicsWindow.h"
#include "JexGraphicsWindowDelegate.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr long netWmStateRemove = 0, netWmStateAdd = 1;

// Motif's window-manager hints: whether the window manager draws decorations around the window.
void setDecorated(Display *display, Window window, bool decorated)
{
	constexpr long decorationsFlag = 2;
	long hints[5] = {decorationsFlag, 0, decorated ? 1 : 0, 0, 0};
	Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
	XChangeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char *>(hints), 5);
}

} // namespace

void JexGraphicsWindow::setWindowManagerFullScreen(bool fullScreen)
{
	Display *display = xDisplay();
	Atom state = XInternAtom(display, "_NET_WM_STATE", False);
	Atom fullScreenState = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
	setDecorated(display, xWindow(), !fullScreen);
	if (!isVisible()) {
		// Read by the window manager when the window is shown.
		if (fullScreen)
			XChangeProperty(display, xWindow(), state, XA_ATOM, 32, PropModeReplace,
			                reinterpret_cast<unsigned char *>(&fullScreenState), 1);
		else
			XDeleteProperty(display, xWindow(), state);
		return;
	}
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = xWindow();
	event.xclient.message_type = state;
	event.xclient.format = 32;
	event.xclient.data.l[0] = fullScreen ? netWmStateAdd : netWmStateRemove;
	event.xclient.data.l[1] = static_cast<long>(fullScreenState);
	event.xclient.data.l[3] = 1; // a normal application
	XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void JexGraphicsWindow::setStyleMask(unsigned mask)
{
	bool wasFullScreen = isFullScreen();
	styleMask = mask;
	if (wasFullScreen != isFullScreen())
		setWindowManagerFullScreen(isFullScreen());
	setSizeHints();
	XFlush(xDisplay());
}

void JexGraphicsWindow::setFullScreen(bool fullScreen, const JexGraphicsWindowScreen *onScreen)
{
	if (fullScreen == isFullScreen())
		return;
	programmaticallyResizingWindow = true;
	if (fullScreen) {
		JexGraphicsViewRect windowed = frame();
		{
			std::lock_guard guard(lock);
			contentRectWhenWindowed = windowed;
		}
		styleMaskWhenWindowed = styleMask.load();
		if (onScreen && onScreen->frame != screen().frame)
			setFrameOrigin(onScreen->frame.x + onScreen->frame.width * 0.5 - windowed.width * 0.5,
			               onScreen->frame.y + onScreen->frame.height * 0.5 - windowed.height * 0.5);
		setStyleMask(0);
		setFrame(screen().frame);
	} else {
		setStyleMask(styleMaskWhenWindowed);
		setTitle(titleBackup);
		setFrame(getContentRectWhenWindowed());
	}
	finishFullScreenTransition();
	updateFullScreenMenu();
}

void JexGraphicsWindow::finishFullScreenTransition()
{
	programmaticallyResizingWindow = false;
	privateDelegate->windowDidResize();
}

void JexGraphicsWindow::toggleFullScreen()
{
	setFullScreen(!isFullScreen(), nullptr);
}
