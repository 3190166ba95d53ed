// GoogleTest before Xlib, whose macros (None …) would clash with its names.
#include <gtest/gtest.h>

#include "JexMouse.h"

#include "JexEventMonitor.h"
#include "JexHeap.h"
#include "JexTestDisplay.h"
#include "JexTestHeard.h"
#include "JexTestPointer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using JexTestHeard::hear;
using JexTestHeard::heardNow;
using JexTestPointer::button;
using JexTestPointer::click;

std::string text(JexPoint2d point)
{
	char buffer[64];
	snprintf(buffer, sizeof buffer, "%.4f,%.4f", point.x, point.y);
	return buffer;
}

template <char Name>
void fired(JexPoint2d point)
{
	hear(std::string(1, Name) + " " + text(point));
}

// Every bit of the floats.
std::string exactly(float x, float y)
{
	char buffer[64];
	snprintf(buffer, sizeof buffer, "%.9g,%.9g", x, y);
	return buffer;
}

void firedExactly(JexPoint2d point)
{
	hear(exactly(point.x, point.y));
}

// The conversions written out from their formulas, with each step's float store. A point of the
// view in the viewport (vx, vy, w, h), in points:
std::string modelledInView(JexGraphicsViewRect viewport, double x, double y)
{
	double vx = viewport.x, vy = viewport.y, w = viewport.width, h = viewport.height;
	float X = static_cast<float>(((x - vx) - (w - 1) / 2) * 2 / (w - 1));
	float Y1 = static_cast<float>(2 * ((y - vy) - (h - 1) / 2) / (w - 1));
	float Y = static_cast<float>(Y1 / ((w / (w - 1)) * ((h - 1) / h)));
	return exactly(X, Y);
}

// A point of the window, moved one point down and rounded (halves away from zero).
std::string modelledInWindow(JexGraphicsViewRect viewport, double x, double y)
{
	return modelledInView(viewport, std::round(x), std::round(y - 1));
}

// A global screen point on a full-screen window whose screen is the root window at the origin:
// scaled by the screen's size over its size plus one, then rounded.
std::string modelledInFullScreen(JexGraphicsViewRect viewport, double screenWidth, double screenHeight, double x,
                                 double y)
{
	return modelledInView(viewport, std::round(screenWidth * x / (screenWidth + 1)),
	                      std::round(screenHeight * y / (screenHeight + 1)));
}

// Where a resizable full-screen window draws content of the locked aspect ratio: across the whole
// width or the whole height, centred, compared as floats.
JexGraphicsViewRect letterboxed(double fw, double fh, unsigned ratioWidth, unsigned ratioHeight)
{
	float a = static_cast<float>(double(ratioWidth) / ratioHeight), f = static_cast<float>(fw / fh);
	if (a > f) {
		int H = static_cast<int>(fw / a);
		return {0, double(static_cast<int>(fh * 0.5 - (H / 2))), double(static_cast<int>(fw)), double(H)};
	}
	int W = static_cast<int>(fh * a);
	return {double(static_cast<int>(fw * 0.5 - (W / 2))), 0, double(W), double(static_cast<int>(fh))};
}

void firedPressure(JexReal pressure)
{
	char buffer[32];
	snprintf(buffer, sizeof buffer, "pressure %.2f", pressure);
	hear(buffer);
}

void onInit(void *, float) {}
void onResize(void *, unsigned, unsigned) {}
JexIoSurface onDraw(void *)
{
	return nullptr;
}

constexpr double width = 1024, height = 768;

