/*
 * Drives a real window under a test window manager and checks its frames, triggers, menus, full
 * screen, recording and properties. The window is made with four callbacks: the draw callback
 * supplies solid-colour surfaces, and the tests read the pixels back from the X server. Because
 * the server and the window manager answer later, a test makes a request and then runs the main
 * loop until a condition holds. Counters shared by the tests go up as callbacks and triggers fire,
 * and are mostly compared with a value read just before the step under test. The last test
 * measures the frame rate in the debug log, in a second process if need be.
 */
#include "JexGraphicsWindow.h"

#include "../gl/JexGlTestSupport.h"
#include "JexApp.h"
#include "JexGraphicsLayer.h"
#include "JexHeap.h"
#include "JexList_JexWindowProperty.h"
#include "JexTestProcess.h"
#include "JexTestWindowManager.h"
#include "JexWindowRecorder.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

// Registered while the program's globals are initialised, so it is in place before googletest
// starts the tests. googletest takes ownership of the object.
testing::Environment *const windowManager = testing::AddGlobalTestEnvironment(new JexTestWindowManager);

// What the window's callbacks saw, and the colour its frames have.
struct Callbacks {
	std::atomic<int> inits{0}, resizes{0}, draws{0};
	std::atomic<float> initScale{0};
	std::atomic<unsigned> width{0}, height{0};
	// Written as 0xRRGGBB, the form pixel returns, so the two can be compared directly.
	std::atomic<uint32_t> color{0xff0000};
	std::atomic<bool> giveFrames{true};
};
// Shared by the fixture's tests. SetUp resets the colour and giveFrames but not the counts, so a
// test compares draws with an earlier reading instead of a fixed number.
Callbacks callbacks;

void onInit(void *userData, float backingScaleFactor)
{
	auto seen = static_cast<Callbacks *>(userData);
	++seen->inits;
	seen->initScale = backingScaleFactor;
}

void onUpdateBacking(void *, float) {}

void onResize(void *userData, unsigned width, unsigned height)
{
	auto seen = static_cast<Callbacks *>(userData);
	seen->width = width;
	seen->height = height;
	// Goes up after both sizes are stored, so whoever sees the new count can read the new size.
	++seen->resizes;
}

// A frame of the viewport's size in the current colour.
JexIoSurface onDraw(void *userData)
{
	auto seen = static_cast<Callbacks *>(userData);
	// Counted before giveFrames is looked at, so a test can wait for a draw that hands back no
	// surface.
	++seen->draws;
	if (!seen->giveFrames)
		return nullptr;
	JexIoSurface surface = nullptr;
	// The surface comes from a pool and is filled through its texture, which takes a current GL
	// context. If the pool has none to give, the null is passed on.
	JexGlContext_perform([&](CGLContextObj context) {
		GLuint texture = 0;
		surface = JexIoSurfacePool_use(context, seen->width, seen->height, &texture);
		// Read once, so the three channels come from the same colour even if a test changes it
		// meanwhile. 0xff0000 is split into 1, 0, 0.
		uint32_t color = seen->color;
		if (surface)
			JexGlTest::clearTexture(context, GL_TEXTURE_RECTANGLE, texture, (color >> 16) / 255.f,
			                        ((color >> 8) & 0xff) / 255.f, (color & 0xff) / 255.f, 1);
	});
	return surface;
}

std::atomic<int> updatedCount{0}, showedCount{0}, frameRequests{0};
std::atomic<JexRenderedLayers> lastUpdated{nullptr};
std::atomic<JexWindowReference> lastShowed{nullptr};

void onUpdatedWindow(JexRenderedLayers renderedLayers)
{
	// Retained before the earlier layers are released: if the same ones come again, their count
	// doesn't reach zero in between. The reference belongs to lastUpdated until the next update or
	// TearDown.
	JexRenderedLayers_retain(renderedLayers);
	if (JexRenderedLayers previous = lastUpdated.exchange(renderedLayers))
		JexRenderedLayers_release(previous);
	++updatedCount;
}

void onShowedWindow(JexWindowReference window)
{
	lastShowed = window;
	++showedCount;
}

void onRequestedFrame(JexReal)
{
	++frameRequests;
}

class JexGraphicsWindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		JEX_REQUIRE_WINDOW_MANAGER();
		callbacks.giveFrames = true;
		callbacks.color = 0xff0000;
		updatedCount = showedCount = frameRequests = 0;
		window = JexGraphicsWindow::initWithInitCallback(onInit, onUpdateBacking, onResize, onDraw, &callbacks);
		ASSERT_NE(window, nullptr);
		// The window interface's part: the window's count is the heap's.
		JexRegisterF(window, JexWindowOpenGl_destroy, __FILE__, __LINE__, __func__, "window");
		// The fixture's own reference, given back in TearDown. The registration above names
		// JexWindowOpenGl_destroy as what the heap calls when the last one goes.
		JexRetain(window);
		window->orderFront();
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->isVisible(); })) << mapState();
		// The focus may still be on its way back from the last test's window: asked again, it comes.
		for (int attempt = 0; attempt < 5 && !window->isMainWindow(); ++attempt)
			if (!JexTestMainLoop_runUntil([&] { return window->isMainWindow(); }, 2)) {
				// Reached when two seconds pass without the window becoming main. With five
				// attempts the wait is bounded at about ten seconds.
				XSetInputFocus(window->xDisplay(), window->xWindow(), RevertToParent, CurrentTime);
				XFlush(window->xDisplay());
			}
		ASSERT_TRUE(window->isMainWindow());
	}

	void TearDown() override
	{
		if (!window)
			return;
		// Triggers stop first, then the window closes, then its reference goes, so no trigger is
		// called for a window being taken down.
		window->disableTriggers();
		window->close();
		JexRelease(window);
		// Drops the reference onUpdatedWindow took, and leaves null so that the next test doesn't
		// release it again.
		if (JexRenderedLayers previous = lastUpdated.exchange(nullptr))
			JexRenderedLayers_release(previous);
	}

	// Used in a failure message: it tells whether the server sees the window as unmapped, hidden
	// behind an unmapped parent, or viewable.
	int mapState()
	{
		XWindowAttributes attributes = {};
		XGetWindowAttributes(window->xDisplay(), window->xWindow(), &attributes);
		return attributes.map_state;
	}

	uint32_t pixel(int x, int y)
	{
		// Makes the server finish what this connection has sent, so the pixel read isn't from
		// before the drawing.
		XSync(window->xDisplay(), False);
		XImage *image = XGetImage(window->xDisplay(), window->xWindow(), x, y, 1, 1, AllPlanes, ZPixmap);
		// Real pixels are masked to 24 bits, so this value can't match a colour a test waits for.
		if (!image)
			return 0xdeadbeef;
		uint32_t value = XGetPixel(image, 0, 0) & 0xffffff;
		XDestroyImage(image);
		return value;
	}

	// Asks for frames, as a composition does, until one shows the colour there.
	bool shows(uint32_t color, int x, int y)
	{
		return JexTestMainLoop_runUntil([&] {
			window->draw();
			return pixel(x, y) == color;
		});
	}

	// Resizes as the user would, through the window manager.
	void resizeByUser(int width, int height)
	{
		XResizeWindow(window->xDisplay(), window->xWindow(), width, height);
		XFlush(window->xDisplay());
	}

	JexGraphicsWindow *window = nullptr;
};

TEST_F(JexGraphicsWindowTest, ANewWindowHasTheProgramsNameTheDefaultSizeAndNoCloseButton)
{
	EXPECT_EQ(window->getTitle(), "JexGraphicsWindowTest");
	EXPECT_EQ(window->getContentWidth(), JexGraphicsWindowDefaultWidth);
	EXPECT_EQ(window->getContentHeight(), 768);
	EXPECT_EQ(window->getCursor(), JexCursor_Pointer);
	EXPECT_EQ(window->getStyleMask() & JexPlatformWindow::closable, 0u);
	EXPECT_EQ(callbacks.initScale, 1);
	JexGraphicsViewRect cached = window->getContentRectCached();
	EXPECT_EQ(cached.width, JexGraphicsWindowDefaultWidth);
	EXPECT_EQ(cached.height, 768);
	// Closing asks the window manager nothing: there is no close button to answer.
	EXPECT_FALSE(window->getIsClosed());
}

TEST_F(JexGraphicsWindowTest, ShowsTheFramesItsDrawCallbackGives)
{
	// The middle of the 1024 × 768 content.
	ASSERT_TRUE(shows(0xff0000, 512, 384));
	EXPECT_EQ(callbacks.width, 1024u);
	EXPECT_EQ(callbacks.height, 768u);
	callbacks.color = 0x0000ff;
	// Asked often, the requests are coalesced into frames all the same.
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] {
		window->draw();
		return pixel(10, 10) == 0x0000ff;
	}));
}

TEST_F(JexGraphicsWindowTest, AFrameWithoutASurfaceKeepsNothingAndShowsTheNextOne)
{
	ASSERT_TRUE(shows(0xff0000, 5, 5));
	callbacks.giveFrames = false;
	// Read before the request, so a higher count must come from a draw after giveFrames was turned
	// off.
	int draws = callbacks.draws;
	window->layer()->setNeedsDisplay();
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return callbacks.draws > draws; }));
	window->layer()->withShownSurface([](JexIoSurface shown) { EXPECT_EQ(shown, nullptr); });
	callbacks.giveFrames = true;
	// Another colour than before, so the red left in the window can't pass for the new frame.
	callbacks.color = 0x00ff00;
	window->layer()->setNeedsDisplay();
	EXPECT_TRUE(shows(0x00ff00, 5, 5));
}

TEST_F(JexGraphicsWindowTest, AResizeReachesTheResizeCallbackAndTheTriggersInPixels)
{
	window->enableUpdatedWindowTrigger(onUpdatedWindow);
	window->enableShowedWindowTrigger(onShowedWindow, onRequestedFrame);
	// Waits for a frame, then reads the counts below: enabling has already fired both triggers
	// once, and that must not pass for the resize.
	ASSERT_TRUE(shows(0xff0000, 5, 5));
	int updated = updatedCount, showed = showedCount;
	resizeByUser(300, 200);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return callbacks.width == 300u && callbacks.height == 200u; }));
	EXPECT_GT(updatedCount, updated);
	EXPECT_GT(showedCount, showed);
	EXPECT_TRUE(window->getUserResizedWindow());
	// Near the far corner of the 300 × 200 content, so the frame has to fill the new size.
	EXPECT_TRUE(shows(0xff0000, 290, 190));
	JexGraphicsViewRect cached = window->getContentRectCached();
	EXPECT_EQ(cached.width, 300);
	EXPECT_EQ(cached.height, 200);
}

