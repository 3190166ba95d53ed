/*
 * Clears an X window to red through an EGL context and reads a pixel back from the X server, so
 * pixel format, context and buffer swap are checked in one pass. The format is retained before the
 * context is made and released after the context is destroyed.
 */
#include "JexEglWindowContext.h"

#include "JexHeap.h"
#include "JexPlatformWindow.h"
#include "JexTestDisplay.h"

#include <GL/gl.h>
#include <X11/Xutil.h>

namespace {

TEST(JexEglWindowContext, DrawsIntoItsWindow)
{
	JEX_REQUIRE_X_DISPLAY();
	JexPlatformWindow window(64, 48, JexPlatformWindow::titled);
	window.orderFront();
	ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window.isVisible(); }));

	CGLPixelFormatObj format = JexGlContext_makePlatformPixelFormat(false, false, -1);
	JexRetain(format);
	JexEglWindowContext *context = JexEglWindowContext_create(window.xWindow(), format);
	ASSERT_NE(context, nullptr);
	JexCglPixelFormatObject resolved = JexEglWindowContext_getPixelFormat(context);
	// Starting at -1 keeps a failed query, which leaves the value untouched, from passing as a
	// depth of 0.
	EGLint depth = -1;
	eglGetConfigAttrib(resolved.display, resolved.config, EGL_DEPTH_SIZE, &depth);
	EXPECT_EQ(depth, 0) << "the format asked for no depth buffer";

	ASSERT_TRUE(JexEglWindowContext_makeCurrent(context));
	auto clearColor = reinterpret_cast<void (*)(float, float, float, float)>(eglGetProcAddress("glClearColor"));
	auto clear = reinterpret_cast<void (*)(unsigned)>(eglGetProcAddress("glClear"));
	auto getString = reinterpret_cast<const unsigned char *(*)(unsigned)>(eglGetProcAddress("glGetString"));
	EXPECT_NE(std::string(reinterpret_cast<const char *>(getString(GL_VERSION))).find("Compatibility"),
	          std::string::npos);
	clearColor(1, 0, 0, 1);
	clear(GL_COLOR_BUFFER_BIT);
	JexEglWindowContext_swapBuffers(context);
	JexEglWindowContext_clearCurrent(context);

	XSync(window.xDisplay(), False);
	XImage *image = XGetImage(window.xDisplay(), window.xWindow(), 32, 24, 1, 1, AllPlanes, ZPixmap);
	ASSERT_NE(image, nullptr);
	// The mask drops the top byte of a 32-bit pixel, which carries no colour, and leaves red in
	// bits 16 to 23.
	EXPECT_EQ(XGetPixel(image, 0, 0) & 0xffffff, 0xff0000u);
	XDestroyImage(image);
	JexEglWindowContext_destroy(context);
	JexRelease(format);
}

} // namespace