TEST(JexMouseViewport, PointsOfTheViewportBecomeCompositionUnits)
{
	struct Case {
		JexGraphicsViewRect viewport;
		double x, y;
		const char *expected;
	} cases[] = {
	    {{0, 0, 640, 480}, 0, 0, "-1.0000,-0.7500"},
	    {{0, 0, 640, 480}, 639, 479, "1.0000,0.7500"},
	    {{0, 0, 640, 480}, 319.5, 239.5, "0.0000,0.0000"},
	    // A viewport letterboxed inside the view, as at backing scale 2 in points.
	    {{100, 50, 200, 100}, 100, 50, "-1.0000,-0.5000"},
	    {{100, 50, 200, 100}, 299, 149, "1.0000,0.5000"},
	    {{100, 50, 200, 100}, 0, 0, "-2.0050,-1.0051"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(text(JexMouse_convertViewportPoint(c.viewport, c.x, c.y)), c.expected) << c.x << "," << c.y;
	JexPoint2d degenerate = JexMouse_convertViewportPoint({0, 0, 1, 1}, 0, 0);
	EXPECT_FALSE(std::isfinite(degenerate.x));
	EXPECT_FALSE(std::isfinite(degenerate.y));
}

class JexMouseTest : public testing::Test {
protected:
	void SetUp() override
	{
		JEX_REQUIRE_X_DISPLAY();
		JexTestHeard::clear();
		// Away from the screen's edges, so that the pointer can leave the content on every side.
		ASSERT_NO_FATAL_FAILURE(show(&window, 200, 150));
		originX = 200;
		originY = 150;
		mouse = JexMouse_make();
		JexRetain(mouse);
	}

	void TearDown() override
	{
		if (!window)
			return;
		JexMouse_stopListening(mouse);
		JexRelease(mouse);
		close(window);
	}

	// A graphics window shown and main, its content's top-left corner at the root point.
	void show(JexGraphicsWindow **shown, int x, int y)
	{
		JexGraphicsWindow *made = JexGraphicsWindow::initWithInitCallback(onInit, onInit, onResize, onDraw, nullptr);
		ASSERT_NE(made, nullptr);
		JexRegisterF(made, JexWindowOpenGl_destroy, __FILE__, __LINE__, __func__, "window");
		JexRetain(made);
		*shown = made;
		made->orderFront();
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] {
			return made->isVisible() && made->isMainWindow() &&
			       made->contentView()->getViewport() == JexGraphicsViewRect{0, 0, width, height};
		}));
		made->setFrameOrigin(x, y);
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] {
			int contentX, contentY;
			JexTestPointer::contentOrigin(made->xWindow(), &contentX, &contentY);
			return contentX == x && contentY == y;
		}));
	}

	static void close(JexGraphicsWindow *shown)
	{
		shown->disableTriggers();
		shown->close();
		JexRelease(shown);
	}

	// The pointer to a point of the content, from its top-left corner; once the window has seen
	// it there.
	void moveTo(int x, int y)
	{
		bool arrived = false;
		JexEventMonitor witness = JexEventMonitor_add(0x80000e0, [&](const JexInputEvent &event) {
			arrived =
			    event.window == window && event.locationX == x && event.locationY == window->getContentHeight() - y;
		});
		JexTestPointer::moveTo(originX + x, originY + y);
		EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return arrived; }));
		JexEventMonitor_remove(witness);
	}

	// Composition coordinates of a point of the content, from its top-left corner.
	std::string at(double x, double y)
	{
		return text(JexMouse_convertViewportPoint({0, 0, width, height}, x, height - y - 1));
	}

	bool hearUntil(size_t count)
	{
		return JexTestMainLoop_runUntil([&] { return heardNow().size() >= count; });
	}

	// Every event made so far has reached the monitors: a middle click made last has.
	void settle()
	{
		bool seen = false;
		JexEventMonitor witness =
		    JexEventMonitor_add(uint64_t(1) << JexEventType_otherMouseUp, [&](const JexInputEvent &) { seen = true; });
		click(Button2);
		EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return seen; }));
		JexEventMonitor_remove(witness);
	}

	JexGraphicsWindow *window = nullptr;
	JexMouse mouse = nullptr;
	int originX = 0, originY = 0;
};

TEST_F(JexMouseTest, WindowPointsRoundAndOnlyTheRightAndTopEdgesLieOutside)
{
	struct Case {
		double x, y;
		double roundedX, roundedY;
		bool inside;
	} cases[] = {
	    {10.5, 20.5, 11, 20, true},   {-0.5, 0.5, -1, -1, false}, {0, 1, 0, 0, true},
	    {1023, 768, 1023, 767, true}, {1024, 10, 1024, 9, false}, {10, 769, 10, 768, false},
	};
	for (const Case &c : cases) {
		bool inside = !c.inside;
		JexPoint2d point = JexMouse_convertWindowToJexCoordinates(window, &inside, c.x, c.y);
		EXPECT_EQ(inside, c.inside) << c.x << "," << c.y;
		EXPECT_EQ(text(point), text(JexMouse_convertViewportPoint({0, 0, width, height}, c.roundedX, c.roundedY)));
	}
}

