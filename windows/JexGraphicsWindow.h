#pragma once
// The window in which a composition shows OpenGL output. Its content view is a JexGraphicsView
// whose layer, a JexGraphicsLayer, does all drawing through the four callbacks the window's
// maker supplies. The window keeps the composition's window state: the triggers to fire when it
// is shown, resized or moved, its windowed geometry while full screen, the recorder while
// recording. It installs File, View and Window menus while it is the main window.
//
// Geometry is in the X root window's coordinates: points, origin at the top left, y down. The
// window's frame is its content rectangle (the window manager's decorations lie outside it), and
// a point is a backing pixel. All of it runs on the main thread, apart from draw, the trigger
// calls and isFullScreen.

#include "JexCursor.h"
#include "JexGraphicsView.h"
#include "JexIoSurfacePool.h"
#include "JexMenu.h"
#include "JexPlatformWindow.h"
#include "JexReal.h"
#include "JexRenderedLayers.h"
#include "JexUrl.h"
#include "JexWindowProperty.h"
#include "JexWindowReference.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class JexGraphicsLayer;
class JexGraphicsWindowDelegate;
class JexGraphicsWindowDrag;
class JexWindowRecorder;

extern "C" {
extern const char *JexGraphicsWindow__moduleDetails;
// The heap's destructor of a graphics window the window interface made (the window's count is
// its references' count): the window goes on the main thread, at once when called there.
void JexWindowOpenGl_destroy(void *window);
}

// Smallest content width and height, in points.
constexpr int JexGraphicsWindowMinSize = 5;
constexpr long JexViewMenuItemTag = 1000;
constexpr long JexFullScreenMenuItemTag = 1001;

// A screen a window can be shown on: its frame and the part of it free for windows. Screens are
// told apart by their frames.
struct JexGraphicsWindowScreen {
	JexGraphicsViewRect frame;
	JexGraphicsViewRect visibleFrame;
};

class JexGraphicsWindow : public JexPlatformWindow {
public:
	typedef void (*InitCallback)(void *userData, float backingScaleFactor);
	typedef void (*UpdateBackingCallback)(void *userData, float backingScaleFactor);
	typedef void (*ResizeCallback)(void *userData, unsigned width, unsigned height);
	typedef JexIoSurface (*DrawCallback)(void *userData);
	typedef void (*UpdatedWindowTrigger)(JexRenderedLayers);
	typedef void (*ShowedWindowTrigger)(JexWindowReference);
	typedef void (*RequestedFrameTrigger)(JexReal);

	// Style mask of a new window: titled, miniaturizable, resizable; no close button.
	static constexpr unsigned windowedStyleMask = titled | miniaturizable | resizable;

	// The window, or NULL when there is no display to show it on. The five values go to the
	// layer. Main thread.
	static JexGraphicsWindow *initWithInitCallback(InitCallback initCallback,
	                                               UpdateBackingCallback updateBackingCallback,
	                                               ResizeCallback resizeCallback, DrawCallback drawCallback,
	                                               void *userData);
	~JexGraphicsWindow() override;

	// Asks the layer for one more frame. Any thread.
	void draw() override;
	// Any thread; each fires its trigger once, at once, on the calling thread.
	void enableUpdatedWindowTrigger(UpdatedWindowTrigger updatedWindow);
	void enableShowedWindowTrigger(ShowedWindowTrigger showedWindow, RequestedFrameTrigger requestedFrame);
	// Returns once the frame requests have stopped. Any thread.
	void disableTriggers();

	void becomeMainWindow() override;
	void resignMainWindow() override;
	void updateFullScreenMenu();
	void updateUI();
	void setTitle(const std::string &title);
	// Stops the layer drawing, then closes.
	void close();

	// Window properties.
	void setProperties(JexList_JexWindowProperty properties);
	void setAspectRatioToWidth(unsigned width, unsigned height);
	void unlockAspectRatio();
	JexGraphicsViewRect liveFrame() const;

	// Full screen: borderless over the window's screen. A screen given moves the window there
	// first.
	bool isFullScreen() const { return styleMask.load() == 0; }
	void setFullScreen(bool fullScreen, const JexGraphicsWindowScreen *screen);
	void finishFullScreenTransition();
	void toggleFullScreen();

	// Recording.
	void toggleRecording();
	void stopRecording();
	void promptToSaveMovie();
	void cancelOperation();

	// The platform window's part.
	JexGraphicsViewRect frame() const;
	// Moves and sizes the window; the resize (and move) notifications go out before it returns.
	void setFrame(JexGraphicsViewRect frame);
	void setFrameOrigin(double x, double y);
	unsigned getStyleMask() const { return styleMask; }
	void setStyleMask(unsigned mask);
	float backingScaleFactor() const { return 1; }
	JexGraphicsViewRect convertRectToBacking(JexGraphicsViewRect rect) const;
	JexGraphicsViewRect convertRectFromBacking(JexGraphicsViewRect rect) const;
	// The screen holding the window's centre (the first screen when none does).
	JexGraphicsWindowScreen screen() const;
	// The screen holding the point (the first screen when none does).
	JexGraphicsWindowScreen screenAt(double x, double y) const;
	// 0 × 0 when unlocked.
	std::pair<unsigned, unsigned> contentAspectRatio() const;
	JexGraphicsView *contentView() const { return view.get(); }
	JexGraphicsLayer *layer() const { return graphicsLayer.get(); }
	// The file drags over the window and their trigger sets.
	JexGraphicsWindowDrag *getDrag() const { return drag.get(); }

