/*
 * Feeds synthetic pointer and key input to the X server and checks what event monitors hear of it.
 * The fixture shows a 200 by 100 window and notes where its content starts on the screen; a test
 * first brings the pointer to a known point with moveInto, then calls listen, makes its input and
 * waits in hearUntil before it reads the heard events. Pointer queries and the parsing of dropped
 * file lists are tested without a monitor.
 */
#include "JexEventMonitor.h"

#include "JexPlatformWindow.h"
#include "JexTestDisplay.h"
#include "JexTestPointer.h"
#include "JexXdnd.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using JexTestPointer::moveTo;

class JexEventMonitorTest : public testing::Test {
protected:
	void SetUp() override
	{
		JEX_REQUIRE_X_DISPLAY();
		window = std::make_unique<JexPlatformWindow>(200, 100, JexPlatformWindow::titled);
		window->orderFront();
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->isVisible(); }));
		JexTestPointer::contentOrigin(window->xWindow(), &originX, &originY);
	}

	void TearDown() override
	{
		// The callback registered by listen captures the fixture, so it must be removed before the
		// fixture is destroyed. The handle is null if a test never listened or removed the monitor
		// itself.
		if (monitor)
			JexEventMonitor_remove(monitor);
	}

	void listen(uint64_t mask)
	{
		monitor = JexEventMonitor_add(mask, [this](const JexInputEvent &event) { heard.push_back(event); });
	}

	// Moves the pointer until the window reports it at the point of its content.
	void moveInto(int x, int y)
	{
		// The pointer is moved in coordinates that run down from the top, while events count up
		// from the bottom of the 100-point content: y 30 is reported as 70.
		JexEventMonitor monitorOfMove = JexEventMonitor_add(uint64_t(1) << JexEventType_mouseMoved, [&](auto &event) {
			reached = event.window == window.get() && event.locationX == x && event.locationY == 100 - y;
		});
		reached = false;
		moveTo(originX + x, originY + y);
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return reached; }));
		// Fetches and handles what the server has already sent, so that a listen right after this
		// does not start with leftovers of the move.
		XSync(window->xDisplay(), False);
		JexXDisplay_processEvents();
		JexEventMonitor_remove(monitorOfMove);
	}

	bool hearUntil(size_t count)
	{
		return JexTestMainLoop_runUntil([&] { return heard.size() >= count; });
	}

	std::unique_ptr<JexPlatformWindow> window;
	int originX = 0, originY = 0;
	JexEventMonitor monitor = nullptr;
	std::vector<JexInputEvent> heard;
	bool reached = false;
};

TEST_F(JexEventMonitorTest, PointerEventsArriveInWindowPointsWithTheirTypes)
{
	moveInto(20, 30);
	listen(~uint64_t(0));
	moveTo(originX + 25, originY + 40);
	JexTestPointer::button(Button1, true);
	moveTo(originX + 30, originY + 40);
	JexTestPointer::button(Button1, false);
	JexTestPointer::click(Button3);
	JexTestPointer::click(Button2);
	JexTestPointer::click(4);
	JexTestPointer::click(6);
	ASSERT_TRUE(hearUntil(10));
	std::vector<int> types;
	for (const JexInputEvent &event : heard)
		types.push_back(event.type);
	// In order: move, left press, drag, left release, right press and release, middle press and
	// release, then one scroll event for button 4 and one for button 6, though a click is both a
	// press and a release.
	EXPECT_EQ(types, (std::vector<int>{5, 1, 6, 2, 3, 4, 25, 26, 22, 22}));
	EXPECT_EQ(heard[0].window, window.get());
	EXPECT_EQ(heard[0].locationX, 25);
	EXPECT_EQ(heard[0].locationY, 60);
	// Deltas keep the downward sense of the screen: going from y 30 to 40 gives +10, while
	// locationY falls from 70 to 60.
	EXPECT_EQ(heard[0].deltaX, 5);
	EXPECT_EQ(heard[0].deltaY, 10);
	EXPECT_EQ(heard[2].locationX, 30);
	EXPECT_EQ(heard[8].deltaY, 1);
	EXPECT_EQ(heard[9].deltaX, 1);
}

