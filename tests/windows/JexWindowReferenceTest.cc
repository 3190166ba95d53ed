/*
 * Checks what a window reference answers for no window, a live window and one that has gone. The
 * fixture makes a graphics window, holds one heap reference to it, and shortens the fade so that
 * closing is quick. Tests then query it directly, from a node thread or from a plain thread,
 * running the main loop wherever a change arrives later. A window is let go in a fixed order:
 * close, wait for the completion callback, release. Its heap block may outlive that release, so
 * tests that need it gone also wait for the live count to fall back.
 */
#include "JexWindowReference.h"

#include "JexApp.h"
#include "JexGraphicsWindowDrag.h"
#include "JexHeap.h"
#include "JexTestDisplay.h"
#include "JexText.h"
#include "JexWindow.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void onInit(void *, float) {}
void onUpdateBacking(void *, float) {}
void onResize(void *, unsigned, unsigned) {}
// No frame: these tests ask the window, not what it shows.
JexIoSurface onDraw(void *)
{
	return nullptr;
}

// Four separate functions, though all are empty: their addresses differ, so removing one callback
// from another's trigger set finds no match.
void onEntered(JexDragEvent) {}
void onMovedTo(JexDragEvent) {}
void onCompleted(JexDragEvent) {}
void onExited(JexDragEvent) {}

// Takes ownership of the C string and frees it once copied. A null pointer becomes "(none)", which
// stays distinct from the text "null" that the string forms give for no window.
std::string takeText(char *text)
{
	std::string copy = text ? text : "(none)";
	free(text);
	return copy;
}

// Builds the exact text expected from the string forms: the address as a signed decimal number, so
// a window at 0x1000 reads {"pointer":4096}.
std::string pointerJson(const void *address)
{
	return "{\"pointer\":" + std::to_string(reinterpret_cast<int64_t>(address)) + "}";
}

TEST(JexWindowReferenceNoWindowTest, NoWindowHasNoFormsNoSizeAndNoState)
{
	EXPECT_EQ(JexWindowReference_getJson(nullptr), nullptr);
	EXPECT_EQ(JexWindowReference_getInterprocessJson(nullptr), nullptr);
	EXPECT_EQ(takeText(JexWindowReference_getString(nullptr)), "null");
	EXPECT_EQ(takeText(JexWindowReference_getInterprocessString(nullptr)), "null");
	EXPECT_EQ(takeText(JexWindowReference_getSummary(nullptr)), "No window");

	// The starting values of -1 differ from the expected zeros, so the test shows that the call
	// writes all three outputs even without a window.
	int64_t width = -1, height = -1;
	float scale = -1;
	JexWindowReference_getContentSize(nullptr, &width, &height, &scale);
	EXPECT_EQ(width, 0);
	EXPECT_EQ(height, 0);
	EXPECT_EQ(scale, 0);
	// NaN compares unequal even to itself, so an equality check could not test this.
	EXPECT_TRUE(std::isnan(JexWindowReference_getAspectRatio(nullptr)));
	EXPECT_FALSE(JexWindowReference_isFocused(nullptr));
	EXPECT_FALSE(JexWindowReference_isFullscreen(nullptr));
	// Nothing is asserted here: with no window, adding and removing callbacks just has to return.
	JexWindowReference_addDragCallbacks(nullptr, onEntered, onMovedTo, onCompleted, onExited);
	JexWindowReference_removeDragCallbacks(nullptr, onEntered, onMovedTo, onCompleted, onExited);
}

TEST(JexWindowReferenceNoWindowTest, TheModuleIsTitledWindow)
{
	json_object *details = json_tokener_parse(JexWindowReference__moduleDetails);
	ASSERT_NE(details, nullptr);
	json_object *title = nullptr;
	// The title is borrowed from details, so it has to be compared before details is put.
	ASSERT_TRUE(json_object_object_get_ex(details, "title", &title));
	EXPECT_STREQ(json_object_get_string(title), "Window");
	json_object_put(details);
}

