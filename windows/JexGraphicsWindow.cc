/*
 * Runs an X11 window whose layer does the drawing, from construction to teardown. Size and
 * position changes, whether made through setFrame or reported by the server, reach the delegate,
 * which fires the triggers stored by the enable calls. Trigger pointers are atomic, the cached
 * geometry and recorder are read under a mutex, and draw and the trigger calls fetch the layer by
 * way of the main thread. Becoming main installs menus whose actions point at the window, and
 * resigning puts the previous menu back, so a main window has to resign before it goes away.
 */
#include "JexGraphicsWindow.h"

#include "JexApp.h"
#include "JexDispatch.h"
#include "JexGraphicsLayer.h"
#include "JexGraphicsWindowDelegate.h"
#include "JexGraphicsWindowDrag.h"
#include "JexWindowRecorder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>

const char *JexGraphicsWindow__moduleDetails =
    "{ \"title\" : \"JexGraphicsWindow\", \"dependencies\" : [ \"JexGraphicsLayer\", \"JexGraphicsView\", "
    "\"JexGraphicsWindowDelegate\", \"JexRenderedLayers\", \"JexScreenCommon\", \"JexWindowProperty\", "
    "\"JexWindowRecorder\", \"JexWindowReference\", \"JexList_JexWindowProperty\" ] }";

