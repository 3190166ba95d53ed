/*
 * Serves the window's content area in two separate ways. The cursor side builds an X cursor from
 * the window's setting and owns it until it is replaced or the view leaves the window. The input
 * side turns gestures into plain values at once and queues the trigger calls on the main queue.
 * Those blocks hold the shared trigger sets and not the view, so they can run after it is
 * destroyed. The viewport is only stored here, under a lock.
 */
#include "JexGraphicsView.h"

#include "JexDispatch.h"
#include "JexHeap.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <algorithm>
#include <cstring>
#include <numbers>

namespace {

constexpr int circleSize = 48;

// The unit circle becomes radius 23 around (24, 24). The scale is undone before stroking, while
// the path stays, so the outline is 1 pixel wide and not 23. It reaches out to 23.5 and so fits in
// the 48-pixel image. The caller owns the surface.
cairo_surface_t *drawCircleImage()
{
	cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, circleSize, circleSize);
	cairo_t *cairo = cairo_create(image);
	cairo_save(cairo);
	cairo_translate(cairo, circleSize / 2.0, circleSize / 2.0);
	cairo_scale(cairo, (circleSize - 2) / 2.0, (circleSize - 2) / 2.0);
	cairo_arc(cairo, 0, 0, 1, 0, 2 * std::numbers::pi);
	cairo_restore(cairo);
	cairo_set_source_rgba(cairo, 1, 1, 1, 0.75);
	cairo_fill_preserve(cairo);
	cairo_set_source_rgba(cairo, 0, 0, 0, 0.15);
	cairo_set_line_width(cairo, 1);
	cairo_stroke(cairo);
	cairo_destroy(cairo);
	// Finishes pending drawing, which cairo requires before the pixels are read directly, as
	// circleCursor() does.
	cairo_surface_flush(image);
	return image;
}

// A cursor from premultiplied ARGB pixels.
Cursor imageCursor(Display *display, const uint32_t *pixels, int width, int height, int hotX, int hotY)
{
	XcursorImage *image = XcursorImageCreate(width, height);
	image->xhot = hotX;
	image->yhot = hotY;
	std::memcpy(image->pixels, pixels, sizeof(uint32_t) * width * height);
	Cursor cursor = XcursorImageLoadCursor(display, image);
	// The cursor lives on in the X server and no longer needs the image.
	XcursorImageDestroy(image);
	return cursor;
}

Cursor circleCursor(Display *display, cairo_surface_t *circle)
{
	// Copied row by row, because cairo's stride may be longer than a row while the cursor's pixels
	// must be tightly packed. The hot spot is the centre, (24, 24).
	std::vector<uint32_t> pixels(circleSize * circleSize);
	const unsigned char *data = cairo_image_surface_get_data(circle);
	int stride = cairo_image_surface_get_stride(circle);
	for (int y = 0; y < circleSize; ++y)
		std::memcpy(&pixels[y * circleSize], data + y * stride, circleSize * sizeof(uint32_t));
	return imageCursor(display, pixels.data(), circleSize, circleSize, circleSize / 2, circleSize / 2);
}

// The theme's cursor by name, else the core font's.
Cursor systemCursor(Display *display, const char *name, unsigned fontShape)
{
	Cursor cursor = XcursorLibraryLoadCursor(display, name);
	return cursor ? cursor : XCreateFontCursor(display, fontShape);
}

// 0 for "no cursor rectangle": the window keeps the system's default.
Cursor cursorFor(Display *display, JexCursor value, cairo_surface_t *circle)
{
	// One fully transparent pixel hides the pointer. That differs from returning 0, which brings
	// the default cursor back.
	const uint32_t transparent = 0;
	switch (value) {
	case JexCursor_None: return imageCursor(display, &transparent, 1, 1, 0, 0);
	case JexCursor_Pointer: return systemCursor(display, "left_ptr", XC_left_ptr);
	case JexCursor_Crosshair: return systemCursor(display, "crosshair", XC_crosshair);
	case JexCursor_HandOpen: return systemCursor(display, "openhand", XC_hand2);
	case JexCursor_HandClosed: return systemCursor(display, "closedhand", XC_fleur);
	case JexCursor_IBeam: return systemCursor(display, "xterm", XC_xterm);
	case JexCursor_Circle: return circleCursor(display, circle);
	default: return 0;
	}
}

template <class Trigger, class... Arguments>
void fireEach(const std::set<Trigger> &triggers, Arguments... arguments)
{
	// The set goes by function pointer, so the calls don't follow the order of registration. A
	// trigger may add or remove listeners while this loop runs, because such edits are queued and
	// don't touch the set being walked.
	for (Trigger trigger : triggers)
		if (trigger)
			trigger(arguments...);
}

// Applies edit to each kind's set with that kind's trigger, on the main queue where the triggers fire.
template <typename Triggers, typename Edit>
void editEachKind(const std::shared_ptr<Triggers> &triggers, JexGraphicsView::TouchTrigger touches,
                  JexGraphicsView::ZoomTrigger zoomed, JexGraphicsView::SwipeTrigger swipedLeft,
                  JexGraphicsView::SwipeTrigger swipedRight, Edit edit)
{
	// Everything is captured by value, the shared pointer included, so the sets outlive the view
	// if need be. As the sets are touched only on the main queue, they need no lock.
	JexDispatch_async(JexDispatch_getMainQueue(), [=] {
		edit(triggers->touch, touches);
		edit(triggers->zoomed, zoomed);
		edit(triggers->swipedLeft, swipedLeft);
		edit(triggers->swipedRight, swipedRight);
	});
}

} // namespace