TEST_F(JexGraphicsWindowTest, EnablingTheTriggersFiresThemOnceAtOnce)
{
	window->enableUpdatedWindowTrigger(onUpdatedWindow);
	// The main loop hasn't run since enabling, so the trigger was called from within the enabling
	// call itself.
	EXPECT_EQ(updatedCount, 1);
	JexWindowReference named = nullptr;
	ASSERT_TRUE(JexRenderedLayers_getWindow(lastUpdated, &named));
	EXPECT_EQ(named, window);
	unsigned long wide, high;
	float scale;
	// The layers a window sends name the window but hold no rendering size. A holder gets its size
	// through JexRenderedLayers_update, as the next test shows.
	EXPECT_FALSE(JexRenderedLayers_getRenderingDimensions(lastUpdated, &wide, &high, &scale));

	window->enableShowedWindowTrigger(onShowedWindow, onRequestedFrame);
	EXPECT_EQ(showedCount, 1);
	EXPECT_EQ(lastShowed, window);
	// More than two requests show that they keep coming, not just the one that enabling could have
	// made.
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return frameRequests > 2; }));
}

// A holder brings its rendered layers up to date from the window's.
TEST_F(JexGraphicsWindowTest, UpdatingRenderedLayersTakesTheWindowsContentSize)
{
	window->enableUpdatedWindowTrigger(onUpdatedWindow);
	JexRenderedLayers held = JexRenderedLayers_makeEmpty();
	JexRenderedLayers_retain(held);
	// The empty layers name no window yet, so the window counts as changed until the first update
	// has taken it over.
	EXPECT_TRUE(JexRenderedLayers_windowChanged(held, lastUpdated));
	bool changed = false;
	JexRenderedLayers_update(held, lastUpdated, &changed);
	EXPECT_TRUE(changed);
	unsigned long wide = 0, high = 0;
	float scale = 0;
	ASSERT_TRUE(JexRenderedLayers_getRenderingDimensions(held, &wide, &high, &scale));
	EXPECT_EQ(wide, 1024u);
	EXPECT_EQ(high, 768u);
	EXPECT_EQ(scale, 1);
	EXPECT_FALSE(JexRenderedLayers_windowChanged(held, lastUpdated));

	JexRenderedLayers_update(held, lastUpdated, &changed);
	EXPECT_FALSE(changed);
	resizeByUser(400, 300);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->getContentRectCached().width == 400; }));
	// The window is the same and just its size differs, which is enough for an update to report a
	// change.
	JexRenderedLayers_update(held, lastUpdated, &changed);
	EXPECT_TRUE(changed);
	ASSERT_TRUE(JexRenderedLayers_getRenderingDimensions(held, &wide, &high, &scale));
	EXPECT_EQ(wide, 400u);
	EXPECT_EQ(high, 300u);
	JexRenderedLayers_release(held);

	// The reference's forms.
	char *summary = JexWindowReference_getSummary(window);
	// Finding the prefix at position 0 means that the text starts with it; the number after it
	// varies from run to run.
	EXPECT_EQ(std::string(summary).rfind("window ID 0x", 0), 0u);
	free(summary);
	char *text = JexWindowReference_getString(window);
	// The string form leads back to the same pointer, which makes sense while that window exists
	// in this process.
	EXPECT_EQ(JexWindowReference_makeFromString(text), window);
	free(text);
}

TEST_F(JexGraphicsWindowTest, AfterDisablingNoResizeFiresATrigger)
{
	window->enableUpdatedWindowTrigger(onUpdatedWindow);
	window->enableShowedWindowTrigger(onShowedWindow, onRequestedFrame);
	window->disableTriggers();
	// Read after disabling, so calls that came before it aren't held against the window.
	int updated = updatedCount, showed = showedCount, requests = frameRequests;
	resizeByUser(320, 240);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return callbacks.width == 320u; }));
	// Entering and leaving full screen changes the size as well, and ends with the window back in
	// its windowed state.
	window->toggleFullScreen();
	window->toggleFullScreen();
	EXPECT_EQ(updatedCount, updated);
	EXPECT_EQ(showedCount, showed);
	EXPECT_EQ(frameRequests, requests);
}

TEST_F(JexGraphicsWindowTest, ClosingStopsTheFrameRequestsOfEnabledTriggers)
{
	window->enableShowedWindowTrigger(onShowedWindow, onRequestedFrame);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return frameRequests > 2; }));
	// Closed with its triggers still enabled, so closing has to stop them. TearDown disables and
	// closes once more, which a closed window has to accept.
	window->close();
	int requests = frameRequests;
	// Several refresh periods pass; none reaches the trigger.
	JexTestMainLoop_runUntil([] { return false; }, 0.2);
	EXPECT_EQ(frameRequests, requests);
}

// A composition that stops the window's triggers from its own frame request.
JexGraphicsWindow *disabledFromItsTrigger;
std::atomic<int> disablesReturned{0};
void onRequestedFrameDisable(JexReal)
{
	// Counted before the disabling call and disablesReturned after it. Had the call waited for its
	// own callback to finish, the first would go up and the second would not.
	++frameRequests;
	disabledFromItsTrigger->disableTriggers();
	++disablesReturned;
}

TEST_F(JexGraphicsWindowTest, TriggersDisabledFromTheirOwnFrameRequestStop)
{
	// Set before enabling, because the first frame request may follow at once and reads this
	// pointer.
	disabledFromItsTrigger = window;
	disablesReturned = 0;
	window->enableShowedWindowTrigger(onShowedWindow, onRequestedFrameDisable);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return disablesReturned > 0; }));
	JexTestMainLoop_runUntil([] { return false; }, 0.2);
	EXPECT_EQ(frameRequests, 1);
	EXPECT_EQ(disablesReturned, 1);
}

