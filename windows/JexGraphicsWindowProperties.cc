// Applying a composition's window properties, and the aspect-ratio lock.

#include "JexGraphicsLayer.h"
#include "JexGraphicsWindow.h"
#include "JexList_JexWindowProperty.h"
#include "JexLog.h"
#include "JexDisplaySource.h"
#include "JexScreenCommon.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Both ends are accepted. Zero, negative and infinite ratios fall outside the range and are
// refused.
constexpr double smallestAspectRatio = 0.0001, largestAspectRatio = 10000;

// The platform screen a screen value names, or nothing when it names no display that is online
// (the secondary screen's placeholder on a machine with one display, a display since gone).
std::optional<JexGraphicsWindowScreen> resolve(JexScreen screen)
{
	std::optional<JexDisplay> display = JexScreen_getNSScreen(screen);
	if (!display)
		return std::nullopt;
	// The full and the visible frame are the same rectangle here, so centring on this screen takes
	// no account of panels.
	JexGraphicsViewRect frame = {display->x, display->y, display->width, display->height};
	return JexGraphicsWindowScreen{frame, frame};
}

} // namespace

void JexGraphicsWindow::setProperties(JexList_JexWindowProperty properties)
{
	uint64_t count = JexListGetCount_JexWindowProperty(properties);
	// List positions run from 1 to count inclusive. Properties take effect in list order, so each
	// one starts from the window its predecessors left: an aspect ratio after a size works from
	// the new width.
	for (uint64_t i = 1; i <= count; ++i) {
		JexWindowProperty property = JexListGetValue_JexWindowProperty(properties, i);
		if (JexIsDebugEnabled()) {
			// The summary is built only when debugging is on, and this loop owns the text, so it
			// has to free it.
			char *summary = JexWindowProperty_getSummary(property);
			JEX_LOG("%s", summary);
			free(summary);
		}
		applyProperty(property);
	}
}

void JexGraphicsWindow::applyProperty(const JexWindowProperty &property)
{
	switch (property.kind) {
	case JexWindowPropertyKind_Title: setTitle(property.title ? property.title : ""); break;
	case JexWindowPropertyKind_FullScreen: applyFullScreenProperty(property); break;
	case JexWindowPropertyKind_Position: applyPositionProperty(property); break;
	case JexWindowPropertyKind_Size: applySizeProperty(property); break;
	case JexWindowPropertyKind_AspectRatio:
		// Written so that NaN, which compares false with everything, is refused too.
		if (!(property.aspectRatio >= smallestAspectRatio && property.aspectRatio <= largestAspectRatio)) {
			JEX_LOG("Error: Couldn't change window aspect ratio to %g since it's unrealistically narrow.",
			        property.aspectRatio);
			break;
		}
		// The width is kept and the height follows from it, with the fraction dropped: a width of
		// 800 at ratio 1.5 gives 533.
		setAspectRatioToWidth(static_cast<unsigned>(getContentWidth()),
		                      static_cast<unsigned>(getContentWidth() / property.aspectRatio));
		break;
	case JexWindowPropertyKind_AspectRatioReset: unlockAspectRatio(); break;
	case JexWindowPropertyKind_Resizable: applyResizableProperty(property.resizable); break;
	case JexWindowPropertyKind_Cursor:
		cursor = property.cursor;
		view->resetCursorRects(cursor);
		break;
	default: break;
	}
}

void JexGraphicsWindow::applyFullScreenProperty(const JexWindowProperty &property)
{
	std::optional<JexGraphicsWindowScreen> target = resolve(property.screen);
	bool fullScreen = isFullScreen(), wanted = property.fullScreen;
	// Entering full screen needs a screen that is online; leaving it goes ahead without one.
	if (wanted && !target)
		return;
	// Screens are told apart by their frames, looking up the one at the target's top-left corner.
	bool otherScreen = target && screenAt(target->frame.x, target->frame.y).frame != screen().frame;
	if (fullScreen && wanted && otherScreen) {
		// setFullScreen returns at once when the window is already in the state asked for, so
		// changing screens means leaving full screen first and entering it again on the target.
		setFullScreen(false, nullptr);
		setFullScreen(true, &*target);
	} else if (fullScreen != wanted)
		setFullScreen(wanted, target ? &*target : nullptr);
	else if (!fullScreen && target) {
		// A window that is and stays windowed is only centred on the target. An 800 by 600 window
		// on a 1920 by 1080 screen whose left edge is at 1920 goes to x = 1920 + 960 - 400 = 2480,
		// and to y = 240 below the screen's top.
		JexGraphicsViewRect rect = frame();
		const JexGraphicsViewRect &visible = target->visibleFrame;
		setFrameOrigin(visible.x + visible.width * 0.5 - rect.width * 0.5,
		               visible.y + visible.height * 0.5 - rect.height * 0.5);
	}
}