namespace {

constexpr int defaultContentHeight = 768;

// Lists the active monitors in root window coordinates, with the whole monitor as the visible
// part. When RandR reports none, the default screen's full size stands in, so the list holds at
// least one entry and screenAt can take the front one unchecked.
std::vector<JexGraphicsWindowScreen> screens(Display *display)
{
	std::vector<JexGraphicsWindowScreen> found;
	int count = 0;
	XRRMonitorInfo *monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
	for (int i = 0; i < count; ++i) {
		JexGraphicsViewRect frame = {static_cast<double>(monitors[i].x), static_cast<double>(monitors[i].y),
		                             static_cast<double>(monitors[i].width), static_cast<double>(monitors[i].height)};
		found.push_back({frame, frame});
	}
	XRRFreeMonitors(monitors);
	if (found.empty()) {
		int screen = DefaultScreen(display);
		JexGraphicsViewRect frame = {0, 0, static_cast<double>(DisplayWidth(display, screen)),
		                             static_cast<double>(DisplayHeight(display, screen))};
		found.push_back({frame, frame});
	}
	return found;
}

bool contains(JexGraphicsViewRect rect, double x, double y)
{
	// The right and bottom edges are excluded, so neighbouring monitors don't both claim the seam:
	// with 1920-wide screens at 0 and 1920, x = 1920 belongs to the second alone.
	return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

std::shared_ptr<JexMenuItem> topLevelItem(const std::string &title, std::vector<std::shared_ptr<JexMenuItem>> items)
{
	auto item = std::make_shared<JexMenuItem>();
	item->title = title;
	item->submenu = std::make_shared<JexMenu>();
	item->submenu->title = title;
	item->submenu->items = std::move(items);
	return item;
}

} // namespace

// Off the main thread the window goes later: the last release may come from a thread the main
// thread is waiting for.
extern "C" void JexWindowOpenGl_destroy(void *pointer)
{
	auto window = static_cast<JexGraphicsWindow *>(pointer);
	if (JexDispatch_isMainThread())
		delete window;
	else
		JexDispatch_async(JexDispatch_getMainQueue(), [window] { delete window; });
}

JexGraphicsWindow *JexGraphicsWindow::initWithInitCallback(InitCallback initCallback,
                                                           UpdateBackingCallback updateBackingCallback,
                                                           ResizeCallback resizeCallback, DrawCallback drawCallback,
                                                           void *userData)
{
	auto window = new JexGraphicsWindow(initCallback, updateBackingCallback, resizeCallback, drawCallback, userData);
	// The constructor returns early for an invalid window, leaving view, layer, delegate and drag
	// null. The destructor tests view and layer before using them, so such a window can still be
	// deleted here.
	if (!window->isValid()) {
		delete window;
		return nullptr;
	}
	return window;
}

JexGraphicsWindow::JexGraphicsWindow(InitCallback initCallback, UpdateBackingCallback updateBackingCallback,
                                     ResizeCallback resizeCallback, DrawCallback drawCallback, void *userData)
    : JexPlatformWindow(JexGraphicsWindowDefaultWidth, defaultContentHeight, windowedStyleMask)
{
	contentRectWhenWindowed = {0, 0, static_cast<double>(JexGraphicsWindowDefaultWidth), defaultContentHeight};
	if (!isValid())
		return;
	// The delegate has to exist before a resize or move is reported: contentDidResize, setFrame
	// and noticeMove call it without a test.
	privateDelegate = std::make_unique<JexGraphicsWindowDelegate>(this);
	setSizeHints();
	drag = std::make_unique<JexGraphicsWindowDrag>(this);
	drag->initDrag();
	char *name = JexApp_getName();
	setTitle(name);
	free(name);
	backingScaleFactorCached = backingScaleFactor();
	graphicsLayer = JexGraphicsLayer::initWithWindow(this, initCallback, updateBackingCallback,
	                                                 backingScaleFactorCached, resizeCallback, drawCallback, userData);
	graphicsLayer->setContentsScale(backingScaleFactorCached);
	graphicsLayer->setFrame({0, 0, static_cast<double>(getContentWidth()), static_cast<double>(getContentHeight())});
	view = std::make_unique<JexGraphicsView>();
	view->setLayer(graphicsLayer.get());
	view->viewDidMoveToWindow(this);
	view->resetCursorRects(cursor);
	contentRectCached = graphicsLayer->getFrame();
}

// The members go after this body has run, so the drag object unregisters itself while the platform
// window base still exists.
JexGraphicsWindow::~JexGraphicsWindow()
{
	// Its menus act on it: they go with it.
	if (isMainWindow())
		resignMainWindow();
	if (view)
		view->viewDidMoveToWindow(nullptr);
	// The layer's draw queue may still be drawing into the window: it finishes first.
	if (graphicsLayer)
		graphicsLayer->invalidate();
	graphicsLayer.reset();
}

// The smallest content, a fixed size, the aspect-ratio lock and the gravity, for the window manager.
void JexGraphicsWindow::setSizeHints()
{
	XSizeHints *hints = XAllocSizeHints();
	// Positions given are the content's own, not the decorated frame's.
	hints->flags = PMinSize | PWinGravity;
	hints->win_gravity = StaticGravity;
	hints->min_width = hints->min_height = JexGraphicsWindowMinSize;
	// A zero style mask means full screen, where a pinned size would stop the window from covering
	// its screen. Otherwise a window that isn't resizable gets its current content size as both
	// minimum and maximum, so the hints must be set again whenever that size changes, as setFrame
	// does.
	if (!(styleMask & resizable) && styleMask) {
		hints->flags |= PMaxSize;
		hints->min_width = hints->max_width = getContentWidth();
		hints->min_height = hints->max_height = getContentHeight();
	}
	// A full-screen window covers its screen whatever its aspect ratio.
	if (aspectWidth && aspectHeight && styleMask) {
		hints->flags |= PAspect;
		// Equal minimum and maximum ratios leave one permitted shape: 16 and 9 allow 1600 × 900
		// but not 1600 × 1000.
		hints->min_aspect.x = hints->max_aspect.x = aspectWidth;
		hints->min_aspect.y = hints->max_aspect.y = aspectHeight;
	}
	XSetWMNormalHints(xDisplay(), xWindow(), hints);
	XFree(hints);
}

// The layer pointer is a plain shared_ptr that the destructor resets, so it is copied on the main
// thread rather than read from the caller's. The copy keeps the layer alive while the caller uses
// it, and is null once the layer is gone.
std::shared_ptr<JexGraphicsLayer> JexGraphicsWindow::layerOnMainThread()
{
	std::shared_ptr<JexGraphicsLayer> found;
	// The lambda writes to a local by reference, which depends on this call returning only after
	// the lambda has run. Callers on other threads therefore block until the main thread is free.
	JexApp_executeOnMainThread([&] { found = graphicsLayer; });
	return found;
}

void JexGraphicsWindow::draw()
{
	if (std::shared_ptr<JexGraphicsLayer> layer = layerOnMainThread())
		layer->draw();
}

void JexGraphicsWindow::fireUpdatedWindow()
{
	// The atomic is read once into a local, so a disableTriggers on another thread can't turn the
	// pointer null between the test and the call.
	if (UpdatedWindowTrigger trigger = updatedWindow) {
		JexRenderedLayers renderedLayers = JexRenderedLayers_makeEmpty();
		JexRenderedLayers_setWindow(renderedLayers, JexWindowReference_make(this));
		trigger(renderedLayers);
	}
}

void JexGraphicsWindow::fireShowedWindow()
{
	if (ShowedWindowTrigger trigger = showedWindow)
		trigger(JexWindowReference_make(this));
}

void JexGraphicsWindow::enableUpdatedWindowTrigger(UpdatedWindowTrigger trigger)
{
	// Stored before firing, so that the immediate firing reaches the new trigger.
	updatedWindow = trigger;
	fireUpdatedWindow();
	if (std::shared_ptr<JexGraphicsLayer> layer = layerOnMainThread())
		layer->enableTriggers();
}

void JexGraphicsWindow::enableShowedWindowTrigger(ShowedWindowTrigger showed, RequestedFrameTrigger requested)
{
	showedWindow = showed;
	fireShowedWindow();
	// The frame request trigger is in place before the layer's triggers are enabled.
	requestedFrame = requested;
	if (std::shared_ptr<JexGraphicsLayer> layer = layerOnMainThread())
		layer->enableTriggers();
}

void JexGraphicsWindow::disableTriggers()
{
	// The layer stops first, while the pointers are still set; clearing them earlier would let it
	// find a null trigger while still running.
	if (std::shared_ptr<JexGraphicsLayer> layer = layerOnMainThread())
		layer->disableTriggers();
	updatedWindow = nullptr;
	showedWindow = nullptr;
	requestedFrame = nullptr;
}

// Builds the menus afresh each time. The actions for recording, full screen and zoom capture this
// window, so the menus must not stay installed after it is destroyed.
void JexGraphicsWindow::becomeMainWindow()
{
	JexPlatformWindow::becomeMainWindow();
	recordMenuItem = JexMenuItem_make(
	    "", [this] { toggleRecording(); }, "e", JexMenuModifier_command | JexMenuModifier_option);
	std::shared_ptr<JexMenuItem> fullScreenItem = JexMenuItem_make(
	    "", [this] { toggleFullScreen(); }, "f");
	fullScreenItem->tag = JexFullScreenMenuItemTag;
	std::shared_ptr<JexMenuItem> viewItem = topLevelItem("View", {fullScreenItem});
	viewItem->tag = JexViewMenuItemTag;
	Display *display = xDisplay();
	Window window = xWindow();
	std::vector<std::shared_ptr<JexMenuItem>> windowItems = {
	    JexMenuItem_make(
	        "Minimize", [display, window] { XIconifyWindow(display, window, DefaultScreen(display)); }, "m"),
	    JexMenuItem_make(
	        "Zoom", [this] { setFrame(screen().visibleFrame); }, ""),
	    JexMenuItem_make(
	        "Cycle Through Windows", [display] { XCirculateSubwindowsUp(display, DefaultRootWindow(display)); }, "`"),
	};
	// The menu being replaced is kept for resignMainWindow, or the delegate on closing, to put
	// back.
	oldMenu = JexApp_setMenuItems(
	    {topLevelItem("File", {recordMenuItem}), viewItem, topLevelItem("Window", std::move(windowItems))});
	// The two items made with empty titles get them here. This has to follow the installation,
	// because the full-screen item is looked up by tag in the application's current main menu.
	updateFullScreenMenu();
	updateUI();
}

void JexGraphicsWindow::resignMainWindow()
{
	JexPlatformWindow::resignMainWindow();
	JexApp_setMenu(oldMenu);
	// Cleared so that the delegate's windowWillClose, which restores only a menu that is still
	// held, doesn't restore it a second time.
	oldMenu = nullptr;
}

void JexGraphicsWindow::updateFullScreenMenu()
{
	std::shared_ptr<JexMenu> menu = JexApp_getMainMenu();
	std::shared_ptr<JexMenuItem> viewItem = menu ? menu->itemWithTag(JexViewMenuItemTag) : nullptr;
	std::shared_ptr<JexMenuItem> item =
	    viewItem && viewItem->submenu ? viewItem->submenu->itemWithTag(JexFullScreenMenuItemTag) : nullptr;
	if (item)
		item->title = isFullScreen() ? "Exit Full Screen" : "Enter Full Screen";
}

void JexGraphicsWindow::updateUI()
{
	// The item is null until the window first becomes main. getRecorder takes the mutex, which
	// isn't recursive, so this must not be called with the lock held.
	if (recordMenuItem)
		recordMenuItem->title = getRecorder() ? "Stop Recording\u2026" : "Start Recording";
}

void JexGraphicsWindow::keyDown(const std::string &characters, KeySym key, unsigned modifiers)
{
	// Key equivalents come first, as the menu bar takes them before the window does; of the
	// rest, only Escape in full screen does anything.
	if (JexApp_performKeyEquivalent(characters, modifiers))
		return;
	if (key == XK_Escape && isFullScreen())
		cancelOperation();
}

void JexGraphicsWindow::setTitle(const std::string &title)
{
	titleBackup = title;
	JexPlatformWindow::setTitle(title);
}

void JexGraphicsWindow::close()
{
	if (graphicsLayer)
		graphicsLayer->close();
	// A main window that closes stops being main first.
	if (isMainWindow())
		resignMainWindow();
	JexPlatformWindow::close();
}

void JexGraphicsWindow::windowWillClose()
{
	privateDelegate->windowWillClose();
}

// The position is asked of the server, by translating the content's origin to the root window,
// while the size is the one held locally. After a setFrame the size is thus current at once.
JexGraphicsViewRect JexGraphicsWindow::frame() const
{
	int x = 0, y = 0;
	Window child;
	XTranslateCoordinates(xDisplay(), xWindow(), DefaultRootWindow(xDisplay()), 0, 0, &x, &y, &child);
	return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(getContentWidth()),
	        static_cast<double>(getContentHeight())};
}

