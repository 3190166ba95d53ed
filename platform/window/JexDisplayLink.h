#pragma once
// A display link: calls its output callback once per refresh of the main display, on a thread
// of its own. There is no vertical-blank signal to follow here, so a timer at the display's
// refresh rate (60 Hz when the rate can't be read) stands in for it; video times count
// nanoseconds of the monotonic clock, rounded down to whole refresh periods.

#include <stdint.h>

typedef struct JexDisplayLink JexDisplayLink;

struct JexVideoTimeStamp {
	int64_t videoTime;
	int32_t videoTimeScale;
	int64_t videoRefreshPeriod;
};

typedef int (*JexDisplayLinkOutputCallback)(JexDisplayLink *link, const JexVideoTimeStamp *now,
                                            const JexVideoTimeStamp *outputTime, uint64_t flagsIn, uint64_t *flagsOut,
                                            void *context);

// NULL when the link can't be made.
JexDisplayLink *JexDisplayLink_createWithMainDisplay(void);
// Stops the link first when it is running.
void JexDisplayLink_release(JexDisplayLink *link);
// Before start.
void JexDisplayLink_setOutputCallback(JexDisplayLink *link, JexDisplayLinkOutputCallback callback, void *context);
void JexDisplayLink_start(JexDisplayLink *link);
// Any thread, also from inside the callback; no callback starts after it returns.
void JexDisplayLink_stop(JexDisplayLink *link);
bool JexDisplayLink_isRunning(JexDisplayLink *link);
// Whether the caller is the link's output callback (or runs inside it).
bool JexDisplayLink_isCallingBack(JexDisplayLink *link);
void JexDisplayLink_getNominalOutputVideoRefreshPeriod(JexDisplayLink *link, int64_t *value, int32_t *timeScale);
// Unknown here (time scale 0): nothing reports when a frame reaches the screen.
void JexDisplayLink_getOutputVideoLatency(JexDisplayLink *link, int64_t *value, int32_t *timeScale);