TEST_F(JexMouseTest, ScreenPointsAndMovementsConvertByTheScreenAndTheContentWidth)
{
	// The test display has one screen.
	Display *display = window->xDisplay();
	int screenW = DisplayWidth(display, DefaultScreen(display)),
	    screenH = DisplayHeight(display, DefaultScreen(display));
	bool inside = false;
	JexPoint2d corner = JexMouse_convertFullScreenToJexCoordinates(window, &inside, screenW, screenH);
	EXPECT_TRUE(inside);
	EXPECT_EQ(text(corner), text(JexMouse_convertViewToJexCoordinates(window, screenW - 1, screenH - 1)));
	JexMouse_convertFullScreenToJexCoordinates(window, &inside, -1, 0);
	EXPECT_FALSE(inside);
	EXPECT_EQ(text(JexMouse_convertDeltaToJexCoordinates(window, 8, 4)), text(JexPoint2d_make(16 / width, -8 / width)));
	EXPECT_FALSE(JexMouse_isResizing());
	JexInteger screenWidth = 0, screenHeight = 0;
	JexTestMainLoop_callFromNodeThread([&] { JexMouse_GetScreenDimensions(&screenWidth, &screenHeight); });
	EXPECT_EQ(screenWidth, screenW);
	EXPECT_EQ(screenHeight, screenH);
}

TEST_F(JexMouseTest, MovesFireAnInitialPositionThenEveryMoveOfTheWindow)
{
	moveTo(100, 50);
	JexMouse_startListeningForMoves(mouse, fired<'m'>, window, JexModifierKey_None);
	ASSERT_EQ(heardNow().size(), 1u);
	EXPECT_EQ(heardNow()[0], "m " + at(100, 50));
	moveTo(200, 60);
	// Outside the content the window still hears the pointer while a button holds it.
	button(Button1, true);
	JexTestPointer::moveTo(originX - 20, originY + 60);
	button(Button1, false);
	ASSERT_TRUE(hearUntil(3));
	EXPECT_EQ(heardNow()[1], "m " + at(200, 60));
	EXPECT_EQ(heardNow()[2], "m " + at(-20, 60));

	JexMouse_stopListening(mouse);
	JexTestHeard::clear();
	JexMouse_startListeningForMoves(mouse, fired<'m'>, window, JexModifierKey_Shift);
	EXPECT_TRUE(heardNow().empty());
}

TEST_F(JexMouseTest, PressesFilterByButtonAndControlLeftCountsAsRight)
{
	moveTo(300, 400);
	JexMouse_startListeningForPresses(mouse, fired<'p'>, fired<'f'>, JexMouseButton_Right, window,
	                                  JexModifierKey_Shift);
	click(Button1);
	JexTestPointer::key(XK_Control_L, true);
	click(Button1);
	settle();
	JexTestPointer::key(XK_Control_L, false);
	JexTestPointer::key(XK_Shift_L, true);
	click(Button3);
	settle();
	JexTestPointer::key(XK_Shift_L, false);
	click(Button3);
	settle();
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"p " + at(300, 400), "p " + at(300, 400)}));
}

TEST_F(JexMouseTest, ForcePressesFireWhenTheStageRisesFromOneToTwo)
{
	JexMouse_startListeningForPresses(mouse, fired<'p'>, fired<'f'>, JexMouseButton_Left, window, JexModifierKey_Any);
	moveTo(10, 10);
	for (long stage : {0, 1, 2, 2, 1, 2}) {
		JexInputEvent event = {};
		event.type = JexEventType_pressure;
		event.window = window;
		event.locationX = 10;
		event.locationY = height - 10;
		event.stage = stage;
		JexEventMonitor_post(event);
	}
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"f " + at(10, 10), "f " + at(10, 10)}));
}

TEST_F(JexMouseTest, PressureAddsTheStageBeyondTheFirst)
{
	JexMouse_startListeningForPressureChanges(mouse, firedPressure, JexMouseButton_Any, JexModifierKey_Any);
	for (auto [pressure, stage] : {std::pair{0.5f, 2L}, {0.3f, 0L}}) {
		JexInputEvent event = {};
		event.type = JexEventType_pressure;
		event.pressure = pressure;
		event.stage = stage;
		JexEventMonitor_post(event);
	}
	JexMouse_stopListening(mouse);
	JexMouse_startListeningForPressureChanges(mouse, firedPressure, JexMouseButton_Left, JexModifierKey_Any);
	JexInputEvent unheld = {};
	unheld.type = JexEventType_pressure;
	JexEventMonitor_post(unheld);
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"pressure 1.50", "pressure 0.30"}));
}

