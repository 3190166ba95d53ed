/*
 * Drives text and graphics windows through their C-style functions and checks their life cycle,
 * fading, stacking, triggers and queued changes. Windows are made on the main thread or on a node
 * thread and start without a reference, so the tests retain them at once. Appended lines, aspect
 * ratio changes and fades take effect as the main loop runs, so results are polled for. Each test
 * ends by dropping its reference and waiting until the count of live window blocks is back where
 * it was before the test.
 */
#include "JexWindow.h"

#include "JexApp.h"
#include "JexCompositionState.h"
#include "JexHeap.h"
#include "JexTestDisplay.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

// Filled by onTypedLine and emptied in SetUp, because a plain function used as a trigger has no
// fixture to write to.
std::vector<std::string> typedLines;

void onTypedLine(JexText text)
{
	// The text is copied into a std::string between the retain and the release, as the release may
	// free it.
	JexRetain(text);
	typedLines.push_back(text);
	JexRelease(text);
}

void ignoreText(JexText) {}

// Atomic, so that the callback may count on one thread while the test reads on another.
std::atomic<int> inits{0};

void onInit(void *, float)
{
	++inits;
}

void onUpdateBacking(void *, float) {}
void onResize(void *, unsigned, unsigned) {}

// No frame: these tests look at the window, not at what it shows.
JexIoSurface onDraw(void *)
{
	return nullptr;
}

std::atomic<int> updatedCount{0};

void onUpdatedWindow(JexRenderedLayers renderedLayers)
{
	JexRenderedLayers_retain(renderedLayers);
	JexRenderedLayers_release(renderedLayers);
	++updatedCount;
}

// The window's opacity as the window manager reads it; -1 when it has none.
long opacity(const JexPlatformWindow *window)
{
	Display *display = window->xDisplay();
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, remaining = 0;
	unsigned char *data = nullptr;
	long value = -1;
	// Asks for one 32-bit item from the start of the property. If the window lacks the property,
	// no item comes back and the result stays -1.
	XGetWindowProperty(display, window->xWindow(), XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False), 0, 1, False,
	                   XA_CARDINAL, &type, &format, &count, &remaining, &data);
	// Xlib hands out 32-bit items as unsigned longs, which are 8 bytes wide on 64-bit systems. The
	// mask keeps the low 32 bits, so full opacity reads as 4294967295 whatever the upper half
	// holds.
	if (data && count == 1)
		value = static_cast<long>(*reinterpret_cast<unsigned long *>(data) & 0xffffffff);
	if (data)
		XFree(data);
	return value;
}

// Distinct from the -1 of a missing property as long as long is wider than 32 bits.
constexpr long opaque = 0xffffffff;

// Reads the title back from the X server, so it shows what arrived there and not what the window
// object remembers. A window without a name gives an empty string.
std::string xTitle(const JexPlatformWindow *window)
{
	char *name = nullptr;
	XFetchName(window->xDisplay(), window->xWindow(), &name);
	std::string title = name ? name : "";
	if (name)
		XFree(name);
	return title;
}

// Unlike a fixture with a ready-made window, this one leaves making and releasing to the tests. It
// supplies a short fade, the live window count from before the test, and cleared callback records.
class JexWindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		JEX_REQUIRE_X_DISPLAY();
		savedFade = JexApp_windowFadeSeconds;
		JexApp_windowFadeSeconds = 0.1;
		liveWindows = JexHeap_countLiveBlocks("window");
		typedLines.clear();
		inits = updatedCount = 0;
	}

	void TearDown() override { JexApp_windowFadeSeconds = savedFade; }

	// Lets every window released so far go.
	void expectNoLiveWindows()
	{
		EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return JexHeap_countLiveBlocks("window") == liveWindows; }));
	}

	// The caller owns the one reference taken here and has to release it.
	JexGraphicsWindow *makeGraphicsWindow()
	{
		JexGraphicsWindow *window = JexWindowOpenGl_make(onInit, onUpdateBacking, onResize, onDraw, nullptr);
		EXPECT_NE(window, nullptr);
		JexRetain(window);
		return window;
	}

	double savedFade = 0;
	size_t liveWindows = 0;
};