void JexGraphicsWindow::setFrame(JexGraphicsViewRect rect)
{
	JexGraphicsViewRect old = frame();
	// The X protocol carries sizes of 1 to 32767.
	int width = static_cast<int>(std::clamp(rect.width, 1.0, 32767.0));
	int height = static_cast<int>(std::clamp(rect.height, 1.0, 32767.0));
	// The size is taken at once, as the window system would before notifying.
	bool resized = setContentSize(width, height);
	// Comes after the new size is taken, since a fixed-size window's hints carry that size, and
	// before the request that applies it.
	setSizeHints();
	// Must directly precede the move request to hold that request's serial. If it is 120,
	// handleEvent drops a ConfigureNotify with serial 118, which describes older geometry, and
	// accepts one with 120.
	configureSerial = NextRequest(xDisplay());
	XMoveResizeWindow(xDisplay(), xWindow(), static_cast<int>(rect.x), static_cast<int>(rect.y), width, height);
	XFlush(xDisplay());
	// Recorded here so that noticeMove stays silent when the server later reports this same
	// position.
	lastX = rect.x;
	lastY = rect.y;
	if (resized)
		contentDidResize();
	if (old.x != rect.x || old.y != rect.y)
		privateDelegate->windowDidMove();
}

void JexGraphicsWindow::setFrameOrigin(double x, double y)
{
	JexGraphicsViewRect rect = frame();
	rect.x = x;
	rect.y = y;
	setFrame(rect);
}

