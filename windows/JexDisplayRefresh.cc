#include "JexDisplayRefresh.h"

#include "JexDispatch.h"
#include "JexHeap.h"
#include "JexLog.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

struct JexDisplayRefreshInternal {
	void (*requestedFrame)(JexReal);
	void (*requestedFrameWithContext)(void *, JexReal);
	void *context;
	bool firstCallbackPending;
	int64_t firstVideoTime;
	JexDisplayLink *displayLink;
	// Written by the disabling thread, read by the link's.
	std::atomic<bool> stopRequested;
	JexDispatchSemaphore *stopped;
};

namespace {

// Refreshes come many times a second: a link that hasn't stopped after this long is held up by a
// trigger that doesn't return (one waiting for the disabling thread, say), and waiting on would
// hang both.
constexpr double stopSeconds = 1;

void freeDisplayRefresh(void *pointer)
{
	auto *displayRefresh = static_cast<JexDisplayRefreshInternal *>(pointer);
	JexDisplayLink_release(displayRefresh->displayLink);
	if (displayRefresh->stopped)
		JexDispatchSemaphore_release(displayRefresh->stopped);
	free(displayRefresh);
}

void logTiming(JexDisplayLink *link)
{
	int64_t value, latencyValue;
	int32_t scale, latencyScale;
	JexDisplayLink_getNominalOutputVideoRefreshPeriod(link, &value, &scale);
	JEX_LOG("Refresh: %g Hz (%d/%lld)", static_cast<double>(scale) / value, scale, static_cast<long long>(value));
	JexDisplayLink_getOutputVideoLatency(link, &latencyValue, &latencyScale);
	if (!latencyScale) {
		JEX_LOG("Latency: unknown");
		return;
	}
	double frames = (static_cast<double>(latencyValue) / latencyScale) / (static_cast<double>(value) / scale);
	JEX_LOG("Latency: %g frame%s (%d/%lld)", frames, std::fabs(frames - 1) < 1e-5 ? "" : "s", latencyScale,
	        static_cast<long long>(latencyValue));
}

} // namespace

extern "C" {

JexDisplayRefresh JexDisplayRefresh_make(void *context)
{
	auto *displayRefresh = new (calloc(1, sizeof(JexDisplayRefreshInternal))) JexDisplayRefreshInternal{};
	displayRefresh->context = context;
	displayRefresh->firstCallbackPending = true;
	JexRegisterF(displayRefresh, freeDisplayRefresh, __FILE__, __LINE__, __func__, "displayRefresh");
	return displayRefresh;
}

void JexDisplayRefresh_enableTriggers(JexDisplayRefresh displayRefresh, void (*requestedFrame)(JexReal),
                                      void (*requestedFrameWithContext)(void *context, JexReal))
{
	displayRefresh->requestedFrame = requestedFrame;
	displayRefresh->requestedFrameWithContext = requestedFrameWithContext;
	// The last link has stopped (the contract has enable and disable alternate).
	JexDisplayLink_release(displayRefresh->displayLink);
	displayRefresh->displayLink = JexDisplayLink_createWithMainDisplay();
	if (!displayRefresh->displayLink) {
		JEX_LOG("Failed to create CVDisplayLink.");
		return;
	}
	displayRefresh->stopRequested = false;
	if (displayRefresh->stopped)
		JexDispatchSemaphore_release(displayRefresh->stopped);
	displayRefresh->stopped = JexDispatchSemaphore_create(0);
	JexDisplayLink_setOutputCallback(displayRefresh->displayLink, JexDisplayRefresh_displayLinkCallback,
	                                 displayRefresh);
	JexDisplayLink_start(displayRefresh->displayLink);
	if (JexIsDebugEnabled())
		logTiming(displayRefresh->displayLink);
}

void JexDisplayRefresh_disableTriggers(JexDisplayRefresh displayRefresh)
{
	JexDisplayLink *link = displayRefresh->displayLink;
	if (!link || !JexDisplayLink_isRunning(link))
		return;
	// A trigger that disables its own display refresh runs in the callback that would have to stop
	// the link: waiting for it would never end. The link stops here instead, which no later
	// callback outlives.
	if (JexDisplayLink_isCallingBack(link)) {
		JexDisplayLink_stop(link);
		return;
	}
	displayRefresh->stopRequested = true;
	// Past the bound the link still stops at its next callback, which fires nothing.
	if (!JexDispatchSemaphore_wait(displayRefresh->stopped, JexDispatchTime_after(stopSeconds)))
		JEX_LOG("Error: The display refresh didn't stop within %g s: a trigger is still running.", stopSeconds);
}

} // extern "C"

int JexDisplayRefresh_displayLinkCallback(JexDisplayLink *displayLink, const JexVideoTimeStamp *,
                                          const JexVideoTimeStamp *outputTime, uint64_t, uint64_t *, void *context)
{
	auto *displayRefresh = static_cast<JexDisplayRefreshInternal *>(context);
	int64_t videoTime = outputTime->videoTime;
	if (displayRefresh->firstCallbackPending) {
		displayRefresh->firstVideoTime = videoTime;
		displayRefresh->firstCallbackPending = false;
	}
	if (displayRefresh->stopRequested) {
		JexDisplayLink_stop(displayLink);
		JexDispatchSemaphore_signal(displayRefresh->stopped);
		return 0;
	}
	JexReal seconds = static_cast<double>(videoTime - displayRefresh->firstVideoTime) / outputTime->videoTimeScale;
	if (displayRefresh->requestedFrame)
		displayRefresh->requestedFrame(seconds);
	// Unless the triggers were disabled while the first one ran.
	if (displayRefresh->requestedFrameWithContext && JexDisplayLink_isRunning(displayLink) &&
	    !displayRefresh->stopRequested)
		displayRefresh->requestedFrameWithContext(displayRefresh->context, seconds);
	return 0;
}