TEST_F(JexWindowTest, ATextWindowMadeOnANodeThreadFadesInAndShowsAppendedLinesInOrder)
{
	JexWindowTextInternal *window = nullptr;
	JexTestMainLoop_callFromNodeThread([&] { window = JexWindowText_make(); });
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(JexHeap_isLiveBlock(window, JexWindowText_destroy));
	// A new window belongs to nobody yet, so the retain below is what keeps it for the rest of the
	// test.
	EXPECT_EQ(JexHeap_getReferenceCount(window), 0);
	JexRetain(window);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->isVisible() && opacity(window) == opaque; }));

	// Appending only enqueues: the lines arrive once the main loop runs.
	JexTestMainLoop_callFromNodeThread([&] {
		JexWindowText_appendLine(window, "first");
		JexWindowText_appendLine(window, nullptr);
		JexWindowText_appendLine(window, "thïrd");
	});
	// A null line is appended as an empty one, which gives the two newlines in a row. The ï takes
	// two bytes in UTF-8 and has to come back unchanged.
	const std::string expected = "first\n\nthïrd\n";
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->getText() == expected; })) << window->getText();

	JexWindowText_close(window);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return !window->isVisible() && opacity(window) == 0; }));
	// Closed, it stays valid until the heap lets it go.
	EXPECT_EQ(window->getText(), expected);
	JexRelease(window);
	expectNoLiveWindows();
}

// Closed while it is still fading in, the window fades out from where it was, never brighter.
TEST_F(JexWindowTest, AWindowClosedWhileFadingInOnlyFadesOut)
{
	// A longer fade than the fixture's leaves time to close the window partway through.
	JexApp_windowFadeSeconds = 0.5;
	JexWindowTextInternal *window = nullptr;
	JexTestMainLoop_callFromNodeThread([&] { window = JexWindowText_make(); });
	ASSERT_NE(window, nullptr);
	JexRetain(window);
	// Above 0 rules out both a window that has not begun to fade in and the -1 of a missing
	// property.
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return opacity(window) > 0; }));
	JexWindowText_close(window);
	long last = opacity(window);
	bool rose = false;
	// The condition doubles as a sampler: each time it is evaluated it compares the opacity with
	// the previous reading. One rise, say from 40 to 50, sets rose for good, even if the window
	// then fades out as expected.
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] {
		long now = opacity(window);
		rose = rose || now > last;
		last = now;
		return !window->isVisible();
	}));
	EXPECT_FALSE(rose);
	JexRelease(window);
	expectNoLiveWindows();
}

TEST_F(JexWindowTest, WithASplashWindowANewWindowGoesDirectlyBelowIt)
{
	// The splash window is a local that is still alive at the final count, so that count has to
	// come out right without it.
	JexWindowTextInternal splash;
	splash.orderFront();
	JexApp_splashWindow = &splash;
	JexWindowTextInternal *window = JexWindowText_make();
	// Cleared straight after use, so that no later window is placed relative to a local that is
	// about to go.
	JexApp_splashWindow = nullptr;
	ASSERT_NE(window, nullptr);
	JexRetain(window);
	Display *display = window->xDisplay();
	XSync(display, False);
	Window root = 0, parent = 0, *children = nullptr;
	unsigned count = 0;
	XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
	// XQueryTree lists the root's direct children, so both windows are found only if they sit
	// directly under the root. The copy lets Xlib's array be freed at once.
	std::vector<Window> stack(children, children + count);
	XFree(children);
	// Bottom to top.
	auto below = std::find(stack.begin(), stack.end(), window->xWindow());
	ASSERT_NE(below, stack.end());
	// Makes sure that there is a window above before below[1] reads it.
	ASSERT_NE(below + 1, stack.end());
	EXPECT_EQ(below[1], splash.xWindow());
	JexRelease(window);
	expectNoLiveWindows();
}

TEST_F(JexWindowTest, TextTriggersFireOnlyWhileEnabled)
{
	JexWindowTextInternal *window = JexWindowText_make();
	ASSERT_NE(window, nullptr);
	JexRetain(window);
	JexTestMainLoop_callFromNodeThread(
	    [&] { JexWindowText_enableTriggers(window, onTypedLine, ignoreText, ignoreText); });
	// The newline completes the line, so the two insertions yield a single "typed". Nothing waits
	// in between: enabling has to be in effect once the node thread's call returns.
	for (const char16_t *typed : {u"typed", u"\n"})
		window->insertText(typed);
	JexTestMainLoop_callFromNodeThread([&] { JexWindowText_disableTriggers(window); });
	for (const char16_t *typed : {u"ignored", u"\n"})
		window->insertText(typed);
	EXPECT_EQ(typedLines, std::vector<std::string>{"typed"});
	JexRelease(window);
	expectNoLiveWindows();
}