	// Window state, read and written from any thread.
	JexGraphicsViewRect getContentRectCached() const;
	void setContentRectCached(JexGraphicsViewRect rect);
	float getBackingScaleFactorCached() const { return backingScaleFactorCached; }
	void setBackingScaleFactorCached(float factor) { backingScaleFactorCached = factor; }
	JexGraphicsViewRect getContentRectWhenWindowed() const;
	unsigned getStyleMaskWhenWindowed() const { return styleMaskWhenWindowed; }
	std::shared_ptr<JexWindowRecorder> getRecorder() const;
	std::shared_ptr<JexMenu> getOldMenu() const { return oldMenu; }
	void setOldMenu(std::shared_ptr<JexMenu> menu) { oldMenu = std::move(menu); }
	bool getIsClosed() const { return isClosed; }
	void setIsClosed(bool closed) { isClosed = closed; }
	bool getProgrammaticallyResizingWindow() const { return programmaticallyResizingWindow; }
	bool getUserResizedWindow() const { return userResizedWindow; }
	void setUserResizedWindow(bool resized) { userResizedWindow = resized; }
	JexCursor getCursor() const { return cursor; }
	bool getMaintainsPixelSizeWhenBackingChanges() const { return maintainsPixelSizeWhenBackingChanges; }
	const std::string &getTitleBackup() const { return titleBackup; }
	std::shared_ptr<JexMenuItem> getRecordMenuItem() const { return recordMenuItem; }
	RequestedFrameTrigger getRequestedFrame() const { return requestedFrame; }
	uint64_t getCompositionUid() const { return compositionUid; }
	void setCompositionUid(uint64_t uid) { compositionUid = uid; }
	// Fires the updated-window trigger with a new rendered-layers value naming the window, and the
	// showed-window trigger with the window, each when set.
	void fireUpdatedWindow();
	void fireShowedWindow();

protected:
	void handleEvent(const XEvent &event) override;
	void windowWillClose() override;
	void keyDown(const std::string &characters, KeySym key, unsigned modifiers) override;
	void didResize() override;

private:
	JexGraphicsWindow(InitCallback initCallback, UpdateBackingCallback updateBackingCallback,
	                  ResizeCallback resizeCallback, DrawCallback drawCallback, void *userData);
	std::shared_ptr<JexGraphicsLayer> layerOnMainThread();
	void contentDidResize();
	void noticeMove();
	void setWindowManagerFullScreen(bool fullScreen);
	void setSizeHints();
	void applyProperty(const JexWindowProperty &property);
	void applyFullScreenProperty(const JexWindowProperty &property);
	void applyPositionProperty(const JexWindowProperty &property);
	void applySizeProperty(const JexWindowProperty &property);
	void applyResizableProperty(bool resizable);

	std::unique_ptr<JexGraphicsView> view;
	std::shared_ptr<JexGraphicsLayer> graphicsLayer;
	std::unique_ptr<JexGraphicsWindowDelegate> privateDelegate;
	std::unique_ptr<JexGraphicsWindowDrag> drag;

	mutable std::mutex lock;
	JexGraphicsViewRect contentRectCached = {};
	JexGraphicsViewRect contentRectWhenWindowed = {};
	std::shared_ptr<JexWindowRecorder> recorder;
	std::atomic<float> backingScaleFactorCached{1};
	std::atomic<unsigned> styleMask{windowedStyleMask};
	std::atomic<unsigned> styleMaskWhenWindowed{windowedStyleMask};
	std::atomic<UpdatedWindowTrigger> updatedWindow{nullptr};
	std::atomic<ShowedWindowTrigger> showedWindow{nullptr};
	std::atomic<RequestedFrameTrigger> requestedFrame{nullptr};
	std::atomic<bool> isClosed{false};
	std::atomic<uint64_t> compositionUid{0};

	std::shared_ptr<JexMenu> oldMenu;
	std::shared_ptr<JexMenuItem> recordMenuItem;
	std::string titleBackup;
	std::string temporaryMovieURL;
	bool programmaticallyResizingWindow = false;
	bool userResizedWindow = false;
	bool maintainsPixelSizeWhenBackingChanges = false;
	JexCursor cursor = JexCursor_Pointer;
	unsigned aspectWidth = 0, aspectHeight = 0;
	// Where the window was last seen, to tell moves from resizes.
	double lastX = 0, lastY = 0;
	// The request that last moved or sized the window.
	unsigned long configureSerial = 0;
};