std::string titleOf(const std::shared_ptr<JexMenu> &menu, long tag, long itemTag)
{
	// A missing menu gives "(none)", which fails the comparison with a readable text. The inner
	// item is taken to exist.
	std::shared_ptr<JexMenuItem> item = menu->itemWithTag(tag);
	return item ? item->submenu->itemWithTag(itemTag)->title : "(none)";
}

TEST_F(JexGraphicsWindowTest, WhileMainItsMenusAreInPlaceAndTheEarlierOneComesBack)
{
	std::shared_ptr<JexMenu> menu = JexApp_getMainMenu();
	ASSERT_NE(menu, nullptr);
	ASSERT_EQ(menu->items.size(), 3u);
	EXPECT_EQ(menu->items[0]->title, "File");
	EXPECT_EQ(menu->items[0]->submenu->items[0]->title, "Start Recording");
	EXPECT_EQ(menu->items[0]->submenu->items[0]->keyEquivalent, "e");
	EXPECT_EQ(menu->items[0]->submenu->items[0]->modifiers, JexMenuModifier_command | JexMenuModifier_option);
	EXPECT_EQ(titleOf(menu, JexViewMenuItemTag, JexFullScreenMenuItemTag), "Enter Full Screen");
	std::vector<std::string> windowItems;
	// Title and key are joined by a space, so an item without a key, like Zoom, ends in one.
	for (const std::shared_ptr<JexMenuItem> &item : menu->items[2]->submenu->items)
		windowItems.push_back(item->title + " " + item->keyEquivalent);
	EXPECT_EQ(windowItems, (std::vector<std::string>{"Minimize m", "Zoom ", "Cycle Through Windows `"}));

	// Calls the handler directly, without another window taking the focus. There was no menu
	// before this window's, so none is left.
	window->resignMainWindow();
	EXPECT_EQ(JexApp_getMainMenu(), nullptr);
	// Puts the menus back first, so the check after closing shows that closing removes them too.
	window->becomeMainWindow();
	window->close();
	EXPECT_TRUE(window->getIsClosed());
	EXPECT_EQ(JexApp_getMainMenu(), nullptr);
}

bool coversScreen(JexGraphicsWindow *window)
{
	// The size of the test display's screen, which the other full screen numbers also rest on.
	return window->getContentWidth() == 1280 && window->getContentHeight() == 800;
}

TEST_F(JexGraphicsWindowTest, FullScreenCoversTheScreenAndEscapeLeavesIt)
{
	window->setTitle("Title kept");
	// Escape in a windowed window must do nothing. It is sent ahead of Ctrl+F, so the change to
	// full screen has to come from the second key.
	JexTestDisplay_pressKey(window->xDisplay(), window->xWindow(), XK_Escape);
	JexTestDisplay_pressKey(window->xDisplay(), window->xWindow(), XK_f, ControlMask);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->isFullScreen(); }));
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return coversScreen(window); }));
	EXPECT_EQ(titleOf(JexApp_getMainMenu(), JexViewMenuItemTag, JexFullScreenMenuItemTag), "Exit Full Screen");
	// This point lies outside the 1024 × 768 window, so the frame must have been drawn at the new
	// size.
	EXPECT_TRUE(shows(0xff0000, 1270, 790));
	// The window manager agrees, and doesn't move it back.
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] {
		XWindowAttributes attributes;
		XGetWindowAttributes(window->xDisplay(), window->xWindow(), &attributes);
		return attributes.width == 1280 && attributes.height == 800;
	}));

	JexTestDisplay_pressKey(window->xDisplay(), window->xWindow(), XK_Escape);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return !window->isFullScreen(); }));
	// The window manager has the last word on the frame; it comes back to the windowed one.
	EXPECT_TRUE(JexTestMainLoop_runUntil(
	    [&] { return window->getContentWidth() == 1024 && window->getContentHeight() == 768; }));
	EXPECT_EQ(window->getTitle(), "Title kept");
	EXPECT_EQ(window->getStyleMask(), JexGraphicsWindow::windowedStyleMask);
	EXPECT_EQ(titleOf(JexApp_getMainMenu(), JexViewMenuItemTag, JexFullScreenMenuItemTag), "Enter Full Screen");
	// Asking for what already is changes nothing.
	window->setFullScreen(false, nullptr);
	EXPECT_FALSE(window->isFullScreen());
}

TEST_F(JexGraphicsWindowTest, FullScreenLetterboxesALockedAspectRatio)
{
	window->setAspectRatioToWidth(1000, 250);
	window->toggleFullScreen();
	ASSERT_TRUE(coversScreen(window));
	// 1280 × 800 at 4:1: 1280 × 320, centred.
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] {
		return window->contentView()->getViewport() == JexGraphicsViewRect{0, 240, 1280, 320};
	}));
	EXPECT_EQ(callbacks.width, 1280u);
	EXPECT_EQ(callbacks.height, 320u);
	EXPECT_TRUE(shows(0xff0000, 640, 400));
	// The viewport starts at y = 240, so 100 is in the band beside it, which stays black; 400,
	// above, is in the middle of the frame.
	EXPECT_TRUE(shows(0x000000, 640, 100));
	window->toggleFullScreen();
	// The lock comes back with the numbers it was given and isn't reduced to 4:1.
	EXPECT_EQ(window->contentAspectRatio(), (std::pair<unsigned, unsigned>(1000, 250)));
}

std::string ffprobe(const std::string &path)
{
	// A movie with one video stream gives a line such as h264,1024,768. For a file that isn't a
	// movie, ffprobe prints nothing here, which the cancelled save below uses to tell files apart.
	return JexTestProcess_run({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height",
	                           "-of", "csv=p=0", path})
	    .out;
}

