#pragma once
// The graphics window's private delegate: it turns the window's notifications into the window's
// triggers, keeps the cached content rectangle current and gives the menu back when the window closes. Main thread.

class JexGraphicsWindow;

extern "C" {
extern const char *JexGraphicsWindowDelegate__moduleDetails;
}

class JexGraphicsWindowDelegate {
public:
	// Refers to the window without owning it: the window owns the delegate.
	explicit JexGraphicsWindowDelegate(JexGraphicsWindow *window) : window(window) {}

	void windowWillClose();
	void windowDidResize();
	void windowDidMove();

	JexGraphicsWindow *getWindow() const { return window; }

private:
	JexGraphicsWindow *window;
};
