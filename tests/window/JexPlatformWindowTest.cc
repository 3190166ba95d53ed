/*
 * Shows real windows on the X display and checks how they react to ordering, keys, stacking and
 * close requests. RecordingWindow overrides the hooks that the window calls and logs them in calls
 * and typed, in the order they happen. The tests act through the window's methods or through X
 * events, turn the main loop until the state they wait for appears, and then read those logs or
 * ask the X server directly.
 */
#include "JexPlatformWindow.h"

#include "JexApp.h"
#include "JexTestDisplay.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <vector>

namespace {

// Records what the window system calls.
class RecordingWindow : public JexPlatformWindow {
public:
	explicit RecordingWindow(unsigned styleMask = titled | resizable) : JexPlatformWindow(120, 80, styleMask) {}

	void becomeMainWindow() override
	{
		// The base class runs first, so the entry is logged once its own handling is done. In
		// keyDown the order is reversed: the characters are logged before the base class can act
		// on the key.
		JexPlatformWindow::becomeMainWindow();
		calls.push_back("becomeMain");
	}
	std::vector<std::string> calls;
	std::vector<std::string> typed;

protected:
	void windowWillClose() override { calls.push_back("willClose"); }
	void keyDown(const std::string &characters, KeySym key, unsigned modifiers) override
	{
		typed.push_back(characters);
		JexPlatformWindow::keyDown(characters, key, modifiers);
	}
	void draw() override { calls.push_back("draw"); }
};

class JexPlatformWindowTest : public testing::Test {
protected:
	void SetUp() override { JEX_REQUIRE_X_DISPLAY(); }
};

TEST_F(JexPlatformWindowTest, OrderFrontShowsTheWindowAndItBecomesMain)
{
	RecordingWindow window;
	ASSERT_TRUE(window.isValid());
	window.setTitle("Brimlow — test");
	window.orderFront();
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window.isVisible() && window.isMainWindow(); }));
	EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "becomeMain"), 1);
	EXPECT_NE(std::find(window.calls.begin(), window.calls.end(), "draw"), window.calls.end());

	XTextProperty property;
	ASSERT_TRUE(XGetTextProperty(window.xDisplay(), window.xWindow(), &property,
	                             XInternAtom(window.xDisplay(), "_NET_WM_NAME", False)));
	// The property holds 8-bit items, so nitems is a byte count and the dash in the title takes
	// three of them in UTF-8.
	EXPECT_EQ(std::string(reinterpret_cast<char *>(property.value), property.nitems), "Brimlow — test");
	XFree(property.value);

	window.close();
	// Checked without turning the main loop: close has to update both states and call
	// windowWillClose before it returns.
	EXPECT_FALSE(window.isVisible());
	EXPECT_FALSE(window.isMainWindow());
	EXPECT_EQ(window.calls.back(), "willClose");
}

TEST_F(JexPlatformWindowTest, KeysReachTheWindowAndTheMainMenusKeyEquivalents)
{
	RecordingWindow window;
	window.orderFront();
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window.isVisible(); }));
	int performed = 0;
	auto item = JexMenuItem_make(
	    "Do", [&] { ++performed; }, "d");
	auto top = std::make_shared<JexMenuItem>();
	top->submenu = std::make_shared<JexMenu>();
	top->submenu->items = {item};
	// The menu is shared by the whole application, and this item's action refers to the local
	// counter. The old menu is therefore put back before the test returns.
	std::shared_ptr<JexMenu> old = JexApp_setMenuItems({top});

	JexTestDisplay_pressKey(window.xDisplay(), window.xWindow(), XK_x);
	JexTestDisplay_pressKey(window.xDisplay(), window.xWindow(), XK_Return);
	JexTestDisplay_pressKey(window.xDisplay(), window.xWindow(), XK_d, ControlMask);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window.typed.size() == 3; }));
	// Control-D arrives as the plain letter and not as a control character, and it is logged in
	// typed even though the menu item also acts on it.
	EXPECT_EQ(window.typed, (std::vector<std::string>{"x", "\n", "d"}));
	EXPECT_EQ(performed, 1) << "control-D is the item's command-D";
	JexApp_setMenu(old);
}

TEST_F(JexPlatformWindowTest, ANewWindowGoesBelowTheSplashWindow)
{
	RecordingWindow splash, window;
	splash.orderFront();
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return splash.isVisible(); }));
	JexApp_splashWindow = &splash;
	window.orderFront();
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window.isVisible(); }));
	JexApp_splashWindow = nullptr;

	Window root, parent, *children;
	unsigned count;
	ASSERT_TRUE(XQueryTree(window.xDisplay(), DefaultRootWindow(window.xDisplay()), &root, &parent, &children, &count));
	// Copied because the array belongs to Xlib and is freed on the next line.
	std::vector<Window> stacking(children, children + count); // bottom to top
	XFree(children);
	auto position = [&](Window w) { return std::find(stacking.begin(), stacking.end(), w) - stacking.begin(); };
	// A smaller index is lower in the stack: the new window at 2 and the splash at 3 would pass.
	EXPECT_LT(position(window.xWindow()), position(splash.xWindow()));
}

// As the window manager asks when the user closes a window.
void requestClose(JexPlatformWindow &window)
{
	// Zeroed so that the unused data fields, the timestamp among them, go out as 0.
	XClientMessageEvent message = {};
	message.type = ClientMessage;
	message.window = window.xWindow();
	message.message_type = XInternAtom(window.xDisplay(), "WM_PROTOCOLS", False);
	message.format = 32;
	message.data.l[0] = static_cast<long>(XInternAtom(window.xDisplay(), "WM_DELETE_WINDOW", False));
	XSendEvent(window.xDisplay(), window.xWindow(), False, NoEventMask, reinterpret_cast<XEvent *>(&message));
	// XSendEvent may leave the request in Xlib's output buffer; the flush sends it now.
	XFlush(window.xDisplay());
}

TEST_F(JexPlatformWindowTest, OnlyAWindowWithACloseButtonClosesWhenAsked)
{
	RecordingWindow fixed(JexPlatformWindow::titled), closable(JexPlatformWindow::titled | JexPlatformWindow::closable);
	// The window without a close button is asked first. Once the second has closed, the earlier
	// request has had its turn too, which gives the checks that the first is still visible their
	// weight.
	for (RecordingWindow *window : {&fixed, &closable}) {
		window->orderFront();
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->isVisible(); }));
		requestClose(*window);
	}
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return !closable.isVisible(); }));
	EXPECT_EQ(closable.calls.back(), "willClose");
	EXPECT_TRUE(fixed.isVisible());
	EXPECT_EQ(std::count(fixed.calls.begin(), fixed.calls.end(), "willClose"), 0);
}

} // namespace