TEST_F(JexMouseTest, ScrollsReportTheWheelWithXNegated)
{
	moveTo(50, 50);
	JexMouse_startListeningForScrolls(mouse, fired<'s'>, window, JexModifierKey_Any);
	click(4);
	click(7);
	ASSERT_TRUE(hearUntil(2));
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"s -0.0000,1.0000", "s 1.0000,0.0000"}));
}

TEST_F(JexMouseTest, DragsFollowTheButtonAndDeltasScaleByTheWidth)
{
	moveTo(100, 100);
	JexMouse_startListeningForDrags(mouse, fired<'d'>, JexMouseButton_Left, window, JexModifierKey_Any);
	JexMouse second = JexMouse_make();
	JexRetain(second);
	JexMouse_startListeningForDeltas(second, fired<'v'>, window, JexModifierKey_Any);
	JexTestPointer::moveTo(originX + 110, originY + 100);
	button(Button1, true);
	JexTestPointer::moveTo(originX + 118, originY + 104);
	button(Button1, false);
	ASSERT_TRUE(hearUntil(3));
	JexMouse_stopListening(second);
	JexRelease(second);
	// Each event reaches the monitors in the order they were installed.
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"v " + text(JexPoint2d_make(20 / width, -0.f)), "d " + at(118, 104),
	                                                "v " + text(JexPoint2d_make(16 / width, -8 / width))}));
}

TEST_F(JexMouseTest, ReleasesOutsideTheContentFireOnlyWhenAskedRegardless)
{
	for (bool regardless : {false, true}) {
		JexTestHeard::clear();
		JexMouse_startListeningForReleases(mouse, fired<'r'>, JexMouseButton_Left, window, JexModifierKey_Any,
		                                   regardless);
		moveTo(100, 100);
		// The window keeps the pointer while the button is held.
		button(Button1, true);
		settle();
		JexTestPointer::moveTo(originX - 30, originY + 100);
		button(Button1, false);
		moveTo(200, 100);
		click(Button1);
		settle();
		JexMouse_stopListening(mouse);
		std::vector<std::string> expected = {"r " + at(200, 100)};
		if (regardless)
			expected.insert(expected.begin(), "r " + at(-30, 100));
		EXPECT_EQ(heardNow(), expected);
	}
}

TEST_F(JexMouseTest, ADoubleClickFiresTheDoubleClickTriggerOnlyAfterTheInterval)
{
	moveTo(40, 30);
	JexMouse_startListeningForClicks(mouse, fired<'1'>, fired<'2'>, fired<'3'>, JexMouseButton_Left, window,
	                                 JexModifierKey_Any);
	click(Button1);
	click(Button1);
	settle();
	// Stopping waits for the delayed clicks.
	JexMouse_stopListening(mouse);
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"2 " + at(40, 30)}));
}

// Of each window shape, its corners and points within, from the content's top-left corner: the
// pointer moved there fires the position the formulas give for the content's own viewport.
TEST_F(JexMouseTest, PositionsFollowTheConversionForEveryWindowShape)
{
	struct Size {
		int width, height;
	} sizes[] = {{1024, 768}, {301, 517}, {640, 161}, {97, 403}, {1601, 200}, {7, 5}};
	for (Size size : sizes) {
		int w = size.width, h = size.height;
		JexGraphicsViewRect content = {0, 0, double(w), double(h)};
		window->setFrame({double(originX), double(originY), double(w), double(h)});
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->contentView()->getViewport() == content; }))
		    << w << "x" << h;
		moveTo(w / 2 + 1, h - 1);
		JexMouse_startListeningForMoves(mouse, firedExactly, window, JexModifierKey_Any);
		JexTestHeard::clear();
		// Each point outside follows one inside, where the button that holds the pointer goes down,
		// and is followed by one inside, which the window hears after it.
		std::vector<std::pair<int, int>> points = {{0, 0},         {w - 1, h - 1}, {w - 1, 0},         {0, h - 1},
		                                           {w / 2, h / 2}, {w + 7, h / 4}, {w / 3, 2 * h / 3}, {-3, h + 2},
		                                           {1, 1}};
		std::vector<std::string> expected;
		for (auto [x, y] : points) {
			if (x < 0 || x >= w || y < 0 || y >= h) {
				// Outside the content a move reaches the window only while a button holds it.
				button(Button1, true);
				JexTestPointer::moveTo(originX + x, originY + y);
				button(Button1, false);
			} else
				moveTo(x, y);
			// Window coordinates count up from the content's bottom edge.
			expected.push_back(modelledInWindow(content, x, h - y));
		}
		JexMouse_stopListening(mouse);
		EXPECT_EQ(heardNow(), expected) << w << "x" << h;
	}
}