void JexGraphicsWindow::applyPositionProperty(const JexWindowProperty &property)
{
	JexGraphicsViewRect position = {static_cast<double>(property.left), static_cast<double>(property.top), 0, 0};
	if (property.unit == JexCoordinateUnit_Pixels)
		position = convertRectFromBacking(position);
	// Measured from the first screen's top-left corner, y down, as the root window's coordinates are.
	JexGraphicsViewRect first = screenAt(0, 0).frame;
	double x = first.x + position.x, y = first.y + position.y;
	if (isFullScreen()) {
		// In full screen only the remembered rectangle changes; setFullScreen(false) applies it
		// later. That rectangle is written under the lock, here as in setFullScreen.
		std::lock_guard guard(lock);
		contentRectWhenWindowed.x = x;
		contentRectWhenWindowed.y = y;
		return;
	}
	setFrameOrigin(x, y);
}

void JexGraphicsWindow::applySizeProperty(const JexWindowProperty &property)
{
	JexGraphicsViewRect size = {0, 0, static_cast<double>(property.width), static_cast<double>(property.height)};
	bool inPixels = property.unit == JexCoordinateUnit_Pixels;
	if (inPixels)
		size = convertRectFromBacking(size);
	// Set before the full-screen case returns, so the unit of the latest size is remembered in
	// either state.
	maintainsPixelSizeWhenBackingChanges = inPixels;
	if (isFullScreen()) {
		std::lock_guard guard(lock);
		contentRectWhenWindowed.width = size.width;
		contentRectWhenWindowed.height = size.height;
		return;
	}
	// The top edge stays where it is (y grows downward here); the window may outgrow its screen.
	JexGraphicsViewRect rect = frame();
	rect.width = size.width;
	rect.height = size.height;
	setFrame(rect);
}

void JexGraphicsWindow::applyResizableProperty(bool canResize)
{
	// While in full screen the live mask is the 0 that setFullScreen stored, so the change goes
	// into the saved mask and shows once the window is windowed again.
	auto withResizable = [canResize](unsigned mask) { return canResize ? mask | resizable : mask & ~resizable; };
	if (isFullScreen())
		styleMaskWhenWindowed = withResizable(styleMaskWhenWindowed);
	else
		setStyleMask(withResizable(styleMask));
}

void JexGraphicsWindow::setAspectRatioToWidth(unsigned width, unsigned height)
{
	// Each side is raised to the minimum on its own, so an extreme request ends up with another
	// ratio: width 800 at ratio 10000 arrives with height 0, which becomes the minimum.
	width = std::max<unsigned>(width, JexGraphicsWindowMinSize);
	height = std::max<unsigned>(height, JexGraphicsWindowMinSize);
	// The pair is compared, not the quotient: 800 by 400 after 400 by 200 still goes through,
	// while an identical pair changes nothing and fires no callback.
	if (contentAspectRatio() == std::pair<unsigned, unsigned>(width, height))
		return;
	{
		// Both numbers change under one lock, so a reader holding it can't see a new width with an
		// old height.
		std::lock_guard guard(lock);
		aspectWidth = width;
		aspectHeight = height;
	}
	setSizeHints();
	if (!isFullScreen()) {
		JexGraphicsViewRect live = liveFrame();
		double a = static_cast<double>(width) / height;
		JexGraphicsViewRect rect = {live.x, live.y, static_cast<double>(width), static_cast<double>(height)};
		// After a resize by the user the present width wins over the requested size: with a live
		// width of 1000 and a request for 800 by 400, the ratio is 2 and the window becomes 1000
		// by 500.
		if (userResizedWindow) {
			rect.width = live.width;
			rect.height = live.width / a;
		}
		JexGraphicsViewRect largest = screen().visibleFrame;
		if (rect.width > largest.width || rect.height > largest.height) {
			// The side that hits the screen first sets the scale. On a 1920 by 1080 area, 4000 by
			// 1000 (ratio 4) becomes 1920 by 480, and 1600 by 1600 (ratio 1) becomes 1080 by 1080.
			if (a >= largest.width / largest.height) {
				rect.width = largest.width;
				rect.height = largest.width / a;
			} else {
				rect.width = a * largest.height;
				rect.height = largest.height;
			}
		}
		// The top and left edges stay where they are.
		programmaticallyResizingWindow = true;
		setFrame(rect);
		programmaticallyResizingWindow = false;
	}
	fireUpdatedWindow();
	fireShowedWindow();
}

void JexGraphicsWindow::unlockAspectRatio()
{
	{
		std::lock_guard guard(lock);
		// A pair of zeros stands for no lock. The window isn't resized here; only its size hints
		// are set again.
		aspectWidth = aspectHeight = 0;
	}
	setSizeHints();
}

JexGraphicsViewRect JexGraphicsWindow::liveFrame() const
{
	return frame();
}
