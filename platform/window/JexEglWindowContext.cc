/*
 * Gives X windows their own GL drawing through one EGL connection on the shared X display. The
 * first creation opens that connection, and each context keeps its handle together with its
 * configuration, GL context and surface. Creation takes those steps in that order, and a failure
 * at one of them undoes the earlier ones through the destroy function. To show a frame, a thread
 * makes the context current, draws and then swaps; it must clear the context before another thread
 * can take it.
 */
#include "JexEglWindowContext.h"

#include "JexDispatch.h"
#include "JexLog.h"

#include <EGL/eglext.h>

struct JexEglWindowContext {
	EGLDisplay display;
	EGLConfig config;
	EGLContext context;
	EGLSurface surface;
};

namespace {

EGLDisplay xEglDisplay = EGL_NO_DISPLAY;
long xEglDisplayOnce = 0;

// A failure is final: the block runs once, so later calls return EGL_NO_DISPLAY without trying
// again.
EGLDisplay windowDisplay()
{
	JexDispatch_once(&xEglDisplayOnce, [] {
		Display *display = JexXDisplay_get();
		if (!display)
			return;
		EGLDisplay egl = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, display, nullptr);
		if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr))
			JEX_LOG("EGL can't draw on the X display (error 0x%x)", eglGetError());
		else
			xEglDisplay = egl;
	});
	return xEglDisplay;
}

bool chooseConfig(EGLDisplay display, CGLPixelFormatObj format, EGLConfig &config)
{
	// eglChooseConfig also succeeds when nothing matches, leaving count at 0, so both results are
	// checked.
	EGLint count = 0;
	return eglChooseConfig(display, format->eglAttributes, &config, 1, &count) && count == 1;
}

EGLContext createContext(EGLDisplay display, EGLConfig config)
{
	// The bound API is per thread and starts as OpenGL ES; eglCreateContext makes a context for
	// whichever is bound.
	eglBindAPI(EGL_OPENGL_API);
	const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
	                             EGL_NONE};
	return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

} // namespace

JexEglWindowContext *JexEglWindowContext_create(Window window, CGLPixelFormatObj format)
{
	EGLDisplay display = windowDisplay();
	if (display == EGL_NO_DISPLAY || !format || !window)
		return nullptr;
	// The EGL_NO_ values tell destroy which parts were never made.
	auto *context = new JexEglWindowContext{display, nullptr, EGL_NO_CONTEXT, EGL_NO_SURFACE};
	if (!chooseConfig(display, format, context->config))
		JEX_LOG("No EGL configuration on the X display matches the pixel format");
	else if ((context->context = createContext(display, context->config)) == EGL_NO_CONTEXT)
		JEX_LOG("Couldn't make a window GL context (error 0x%x)", eglGetError());
	else if ((context->surface = eglCreatePlatformWindowSurface(display, context->config, &window, nullptr)) ==
	         EGL_NO_SURFACE)
		JEX_LOG("Couldn't make the window's GL surface (error 0x%x)", eglGetError());
	else
		return context;
	JexEglWindowContext_destroy(context);
	return nullptr;
}

void JexEglWindowContext_destroy(JexEglWindowContext *context)
{
	if (!context)
		return;
	if (context->surface != EGL_NO_SURFACE)
		eglDestroySurface(context->display, context->surface);
	if (context->context != EGL_NO_CONTEXT)
		eglDestroyContext(context->display, context->context);
	delete context;
}

bool JexEglWindowContext_makeCurrent(JexEglWindowContext *context)
{
	// The drawing thread may not be the creating one, and releasing with EGL_NO_CONTEXT later acts
	// on the API bound here.
	eglBindAPI(EGL_OPENGL_API);
	if (eglMakeCurrent(context->display, context->surface, context->surface, context->context))
		return true;
	JEX_LOG("Couldn't make the window GL context current (error 0x%x)", eglGetError());
	return false;
}

void JexEglWindowContext_clearCurrent(JexEglWindowContext *context)
{
	eglMakeCurrent(context->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void JexEglWindowContext_swapBuffers(JexEglWindowContext *context)
{
	eglSwapBuffers(context->display, context->surface);
}

JexCglPixelFormatObject JexEglWindowContext_getPixelFormat(const JexEglWindowContext *context)
{
	return {context->display, context->config};
}