// In full screen the content of a locked aspect ratio is letterboxed, and the pointer's place on
// the screen is measured in that viewport.
TEST_F(JexMouseTest, FullScreenPositionsFollowTheLetterboxOfEveryAspectRatio)
{
	Display *display = window->xDisplay();
	int screenW = DisplayWidth(display, DefaultScreen(display)),
	    screenH = DisplayHeight(display, DefaultScreen(display));
	window->toggleFullScreen();
	ASSERT_TRUE(window->isFullScreen());
	// The content now starts at the root's corner.
	originX = originY = 0;
	struct Ratio {
		unsigned width, height;
	} ratios[] = {{10, 5}, {5, 5}, {16, 10}, {30, 70}, {1000, 333}, {16, 9}};
	for (Ratio ratio : ratios) {
		window->setAspectRatioToWidth(ratio.width, ratio.height);
		JexGraphicsViewRect viewport = letterboxed(screenW, screenH, ratio.width, ratio.height);
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] {
			window->draw();
			return window->contentView()->getViewport() == viewport;
		})) << ratio.width
		    << ":" << ratio.height;
		int left = int(viewport.x), bottom = int(viewport.y), right = left + int(viewport.width) - 1,
		    top = bottom + int(viewport.height) - 1;
		// A point of a bar beside or below the viewport, where there is one.
		std::pair<int, int> bar = left > 0     ? std::pair{left - 1, screenH / 2}
		                          : bottom > 0 ? std::pair{screenW / 2, screenH - bottom}
		                                       : std::pair{7, 7};
		// Root points (y down): the viewport's corners, the screen's, the middle, the bar's.
		std::vector<std::pair<int, int>> points = {{left, screenH - 1 - bottom}, {right, screenH - 1 - top}, {0, 0},
		                                           {screenW - 1, screenH - 1},   {screenW / 2, screenH / 2}, bar};
		moveTo(screenW / 3, screenH / 3);
		JexMouse_startListeningForMoves(mouse, firedExactly, window, JexModifierKey_Any);
		JexTestHeard::clear();
		std::vector<std::string> expected;
		for (auto [x, y] : points) {
			moveTo(x, y);
			// Global screen points count up from the screen's bottom edge.
			expected.push_back(modelledInFullScreen(viewport, screenW, screenH, x, screenH - y));
		}
		JexMouse_stopListening(mouse);
		EXPECT_EQ(heardNow(), expected) << ratio.width << ":" << ratio.height;
	}
}

// A click that can't continue the run before it, because it lies elsewhere, starts its own: the
// earlier run's last click still fires.
TEST_F(JexMouseTest, AClickElsewhereWithinTheIntervalStartsARunOfItsOwn)
{
	JexMouse_startListeningForClicks(mouse, fired<'1'>, fired<'2'>, fired<'3'>, JexMouseButton_Left, window,
	                                 JexModifierKey_Any);
	moveTo(40, 30);
	click(Button1);
	moveTo(900, 700);
	click(Button1);
	settle();
	JexMouse_stopListening(mouse);
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"1 " + at(40, 30), "1 " + at(900, 700)}));

	JexTestHeard::clear();
	JexMouse_startListeningForClicks(mouse, fired<'1'>, fired<'2'>, fired<'3'>, JexMouseButton_Left, window,
	                                 JexModifierKey_Shift);
	moveTo(40, 30);
	JexTestPointer::key(XK_Shift_L, true);
	click(Button1);
	click(Button1);
	moveTo(500, 400);
	click(Button1);
	// A click that the modifier filter refuses still starts a run: the click that continues it
	// leaves the one before alone.
	JexTestPointer::key(XK_Shift_L, false);
	moveTo(100, 600);
	click(Button1);
	JexTestPointer::key(XK_Shift_L, true);
	click(Button1);
	JexTestPointer::key(XK_Shift_L, false);
	settle();
	JexMouse_stopListening(mouse);
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"2 " + at(40, 30), "1 " + at(500, 400), "2 " + at(100, 600)}));
}