TEST(JexWindowReferenceNoWindowTest, FormsThatNameNoLiveWindowReadAsNoWindow)
{
	// A live heap block that is no window.
	JexText text = JexText_make("not a window");
	// Holds the block through the loop, so the last form is turned down for naming a block of
	// another kind and not a dead address.
	JexRetain(text);
	for (const std::string &form :
	     {std::string("{}"), std::string("{\"pointer\":12345}"), std::string("{\"pointer\":0}"),
	      std::string("{\"pointer\":\"x\"}"), std::string("null"), std::string("not json"), pointerJson(text)})
		EXPECT_EQ(JexWindowReference_makeFromString(form.c_str()), nullptr) << form;
	JexRelease(text);
	EXPECT_EQ(JexWindowReference_makeFromString(nullptr), nullptr);
	EXPECT_EQ(JexWindowReference_makeFromJson(nullptr), nullptr);
}

class JexWindowReferenceTest : public testing::Test {
protected:
	void SetUp() override
	{
		JEX_REQUIRE_X_DISPLAY();
		savedFade = JexApp_windowFadeSeconds;
		JexApp_windowFadeSeconds = 0.1;
		// Counted before the fixture makes its own window, so waiting for this number means that
		// window has gone too, whatever else was alive at the start.
		liveWindows = JexHeap_countLiveBlocks("window");
		window = makeWindow();
	}

	void TearDown() override
	{
		if (window)
			releaseWindow(window);
		JexApp_windowFadeSeconds = savedFade;
	}

	static JexGraphicsWindow *makeWindow()
	{
		JexGraphicsWindow *made = JexWindowOpenGl_make(onInit, onUpdateBacking, onResize, onDraw, nullptr);
		EXPECT_NE(made, nullptr);
		// This is the reference that releaseWindow drops, so each window made here needs one
		// matching call.
		JexWindowReference_retain(made);
		return made;
	}

	// Closes the window and then drops the reference from makeWindow. The callback writes to a
	// local, so the loop has to run until it fires. The caller's pointer is nulled through the
	// reference parameter, which keeps TearDown from releasing the same window again.
	static void releaseWindow(JexGraphicsWindow *&released)
	{
		bool closed = false;
		JexWindowOpenGl_close(released, [&] { closed = true; });
		EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return closed; }));
		JexWindowReference_release(released);
		released = nullptr;
	}

	// Lets every window released so far go.
	void expectNoLiveWindows()
	{
		EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return JexHeap_countLiveBlocks("window") == liveWindows; }));
	}

	// The window takes the focus once shown; it may still be on its way back from another
	// window, so it is asked for again.
	static bool waitForFocus(JexGraphicsWindow *focused)
	{
		// Makes up to five waits, asking for the focus again after each one that fails.
		for (int attempt = 0; attempt < 5; ++attempt) {
			if (JexTestMainLoop_runUntil([&] { return JexWindowReference_isFocused(focused); }, 2))
				return true;
			XSetInputFocus(focused->xDisplay(), focused->xWindow(), RevertToParent, CurrentTime);
			// Xlib buffers requests, so the flush sends this one off before the next wait.
			XFlush(focused->xDisplay());
		}
		return false;
	}

	JexGraphicsWindow *window = nullptr;
	double savedFade = 0;
	size_t liveWindows = 0;
};

TEST_F(JexWindowReferenceTest, BothJsonFormsRoundTripWhileTheWindowLivesAndNotAfter)
{
	JexWindowReference reference = JexWindowReference_make(window);
	// A reference is the window pointer itself, which is why the forms below carry the window's
	// address.
	EXPECT_EQ(reference, window);
	std::string text = takeText(JexWindowReference_getString(reference));
	EXPECT_EQ(text, pointerJson(window));
	EXPECT_EQ(takeText(JexWindowReference_getInterprocessString(reference)), text);
	json_object *interprocess = JexWindowReference_getInterprocessJson(reference);
	EXPECT_EQ(JexWindowReference_makeFromJson(interprocess), window);
	json_object_put(interprocess);
	EXPECT_EQ(JexWindowReference_makeFromString(text.c_str()), window);

	// This nulls window, leaving the saved text as the one remaining trace of the address.
	releaseWindow(window);
	// The block has to be gone from the heap first: while it is alive, even a closed window's
	// address would still name a live block.
	expectNoLiveWindows();
	// The address no longer names a live window.
	EXPECT_EQ(JexWindowReference_makeFromString(text.c_str()), nullptr);
}

