#pragma once
// A top-level window on the X display, in the role of the platform's window class: the
// graphics window and the text window derive from it. It turns the X events of its window into
// calls of its virtual methods: focus gained and lost become becoming and resigning the main
// window, key presses go to the main menu's key equivalents first. All of it runs on the main
// thread.

#include "JexXDisplay.h"

#include <string>

class JexPlatformWindow {
public:
	// Style mask bits.
	static constexpr unsigned titled = 1, closable = 2, miniaturizable = 4, resizable = 8;

	// Makes the window, not yet shown: content size in points, the style mask's bits.
	JexPlatformWindow(int contentWidth, int contentHeight, unsigned styleMask);
	virtual ~JexPlatformWindow();
	JexPlatformWindow(const JexPlatformWindow &) = delete;
	JexPlatformWindow &operator=(const JexPlatformWindow &) = delete;

	// False when there is no X display to show the window on.
	bool isValid() const { return window != 0; }
	Window xWindow() const { return window; }
	Display *xDisplay() const { return display; }

	void setTitle(const std::string &title);
	const std::string &getTitle() const { return title; }
	int getContentWidth() const { return contentWidth; }
	int getContentHeight() const { return contentHeight; }
	// True from the map notification until the window is closed.
	bool isVisible() const { return visible; }
	bool isMainWindow() const { return mainWindow; }

	// Shows the window, just below the shell's splash window when there is one, else in front,
	// and asks for the keyboard focus once it is shown.
	void orderFront();
	// Hides the window; windowWillClose runs first. The object lives on.
	void close();

	virtual void handleEvent(const XEvent &event);

	virtual void becomeMainWindow();
	virtual void resignMainWindow();

protected:
	virtual void windowWillClose() {}
	// The typed characters (UTF-8, possibly empty), the key and the menu modifiers held.
	virtual void keyDown(const std::string &characters, KeySym key, unsigned modifiers);
	// Left button, in points from the content's top-left corner.
	virtual void mouseDown(double, double) {}
	// Points to scroll down (negative: up).
	virtual void scrollWheel(double) {}
	virtual void draw() {}
	virtual void didResize() {}
	// Takes the content size the window is giving itself, so that the server's notification of it
	// is no resize; false when the size is unchanged.
	bool setContentSize(int width, int height);

private:
	void handleKey(const XEvent &event);
	void handleConfigure(const XEvent &event);

	Display *display;
	Window window = 0;
	unsigned styleMask;
	std::string title;
	int contentWidth, contentHeight;
	bool visible = false;
	bool mainWindow = false;
	bool closed = false;
};
