/*
 * Receives drags from other X clients and reports them to the destination registered for the
 * window. Client messages drive one Drag record per window: an enter message starts it afresh,
 * positions and the drop update it, and leaving or dropping clears it. The file list comes
 * asynchronously, so the first position or drop just requests it, and handleSelection() carries on
 * with the held-back report once the answer is in. A delivered position is answered with a status
 * message and a delivered drop with a finish message, which the source waits for.
 */
#include "JexXdnd.h"

#include "JexPlatformWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <sstream>
#include <unistd.h>

namespace {

constexpr long protocolVersion = 5;
constexpr const char *uriListType = "text/uri-list";

// One drag over one window, from its enter message to its leave or drop.
struct Drag {
	// Later messages are compared with this window, so a stray one from another source can't
	// disturb the drag.
	Window source = 0;
	bool hasFileNames = false;
	// fetching: the list has been requested and no answer has come. fetched: the answer is in,
	// even if it was a refusal.
	bool fetching = false, fetched = false;
	// entered: the destination has been told of the drag. accepted: its latest answer was an
	// operation other than 0.
	bool entered = false, accepted = false;
	// Tells handleSelection() that the drop came while the list was on its way, so that it
	// delivers a drop and not a position.
	bool dropPending = false;
	// The latest position in the root window's coordinates, y down; reportOf() converts it.
	int rootX = 0, rootY = 0;
	Time time = CurrentTime;
	std::vector<std::string> paths;
};

// The destination isn't owned here and has to outlive its registration.
struct Target {
	JexXdndDestination *destination;
	Drag drag;
};

std::map<Window, Target> targets;

Atom atom(Display *display, const char *name)
{
	return XInternAtom(display, name, False);
}

// Whether the source offers file names: in the enter message's three types, or in its type list
// when it has more.
bool offersFileNames(Display *display, const XClientMessageEvent &enter)
{
	Atom uriList = atom(display, uriListType);
	// The lowest bit of the second word says that there are more than three types; without it the
	// message itself holds them all.
	if (!(enter.data.l[1] & 1))
		return Atom(enter.data.l[2]) == uriList || Atom(enter.data.l[3]) == uriList || Atom(enter.data.l[4]) == uriList;
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char *data = nullptr;
	if (XGetWindowProperty(display, enter.data.l[0], atom(display, "XdndTypeList"), 0, 4096, False, XA_ATOM, &type,
	                       &format, &count, &after, &data) != Success ||
	    !data)
		return false;
	bool found = false;
	// Xlib returns format 32 data as an array of long, whatever the size of a long, and Atom is an
	// unsigned long, so the elements line up.
	if (format == 32)
		for (unsigned long i = 0; i < count; ++i)
			found = found || reinterpret_cast<Atom *>(data)[i] == uriList;
	XFree(data);
	return found;
}

// The message's second, third and fifth words: for a status, acceptance, the rectangle to stay
// quiet in (none) and the action; for a finish, success, the action and nothing.
void sendToSource(Display *display, Window target, const Drag &drag, const char *message, long l1, long l2, long l4)
{
	XClientMessageEvent reply = {};
	reply.type = ClientMessage;
	reply.display = display;
	reply.window = drag.source;
	reply.message_type = atom(display, message);
	reply.format = 32;
	// The first word names the replying window. The fourth stays 0 from the initializer, which for
	// a status completes the empty rectangle.
	reply.data.l[0] = target;
	reply.data.l[1] = l1;
	reply.data.l[2] = l2;
	reply.data.l[4] = l4;
	XSendEvent(display, drag.source, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
	XFlush(display);
}

JexXdndDrag reportOf(const Drag &drag, JexPlatformWindow *window)
{
	int x = 0, y = 0;
	Window child;
	XTranslateCoordinates(window->xDisplay(), DefaultRootWindow(window->xDisplay()), window->xWindow(), drag.rootX,
	                      drag.rootY, &x, &y, &child);
	// X counts y down from the top and the report counts it up from the bottom: y = 100 in a
	// window 600 high becomes 500.
	return {drag.hasFileNames, drag.paths, double(x), double(window->getContentHeight() - y)};
}

// The drag is at its latest position, with its data when it offers files: the window hears it,
// and the source hears whether the window takes it (asking for every position).
void deliverPosition(Target &target, JexPlatformWindow *window)
{
	Drag &drag = target.drag;
	JexXdndDrag report = reportOf(drag, window);
	// The first report goes to draggingEntered() and later ones to draggingUpdated(), so entered
	// may be set only after this choice.
	int operation =
	    drag.entered ? target.destination->draggingUpdated(report) : target.destination->draggingEntered(report);
	drag.entered = true;
	drag.accepted = operation != 0;
	Display *display = window->xDisplay();
	// The first value is 3 for an accepted drag and 2 for a refused one: bit 0 is the acceptance,
	// bit 1 the wish for further positions.
	sendToSource(display, window->xWindow(), drag, "XdndStatus", (drag.accepted ? 1 : 0) | 2, 0,
	             drag.accepted ? atom(display, "XdndActionCopy") : 0);
}

// An accepted drop is performed, and one the destination has refused ends as an exit. If the
// destination hasn't heard of the drag at all, neither is called. The source gets its finish
// message in all three cases.
void deliverDrop(Target &target, JexPlatformWindow *window)
{
	Drag &drag = target.drag;
	JexXdndDrag report = reportOf(drag, window);
	bool performed = false;
	if (drag.accepted)
		performed = target.destination->performDragOperation(report);
	else if (drag.entered)
		target.destination->draggingExited(report);
	Display *display = window->xDisplay();
	sendToSource(display, window->xWindow(), drag, "XdndFinished", performed ? 1 : 0,
	             performed ? atom(display, "XdndActionCopy") : 0, 0);
	// Cleared last, because the reply above still needs the source window.
	drag = Drag();
}

void fetch(Drag &drag, JexPlatformWindow *window)
{
	Display *display = window->xDisplay();
	drag.fetching = true;
	// The source writes the list into the JEX_XDND_DATA property of this window and answers with a
	// SelectionNotify event, which leads to handleSelection().
	XConvertSelection(display, atom(display, "XdndSelection"), atom(display, uriListType),
	                  atom(display, "JEX_XDND_DATA"), window->xWindow(), drag.time);
	XFlush(display);
}

// Before the window hears a drag of files, their list is fetched.
bool needsData(Drag &drag, JexPlatformWindow *window)
{
	// True tells the caller to hold its report back. Positions that arrive during the fetch still
	// update the record, so the report made afterwards has the latest place. A drag without files
	// has nothing to wait for.
	if (!drag.hasFileNames || drag.fetched)
		return false;
	if (!drag.fetching)
		fetch(drag, window);
	return true;
}

void handleMessage(const XClientMessageEvent &message, Target &target, JexPlatformWindow *window)
{
	Display *display = window->xDisplay();
	Drag &drag = target.drag;
	if (message.message_type == atom(display, "XdndEnter")) {
		// Discards what is left of an earlier drag that ended without a leave message.
		drag = Drag();
		drag.source = message.data.l[0];
		drag.hasFileNames = offersFileNames(display, message);
	} else if (message.message_type == atom(display, "XdndPosition") && Window(message.data.l[0]) == drag.source) {
		// The third word packs both coordinates, x in the upper 16 bits: 0x012c00c8 is x = 300, y
		// = 200.
		drag.rootX = (message.data.l[2] >> 16) & 0xffff;
		drag.rootY = message.data.l[2] & 0xffff;
		drag.time = message.data.l[3];
		if (!needsData(drag, window))
			deliverPosition(target, window);
	} else if (message.message_type == atom(display, "XdndLeave") && Window(message.data.l[0]) == drag.source) {
		// A drag that leaves before its list has come was not announced to the destination, so no
		// exit is reported.
		if (drag.entered)
			target.destination->draggingExited(reportOf(drag, window));
		// This clears fetching as well, so a list that arrives late is ignored unless a new fetch
		// is under way.
		drag = Drag();
	} else if (message.message_type == atom(display, "XdndDrop") && Window(message.data.l[0]) == drag.source) {
		drag.time = message.data.l[2];
		drag.dropPending = true;
		if (!needsData(drag, window))
			deliverDrop(target, window);
	}
}

// The length passed below counts units of four bytes, hence 4 << 20, and True deletes the property
// once it is read to its end. A missing property, or one whose format isn't 8, gives an empty
// string.
std::string readProperty(Display *display, Window window, Atom property)
{
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char *data = nullptr;
	std::string text;
	// A file list of up to 16 MiB.
	if (XGetWindowProperty(display, window, property, 0, 4 << 20, True, AnyPropertyType, &type, &format, &count, &after,
	                       &data) == Success &&
	    data && format == 8)
		text.assign(reinterpret_cast<char *>(data), count);
	if (data)
		XFree(data);
	return text;
}

void handleSelection(const XSelectionEvent &selection, Target &target, JexPlatformWindow *window)
{
	Drag &drag = target.drag;
	// Selection answers that this drag isn't waiting for are passed over.
	if (!drag.fetching || selection.selection != atom(window->xDisplay(), "XdndSelection"))
		return;
	drag.fetching = false;
	// Set even when the source refuses, which it shows by a property of 0, so the list isn't
	// requested again for this drag; the report then goes out without files.
	drag.fetched = true;
	if (selection.property != 0)
		drag.paths = JexXdnd_pathsFromUriList(readProperty(window->xDisplay(), window->xWindow(), selection.property));
	// A list that names no local file (web addresses, other hosts) carries no file names after all.
	drag.hasFileNames = !drag.paths.empty();
	if (drag.dropPending)
		deliverDrop(target, window);
	else
		deliverPosition(target, window);
}

int hexValue(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

std::string percentDecoded(const std::string &text)
{
	std::string decoded;
	for (size_t i = 0; i < text.size(); ++i) {
		// An escape needs two more characters; otherwise both values are -1 and the percent sign
		// is copied as it stands. "a%20b" becomes "a b", while "100%" stays unchanged.
		int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
		int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
		if (text[i] == '%' && high >= 0 && low >= 0) {
			decoded += char(high * 16 + low);
			i += 2;
		} else
			decoded += text[i];
	}
	return decoded;
}

bool isThisHost(const std::string &host)
{
	// The zeroed array and the size one short of it keep a terminating NUL even when the host name
	// is cut off.
	char name[256] = {};
	gethostname(name, sizeof name - 1);
	return host.empty() || host == "localhost" || host == name;
}

} // namespace

void JexXdnd_registerDestination(JexPlatformWindow *window, JexXdndDestination *destination)
{
	if (!window->isValid())
		return;
	// Registering a window again replaces its destination and forgets a drag in progress.
	targets[window->xWindow()] = {destination, Drag()};
	Display *display = window->xDisplay();
	// Xlib reads format 32 data from longs, so the version has to be a long even where that is 64
	// bits wide.
	long version = protocolVersion;
	XChangeProperty(display, window->xWindow(), atom(display, "XdndAware"), XA_ATOM, 32, PropModeReplace,
	                reinterpret_cast<unsigned char *>(&version), 1);
	XFlush(display);
}

// Call this while the X window still exists, as the property is deleted from it.
void JexXdnd_unregisterDestination(JexPlatformWindow *window)
{
	if (!window->isValid())
		return;
	targets.erase(window->xWindow());
	XDeleteProperty(window->xDisplay(), window->xWindow(), atom(window->xDisplay(), "XdndAware"));
	XFlush(window->xDisplay());
}

void JexXdnd_handleXEvent(const XEvent &event, JexPlatformWindow *window)
{
	if (!window)
		return;
	auto found = targets.find(window->xWindow());
	if (found == targets.end())
		return;
	// Format 32 is required because handleMessage() reads the message's words as longs.
	if (event.type == ClientMessage && event.xclient.format == 32)
		handleMessage(event.xclient, found->second, window);
	else if (event.type == SelectionNotify)
		handleSelection(event.xselection, found->second, window);
}

std::vector<std::string> JexXdnd_pathsFromUriList(const std::string &uriList)
{
	std::vector<std::string> paths;
	std::istringstream lines(uriList);
	for (std::string line; std::getline(lines, line);) {
		// The list's lines end in CR LF, and getline takes off just the LF.
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (line.rfind("file:", 0) != 0)
			continue;
		std::string rest = line.substr(5);
		if (rest.rfind("//", 0) == 0) {
			size_t slash = rest.find('/', 2);
			if (slash == std::string::npos || !isThisHost(rest.substr(2, slash - 2)))
				continue;
			rest = rest.substr(slash);
		}
		if (rest.empty() || rest[0] != '/')
			continue;
		// No file is named with a NUL ("%00"); such a path would be cut short wherever it is read.
		std::string path = percentDecoded(rest);
		if (path.find('\0') == std::string::npos)
			paths.push_back(path);
	}
	return paths;
}
