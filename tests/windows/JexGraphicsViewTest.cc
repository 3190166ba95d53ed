/*
 * Feeds touches, pinches and swipes to a graphics view and compares the text its triggers record
 * with what is expected. The view delivers through the main queue, so a test fires its input,
 * drains the queue and then reads the shared list, which SetUp empties. Further tests cover the
 * freeing of touch lists, the circle image, and the viewport and cursors in a real window.
 */
#include "JexGraphicsView.h"

#include "JexHeap.h"
#include "JexTestDisplay.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> heard;

std::string pointsText(JexList_JexPoint2d points)
{
	// Five characters of each number are kept, the minus sign included: 0.600000 becomes 0.600,
	// but -0.600000 becomes -0.60.
	std::string text;
	JexPoint2d *data = JexListGetData_JexPoint2d(points);
	for (uint64_t i = 0; i < JexListGetCount_JexPoint2d(points); ++i)
		text += "(" + std::to_string(data[i].x).substr(0, 5) + "," + std::to_string(data[i].y).substr(0, 5) + ")";
	return text;
}

// The number makes separate functions of one body, so triggers can be added and removed
// independently and told apart in the text.
template <int N>
void touched(JexList_JexPoint2d points)
{
	heard.push_back("touch" + std::to_string(N) + pointsText(points));
}
void zoomed(JexReal magnification)
{
	heard.push_back("zoom " + std::to_string(magnification).substr(0, 4));
}
void left()
{
	heard.push_back("left");
}
void right()
{
	heard.push_back("right");
}

// Everything queued on the main queue so far has run.
void drainMainQueue()
{
	// Relies on the queue running its blocks in order: when this last one has run, the earlier
	// ones have too.
	bool done = false;
	JexDispatch_async(JexDispatch_getMainQueue(), [&] { done = true; });
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return done; }));
}

class JexGraphicsViewTest : public testing::Test {
protected:
	void SetUp() override { heard.clear(); }
	JexGraphicsView view;
};

TEST_F(JexGraphicsViewTest, TouchesRunLeftToRightInCompositionUnits)
{
	view.addTouchesMovedTrigger(touched<1>, zoomed, left, right);
	// Given right to left, heard left to right. x runs from -1 to 1, so 0.2 becomes -0.6; y is
	// scaled by the device's 80/100, so the 1 in the next call becomes 0.8. An empty set of
	// touches still fires, with no points.
	view.fireTouches({{0.8f, 0.5f, 100, 80}, {0.2f, 0.5f, 100, 80}});
	view.fireTouches({{1, 1, 100, 80}});
	view.fireTouches({});
	drainMainQueue();
	EXPECT_EQ(heard, (std::vector<std::string>{"touch1(-0.60,0.000)(0.600,0.000)", "touch1(1.000,0.800)", "touch1"}));
}

TEST_F(JexGraphicsViewTest, GesturesFireTheirTriggersAndZeroFiresNothing)
{
	view.addTouchesMovedTrigger(touched<1>, zoomed, left, right);
	view.magnify(0);
	view.magnify(0.25);
	view.swipe(0);
	view.swipe(1);
	view.swipe(-1);
	drainMainQueue();
	EXPECT_EQ(heard, (std::vector<std::string>{"zoom 0.25", "left", "right"}));
}

TEST_F(JexGraphicsViewTest, ListenersComeAndGoInCallOrder)
{
	view.addTouchesMovedTrigger(touched<1>, zoomed, left, right);
	view.addTouchesMovedTrigger(touched<1>, zoomed, left, right);
	view.addTouchesMovedTrigger(touched<2>, nullptr, nullptr, nullptr);
	view.removeTouchesMovedTrigger(touched<1>, zoomed, left, right);
	view.fireTouches({{0.5f, 0.5f, 100, 100}});
	view.magnify(2);
	view.swipe(1);
	drainMainQueue();
	EXPECT_EQ(heard, (std::vector<std::string>{"touch2(0.000,0.000)"}))
	    << "added twice and removed once leaves nothing; NULL functions are skipped";

	heard.clear();
	view.removeTouchesMovedTrigger(touched<2>, nullptr, nullptr, nullptr);
	view.fireTouches({{0.5f, 0.5f, 100, 100}});
	drainMainQueue();
	EXPECT_TRUE(heard.empty());
}

JexList_JexPoint2d lastPoints;

void keepPoints(JexList_JexPoint2d points)
{
	// Keeps the bare pointer without retaining, so the list's life is left to the view.
	lastPoints = points;
}

TEST_F(JexGraphicsViewTest, TouchListsAreFreedOnceFired)
{
	view.addTouchesMovedTrigger(keepPoints, nullptr, nullptr, nullptr);
	view.fireTouches({{0.5f, 0.5f, 100, 100}});
	drainMainQueue();
	ASSERT_NE(lastPoints, nullptr);
	EXPECT_EQ(JexHeap_getReferenceCount(lastPoints), -1) << "no trigger kept the list";
}

TEST_F(JexGraphicsViewTest, TheCircleImageIsATranslucentWhiteDisc)
{
	cairo_surface_t *image = view.getCircleImage();
	ASSERT_EQ(cairo_image_surface_get_width(image), 48);
	// The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
	// pixels.
	auto pixel = [&](int x, int y) {
		return reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(image) +
		                                          y * cairo_image_surface_get_stride(image))[x];
	};
	// 0.75 × 255 is about 191, 0xbf, and premultiplied white has the same value in its colour
	// channels as in alpha.
	EXPECT_EQ(pixel(24, 24), 0xbfbfbfbfu) << "white at alpha 0.75, premultiplied";
	EXPECT_EQ(pixel(0, 0), 0u);
	EXPECT_EQ(view.getCircleRect(), (JexGraphicsViewRect{0, 0, 48, 48}));
}

TEST_F(JexGraphicsViewTest, InAWindowTheViewportIsTheContentAndEveryCursorCanBeSet)
{
	JEX_REQUIRE_X_DISPLAY();
	JexPlatformWindow window(320, 200, JexPlatformWindow::titled);
	view.viewDidMoveToWindow(&window);
	EXPECT_EQ(view.getViewport(), (JexGraphicsViewRect{0, 0, 320, 200}));
	for (int cursor = -1; cursor <= 7; ++cursor)
		view.resetCursorRects(static_cast<JexCursor>(cursor));
	// Waits for the server to work through the cursor requests while the window still exists.
	XSync(window.xDisplay(), False);
	// The window is local and goes before the view, a fixture member, so the view is detached
	// first.
	view.viewDidMoveToWindow(nullptr);
}

} // namespace
