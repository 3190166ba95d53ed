/*
 * Turns a window pointer into JSON and text and back, and answers questions about the window for
 * its callers. The string functions go through the JSON ones, and both outward forms share one
 * builder, so a change to the JSON has to be made in the builder and the reader together. Size and
 * focus are read in blocks run on the main thread, and the aspect ratio is derived from that size.
 * NULL is an ordinary value here and is tested before a method of the window is called.
 */
#include "JexWindowReference.h"

#include "JexApp.h"
#include "JexGraphicsWindow.h"
#include "JexGraphicsWindowDrag.h"
#include "JexHeap.h"
#include "JexJsonText.h"

#include <cstdio>
#include <cstring>

extern "C" {
const char *JexWindowReference__moduleDetails = "{ \"title\" : \"Window\" }";
}

JexWindowReference JexWindowReference_make(JexGraphicsWindow *window)
{
	return window;
}

JexWindowReference JexWindowReference_makeFromJson(json_object *js)
{
	json_object *pointer = nullptr;
	// A missing key, or JSON that is not an object, reads as no window.
	if (!json_object_object_get_ex(js, "pointer", &pointer))
		return nullptr;
	auto window = reinterpret_cast<JexGraphicsWindow *>(json_object_get_int64(pointer));
	// An address from outside is only a window when the heap knows it as one.
	return JexHeap_isLiveBlock(window, JexWindowOpenGl_destroy) ? window : nullptr;
}

json_object *JexWindowReference_getJson(JexWindowReference value)
{
	if (!value)
		return nullptr;
	json_object *js = json_object_new_object();
	// The object takes over the new number, so releasing js frees both.
	json_object_object_add(js, "pointer", json_object_new_int64(reinterpret_cast<int64_t>(value)));
	return js;
}

json_object *JexWindowReference_getInterprocessJson(JexWindowReference value)
{
	return JexWindowReference_getJson(value);
}

char *JexWindowReference_getSummary(JexWindowReference value)
{
	if (!value)
		return strdup("No window");
	char *summary = nullptr;
	// After a failure the contents of summary can't be relied on, so a separate empty string is
	// returned, which the caller can free like the others.
	if (asprintf(&summary, "window ID %p", static_cast<void *>(value)) < 0)
		return strdup("");
	return summary;
}

JexWindowReference JexWindowReference_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexWindowReference_makeFromJson);
}

char *JexWindowReference_getString(JexWindowReference value)
{
	return JexJsonText::takeString(JexWindowReference_getJson(value));
}

char *JexWindowReference_getInterprocessString(JexWindowReference value)
{
	return JexJsonText::takeString(JexWindowReference_getInterprocessJson(value));
}

void JexWindowReference_getContentSize(JexWindowReference value, int64_t *width, int64_t *height,
                                       float *backingScaleFactor)
{
	*width = *height = 0;
	*backingScaleFactor = 0;
	if (!value)
		return;
	// The block refers to this call's own parameters, so it must have run before the function
	// returns. The casts drop fractions: a backing width of 1001.5 is reported as 1001.
	JexApp_executeOnMainThread([&] {
		JexGraphicsViewRect backing = value->convertRectToBacking(value->getContentRectCached());
		*width = static_cast<int64_t>(backing.width);
		*height = static_cast<int64_t>(backing.height);
		*backingScaleFactor = value->getBackingScaleFactorCached();
	});
}

double JexWindowReference_getAspectRatio(JexWindowReference value)
{
	int64_t width, height;
	float backingScaleFactor;
	JexWindowReference_getContentSize(value, &width, &height, &backingScaleFactor);
	// Converting before dividing keeps the fraction, 800 by 600 giving about 1.333 instead of 1,
	// and avoids an integer division by zero.
	return static_cast<double>(width) / static_cast<double>(height);
}

bool JexWindowReference_isFocused(JexWindowReference value)
{
	if (!value)
		return false;
	// The focus changes on the main thread; it is read there too.
	bool focused = false;
	JexApp_executeOnMainThread([&] { focused = value->isMainWindow(); });
	return focused;
}

bool JexWindowReference_isFullscreen(JexWindowReference value)
{
	// Read on the calling thread without waiting, unlike the focus.
	return value && value->isFullScreen();
}

void JexWindowReference_addDragCallbacks(JexWindowReference value, void (*entered)(JexDragEvent),
                                         void (*movedTo)(JexDragEvent), void (*completed)(JexDragEvent),
                                         void (*exited)(JexDragEvent))
{
	if (value)
		value->getDrag()->addDragCallbacks(entered, movedTo, completed, exited);
}

void JexWindowReference_removeDragCallbacks(JexWindowReference value, void (*entered)(JexDragEvent),
                                            void (*movedTo)(JexDragEvent), void (*completed)(JexDragEvent),
                                            void (*exited)(JexDragEvent))
{
	if (value)
		value->getDrag()->removeDragCallbacks(entered, movedTo, completed, exited);
}

void JexWindowReference_retain(JexWindowReference value)
{
	JexRetain(value);
}

void JexWindowReference_release(JexWindowReference value)
{
	JexRelease(value);
}