// The save panel answers from the setting while the suite runs.
struct SaveAnswer {
	explicit SaveAnswer(const std::string &path) { setenv("JEX_SAVE_PANEL_ANSWER", path.c_str(), 1); }
	~SaveAnswer() { unsetenv("JEX_SAVE_PANEL_ANSWER"); }
};

TEST_F(JexGraphicsWindowTest, TheRecordingCommandsWriteAMovieWhereThePanelSays)
{
	std::string pattern = (std::filesystem::temp_directory_path() / "JexGraphicsWindowTest-XXXXXX").string();
	// mkdtemp puts the real name over the Xs in the string itself, so the folder's path is taken
	// from it afterwards.
	ASSERT_NE(mkdtemp(pattern.data()), nullptr);
	std::filesystem::path folder = pattern;
	std::filesystem::path movie = folder / "movie.mov";
	std::filesystem::remove(movie);
	SaveAnswer answer(movie.string());
	ASSERT_TRUE(shows(0xff0000, 5, 5));

	// Control and Alt with e stand for the command and option modifiers of the Start Recording
	// item.
	JexTestDisplay_pressKey(window->xDisplay(), window->xWindow(), XK_e, ControlMask | Mod1Mask);
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->getRecorder() != nullptr; }));
	EXPECT_EQ(window->getRecordMenuItem()->title, "Stop Recording\u2026");
	// A second owner, so the recorder can be asked for its frame count. It is let go below, before
	// the recording is stopped.
	std::shared_ptr<JexWindowRecorder> recorder = window->getRecorder();
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] {
		window->draw();
		return recorder->getFrameCount() > 3;
	}));
	recorder.reset();
	// Full screen entered while recording: stopping has to leave it again, and the movie must keep
	// the 1024 × 768 it started with.
	window->toggleFullScreen();
	window->toggleRecording();
	EXPECT_EQ(window->getRecorder(), nullptr);
	EXPECT_EQ(window->getRecordMenuItem()->title, "Start Recording");
	EXPECT_FALSE(window->isFullScreen());
	EXPECT_EQ(ffprobe(movie.string()), "h264,1024,768\n");

	// Saved over an existing file, the movie replaces it.
	window->toggleRecording();
	ASSERT_NE(window->getRecorder(), nullptr);
	// Stopped without waiting for frames: even so the file must be a movie of the window's size.
	window->stopRecording();
	EXPECT_EQ(ffprobe(movie.string()), "h264,1024,768\n");
	std::filesystem::remove_all(folder);

	// Without a recording nothing happens.
	window->stopRecording();
	EXPECT_FALSE(std::filesystem::exists(movie));
}

// Cancelled through the setting, or on zenity's own panel with Escape as a person would (which
// shows that zenity takes the options it is given: it shows nothing for one it refuses).
TEST_F(JexGraphicsWindowTest, ACancelledSaveLeavesTheMovieInTheTemporaryFolder)
{
	// A temporary folder of its own, so that only this suite's movies are counted.
	std::string outer = std::filesystem::temp_directory_path().string();
	std::string own = outer + "/JexGraphicsWindowTest-XXXXXX";
	ASSERT_NE(mkdtemp(own.data()), nullptr);
	// temp_directory_path reads TMPDIR, so from here on the window and the test both use this
	// folder.
	setenv("TMPDIR", own.c_str(), 1);
	bool withPanel = access("/usr/bin/zenity", X_OK) == 0 && access("/usr/bin/xdotool", X_OK) == 0;
	for (bool onThePanel : {false, true}) {
		if (onThePanel && !withPanel) {
			// A missing tool fails the test instead of skipping it, and the round through the
			// setting has been checked by then.
			ADD_FAILURE() << "zenity and xdotool are needed (scripts/install-deps)";
			continue;
		}
		SCOPED_TRACE(onThePanel ? "on the panel" : "through the setting");
		// Lives for one round: at its end the destructor removes the setting, which would
		// otherwise answer in place of the panel in the second round.
		std::optional<SaveAnswer> cancel;
		if (!onThePanel)
			cancel.emplace("");
		// What is there before the recording, so just the files it adds are looked at below.
		std::set<std::filesystem::path> before;
		for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
			before.insert(entry.path());
		JexGlTest::LogCapture log;
		window->toggleRecording();
		ASSERT_NE(window->getRecorder(), nullptr);
		// Started before stopRecording, which holds this thread while the panel is up. xdotool
		// waits for the panel's window to appear, and timeout ends it after 60 s if none does.
		std::thread person;
		if (onThePanel)
			person = std::thread([] {
				JexTestProcess_run({"/usr/bin/timeout", "60", "/usr/bin/xdotool", "search", "--sync", "--name",
				                    "Save Movie", "windowfocus", "--sync", "key", "Escape"});
			});
		window->stopRecording();
		if (person.joinable())
			person.join();
		EXPECT_FALSE(log.contains("Couldn't show the save panel"));
		// Counts new files without an extension that ffprobe can read. Exactly one means that the
		// cancelled movie was kept and wasn't copied.
		int movies = 0;
		for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
			if (!before.count(entry.path()) && entry.path().extension().empty() && ffprobe(entry.path()) != "") {
				++movies;
				std::filesystem::remove(entry.path());
			}
		EXPECT_EQ(movies, 1);
	}
	// Set to the folder that was in use before, so later tests don't look in the one removed next.
	setenv("TMPDIR", outer.c_str(), 1);
	std::filesystem::remove_all(own);
}

