#pragma once
// The content view of a graphics window: it holds the viewport in which the graphics layer
// shows frames, sets the mouse cursor from the window's cursor setting, and turns touches,
// magnify gestures and horizontal swipes into calls of the functions that mouse listeners
// register. Triggers are added, removed and fired on the main queue, always asynchronously.

#include "JexCursor.h"
#include "JexList_JexPoint2d.h"
#include "JexPlatformWindow.h"
#include "JexReal.h"

#include <cairo.h>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// What the view asks of its layer.
class JexGraphicsViewLayer {
public:
	virtual ~JexGraphicsViewLayer() = default;
	virtual void viewDidChangeBackingProperties() = 0;
	virtual void setNeedsDisplay() = 0;
};

struct JexGraphicsViewRect {
	double x, y, width, height;
	bool operator==(const JexGraphicsViewRect &) const = default;
};

// One finger on a trackpad: its position normalised to 0…1 (origin at the lower left) and the
// trackpad's size in points.
struct JexGraphicsViewTouch {
	float normalizedX, normalizedY;
	float deviceWidth, deviceHeight;
};

class JexGraphicsView {
public:
	typedef void (*TouchTrigger)(JexList_JexPoint2d);
	typedef void (*ZoomTrigger)(JexReal);
	typedef void (*SwipeTrigger)(void);

	JexGraphicsView();
	~JexGraphicsView();
	JexGraphicsView(const JexGraphicsView &) = delete;
	JexGraphicsView &operator=(const JexGraphicsView &) = delete;

	void setLayer(JexGraphicsViewLayer *layer) { this->layer = layer; }
	// Read and written whole, from any thread.
	JexGraphicsViewRect getViewport() const;
	void setViewport(JexGraphicsViewRect viewport);
	cairo_surface_t *getCircleImage() const { return circleImage; }
	JexGraphicsViewRect getCircleRect() const { return {0, 0, 48, 48}; }

	// The view now fills the window's content (NULL: taken out of its window).
	void viewDidMoveToWindow(JexPlatformWindow *window);
	void viewDidChangeBackingProperties();
	// Sets the cursor over the view for the window's cursor value.
	void resetCursorRects(JexCursor windowCursor);
	bool acceptsFirstResponder() const { return true; }
	bool mouseDownCanMoveWindow() const { return false; }

	void fireTouches(std::vector<JexGraphicsViewTouch> touches);
	void magnify(double magnification);
	void swipe(double deltaX);

	// Any thread; NULL functions are held too, and skipped when firing.
	void addTouchesMovedTrigger(TouchTrigger touches, ZoomTrigger zoomed, SwipeTrigger swipedLeft,
	                            SwipeTrigger swipedRight);
	void removeTouchesMovedTrigger(TouchTrigger touches, ZoomTrigger zoomed, SwipeTrigger swipedLeft,
	                               SwipeTrigger swipedRight);

private:
	void releaseCursor();

	mutable std::mutex viewportLock;
	JexGraphicsViewRect viewport = {0, 0, 0, 0};
	cairo_surface_t *circleImage;
	JexGraphicsViewLayer *layer = nullptr;
	JexPlatformWindow *window = nullptr;
	// Shared with the blocks on the main queue, which may run after the view has gone.
	struct Triggers {
		std::set<TouchTrigger> touch;
		std::set<ZoomTrigger> zoomed;
		std::set<SwipeTrigger> swipedLeft;
		std::set<SwipeTrigger> swipedRight;
	};
	std::shared_ptr<Triggers> triggers;
	// Made for the view's window, released with it.
	unsigned long cursor = 0;
};

// The order of touches: left to right by normalised x.
int JexGraphicsView_touchComparator(const JexGraphicsViewTouch &a, const JexGraphicsViewTouch &b, void *context);
