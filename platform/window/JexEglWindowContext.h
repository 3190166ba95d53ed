#pragma once
// GL contexts that draw into windows: EGL on the X display (EGL_PLATFORM_X11_KHR), OpenGL
// compatibility profile. They share nothing with the process-wide surfaceless context, so a
// frame reaches a window as pixels. A context is current on one thread at a time: the thread
// that draws the window's frames.

#include "JexGlContext.h"
#include "JexXDisplay.h"

#include <EGL/egl.h>

// A pixel format as a context resolved it: the EGL configuration it draws with.
struct JexCglPixelFormatObject {
	EGLDisplay display;
	EGLConfig config;
};

typedef struct JexEglWindowContext JexEglWindowContext;

// For the X window, with a configuration matching the format. NULL (logged) when there is no X
// display or EGL can't serve the window.
JexEglWindowContext *JexEglWindowContext_create(Window window, CGLPixelFormatObj format);
void JexEglWindowContext_destroy(JexEglWindowContext *context);
// False (logged) when the context can't be made current on this thread.
bool JexEglWindowContext_makeCurrent(JexEglWindowContext *context);
void JexEglWindowContext_clearCurrent(JexEglWindowContext *context);
// Shows what was drawn since the last swap.
void JexEglWindowContext_swapBuffers(JexEglWindowContext *context);
JexCglPixelFormatObject JexEglWindowContext_getPixelFormat(const JexEglWindowContext *context);