JexGraphicsViewRect JexGraphicsWindow::convertRectToBacking(JexGraphicsViewRect rect) const
{
	double factor = backingScaleFactor();
	return {rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor};
}

JexGraphicsViewRect JexGraphicsWindow::convertRectFromBacking(JexGraphicsViewRect rect) const
{
	double factor = backingScaleFactor();
	return {rect.x / factor, rect.y / factor, rect.width / factor, rect.height / factor};
}

// The centre decides, not the origin: a window at x = 1800 and 400 wide has its centre at 2000, so
// it counts as on a second screen that starts at 1920.
JexGraphicsWindowScreen JexGraphicsWindow::screen() const
{
	JexGraphicsViewRect rect = frame();
	return screenAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

JexGraphicsWindowScreen JexGraphicsWindow::screenAt(double x, double y) const
{
	std::vector<JexGraphicsWindowScreen> all = screens(xDisplay());
	for (const JexGraphicsWindowScreen &candidate : all)
		if (contains(candidate.frame, x, y))
			return candidate;
	return all.front();
}

std::pair<unsigned, unsigned> JexGraphicsWindow::contentAspectRatio() const
{
	// Taken together under the lock, so the width and height belong to the same ratio.
	std::lock_guard guard(lock);
	return {aspectWidth, aspectHeight};
}

JexGraphicsViewRect JexGraphicsWindow::getContentRectCached() const
{
	std::lock_guard guard(lock);
	return contentRectCached;
}

void JexGraphicsWindow::setContentRectCached(JexGraphicsViewRect rect)
{
	std::lock_guard guard(lock);
	contentRectCached = rect;
}

JexGraphicsViewRect JexGraphicsWindow::getContentRectWhenWindowed() const
{
	std::lock_guard guard(lock);
	return contentRectWhenWindowed;
}

std::shared_ptr<JexWindowRecorder> JexGraphicsWindow::getRecorder() const
{
	// The returned copy holds its own reference, so the recorder outlives a change of the member
	// while the caller uses it.
	std::lock_guard guard(lock);
	return recorder;
}

void JexGraphicsWindow::didResize()
{
	contentDidResize();
}

void JexGraphicsWindow::contentDidResize()
{
	// The layer has its new frame before the delegate fires triggers about the resize.
	graphicsLayer->setFrame({0, 0, static_cast<double>(getContentWidth()), static_cast<double>(getContentHeight())});
	privateDelegate->windowDidResize();
}

// A ConfigureNotify also arrives for a pure resize, so the position is compared with the last one
// seen: staying at 100, 50 reports nothing, going to 140, 50 reports a move.
void JexGraphicsWindow::noticeMove()
{
	JexGraphicsViewRect rect = frame();
	if (rect.x == lastX && rect.y == lastY)
		return;
	lastX = rect.x;
	lastY = rect.y;
	privateDelegate->windowDidMove();
}

void JexGraphicsWindow::handleEvent(const XEvent &event)
{
	// Shown or uncovered, the layer draws again, as the system's layer would; that is no redraw
	// request of the composition's.
	if (event.type == Expose) {
		// The count tells how many Expose events are still to follow, so a series of them causes
		// one redraw, at its last.
		if (event.xexpose.count == 0)
			graphicsLayer->setNeedsDisplay();
		return;
	}
	// What the server reports of the window from before its last own change is already past.
	if (event.type == ConfigureNotify && event.xconfigure.serial < configureSerial)
		return;
	JexPlatformWindow::handleEvent(event);
	if (event.type != ConfigureNotify)
		return;
	noticeMove();
	// The window's own size changes reach the server after the layer was told: it draws again
	// once the server has them.
	graphicsLayer->setNeedsDisplay();
}