TEST_F(JexWindowReferenceTest, TheAspectRatioFollowsTheWindowsContentAskedFromANodeThread)
{
	JexWindowOpenGl_setAspectRatio(window, 400, 300);
	// The new ratio arrives through the main loop, so it is polled for. Both sides divide the same
	// whole numbers as doubles, which lets them be compared exactly.
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return JexWindowReference_getAspectRatio(window) == 400.0 / 300; }));
	JexWindowOpenGl_setAspectRatio(window, 640, 360);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return JexWindowReference_getAspectRatio(window) == 640.0 / 360; }));
	double ratio = 0;
	JexTestMainLoop_callFromNodeThread([&] { ratio = JexWindowReference_getAspectRatio(window); });
	EXPECT_EQ(ratio, 640.0 / 360);
	int64_t width = 0, height = 0;
	float scale = 0;
	JexWindowReference_getContentSize(window, &width, &height, &scale);
	EXPECT_EQ(width, 640);
	EXPECT_EQ(height, 360);
	EXPECT_EQ(scale, 1);
}

TEST_F(JexWindowReferenceTest, TheFocusGoesToTheLastShownWindow)
{
	ASSERT_TRUE(waitForFocus(window));
	bool focused = false;
	JexTestMainLoop_callFromNodeThread([&] { focused = JexWindowReference_isFocused(window); });
	EXPECT_TRUE(focused);

	// The fixture knows nothing of this second window, so the test has to release it itself.
	JexGraphicsWindow *other = makeWindow();
	ASSERT_TRUE(waitForFocus(other));
	EXPECT_FALSE(JexWindowReference_isFocused(window));
	releaseWindow(other);
}

TEST_F(JexWindowReferenceTest, FullScreenIsReportedOnAnyThread)
{
	EXPECT_FALSE(JexWindowReference_isFullscreen(window));
	window->setFullScreen(true, nullptr);
	bool fullScreen = false;
	// The main thread is blocked in join() here, so the query has to answer without it; one that
	// waited for the main loop would hang.
	std::thread([&] { fullScreen = JexWindowReference_isFullscreen(window); }).join();
	EXPECT_TRUE(fullScreen);
	window->setFullScreen(false, nullptr);
	EXPECT_FALSE(JexWindowReference_isFullscreen(window));
}

TEST_F(JexWindowReferenceTest, DragCallbacksReachTheWindowsFourTriggerSets)
{
	JexGraphicsWindowDrag *drag = window->getDrag();
	// Writes the four set sizes as one string in the order entered, moved to, completed, exited,
	// so "1000" would mean a lone entered callback. One digit per set is enough for the sizes of 0
	// and 1 expected here.
	auto sizes = [&] {
		return std::to_string(drag->getDragEntered()->size()) + std::to_string(drag->getDragMovedTo()->size()) +
		       std::to_string(drag->getDragCompleted()->size()) + std::to_string(drag->getDragExited()->size());
	};
	ASSERT_EQ(sizes(), "0000");
	JexWindowReference_addDragCallbacks(window, onEntered, onMovedTo, onCompleted, onExited);
	EXPECT_EQ(sizes(), "1111");
	// The arguments keep their places: removing them in another order takes nothing away.
	JexWindowReference_removeDragCallbacks(window, onExited, onCompleted, onMovedTo, onEntered);
	EXPECT_EQ(sizes(), "1111");
	JexWindowReference_removeDragCallbacks(window, onEntered, onMovedTo, onCompleted, onExited);
	EXPECT_EQ(sizes(), "0000");
}

} // namespace
