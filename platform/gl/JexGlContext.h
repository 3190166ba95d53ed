#pragma once
// The process-wide GL context: one EGL context on Mesa's surfaceless platform, OpenGL
// compatibility profile, made on first use. All library GL work runs inside
// JexGlContext_perform, which hands the block that context; its GL calls go through the
// context's function table.

#include "JexGlFunctions.h"

#include <stdint.h>

#include <functional>
#include <unordered_map>

typedef struct JexGlContextRecord *CGLContextObj;

// A pixel format: what a window's GL drawable needs, as EGL config attributes.
struct JexGlPixelFormat {
	bool depthBuffer;
	bool multisampling;
	int displayMask;
	// Attribute-value pairs for eglChooseConfig, ended by EGL_NONE.
	int eglAttributes[24];
};
typedef struct JexGlPixelFormat *CGLPixelFormatObj;

extern "C" {

bool JexGlContext_isOpenGL32Core(CGLContextObj context);
// A new pixel format on the reference-counted heap (unretained).
CGLPixelFormatObj JexGlContext_makePlatformPixelFormat(bool hasDepthBuffer, bool useMultisampling, int displayMask);
// The largest sample count of a multisampled render (GL_MAX_SAMPLES).
int JexGlContext_getMaximumSupportedMultisampling(CGLContextObj context);
// The largest width or height of a texture of that target (GL_TEXTURE_2D or GL_TEXTURE_RECTANGLE).
int JexGlContext_getMaximumTextureSize(CGLContextObj context, GLenum target);
// Logs each pending GL error, as coming from the given source position.
void JexGlContext_checkErrorF(CGLContextObj context, const char *file, unsigned int line, const char *function);
// Drops every pending GL error, so that the glGetError after a call speaks of that call alone and
// not of earlier, unrelated work in the context.
void JexGlContext_clearErrors(CGLContextObj context);

const JexGlFunctions *JexGlContext_getFunctions(CGLContextObj context);
// Swaps the table that every context hands out (NULL: the real one); returns the previous table.
// For tests that record or count GL calls.
const JexGlFunctions *JexGlContext_setFunctions(const JexGlFunctions *functions);
}

#define JexGlContext_checkError(context) JexGlContext_checkErrorF((context), __FILE__, __LINE__, __func__)

// Runs the block at once, on the calling thread, with the context current, and returns after it.
// The outermost call on a thread waits for the context, makes it current (putting back whatever
// context the thread had current before), runs the block, flushes and lets the context go; a
// nested call runs its block inline. When the context can't be made, the block doesn't run.
void JexGlContext_perform(std::function<void(CGLContextObj)> block);

// For release paths, which may run while another thread holds the context and waits for
// something the releasing thread holds: runs the block now when the context is free or already
// this thread's, else hands it to the thread holding the context, which runs it before letting
// the context go. Never waits for the context.
void JexGlContext_performOrDefer(std::function<void(CGLContextObj)> block);

// The GL program last made current through the shader module, per context; the shader module
// reads and writes it under its own lock.
extern std::unordered_map<CGLContextObj, uint32_t> JexShaderContextMap;
