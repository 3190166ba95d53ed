#pragma once
// Paces a graphics window's requested-frame trigger by the refresh of the main display: while
// enabled, every refresh calls the triggers with the seconds since this display refresh's very
// first refresh callback, on the display link's thread.

#include "JexReal.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct JexDisplayRefreshInternal *JexDisplayRefresh;

// Registered with the heap, unretained.
JexDisplayRefresh JexDisplayRefresh_make(void *context);
// Either trigger may be NULL. Enable and disable alternate, starting with enable; the triggers
// are disabled before the last reference is released.
void JexDisplayRefresh_enableTriggers(JexDisplayRefresh displayRefresh, void (*requestedFrame)(JexReal),
                                      void (*requestedFrameWithContext)(void *context, JexReal));
// Returns once the link has stopped: no trigger runs or starts afterwards. From inside a trigger
// it returns at once, and that trigger's callback is the last. A trigger that doesn't return
// within a second is logged and left to finish; nothing fires after it.
void JexDisplayRefresh_disableTriggers(JexDisplayRefresh displayRefresh);

#ifdef __cplusplus
}

#include "JexDisplayLink.h"

int JexDisplayRefresh_displayLinkCallback(JexDisplayLink *displayLink, const JexVideoTimeStamp *now,
                                          const JexVideoTimeStamp *outputTime, uint64_t flagsIn, uint64_t *flagsOut,
                                          void *context);
#endif
