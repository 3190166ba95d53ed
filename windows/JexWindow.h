#pragma once
// The functions through which node code makes and drives windows: the text window (a console
// with typed-text triggers) and the graphics window that shows a composition's OpenGL output.
// Each call moves its work onto the main thread, as the window system requires: most wait for
// it there, appending a line and setting or unlocking an aspect ratio only enqueue it. Windows
// come in with a fade, are registered with the heap, and fade out when closed.
//
// A window is made unretained: its holder retains it, and the last release lets the window go
// on the main thread. Every call may come from any thread, the main thread included.

#include "JexGraphicsWindow.h"
#include "JexList_JexWindowProperty.h"
#include "JexText.h"
#include "JexWindowTextInternal.h"

#include <cstdint>
#include <functional>

extern "C" {
extern const char *JexWindow__moduleDetails;

// A shown text window, or NULL when there is no display to show it on.
JexWindowTextInternal *JexWindowText_make(void);
void JexWindowText_enableTriggers(JexWindowTextInternal *window, void (*typedLine)(JexText), void (*typedWord)(JexText),
                                  void (*typedCharacter)(JexText));
void JexWindowText_disableTriggers(JexWindowTextInternal *window);
// Lines from one thread reach the window in the order of the calls; NULL appends an empty line.
void JexWindowText_appendLine(JexWindowTextInternal *window, const char *text);
// Fades the window out and closes it; it stays valid until the heap lets it go.
void JexWindowText_close(JexWindowTextInternal *window);
// The heap's destructor of a text window.
void JexWindowText_destroy(void *window);

// A shown graphics window drawing through the four callbacks, or NULL when there is no display
// to show it on. It is registered with JexWindowOpenGl_destroy, by which window references
// know it.
JexGraphicsWindow *JexWindowOpenGl_make(JexGraphicsWindow::InitCallback initCallback,
                                        JexGraphicsWindow::UpdateBackingCallback updateBackingCallback,
                                        JexGraphicsWindow::ResizeCallback resizeCallback,
                                        JexGraphicsWindow::DrawCallback drawCallback, void *userData);
// The trigger and redraw calls run on the calling thread; the window does its own main-thread
// work.
void JexWindowOpenGl_enableTriggers(JexGraphicsWindow *window, JexGraphicsWindow::UpdatedWindowTrigger updatedWindow);
void JexWindowOpenGl_enableTriggers_deprecated(JexGraphicsWindow *window,
                                               JexGraphicsWindow::ShowedWindowTrigger showedWindow,
                                               JexGraphicsWindow::RequestedFrameTrigger requestedFrame);
void JexWindowOpenGl_disableTriggers(JexGraphicsWindow *window);
void JexWindowOpenGl_redraw(JexGraphicsWindow *window);
void JexWindowOpenGl_setProperties(JexGraphicsWindow *window, JexList_JexWindowProperty properties);
void JexWindowOpenGl_setAspectRatio(JexGraphicsWindow *window, int32_t width, int32_t height);
void JexWindowOpenGl_unlockAspectRatio(JexGraphicsWindow *window);
}

// Fades the window out (at once in full screen), closes it, then runs the completion on the
// main thread: before returning in full screen, after the fade otherwise.
void JexWindowOpenGl_close(JexGraphicsWindow *window, std::function<void()> completion);
