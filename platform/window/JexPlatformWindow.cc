/*
 * Creates an X window and turns the events that arrive for it into virtual calls that derived
 * windows override. The constructor enters the window in the table kept by the JexXDisplay
 * functions, whose event loop then passes its events to handleEvent(); the destructor takes it out
 * again before destroying it. Showing the window and gaining the focus are recorded when the
 * server's notifications come, while close() updates the flags at once. Without a display the X
 * window id stays 0, and setTitle(), orderFront() and close() stop before they reach the server.
 */
#include "JexPlatformWindow.h"

#include "JexApp.h"
#include "JexMenu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The server reports these kinds of input and window changes for the window, so a new case in
// handleEvent() may need its bit here. Client messages need none: they are sent straight to the
// client that made the window.
constexpr long eventMask = ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask | FocusChangeMask;
// X reports the wheel as presses of buttons 4 and 5; one press scrolls by wheelStep points.
constexpr int wheelUp = 4, wheelDown = 5;
constexpr double wheelStep = 40;

// Control counts as the command modifier and Mod1 as option, so control and shift together give
// shift | command. Other state bits, such as Caps Lock, are dropped.
unsigned menuModifiers(unsigned state)
{
	unsigned modifiers = JexMenuModifier_none;
	if (state & ShiftMask)
		modifiers |= JexMenuModifier_shift;
	if (state & ControlMask)
		modifiers |= JexMenuModifier_command;
	if (state & Mod1Mask)
		modifiers |= JexMenuModifier_option;
	return modifiers;
}

// The window manager asks before closing a window rather than ending the connection.
Atom deleteWindowAtom(Display *display)
{
	return XInternAtom(display, "WM_DELETE_WINDOW", False);
}

// A window that can't be resized asks the window manager for a fixed size.
void setSizeHints(Display *display, Window window, int width, int height, unsigned styleMask)
{
	if (styleMask & JexPlatformWindow::resizable)
		return;
	XSizeHints *hints = XAllocSizeHints();
	hints->flags = PMinSize | PMaxSize;
	// Equal minimum and maximum leave no room to resize: a window 640 wide gets 640 for both.
	hints->min_width = hints->max_width = width;
	hints->min_height = hints->max_height = height;
	XSetWMNormalHints(display, window, hints);
	XFree(hints);
}

// The lead byte tells the length and each further byte carries six bits: U+00E9 becomes 0xc3 0xa9.
// Values from 0x110000 up are no code points and add nothing.
void appendUtf8(std::string &text, unsigned long codePoint)
{
	if (codePoint < 0x80)
		text += static_cast<char>(codePoint);
	else if (codePoint < 0x800) {
		text += static_cast<char>(0xc0 | (codePoint >> 6));
		text += static_cast<char>(0x80 | (codePoint & 0x3f));
	} else if (codePoint < 0x10000) {
		text += static_cast<char>(0xe0 | (codePoint >> 12));
		text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
		text += static_cast<char>(0x80 | (codePoint & 0x3f));
	} else if (codePoint < 0x110000) {
		text += static_cast<char>(0xf0 | (codePoint >> 18));
		text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3f));
		text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
		text += static_cast<char>(0x80 | (codePoint & 0x3f));
	}
}

// The character a key types: Latin-1 keys stand for themselves, Unicode keys carry their code
// point, and Return and Tab type their control characters.
std::string charactersOf(KeySym key)
{
	std::string text;
	// A Unicode key is this value plus the code point, so 0x010020ac types U+20AC. Keys outside
	// the ranges below, such as the arrows, give an empty string.
	constexpr KeySym unicodeKeys = 0x01000000;
	if (key == XK_Return || key == XK_KP_Enter)
		text = "\n";
	else if (key == XK_Tab)
		text = "\t";
	else if ((key >= 0x20 && key <= 0x7e) || (key >= 0xa0 && key <= 0xff))
		appendUtf8(text, key);
	else if ((key & 0xff000000) == unicodeKeys)
		appendUtf8(text, key & 0xffffff);
	return text;
}

// The window itself gains or loses the focus: not a grab's passing change, nor the pointer's.
bool isOwnFocusChange(const XEvent &event)
{
	// A keyboard grab sends focus events although the user hasn't switched windows; without this
	// test the window would resign and retake its main status around each grab.
	return event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab && event.xfocus.detail != NotifyPointer;
}

} // namespace

JexPlatformWindow::JexPlatformWindow(int width, int height, unsigned styleMask)
    : display(JexXDisplay_get()), styleMask(styleMask), contentWidth(width), contentHeight(height)
{
	if (!display)
		return;
	XSetWindowAttributes attributes = {};
	attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
	attributes.event_mask = eventMask;
	window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, CopyFromParent, InputOutput,
	                       CopyFromParent, CWBackPixel | CWEventMask, &attributes);
	Atom deleteWindow = deleteWindowAtom(display);
	XSetWMProtocols(display, window, &deleteWindow, 1);
	setSizeHints(display, window, width, height, styleMask);
	// From here on, events for the X window id find this object.
	JexXDisplay_addWindow(window, this);
}

