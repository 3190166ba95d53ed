#pragma once
// Surfaces: pictures in System V shared memory that another process can look up by id and read
// in place. A surface is marked for removal as soon as it is made, so the kernel frees it when the
// last process lets go of it, even one that crashed. Its id is the segment's id plus 1 (0 means
// none).
//
// The segment starts with a 64-byte header (magic, version, width, height, bytes per row, pixel
// format, a use count and a published flag, the creator's process id), followed by the rows,
// bottom row first as GL has them, in premultiplied BGRA, 8 bits a channel.

#include <stdint.h>

typedef struct JexSurface *IOSurfaceRef;
typedef uint32_t IOSurfaceID;

extern "C" {

// A new surface of 1 to 65535 pixels a side (holding one reference), or NULL with a log line.
IOSurfaceRef JexSurface_create(unsigned long width, unsigned long height);
// The surface of that id, made by any process, holding one reference; NULL with a log line when
// the id names no surface or when it is smaller than width x height, the size the caller means
// to read.
IOSurfaceRef JexSurface_lookup(IOSurfaceID id, unsigned long width, unsigned long height);
void JexSurface_retain(IOSurfaceRef surface);
// The last release in this process detaches the segment.
void JexSurface_release(IOSurfaceRef surface);

IOSurfaceID JexSurface_getId(IOSurfaceRef surface);
unsigned long JexSurface_getWidth(IOSurfaceRef surface);
unsigned long JexSurface_getHeight(IOSurfaceRef surface);
unsigned long JexSurface_getBytesPerRow(IOSurfaceRef surface);
// The first byte of the bottom row.
void *JexSurface_getBaseAddress(IOSurfaceRef surface);

// The sender publishes a surface when its id goes to another process; the receiver signals it
// once done with it, from whichever process it runs in.
void JexSurface_publish(IOSurfaceRef surface);
void JexSurface_signal(IOSurfaceRef surface);
// True while the surface is published and not yet signalled, or looked up and not yet released
// by some process.
bool JexSurface_isInUse(IOSurfaceRef surface);
}
