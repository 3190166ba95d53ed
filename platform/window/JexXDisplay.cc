/*
 * Holds the process's X connection, a table from X window ids to window objects, and the text it
 * offers as the clipboard. The first JexXDisplay_get() opens the connection and hands its
 * descriptor to the event loop, which calls back to have the events processed. An event goes to
 * the event monitors first and then to the window object found in the table, except that clipboard
 * requests are answered here. Processing events and setting the clipboard do nothing until the
 * connection is open.
 */
#include "JexXDisplay.h"

#include "JexDispatch.h"
#include "JexEventLoop.h"
#include "JexEventMonitor.h"
#include "JexLog.h"
#include "JexPlatformWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <map>
#include <mutex>

namespace {

Display *display = nullptr;
long displayOnce = 0;
// The table doesn't own the windows: their constructor adds the entry and their destructor erases
// it. No lock guards it.
std::map<Window, JexPlatformWindow *> windows;
std::string clipboardText;

void serveConnection(void *)
{
	JexXDisplay_processEvents();
}

// Events read during another call wait in Xlib's queue, or in XCB's when another thread (a
// window's GL drawing) read them, where neither polling nor Xlib's own queue shows them: reading
// moves them over without blocking.
bool hasQueuedEvents(void *)
{
	return XEventsQueued(display, QueuedAfterReading) > 0;
}

// Xlib's own handler ends the process; a request the server refuses (focus on a window the
// window manager has just hidden, say) is only worth a line in the log.
int logError(Display *errorDisplay, XErrorEvent *error)
{
	// Errors arrive some time after the request that caused them, so the line can name the request
	// by its codes but not the code that made it.
	char text[256];
	XGetErrorText(errorDisplay, error->error_code, text, sizeof text);
	JEX_LOG("X refused request %d.%d: %s", error->request_code, error->minor_code, text);
	return 0;
}

// When a step fails, display stays null, which the functions below take as having no X server.
Display *open()
{
	if (!XInitThreads())
		JEX_LOG("Xlib can't be made thread-safe; windows stay off");
	else if (!(display = XOpenDisplay(nullptr)))
		JEX_LOG("No X display (DISPLAY is \"%s\"): windows can't be shown", getenv("DISPLAY") ?: "");
	else {
		XSetErrorHandler(logError);
		JexEventLoop_addFileDescriptor(ConnectionNumber(display), serveConnection, nullptr);
		JexEventLoop_setFileDescriptorPendingCheck(ConnectionNumber(display), hasQueuedEvents);
	}
	return display;
}

JexPlatformWindow *windowFor(Window window)
{
	auto found = windows.find(window);
	return found == windows.end() ? nullptr : found->second;
}

// The pixel clock divided by the pixels of a whole frame, blanking included: 148500000 / (2200 *
// 1125) is 60 Hz. A zero total gives 0 instead of a division by zero.
double modeRate(const XRRModeInfo &mode)
{
	return mode.hTotal && mode.vTotal ? static_cast<double>(mode.dotClock) / (mode.hTotal * mode.vTotal) : 0;
}

double crtcRate(XRRScreenResources *resources, RRCrtc crtc)
{
	XRRCrtcInfo *info = XRRGetCrtcInfo(display, resources, crtc);
	if (!info)
		return 0;
	double rate = 0;
	// The CRTC names its mode by id alone; the timings are in the resources' list. A CRTC that is
	// switched off matches no mode, and the rate stays 0.
	for (int i = 0; i < resources->nmode; ++i)
		if (resources->modes[i].id == info->mode)
			rate = modeRate(resources->modes[i]);
	XRRFreeCrtcInfo(info);
	return rate;
}

void answerSelectionRequest(const XSelectionRequestEvent &request);

} // namespace

Display *JexXDisplay_get(void)
{
	// The guard lets threads that arrive together share one connection, and a failed attempt isn't
	// repeated.
	JexDispatch_once(&displayOnce, [] { open(); });
	return display;
}

void JexXDisplay_addWindow(Window window, JexPlatformWindow *platformWindow)
{
	windows[window] = platformWindow;
}

void JexXDisplay_removeWindow(Window window)
{
	windows.erase(window);
}

JexPlatformWindow *JexXDisplay_findWindow(Window window)
{
	auto found = windows.find(window);
	return found == windows.end() ? nullptr : found->second;
}

void JexXDisplay_processEvents(void)
{
	if (!display)
		return;
	// Events that the handlers themselves bring about are picked up too, as the queue is asked
	// again after each one.
	while (XPending(display)) {
		XEvent event;
		XNextEvent(display, &event);
		// The window is looked up again after this call: should a monitor destroy it, its entry is
		// gone, whereas a pointer kept from here would dangle.
		JexEventMonitor_handleXEvent(event, windowFor(event.xany.window));
		if (event.type == SelectionRequest)
			answerSelectionRequest(event.xselectionrequest);
		else if (JexPlatformWindow *window = windowFor(event.xany.window))
			window->handleEvent(event);
	}
}

double JexXDisplay_getMainDisplayRefreshRate(void)
{
	if (!JexXDisplay_get())
		return 0;
	Window root = DefaultRootWindow(display);
	// The Current variant returns what the server already knows, without the slow probing of
	// outputs that the plain call may start.
	XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, root);
	if (!resources)
		return 0;
	RROutput primary = XRRGetOutputPrimary(display, root);
	XRROutputInfo *output = primary ? XRRGetOutputInfo(display, resources, primary) : nullptr;
	// Without a primary output the first CRTC stands in. A primary output that isn't driven by a
	// CRTC gives 0.
	RRCrtc crtc = output ? output->crtc : (resources->ncrtc ? resources->crtcs[0] : 0);
	double rate = crtc ? crtcRate(resources, crtc) : 0;
	if (output)
		XRRFreeOutputInfo(output);
	XRRFreeScreenResources(resources);
	return rate;
}

void JexXDisplay_setClipboardText(Window owner, const std::string &utf8)
{
	if (!display)
		return;
	// The server records just who owns the clipboard. The text stays here, and
	// answerSelectionRequest() hands it out when another client pastes.
	clipboardText = utf8;
	XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), owner, CurrentTime);
	XFlush(display);
}

// This is the text last set here; another client taking the clipboard over doesn't clear it.
std::string JexXDisplay_getOwnClipboardText(void)
{
	return clipboardText;
}

namespace {

// Answers another client's request for the clipboard.
void answerSelectionRequest(const XSelectionRequestEvent &request)
{
	Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
	XSelectionEvent answer = {};
	answer.type = SelectionNotify;
	answer.requestor = request.requestor;
	answer.selection = request.selection;
	answer.target = request.target;
	answer.time = request.time;
	// None tells the requestor that its target can't be supplied, and stays in place for targets
	// other than the two text ones.
	answer.property = None;
	if (request.target == utf8 || request.target == XA_STRING) {
		// A requestor may leave the property unset, and then the target's atom serves as its name.
		Atom property = request.property != None ? request.property : request.target;
		// The text has to be in place before the notification is sent, since the requestor reads
		// the property when that arrives.
		XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
		                reinterpret_cast<const unsigned char *>(clipboardText.data()),
		                static_cast<int>(clipboardText.size()));
		answer.property = property;
	}
	XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent *>(&answer));
	XFlush(display);
}

} // namespace