JexPlatformWindow::~JexPlatformWindow()
{
	if (!window)
		return;
	// The entry goes before the window does, so events still queued for the id find no object
	// instead of a destroyed one.
	JexXDisplay_removeWindow(window);
	XDestroyWindow(display, window);
	XFlush(display);
}

void JexPlatformWindow::setTitle(const std::string &newTitle)
{
	title = newTitle;
	if (!window)
		return;
	// _NET_WM_NAME holds the title as UTF-8; XStoreName below sets the older WM_NAME for window
	// managers that read that one.
	XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
	                XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
	                reinterpret_cast<const unsigned char *>(title.data()), static_cast<int>(title.size()));
	XStoreName(display, window, title.c_str());
	XFlush(display);
}

void JexPlatformWindow::orderFront()
{
	if (!window)
		return;
	// A closed window can be shown again: clearing the flag lets close() and focus events count
	// once more.
	closed = false;
	XMapWindow(display, window);
	if (JexApp_splashWindow && JexApp_splashWindow->isValid()) {
		XWindowChanges below = {};
		below.sibling = JexApp_splashWindow->xWindow();
		// Together with a sibling, Below means directly beneath that window, not at the bottom of
		// the whole stack.
		below.stack_mode = Below;
		XConfigureWindow(display, window, CWSibling | CWStackMode, &below);
	} else
		XRaiseWindow(display, window);
	XFlush(display);
}

void JexPlatformWindow::close()
{
	if (!window || closed)
		return;
	// Set before the hook runs, so a close() made from inside windowWillClose() returns at once
	// instead of running it again. The hook still sees the old values of isMainWindow() and
	// isVisible().
	closed = true;
	windowWillClose();
	// Cleared directly, without resignMainWindow(); a FocusOut that follows finds the flag false
	// and doesn't call it either.
	mainWindow = false;
	visible = false;
	XUnmapWindow(display, window);
	XFlush(display);
}

// handleEvent() tests this flag, so an override has to call this version if a later FocusOut is to
// resign the window.
void JexPlatformWindow::becomeMainWindow()
{
	mainWindow = true;
}

void JexPlatformWindow::resignMainWindow()
{
	mainWindow = false;
}

void JexPlatformWindow::keyDown(const std::string &characters, KeySym, unsigned modifiers)
{
	// One byte means one ASCII character. A typed é is two bytes in UTF-8 and isn't tried as a key
	// equivalent, nor is a key that types nothing.
	if (characters.size() == 1)
		JexApp_performKeyEquivalent(characters, modifiers);
}

void JexPlatformWindow::handleEvent(const XEvent &event)
{
	switch (event.type) {
	case MapNotify:
		visible = true;
		// The focus is asked for here and not in orderFront(), because the server refuses it for a
		// window that isn't viewable yet.
		XSetInputFocus(display, window, RevertToParent, CurrentTime);
		break;
	case UnmapNotify: visible = false; break;
	case FocusIn:
		// The flags keep a repeated FocusIn from announcing the main window twice, and keep out
		// one that was still queued when the window closed.
		if (isOwnFocusChange(event) && !mainWindow && !closed)
			becomeMainWindow();
		break;
	case FocusOut:
		if (isOwnFocusChange(event) && mainWindow)
			resignMainWindow();
		break;
	case Expose:
		// count tells how many Expose events are still to follow, so a series of them ends in a
		// single draw().
		if (event.xexpose.count == 0)
			draw();
		break;
	case ConfigureNotify: handleConfigure(event); break;
	case ClientMessage:
		// Without a close button the request is refused.
		if ((styleMask & closable) && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindowAtom(display))
			close();
		break;
	case KeyPress: handleKey(event); break;
	case ButtonPress:
		if (event.xbutton.button == Button1)
			mouseDown(event.xbutton.x, event.xbutton.y);
		else if (event.xbutton.button == wheelUp || event.xbutton.button == wheelDown)
			scrollWheel(event.xbutton.button == wheelUp ? -wheelStep : wheelStep);
		break;
	default: break;
	}
}

void JexPlatformWindow::handleKey(const XEvent &keyEvent)
{
	XKeyEvent event = keyEvent.xkey;
	// Read before the Control bit is cleared below, so keyDown() still learns that the key was
	// held.
	unsigned modifiers = menuModifiers(event.state);
	char buffer[8];
	KeySym key = NoSymbol;
	// The key's own character, so that control-C reads as "c" with the command modifier.
	event.state &= ~ControlMask;
	// The text put in the buffer isn't used; the call is made for the key symbol, which has Shift
	// and the keyboard layout applied.
	XLookupString(&event, buffer, sizeof buffer, &key, nullptr);
	keyDown(charactersOf(key), key, modifiers);
}

bool JexPlatformWindow::setContentSize(int width, int height)
{
	if (width == contentWidth && height == contentHeight)
		return false;
	contentWidth = width;
	contentHeight = height;
	return true;
}

void JexPlatformWindow::handleConfigure(const XEvent &configureEvent)
{
	const XConfigureEvent &event = configureEvent.xconfigure;
	// The notification also comes when the window has merely moved, or when setContentSize() has
	// already stored the size; neither counts as a resize.
	if (event.width == contentWidth && event.height == contentHeight)
		return;
	contentWidth = event.width;
	contentHeight = event.height;
	didResize();
}
