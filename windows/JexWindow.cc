#include "JexWindow.h"

#include "JexApp.h"
#include "JexCompositionState.h"
#include "JexDispatch.h"
#include "JexHeap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

const char *JexWindow__moduleDetails = "{ \"title\" : \"JexWindow\", \"dependencies\" : [ \"JexGraphicsWindow\", "
                                       "\"JexWindowTextInternal\", \"JexList_JexWindowProperty\" ] }";

namespace {

constexpr double fadeStepSeconds = 1.0 / 60;

// A window's alpha value is its opacity property, which compositing window managers honour.
Atom opacityAtom(Display *display)
{
	return XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
}

double alphaValue(Display *display, Window window)
{
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, remaining = 0;
	unsigned char *data = nullptr;
	double alpha = 1;
	if (XGetWindowProperty(display, window, opacityAtom(display), 0, 1, False, XA_CARDINAL, &type, &format, &count,
	                       &remaining, &data) == Success &&
	    data && format == 32 && count == 1)
		// Xlib widens the 32 bits to a long, sign and all.
		alpha = static_cast<double>(*reinterpret_cast<unsigned long *>(data) & 0xffffffffu) / 0xffffffffu;
	if (data)
		XFree(data);
	return alpha;
}

void setAlphaValue(Display *display, Window window, double alpha)
{
	// Format 32 properties travel as longs.
	long opacity = static_cast<long>(std::clamp(alpha, 0.0, 1.0) * 0xffffffffu);
	XChangeProperty(display, window, opacityAtom(display), XA_CARDINAL, 32, PropModeReplace,
	                reinterpret_cast<unsigned char *>(&opacity), 1);
	XFlush(display);
}

// The heap's destructor of each kind of window.
JexDeallocateFunction destructorOf(const JexWindowTextInternal *)
{
	return JexWindowText_destroy;
}

JexDeallocateFunction destructorOf(const JexGraphicsWindow *)
{
	return JexWindowOpenGl_destroy;
}

// Still the window the fade began with: a window lets go of its object on the main thread only,
// so one that is live here stays so until the step returns. Main thread.
template <class Kind>
bool isSameWindow(const Kind *window, Window xWindow)
{
	return JexHeap_isLiveBlock(window, destructorOf(window)) && window->xWindow() == xWindow;
}

// Animates the window's alpha value to the target over the shell's fade duration, then runs the
// completion, on the main thread. A window let go during its fade ends it there. Main thread.
// The fade each window is in, by number: a new fade (closing while fading in) takes over from
// the one before, which stops rather than taking turns with it. Main thread.
std::map<Window, uint64_t> &currentFades()
{
	static std::map<Window, uint64_t> fades;
	return fades;
}

template <class Kind>
void fadeTo(Kind *window, double target, std::function<void()> completion)
{
	Display *display = window->xDisplay();
	Window xWindow = window->xWindow();
	uint64_t fade = ++currentFades()[xWindow];
	double seconds = JexApp_windowFadeSeconds;
	if (!(seconds > 0)) {
		currentFades().erase(xWindow);
		setAlphaValue(display, xWindow, target);
		completion();
		return;
	}
	double from = alphaValue(display, xWindow);
	JexDispatchTime start = JexDispatchTime_now();
	JexDispatchTimer *timer = JexDispatchTimer_create(JexDispatch_getMainQueue());
	JexDispatchTimer_setEventHandler(timer, [=] {
		auto current = currentFades().find(xWindow);
		if (current == currentFades().end() || current->second != fade) {
			JexDispatchTimer_cancel(timer);
			return;
		}
		double progress = std::min(1.0, (JexDispatchTime_now() - start) / 1e9 / seconds);
		if (isSameWindow(window, xWindow))
			setAlphaValue(display, xWindow, from + (target - from) * progress);
		else
			progress = 1;
		if (progress >= 1) {
			currentFades().erase(current);
			JexDispatchTimer_cancel(timer);
		}
	});
	JexDispatchTimer_setCancelHandler(timer, std::move(completion));
	JexDispatchTimer_setTimer(timer, JexDispatchTime_after(fadeStepSeconds), fadeStepSeconds, 0);
	JexDispatchTimer_resume(timer);
	// Scheduled, it runs until its last step cancels it.
	JexDispatchTimer_release(timer);
}

// Bringing a window in: made on the main thread within the calling thread's composition state,
// registered with the heap before its fade begins (so the fade knows it), then shown
// transparent in its place and faded in. Returned unretained.
template <class Kind, class Make>
Kind *makeOnMainThread(const char *maker, Make make)
{
	JexCompositionState *state = jexCopyCompositionStateFromThreadLocalStorage();
	Kind *window = nullptr;
	JexDispatch_sync(JexDispatch_getMainQueue(), [&] {
		jexAddCompositionStateToThreadLocalStorage(state);
		JexApp_init(true);
		window = make(state);
		if (window) {
			JexRegisterF(window, destructorOf(window), __FILE__, __LINE__, maker, "window");
			setAlphaValue(window->xDisplay(), window->xWindow(), 0);
			// Below the splash window when there is one, else in front; it asks for the keyboard
			// focus (becomes the key window) once shown.
			window->orderFront();
			fadeTo(window, 1, [] {});
		}
		jexRemoveCompositionStateFromThreadLocalStorage();
	});
	free(state);
	return window;
}

// Nothing puts the text window in full screen here.
bool isFullScreen(const JexWindowTextInternal *)
{
	return false;
}

bool isFullScreen(const JexGraphicsWindow *window)
{
	return window->isFullScreen();
}

// Steps 1 to 3 of closing: the window is kept until it has closed.
template <class Kind>
void closeOnMainThread(Kind *window, std::function<void()> completion)
{
	JexRetain(window);
	JexDispatch_sync(JexDispatch_getMainQueue(), [=] {
		auto finish = [=] {
			window->close();
			JexRelease(window);
			completion();
		};
		if (isFullScreen(window))
			finish();
		else
			fadeTo(window, 0, finish);
	});
}

// Enqueued work keeps the window until it has run, so a release on the main thread meanwhile
// can't take the window from under it.
void asyncOnMainQueue(const void *window, std::function<void()> block)
{
	JexRetain(window);
	JexDispatch_async(JexDispatch_getMainQueue(), [=] {
		block();
		JexRelease(window);
	});
}

void syncOnMainQueue(std::function<void()> block)
{
	JexDispatch_sync(JexDispatch_getMainQueue(), std::move(block));
}

} // namespace

