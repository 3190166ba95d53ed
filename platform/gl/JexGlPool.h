#pragma once
// Pooled GL buffers, and the tally of video memory in use.

#include "JexGlContext.h"

typedef enum {
	JexGlPool_ArrayBuffer = 0,
	JexGlPool_ElementArrayBuffer = 1,
} JexGlPool_BufferType;

extern "C" {

// A buffer of that many bytes (contents undefined: a recycled one keeps old data), or 0. The
// caller retains it at once, and releases it to give it back.
GLuint JexGlPool_use(CGLContextObj context, JexGlPool_BufferType type, unsigned long bytes);
void JexGlPool_retainF(GLuint buffer, const char *file, unsigned int line, const char *function);
// The last release gives the buffer back to the pool. Buffer 0 is ignored.
void JexGlPool_releaseF(JexGlPool_BufferType type, unsigned long bytes, GLuint buffer, const char *file,
                        unsigned int line, const char *function);

// Video memory made or freed outside the pools, added to the pools' own.
void JexGlPool_logVRAMAllocated(unsigned long bytes);
void JexGlPool_logVRAMFreed(unsigned long bytes);
// Bytes of video memory in use, pooled spares included.
unsigned long JexGlPool_getVRAMInUse(void);
}

#define JexGlPool_retain(buffer) JexGlPool_retainF((buffer), __FILE__, __LINE__, __func__)
#define JexGlPool_release(type, bytes, buffer)                                                                         \
	JexGlPool_releaseF((type), (bytes), (buffer), __FILE__, __LINE__, __func__)
