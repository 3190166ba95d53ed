// Conversions from the window system's points into composition coordinates.

#include "JexMouse.h"

#include "JexApp.h"
#include "JexEventMonitor.h"

#include <X11/Xlib.h>

#include <cmath>

namespace {

// NSPointInRect's half-open test.
bool contains(JexGraphicsViewRect rect, double x, double y)
{
	return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// Root coordinates (y down) to global screen points (y up).
JexGraphicsViewRect flipped(JexGraphicsViewRect rect)
{
	return {rect.x, JexEventMonitor_screenHeight() - rect.y - rect.height, rect.width, rect.height};
}

// Nearest integer, halves away from zero, as a 32-bit integer.
int32_t rounded(double value)
{
	return static_cast<int32_t>(std::lround(value));
}

} // namespace

JexPoint2d JexMouse_convertViewportPoint(JexGraphicsViewRect viewport, double x, double y)
{
	double w = viewport.width, h = viewport.height;
	float X = ((x - viewport.x) - (w - 1) / 2) * 2 / (w - 1);
	float Y1 = 2 * ((y - viewport.y) - (h - 1) / 2) / (w - 1);
	float Y = Y1 / ((w / (w - 1)) * ((h - 1) / h));
	return JexPoint2d_make(X, Y);
}

JexPoint2d JexMouse_convertViewToJexCoordinates(JexGraphicsWindow *window, double x, double y)
{
	JexGraphicsViewRect viewport = {0, 0, 0, 0};
	JexApp_executeOnMainThread([&] {
		if (JexGraphicsView *view = window->contentView())
			viewport = window->convertRectFromBacking(view->getViewport());
	});
	if (window->isFullScreen()) {
		JexGraphicsViewRect frame = JexMouse_getWindowFrameOnScreen(window);
		JexGraphicsViewRect screen = JexMouse_getScreenFrameOnScreen(window);
		viewport.x += frame.x - screen.x;
		viewport.y += frame.y - screen.y;
	}
	return JexMouse_convertViewportPoint(viewport, x, y);
}

JexPoint2d JexMouse_convertWindowToJexCoordinates(JexGraphicsWindow *window, bool *inside, double x, double y)
{
	int32_t windowX = rounded(x), windowY = rounded(y - 1);
	// The content view fills the window: its coordinates are the window's.
	JexGraphicsViewRect content = {0, 0, 0, 0};
	JexApp_executeOnMainThread([&] {
		if (window->contentView())
			content = {0, 0, double(window->getContentWidth()), double(window->getContentHeight())};
	});
	*inside = contains(content, windowX, windowY);
	return JexMouse_convertViewToJexCoordinates(window, windowX, windowY);
}

JexPoint2d JexMouse_convertFullScreenToJexCoordinates(JexGraphicsWindow *window, bool *inside, double x, double y)
{
	JexGraphicsViewRect screen = JexMouse_getScreenFrameOnScreen(window);
	int32_t X = rounded(screen.width * x / (screen.width + 1));
	int32_t Y = rounded(screen.height * y / (screen.height + 1));
	*inside = contains(screen, X, Y);
	return JexMouse_convertViewToJexCoordinates(window, X - screen.x, Y - screen.y);
}

JexPoint2d JexMouse_convertDeltaToJexCoordinates(JexGraphicsWindow *window, double dx, double dy)
{
	double width = window->contentView() ? window->getContentWidth() : 0;
	return JexPoint2d_make(dx * 2 / width, -dy * 2 / width);
}

// The window manager's cursors (resizing at a frame's edge) show only over its own frames, whose
// events never reach the process: over the process's windows its own cursor always shows.
bool JexMouse_isResizing(void)
{
	return false;
}

JexGraphicsViewRect JexMouse_getWindowFrameOnScreen(JexPlatformWindow *window)
{
	int x = 0, y = 0;
	Window child;
	XTranslateCoordinates(window->xDisplay(), window->xWindow(), DefaultRootWindow(window->xDisplay()), 0, 0, &x, &y,
	                      &child);
	return flipped({double(x), double(y), double(window->getContentWidth()), double(window->getContentHeight())});
}

JexGraphicsViewRect JexMouse_getScreenFrameOnScreen(JexGraphicsWindow *window)
{
	JexGraphicsViewRect frame = {0, 0, 0, 0};
	JexApp_executeOnMainThread([&] { frame = window->screen().frame; });
	return flipped(frame);
}