TEST_F(JexMouseTest, TriggersLeftOutFireNothing)
{
	moveTo(40, 30);
	JexMouse_startListeningForClicks(mouse, fired<'1'>, nullptr, nullptr, JexMouseButton_Left, window,
	                                 JexModifierKey_Any);
	click(Button1);
	click(Button1);
	settle();
	JexMouse_stopListening(mouse);
	JexMouse_startListeningForPresses(mouse, nullptr, fired<'f'>, JexMouseButton_Left, window, JexModifierKey_Any);
	click(Button1);
	settle();
	JexMouse_stopListening(mouse);
	EXPECT_EQ(heardNow(), std::vector<std::string>{});
}

TEST_F(JexMouseTest, WithoutAWindowPositionsAreScreenPointsFromTheTopLeft)
{
	moveTo(5, 5);
	JexMouse_startListeningForPresses(mouse, fired<'p'>, nullptr, JexMouseButton_Left, nullptr, JexModifierKey_Any);
	click(Button1);
	ASSERT_TRUE(hearUntil(1));
	EXPECT_EQ(heardNow()[0], text(JexPoint2d_make(originX + 5, originY + 5)).insert(0, "p "));
}

// A press in one window holds the pointer there, so the release over another graphics window comes
// as the first one's event: without a window, the window in front at the point decides.
TEST_F(JexMouseTest, WithoutAWindowTheGraphicsWindowInFrontAtThePointDecides)
{
	JexGraphicsWindow *other = nullptr;
	ASSERT_NO_FATAL_FAILURE(show(&other, 1300, 150));
	JexMouse_startListeningForReleases(mouse, fired<'r'>, JexMouseButton_Left, nullptr, JexModifierKey_Any, false);
	moveTo(100, 100);
	button(Button1, true);
	settle();
	JexTestPointer::moveTo(1310, 160);
	button(Button1, false);
	// And over neither window nothing fires.
	moveTo(100, 100);
	button(Button1, true);
	settle();
	JexTestPointer::moveTo(1260, 160);
	button(Button1, false);
	moveTo(100, 100);
	settle();
	JexMouse_stopListening(mouse);
	EXPECT_EQ(heardNow(), (std::vector<std::string>{"r " + text(JexPoint2d_make(1310, 160))}));
	close(other);
}

TEST_F(JexMouseTest, StatusFollowsPressesThatBeganInsideTheContent)
{
	JexMouseStatus_use();
	JexMouseStatus_use();
	JexMouseStatus_disuse();
	moveTo(64, 32);
	button(Button1, true);
	settle();
	JexPoint2d position = {};
	JexBoolean isPressed = false;
	EXPECT_TRUE(JexMouse_getStatus(&position, &isPressed, JexMouseButton_Left, window, JexModifierKey_Any, true));
	EXPECT_TRUE(isPressed);
	EXPECT_EQ(text(position), at(64, 32));
	JexTestPointer::moveTo(originX - 10, originY + 32);
	settle();
	EXPECT_TRUE(JexMouse_getStatus(&position, &isPressed, JexMouseButton_Left, window, JexModifierKey_Any, false));
	EXPECT_TRUE(isPressed);
	JexBoolean fresh = false;
	JexMouse_getStatus(&position, &fresh, JexMouseButton_Left, window, JexModifierKey_Any, false);
	EXPECT_FALSE(fresh);
	EXPECT_TRUE(JexMouse_getStatus(&position, &isPressed, JexMouseButton_Any, nullptr, JexModifierKey_Any, false));
	EXPECT_EQ(text(position), text(JexPoint2d_make(originX - 10, originY + 32)));
	button(Button1, false);
	// Once the pointer is seen back over the content, the release has been seen too.
	moveTo(64, 32);
	JexMouse_getStatus(&position, &isPressed, JexMouseButton_Left, window, JexModifierKey_Any, false);
	EXPECT_FALSE(isPressed);
	JexMouseStatus_disuse();
}

TEST_F(JexMouseTest, StatusCountsControlLeftAsRightWhateverTheModifierAsked)
{
	JexMouseStatus_use();
	moveTo(64, 32);
	JexTestPointer::key(XK_Control_L, true);
	button(Button1, true);
	settle();
	JexPoint2d position = {};
	JexBoolean right = false, left = false;
	JexMouse_getStatus(&position, &right, JexMouseButton_Right, window, JexModifierKey_Shift, false);
	JexMouse_getStatus(&position, &left, JexMouseButton_Left, window, JexModifierKey_Shift, false);
	button(Button1, false);
	settle();
	JexTestPointer::key(XK_Control_L, false);
	JexMouseStatus_disuse();
	EXPECT_TRUE(right);
	EXPECT_FALSE(left);
}

} // namespace