JexWindowTextInternal *JexWindowText_make(void)
{
	return makeOnMainThread<JexWindowTextInternal>(__func__, [](JexCompositionState *) {
		auto made = new JexWindowTextInternal();
		if (made->isValid())
			return made;
		delete made;
		return static_cast<JexWindowTextInternal *>(nullptr);
	});
}

void JexWindowText_enableTriggers(JexWindowTextInternal *window, void (*typedLine)(JexText), void (*typedWord)(JexText),
                                  void (*typedCharacter)(JexText))
{
	syncOnMainQueue([=] { window->enableTriggers(typedLine, typedWord, typedCharacter); });
}

void JexWindowText_disableTriggers(JexWindowTextInternal *window)
{
	syncOnMainQueue([=] { window->disableTriggers(); });
}

void JexWindowText_appendLine(JexWindowTextInternal *window, const char *text)
{
	char *line = strdup(text ? text : "");
	asyncOnMainQueue(window, [=] {
		window->appendLine(line);
		free(line);
	});
}

void JexWindowText_close(JexWindowTextInternal *window)
{
	closeOnMainThread(window, [] {});
}

void JexWindowText_destroy(void *window)
{
	JexApp_executeOnMainThread([=] { delete static_cast<JexWindowTextInternal *>(window); });
}

JexGraphicsWindow *JexWindowOpenGl_make(JexGraphicsWindow::InitCallback initCallback,
                                        JexGraphicsWindow::UpdateBackingCallback updateBackingCallback,
                                        JexGraphicsWindow::ResizeCallback resizeCallback,
                                        JexGraphicsWindow::DrawCallback drawCallback, void *userData)
{
	return makeOnMainThread<JexGraphicsWindow>(__func__, [=](JexCompositionState *state) {
		JexGraphicsWindow *made = JexGraphicsWindow::initWithInitCallback(initCallback, updateBackingCallback,
		                                                                  resizeCallback, drawCallback, userData);
		if (made)
			made->setCompositionUid(jexGetCompositionUniqueIdentifier(state));
		return made;
	});
}

void JexWindowOpenGl_enableTriggers(JexGraphicsWindow *window, JexGraphicsWindow::UpdatedWindowTrigger updatedWindow)
{
	window->enableUpdatedWindowTrigger(updatedWindow);
}

void JexWindowOpenGl_enableTriggers_deprecated(JexGraphicsWindow *window,
                                               JexGraphicsWindow::ShowedWindowTrigger showedWindow,
                                               JexGraphicsWindow::RequestedFrameTrigger requestedFrame)
{
	window->enableShowedWindowTrigger(showedWindow, requestedFrame);
}

void JexWindowOpenGl_disableTriggers(JexGraphicsWindow *window)
{
	window->disableTriggers();
}

void JexWindowOpenGl_redraw(JexGraphicsWindow *window)
{
	window->draw();
}

void JexWindowOpenGl_setProperties(JexGraphicsWindow *window, JexList_JexWindowProperty properties)
{
	syncOnMainQueue([=] { window->setProperties(properties); });
}

void JexWindowOpenGl_setAspectRatio(JexGraphicsWindow *window, int32_t width, int32_t height)
{
	asyncOnMainQueue(
	    window, [=] { window->setAspectRatioToWidth(static_cast<unsigned>(width), static_cast<unsigned>(height)); });
}

void JexWindowOpenGl_unlockAspectRatio(JexGraphicsWindow *window)
{
	asyncOnMainQueue(window, [=] { window->unlockAspectRatio(); });
}

void JexWindowOpenGl_close(JexGraphicsWindow *window, std::function<void()> completion)
{
	closeOnMainThread(window, std::move(completion));
}