TEST_F(JexGraphicsWindowTest, WithoutAPanelToShowTheLogSaysWhereTheMovieIs)
{
	std::string path = getenv("PATH");
	std::string empty = (std::filesystem::temp_directory_path() / "JexGraphicsWindowTest-XXXXXX").string();
	ASSERT_NE(mkdtemp(empty.data()), nullptr);
	// With PATH leading to an empty folder, zenity can't be found, which is the failure wanted
	// here. ffprobe is run by its full path and doesn't depend on this.
	setenv("PATH", empty.c_str(), 1);
	JexGlTest::LogCapture log;
	window->toggleRecording();
	ASSERT_NE(window->getRecorder(), nullptr);
	window->stopRecording();
	// Put back before the first check that could end the test early.
	setenv("PATH", path.c_str(), 1);
	std::filesystem::remove(empty);
	const std::string prefix = "Error: Couldn't show the save panel (zenity): the movie is left at ";
	std::string line = log.find(prefix);
	ASSERT_FALSE(line.empty());
	// Takes what follows the prefix, without the line's last character: a 30-character path is cut
	// from the 31 characters after the prefix.
	std::string movie = line.substr(prefix.size(), line.size() - prefix.size() - 1);
	EXPECT_EQ(ffprobe(movie), "h264,1024,768\n");
	std::filesystem::remove(movie);
}

} // namespace

namespace {

// Applies properties read from their JSON texts, in order.
void apply(JexGraphicsWindow *window, std::vector<std::string> texts)
{
	JexList_JexWindowProperty list = JexListCreate_JexWindowProperty();
	// A new list has no reference of its own, so it is held across setProperties and let go after
	// it.
	JexRetain(list);
	for (const std::string &text : texts) {
		JexWindowProperty property = JexWindowProperty_makeFromString(text.c_str());
		JexListAppendValue_JexWindowProperty(list, property);
	}
	window->setProperties(list);
	JexRelease(list);
}

TEST_F(JexGraphicsWindowTest, TitleSizeAndPositionPropertiesApplyInOrder)
{
	apply(window, {});
	EXPECT_EQ(window->getContentWidth(), 1024);
	// The second property wins, and a null title empties the title instead of leaving it alone.
	apply(window, {"{\"title\":\"First\"}", "{\"title\":null}"});
	EXPECT_EQ(window->getTitle(), "");
	apply(window, {"{\"title\":\"Named\"}", "{\"left\":0,\"top\":0}"});
	EXPECT_EQ(window->getTitle(), "Named");
	// The window manager does the moving, so the position is waited for, while title and size can
	// be read at once.
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->frame().x == 0 && window->frame().y == 0; }));

	window->enableUpdatedWindowTrigger(onUpdatedWindow);
	int updated = updatedCount;
	apply(window, {"{\"width\":400,\"height\":300,\"unit\":\"pixels\"}"});
	EXPECT_EQ(window->getContentWidth(), 400);
	EXPECT_EQ(window->getContentHeight(), 300);
	// The top edge stays where it was when the height changes from 768 to 300.
	EXPECT_EQ(window->frame().y, 0);
	EXPECT_TRUE(window->getMaintainsPixelSizeWhenBackingChanges());
	// Not the window's own doing: the triggers fire and the user is taken to have resized it.
	EXPECT_GT(updatedCount, updated);
	EXPECT_TRUE(window->getUserResizedWindow());
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return callbacks.width == 400u && callbacks.height == 300u; }));

	// Sizes the X protocol can't carry are bounded.
	apply(window, {"{\"width\":-5,\"height\":100000}"});
	// -5 is raised to 1 and 100000 lowered to 32767. This size gave no unit, so the pixel size
	// kept for the earlier one is dropped.
	EXPECT_EQ(window->getContentWidth(), 1);
	EXPECT_EQ(window->getContentHeight(), 32767);
	EXPECT_FALSE(window->getMaintainsPixelSizeWhenBackingChanges());
}

TEST_F(JexGraphicsWindowTest, GeometryAppliedInFullScreenWaitsForTheWindowedWindow)
{
	window->toggleFullScreen();
	ASSERT_TRUE(window->isFullScreen());
	// None of the three shows while the window is full screen. They are kept, and take effect
	// together when it is left.
	apply(window, {"{\"left\":20,\"top\":30}", "{\"width\":500,\"height\":400}", "{\"resizable\":false}"});
	EXPECT_TRUE(coversScreen(window));
	apply(window, {"{\"fullScreen\":false}"});
	ASSERT_FALSE(window->isFullScreen());
	JexGraphicsViewRect frame = window->frame();
	EXPECT_EQ(frame.width, 500);
	EXPECT_EQ(frame.height, 400);
	EXPECT_EQ(window->getStyleMask() & JexPlatformWindow::resizable, 0u);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->frame().x == 20 && window->frame().y == 30; }));
	// Without a screen, full screen isn't asked for.
	apply(window, {"{\"fullScreen\":true}"});
	EXPECT_FALSE(window->isFullScreen());
}

TEST_F(JexGraphicsWindowTest, AFullScreenPropertyOnAScreenCoversItAndAWindowedOneCentresTheWindow)
{
	apply(window, {"{\"fullScreen\":true,\"screen\":{\"type\":\"primary\"}}"});
	ASSERT_TRUE(window->isFullScreen());
	EXPECT_TRUE(coversScreen(window));
	apply(window, {"{\"fullScreen\":false,\"screen\":{\"type\":\"primary\"}}"});
	ASSERT_FALSE(window->isFullScreen());
	apply(window, {"{\"width\":200,\"height\":100}", "{\"fullScreen\":false,\"screen\":{\"type\":\"primary\"}}"});
	// Centred on the 1280 × 800 screen: (1280 - 200) / 2 is 540 and (800 - 100) / 2 is 350.
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->frame().x == 540 && window->frame().y == 350; }));

	// The display has no second screen: the secondary screen names none, so neither property
	// does anything.
	apply(window, {"{\"fullScreen\":true,\"screen\":{\"type\":\"secondary\"}}",
	               "{\"fullScreen\":false,\"screen\":{\"type\":\"secondary\"}}"});
	EXPECT_FALSE(window->isFullScreen());
	// Success here means that a whole second passes without the window moving, so the wait is
	// expected to run out.
	EXPECT_FALSE(JexTestMainLoop_runUntil([&] { return window->frame().x != 540 || window->frame().y != 350; }, 1))
	    << "moved to " << window->frame().x << ", " << window->frame().y;
}

