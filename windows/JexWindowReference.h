#pragma once
// Which graphics window a composition deals with: the window object itself, or NULL for none.
// Its count is the heap's count of the window. It means something only inside the process that
// owns the window.

#include "JexDragEvent.h"

#include <json-c/json.h>

#include <stdint.h>

class JexGraphicsWindow;
typedef JexGraphicsWindow *JexWindowReference;

extern "C" {

extern const char *JexWindowReference__moduleDetails;

JexWindowReference JexWindowReference_make(JexGraphicsWindow *window);
// {"pointer": address}: only the address of a live graphics window of this process is taken;
// anything else reads as NULL.
JexWindowReference JexWindowReference_makeFromJson(json_object *js);
// NULL for no window.
json_object *JexWindowReference_getJson(JexWindowReference value);
// The same form: it carries only the address, so it is read back only inside this process.
json_object *JexWindowReference_getInterprocessJson(JexWindowReference value);
// "window ID %p" or "No window", a plain allocated text the caller frees.
char *JexWindowReference_getSummary(JexWindowReference value);
JexWindowReference JexWindowReference_makeFromString(const char *text);
char *JexWindowReference_getString(JexWindowReference value);
char *JexWindowReference_getInterprocessString(JexWindowReference value);
// The content's size in backing pixels (cut toward zero) and its backing scale factor, as last
// seen on the main thread; 0, 0 and 0 for no window. Asks the main thread and waits for it, so
// the caller must not hold the main thread.
void JexWindowReference_getContentSize(JexWindowReference value, int64_t *width, int64_t *height,
                                       float *backingScaleFactor);
// Content width over height in backing pixels: not a number for no window, an infinity for a
// zero height. Waits for the main thread as the content size does.
double JexWindowReference_getAspectRatio(JexWindowReference value);
// Whether the window is the main (focused) window; false for no window. Asks the main thread,
// which keeps the focus, and waits for it.
bool JexWindowReference_isFocused(JexWindowReference value);
// Any thread; false for no window.
bool JexWindowReference_isFullscreen(JexWindowReference value);
// The four triggers hear file drags entering, moving over, dropped on and leaving the window.
// Any thread; nothing happens for no window.
void JexWindowReference_addDragCallbacks(JexWindowReference value, void (*entered)(JexDragEvent),
                                         void (*movedTo)(JexDragEvent), void (*completed)(JexDragEvent),
                                         void (*exited)(JexDragEvent));
void JexWindowReference_removeDragCallbacks(JexWindowReference value, void (*entered)(JexDragEvent),
                                            void (*movedTo)(JexDragEvent), void (*completed)(JexDragEvent),
                                            void (*exited)(JexDragEvent));
void JexWindowReference_retain(JexWindowReference value);
void JexWindowReference_release(JexWindowReference value);
}
