#pragma once
// Pooled surfaces for sending pictures to other processes, each with a rectangle texture to draw
// into. The texture's pixels reach the surface's memory when the surface's id or reference is
// first asked for after it was handed out, which is how a sender passes a finished picture on.

#include "JexGlContext.h"
#include "JexSurface.h"

typedef struct JexIoSurfaceRecord *JexIoSurface;

extern "C" {

// A surface of 1 to 65535 pixels a side with its GL_TEXTURE_RECTANGLE texture (GL_RGBA) in
// *outTexture, or NULL (and 0) with a log line. A surface is only handed out again once its
// receiver has signalled it.
JexIoSurface JexIoSurfacePool_use(CGLContextObj context, unsigned long width, unsigned long height, GLuint *outTexture);
// Gives the surface back; published: its id went to another process, which keeps it until it
// signals.
void JexIoSurfacePool_disuse(JexIoSurface surface, bool published);

IOSurfaceID JexIoSurfacePool_getId(JexIoSurface surface);
IOSurfaceRef JexIoSurfacePool_getIOSurfaceRef(JexIoSurface surface);
uint16_t JexIoSurfacePool_getWidth(JexIoSurface surface);
uint16_t JexIoSurfacePool_getHeight(JexIoSurface surface);
GLuint JexIoSurfacePool_getTexture(JexIoSurface surface);
// The receiver is done with the surface.
void JexIoSurfacePool_signal(IOSurfaceRef surface);
}