TEST_F(JexGraphicsWindowTest, AspectRatiosLockResizeOnceAndRefuseTheUnrealistic)
{
	JexGlTest::LogCapture log;
	// One ratio too small and one too large: both are refused with the same wording and leave 0,
	// 0, which stands for no lock.
	apply(window, {"{\"aspectRatio\":0.00005}", "{\"aspectRatio\":20000}"});
	EXPECT_EQ(window->contentAspectRatio(), (std::pair<unsigned, unsigned>(0, 0)));
	EXPECT_TRUE(log.contains("Error: Couldn't change window aspect ratio to 5e-05 since it's unrealistically narrow."));
	EXPECT_TRUE(log.contains("Error: Couldn't change window aspect ratio to 20000 since it's unrealistically narrow."));
	window->enableUpdatedWindowTrigger(onUpdatedWindow);
	window->enableShowedWindowTrigger(onShowedWindow, onRequestedFrame);
	int updated = updatedCount, showed = showedCount;
	// 1024 × 1024 doesn't fit the 800-point-high screen.
	apply(window, {"{\"aspectRatio\":1}"});
	// The lock comes from the width of 1024 at a ratio of 1 and keeps those numbers, even though
	// the window itself shrinks to 800 × 800.
	EXPECT_EQ(window->contentAspectRatio(), (std::pair<unsigned, unsigned>(1024, 1024)));
	EXPECT_EQ(window->getContentWidth(), 800);
	EXPECT_EQ(window->getContentHeight(), 800);
	EXPECT_GT(updatedCount, updated);
	EXPECT_GT(showedCount, showed);
	// A locked ratio counts as the window's own resize, unlike a size property, which is taken as
	// the user's.
	EXPECT_FALSE(window->getUserResizedWindow());
	// The same lock again changes nothing and fires nothing.
	updated = updatedCount;
	window->setAspectRatioToWidth(1024, 1024);
	EXPECT_EQ(updatedCount, updated);

	window->setAspectRatioToWidth(2, 1);
	// Both sides are raised to 5, so a request for 2 × 1 ends up as a square lock and not as 2:1.
	EXPECT_EQ(window->contentAspectRatio(), (std::pair<unsigned, unsigned>(5, 5)));
	EXPECT_EQ(window->getContentWidth(), 5);
	apply(window, {"{\"aspectRatioReset\":true}"});
	EXPECT_EQ(window->contentAspectRatio(), (std::pair<unsigned, unsigned>(0, 0)));
	// A ratio that isn't a number, in any of the ways JSON can write one, is refused like the infinities.
	apply(window, {"{\"width\":600,\"height\":200}"});
	// written is how the log prints the refused number; the sign of a NaN is kept, so -nan differs
	// from nan.
	struct Case {
		const char *json, *written;
	} refused[] = {{"{\"aspectRatio\":NaN}", "nan"},       {"{\"aspectRatio\":\"nan\"}", "nan"},
	               {"{\"aspectRatio\":\"-nan\"}", "-nan"}, {"{\"aspectRatio\":\"NaN\"}", "nan"},
	               {"{\"aspectRatio\":Infinity}", "inf"},  {"{\"aspectRatio\":\"-inf\"}", "-inf"}};
	for (const Case &c : refused) {
		apply(window, {c.json});
		// No lock and the same 600 × 200 as before: a refused ratio must not touch the window.
		EXPECT_EQ(window->contentAspectRatio(), (std::pair<unsigned, unsigned>(0, 0))) << c.json;
		EXPECT_EQ(window->getContentWidth(), 600) << c.json;
		EXPECT_EQ(window->getContentHeight(), 200) << c.json;
		EXPECT_TRUE(log.contains(std::string("Error: Couldn't change window aspect ratio to ") + c.written +
		                         " since it's unrealistically narrow."))
		    << c.json;
	}
}

TEST_F(JexGraphicsWindowTest, CursorAndUnknownPropertiesAreApplied)
{
	// An empty object and an interaction are accepted in the same list and change neither the
	// title nor the cursor set before them.
	apply(window, {"{\"cursor\":\"crosshair\"}", "{}", "{\"interaction\":{}}"});
	EXPECT_EQ(window->getCursor(), JexCursor_Crosshair);
	EXPECT_EQ(window->getTitle(), "JexGraphicsWindowTest");
}

} // namespace