TEST_F(JexEventMonitorTest, MasksChooseTypesAndARemovedMonitorHearsNothing)
{
	moveInto(20, 30);
	listen(uint64_t(1) << JexEventType_rightMouseUp);
	JexTestPointer::click(Button1);
	JexTestPointer::click(Button3);
	ASSERT_TRUE(hearUntil(1));
	EXPECT_EQ(heard[0].type, JexEventType_rightMouseUp);
	JexEventMonitor_remove(monitor);
	// Keeps TearDown from removing the same monitor again.
	monitor = nullptr;
	bool last = false;
	// The witness shows that the second click's release, type 4, was delivered. Without it, an
	// unchanged count in heard could just mean that the event had not come yet.
	JexEventMonitor witness = JexEventMonitor_add(~uint64_t(0), [&](auto &event) { last = event.type == 4; });
	JexTestPointer::click(Button3);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return last; }));
	JexEventMonitor_remove(witness);
	EXPECT_EQ(heard.size(), 1u);
}

TEST_F(JexEventMonitorTest, QuickPressesCountAsOneRunOfClicksWithModifiers)
{
	moveInto(50, 50);
	listen((uint64_t(1) << JexEventType_leftMouseUp) | (uint64_t(1) << JexEventType_rightMouseDown));
	JexTestPointer::click(Button1);
	JexTestPointer::click(Button1);
	JexTestPointer::click(Button1);
	JexTestPointer::key(XK_Control_L, true);
	JexTestPointer::key(XK_Shift_L, true);
	JexTestPointer::button(Button3, true);
	JexTestPointer::key(XK_Shift_L, false);
	JexTestPointer::key(XK_Control_L, false);
	JexTestPointer::button(Button3, false);
	ASSERT_TRUE(hearUntil(4));
	EXPECT_EQ(heard[0].clickCount, 1);
	EXPECT_EQ(heard[1].clickCount, 2);
	EXPECT_EQ(heard[2].clickCount, 3);
	// Another button starts a new run, so the right press counts 1 after three left clicks. It is
	// heard with the modifiers held at the press, not those left by the time the test looks.
	EXPECT_EQ(heard[3].clickCount, 1);
	EXPECT_EQ(heard[2].modifierFlags, 0u);
	EXPECT_EQ(heard[3].modifierFlags, JexEventFlag_control | JexEventFlag_shift);
}

TEST_F(JexEventMonitorTest, PointerQueriesReadTheServerNow)
{
	moveTo(70, 90);
	JexTestPointer::button(Button3, true);
	double x, y;
	// No events are awaited after the move, so the answer has to come from the server and not from
	// events already handled.
	JexEventMonitor_mouseLocation(&x, &y);
	EXPECT_EQ(x, 70);
	EXPECT_EQ(y, JexEventMonitor_screenHeight() - 90);
	EXPECT_EQ(JexEventMonitor_pressedMouseButtons(), 2u);
	JexTestPointer::button(Button3, false);
	EXPECT_EQ(JexEventMonitor_pressedMouseButtons(), 0u);
}

TEST(JexXdndUriList, LocalFilesArePercentDecodedAndTheRestLeftOut)
{
	// The rows fix the edge cases: a host other than localhost drops the entry, as does a path
	// without a leading slash or an encoded null byte, while a malformed escape such as %zz stays
	// as written.
	struct Case {
		const char *list;
		std::vector<std::string> paths;
	} cases[] = {
	    {"file:///tmp/a%20b.txt\r\nfile:///tmp/c\r\n", {"/tmp/a b.txt", "/tmp/c"}},
	    {"# comment\r\nhttp://example.com/x\r\nfile://localhost/etc/hosts", {"/etc/hosts"}},
	    {"file://elsewhere.invalid/tmp/x\nfile:/tmp/short\nfile:relative", {"/tmp/short"}},
	    {"file:///tmp/100%\nfile:///tmp/%zz", {"/tmp/100%", "/tmp/%zz"}},
	    {"file:///etc/passwd%00.png\nfile:///tmp/ok", {"/tmp/ok"}},
	    {"", {}},
	};
	for (const Case &c : cases)
		EXPECT_EQ(JexXdnd_pathsFromUriList(c.list), c.paths) << c.list;
}

} // namespace