JexGraphicsView::JexGraphicsView() : circleImage(drawCircleImage()), triggers(std::make_shared<Triggers>()) {}

JexGraphicsView::~JexGraphicsView()
{
	releaseCursor();
	cairo_surface_destroy(circleImage);
}

void JexGraphicsView::releaseCursor()
{
	// A cursor exists only while the window is set, so the window isn't tested here.
	if (cursor)
		XFreeCursor(window->xDisplay(), cursor);
	cursor = 0;
}

JexGraphicsViewRect JexGraphicsView::getViewport() const
{
	std::lock_guard lock(viewportLock);
	return viewport;
}

void JexGraphicsView::setViewport(JexGraphicsViewRect newViewport)
{
	std::lock_guard lock(viewportLock);
	viewport = newViewport;
}

void JexGraphicsView::viewDidMoveToWindow(JexPlatformWindow *newWindow)
{
	// Comes before the window is replaced, since the cursor is freed on the old window's display.
	releaseCursor();
	window = newWindow;
	if (window)
		setViewport(
		    {0, 0, static_cast<double>(window->getContentWidth()), static_cast<double>(window->getContentHeight())});
}

void JexGraphicsView::viewDidChangeBackingProperties()
{
	if (!layer)
		return;
	layer->viewDidChangeBackingProperties();
	layer->setNeedsDisplay();
}

void JexGraphicsView::resetCursorRects(JexCursor windowCursor)
{
	if (!window || !window->isValid())
		return;
	Display *display = window->xDisplay();
	// The old cursor is freed only after the window has been given the new one or none.
	Cursor previous = cursor;
	cursor = cursorFor(display, windowCursor, circleImage);
	if (cursor)
		XDefineCursor(display, window->xWindow(), cursor);
	else
		XUndefineCursor(display, window->xWindow());
	if (previous)
		XFreeCursor(display, previous);
	// Sends the requests now; otherwise they could sit in Xlib's buffer until something else
	// flushes it.
	XFlush(display);
}

int JexGraphicsView_touchComparator(const JexGraphicsViewTouch &a, const JexGraphicsViewTouch &b, void *)
{
	if (a.normalizedX < b.normalizedX)
		return -1;
	return b.normalizedX < a.normalizedX ? 1 : 0;
}

void JexGraphicsView::fireTouches(std::vector<JexGraphicsViewTouch> touches)
{
	// The stable sort keeps touches with equal x in the order they came in.
	std::stable_sort(touches.begin(), touches.end(),
	                 [](const auto &a, const auto &b) { return JexGraphicsView_touchComparator(a, b, nullptr) < 0; });
	// Maps the trackpad to x from -1 to 1 with the centre at (0, 0), and scales y by height over
	// width so that distances keep their proportions. On a 160 x 120 trackpad, the touch (0.75, 1)
	// becomes (0.5, 0.75). An empty vector still fires, with an empty list.
	JexList_JexPoint2d points = JexListCreateWithCount_JexPoint2d(touches.size(), JexPoint2d{0, 0});
	JexPoint2d *point = JexListGetData_JexPoint2d(points);
	for (const JexGraphicsViewTouch &touch : touches)
		*point++ = {2 * touch.normalizedX - 1, (2 * touch.normalizedY - 1) * (touch.deviceHeight / touch.deviceWidth)};
	// Held until every trigger has had it.
	JexRetain(points);
	JexDispatch_async(JexDispatch_getMainQueue(), [triggers = triggers, points] {
		fireEach(triggers->touch, points);
		JexRelease(points);
	});
}

void JexGraphicsView::magnify(double magnification)
{
	if (magnification != 0)
		JexDispatch_async(JexDispatch_getMainQueue(),
		                  [triggers = triggers, magnification] { fireEach(triggers->zoomed, magnification); });
}

void JexGraphicsView::swipe(double deltaX)
{
	if (deltaX == 0)
		return;
	// A positive deltaX counts as a swipe to the left. Only the direction is passed on, not the
	// distance.
	JexDispatch_async(JexDispatch_getMainQueue(), [triggers = triggers, left = deltaX > 0] {
		fireEach(left ? triggers->swipedLeft : triggers->swipedRight);
	});
}

// A function added twice is held once and fires once per event.
void JexGraphicsView::addTouchesMovedTrigger(TouchTrigger touches, ZoomTrigger zoomed, SwipeTrigger swipedLeft,
                                             SwipeTrigger swipedRight)
{
	editEachKind(triggers, touches, zoomed, swipedLeft, swipedRight,
	             [](auto &set, auto trigger) { set.insert(trigger); });
}

// One removal is enough however often the function was added, and removing one that isn't held
// does nothing.
void JexGraphicsView::removeTouchesMovedTrigger(TouchTrigger touches, ZoomTrigger zoomed, SwipeTrigger swipedLeft,
                                                SwipeTrigger swipedRight)
{
	editEachKind(triggers, touches, zoomed, swipedLeft, swipedRight,
	             [](auto &set, auto trigger) { set.erase(trigger); });
}
