#pragma once
// The connection to the X server. It opens lazily, the first time a window, the mouse or the
// display link needs it, so runs without windows need no X server; Xlib is made thread-safe
// (XInitThreads) before anything else touches it. Once open, the main event loop polls the
// connection beside the main queue and hands each event to the window it is for.

#include <string>

// Xlib's own types, declared here so that headers built on this one don't take in Xlib's
// macros (None, Bool, Status …), which clash with other libraries' names.
typedef struct _XDisplay Display;
typedef unsigned long Window;
typedef unsigned long KeySym;
typedef union _XEvent XEvent;

class JexPlatformWindow;

// The display, or NULL when there is no X server (logged once). Any thread.
Display *JexXDisplay_get(void);

// Events for the X window go to the window object. Main thread.
void JexXDisplay_addWindow(Window window, JexPlatformWindow *platformWindow);
void JexXDisplay_removeWindow(Window window);
// The window object of the X window, or NULL when it is none of the process's. Main thread.
JexPlatformWindow *JexXDisplay_findWindow(Window window);

// Handles every event that has arrived. Main thread; the event loop calls it when the
// connection is readable.
void JexXDisplay_processEvents(void);

// The refresh rate of the primary output in Hz, or 0 when it is not known.
double JexXDisplay_getMainDisplayRefreshRate(void);

// The window owns the clipboard with the text; requests for it are answered from then on.
// Main thread.
void JexXDisplay_setClipboardText(Window owner, const std::string &utf8);
std::string JexXDisplay_getOwnClipboardText(void);
