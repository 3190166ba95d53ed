#pragma once
// Windows as drop targets of file drags between X clients (the XDND protocol, version 5). A
// registered window hears a drag when it enters (at its first position), each time it moves,
// when it is dropped and when it leaves. The dragged data is fetched as a "text/uri-list" once
// per drag, at its first position, so every report carries the files. Main thread.

#include "JexXDisplay.h"

#include <string>
#include <vector>

class JexPlatformWindow;

// One report of a drag.
struct JexXdndDrag {
	// Whether the drag offers file names ("text/uri-list").
	bool hasFileNames;
	// The local files' absolute paths, in the drag's order.
	std::vector<std::string> paths;
	// Where the drag is, in the window's coordinates: points from the content's lower-left
	// corner, y up.
	double locationX, locationY;
};

// What a window does with drags, in the window system's dragging-destination terms.
class JexXdndDestination {
public:
	virtual ~JexXdndDestination() = default;
	// The drag operation accepted (0: none).
	virtual int draggingEntered(const JexXdndDrag &drag) = 0;
	virtual int draggingUpdated(const JexXdndDrag &drag) = 0;
	virtual bool performDragOperation(const JexXdndDrag &drag) = 0;
	virtual void draggingExited(const JexXdndDrag &drag) = 0;
};

// Marks the window as a drop target and sends its drags to the destination, until it is
// unregistered.
void JexXdnd_registerDestination(JexPlatformWindow *window, JexXdndDestination *destination);
void JexXdnd_unregisterDestination(JexPlatformWindow *window);

// Takes the protocol's messages and selections; the event monitors hand it every event they
// don't take themselves.
void JexXdnd_handleXEvent(const XEvent &event, JexPlatformWindow *window);

// The paths of a "text/uri-list": local "file:" URIs percent-decoded; comments, other hosts and
// other schemes left out.
std::vector<std::string> JexXdnd_pathsFromUriList(const std::string &uriList);