namespace {

double wallSeconds()
{
	return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Separate from the other tests' callbacks, so draws starts at 0 and counts the frames of this one
// window.
Callbacks frameRateCallbacks;
std::atomic<double> frameStarted{0};

JexIoSurface onDrawTimed(void *userData)
{
	// Stored before drawing, so when the line is logged it holds the start of the frame that logs
	// it.
	frameStarted = wallSeconds();
	return onDraw(userData);
}

// The first fps line, with the frames drawn and the frame's start when it came: the sink is
// called by the logging thread, here the one drawing, right after the frame that logs.
std::mutex fpsLineLock;
std::string fpsLine;
int drawsAtFpsLine = 0;
double frameStartedAtFpsLine = 0, fpsLineTime = 0;

void keepFpsLine(const char *, unsigned, const char *, const char *message)
{
	std::string text = message;
	// The length is checked first, because a text shorter than the suffix would put the starting
	// position out of range.
	if (text.size() < 4 || text.compare(text.size() - 4, 4, " fps") != 0)
		return;
	// Taken before the lock, so a wait for it doesn't lengthen the measured time.
	double now = wallSeconds();
	std::lock_guard guard(fpsLineLock);
	// Just the first line is kept: its text, frame count and times are compared with one another
	// and must come from the same moment.
	if (!fpsLine.empty())
		return;
	fpsLine = text;
	drawsAtFpsLine = frameRateCallbacks.draws;
	frameStartedAtFpsLine = frameStarted;
	fpsLineTime = now;
}

// Debugging output on for the test's duration, the setting as it was afterwards.
struct DebugSetting {
	DebugSetting()
	{
		if (const char *value = getenv("JEX_DEBUG"))
			previous = value;
		setenv("JEX_DEBUG", "1", 1);
	}
	~DebugSetting()
	{
		if (previous)
			setenv("JEX_DEBUG", previous->c_str(), 1);
		else
			unsetenv("JEX_DEBUG");
	}
	// Empty when the variable wasn't set, which the destructor answers by removing it instead of
	// setting it to nothing.
	std::optional<std::string> previous;
};

TEST(JexGraphicsWindowFrameRate, TheDebugFpsLineDividesTheFramesByTheTimeTheyTook)
{
	JEX_REQUIRE_WINDOW_MANAGER();
	DebugSetting debug;
	if (!JexIsDebugEnabled()) {
		// The setting is read once a process, and this one read it before the test: the test runs
		// again in a process that has it from the start.
		ASSERT_EQ(getenv("JEX_FRAME_RATE_TEST_AGAIN"), nullptr) << "JEX_DEBUG=1 from the start didn't enable debugging";
		const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
		// The second process is this same program, found through /proc/self/exe and limited to
		// this test. The variable it is given makes it fail above, not start a third one, if
		// debugging is still off.
		JexTestProcessResult again =
		    JexTestProcess_run({std::filesystem::read_symlink("/proc/self/exe").string(),
		                        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
		                       {"JEX_FRAME_RATE_TEST_AGAIN=1"});
		EXPECT_EQ(again.exitStatus, 0) << again.out << again.err;
		// The exit status alone isn't enough: a run in which the test was skipped, or the filter
		// matched nothing, also ends with 0.
		EXPECT_NE(again.out.find("[  PASSED  ] 1 test."), std::string::npos) << again.out;
		return;
	}

	JexLog_setSink(keepFpsLine);
	double beforeMade = wallSeconds();
	JexGraphicsWindow *window =
	    JexGraphicsWindow::initWithInitCallback(onInit, onUpdateBacking, onResize, onDrawTimed, &frameRateCallbacks);
	double afterMade = wallSeconds();
	ASSERT_NE(window, nullptr);
	JexRegisterF(window, JexWindowOpenGl_destroy, __FILE__, __LINE__, __func__, "window");
	JexRetain(window);
	window->orderFront();
	bool drawn = JexTestMainLoop_runUntil([&] { return window->isVisible(); });
	// A few frames at once, then one more when the line is due, well after its 10 s.
	for (int i = 0; drawn && i < 10; ++i) {
		int draws = frameRateCallbacks.draws;
		window->layer()->setNeedsDisplay();
		drawn = JexTestMainLoop_runUntil([&] { return frameRateCallbacks.draws > draws; });
	}
	// Waits for what is left of 13 s since beforeMade: if the ten frames took 1 s, that is 12 s.
	JexTestMainLoop_runUntil([] { return false; }, beforeMade + 13 - wallSeconds());
	window->layer()->setNeedsDisplay();
	bool logged = JexTestMainLoop_runUntil([] {
		std::lock_guard guard(fpsLineLock);
		return !fpsLine.empty();
	});
	// The sink and the window are dealt with before the assertions, since a failing ASSERT leaves
	// the test at once.
	JexLog_setSink(nullptr);
	window->disableTriggers();
	window->close();
	JexRelease(window);
	ASSERT_TRUE(drawn);
	ASSERT_TRUE(logged);

	// The layer's count starts when it is made, between beforeMade and afterMade, and ends in
	// the frame that logs, after it started and before the line arrived.
	std::lock_guard guard(fpsLineLock);
	int frames = drawsAtFpsLine;
	// The true duration lies between these two, so the printed rate lies between frames / longest
	// and frames / shortest. With 12 frames in 13.0 to 13.2 s that is 0.91 to 0.92, printed as
	// 0.9; the 0.05 allows for rounding to one decimal.
	double shortest = frameStartedAtFpsLine - afterMade, longest = fpsLineTime - beforeMade;
	double printed = std::stod(fpsLine);
	EXPECT_GE(printed, frames / longest - 0.05) << fpsLine << ", " << frames << " frames in " << longest << " s";
	EXPECT_LE(printed, frames / shortest + 0.05) << fpsLine << ", " << frames << " frames in " << shortest << " s";
	// What a division by a fixed 10 s would print: 12 frames would give 1.2 instead of 0.9. The
	// wait to 13 s is there to keep the two apart.
	char overTen[32];
	snprintf(overTen, sizeof overTen, "%4.1f fps", frames / 10.);
	EXPECT_NE(fpsLine, overTen);
}

} // namespace