TEST_F(JexWindowTest, ALineAppendedJustBeforeTheLastReleaseOnTheMainThreadIsSafe)
{
	JexWindowTextInternal *window = JexWindowText_make();
	ASSERT_NE(window, nullptr);
	JexRetain(window);
	JexWindowText_appendLine(window, "late");
	// Drops the test's only reference while the line is still queued. An entry without a hold of
	// its own would later append to a freed window.
	JexRelease(window);
	// The queued line holds the window until it has been appended.
	EXPECT_EQ(JexHeap_countLiveBlocks("window"), liveWindows + 1);
	expectNoLiveWindows();
}

TEST_F(JexWindowTest, AGraphicsWindowCarriesTheMakersCompositionAndTakesPropertiesAndTriggers)
{
	int runtimeState = 0;
	JexCompositionState *state = jexCreateCompositionState(&runtimeState, "Top");
	JexGraphicsWindow *window = nullptr;
	JexTestMainLoop_callFromNodeThread([&] {
		// The maker looks for the composition in thread-local storage, so it has to be set on the
		// thread that makes the window, and is removed there afterwards.
		jexAddCompositionStateToThreadLocalStorage(state);
		window = JexWindowOpenGl_make(onInit, onUpdateBacking, onResize, onDraw, nullptr);
		jexRemoveCompositionStateFromThreadLocalStorage();
	});
	ASSERT_NE(window, nullptr);
	JexRetain(window);
	// Compared before the state is freed, since its identifier is read from it.
	EXPECT_EQ(window->getCompositionUid(), jexGetCompositionUniqueIdentifier(state));
	jexFreeCompositionState(state);
	// Registered as the graphics window itself, so window references take it.
	EXPECT_TRUE(JexHeap_isLiveBlock(window, JexWindowOpenGl_destroy));
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return inits > 0 && opacity(window) == opaque; }));

	JexList_JexWindowProperty properties = JexListCreate_JexWindowProperty();
	JexRetain(properties);
	JexListAppendValue_JexWindowProperty(properties, JexWindowProperty_makeFromString("{\"title\":\"Through X\"}"));
	JexTestMainLoop_callFromNodeThread([&] { JexWindowOpenGl_setProperties(window, properties); });
	JexRelease(properties);
	EXPECT_EQ(xTitle(window), "Through X");

	JexWindowOpenGl_enableTriggers(window, onUpdatedWindow);
	// Enabling reports the window once by itself, before any redraw is asked for.
	EXPECT_EQ(updatedCount, 1);
	JexWindowOpenGl_redraw(window);
	JexWindowOpenGl_disableTriggers(window);

	bool completed = false;
	JexWindowOpenGl_close(window, [&] { completed = true; });
	// Outside full screen, closing completes later from the main loop, so the flag has to be still
	// unset here.
	EXPECT_FALSE(completed);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return completed; }));
	EXPECT_TRUE(window->getIsClosed());
	EXPECT_EQ(opacity(window), 0);
	JexRelease(window);
	expectNoLiveWindows();
}

TEST_F(JexWindowTest, AspectRatioChangesAreEnqueuedAndReachTheWindow)
{
	JexGraphicsWindow *window = makeGraphicsWindow();
	using Ratio = std::pair<unsigned, unsigned>;
	JexWindowOpenGl_setAspectRatio(window, 400, 300);
	// Not yet: the change waits on the main queue.
	EXPECT_EQ(window->contentAspectRatio(), Ratio(0, 0));
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->contentAspectRatio() == Ratio(400, 300); }));
	// Unlocking brings back 0 by 0, the value of a window that never had a ratio.
	JexWindowOpenGl_unlockAspectRatio(window);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->contentAspectRatio() == Ratio(0, 0); }));

	// Released on the main thread with a change still queued: the change keeps the window.
	JexWindowOpenGl_setAspectRatio(window, 200, 100);
	JexRelease(window);
	expectNoLiveWindows();
}

TEST_F(JexWindowTest, AFullScreenGraphicsWindowClosesAtOnce)
{
	JexGraphicsWindow *window = makeGraphicsWindow();
	window->setFullScreen(true, nullptr);
	ASSERT_TRUE(window->isFullScreen());
	bool completed = false;
	JexWindowOpenGl_close(window, [&] { completed = true; });
	// No main loop runs between the close and this check, so the completion has to be called from
	// within the close itself.
	EXPECT_TRUE(completed);
	EXPECT_TRUE(window->getIsClosed());
	JexRelease(window);
	expectNoLiveWindows();
}

} // namespace
