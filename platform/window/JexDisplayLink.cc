#include "JexDisplayLink.h"

#include "JexDispatch.h"
#include "JexXDisplay.h"

#include <atomic>
#include <cmath>

namespace {

constexpr int32_t nanosecondTimeScale = 1000000000;
constexpr double fallbackRefreshRate = 60;
// The timer may be late by a tenth of a period, which lets the timer thread batch its wakes.
constexpr double leewayPeriods = 0.1;

} // namespace

struct JexDisplayLink {
	int64_t period; // nanoseconds
	JexDispatchQueue *queue;
	JexDispatchTimer *timer = nullptr;
	JexDisplayLinkOutputCallback callback = nullptr;
	void *context = nullptr;
	std::atomic<bool> running{false};
	// Of the latest callback; each callback is a refresh of its own.
	int64_t lastVideoTime = INT64_MIN;
};

namespace {

// The refresh now: the latest whole period, or the one after the previous callback's when the
// timer came early.
JexVideoTimeStamp nextTimeStamp(JexDisplayLink *link)
{
	int64_t now = static_cast<int64_t>(JexDispatchTime_now()) / link->period * link->period;
	if (link->lastVideoTime != INT64_MIN && now <= link->lastVideoTime)
		now = link->lastVideoTime + link->period;
	link->lastVideoTime = now;
	return {now, nanosecondTimeScale, link->period};
}

void tick(JexDisplayLink *link)
{
	if (!link->running.load())
		return;
	JexVideoTimeStamp now = nextTimeStamp(link);
	JexVideoTimeStamp output = now;
	output.videoTime += link->period;
	uint64_t flagsOut = 0;
	link->callback(link, &now, &output, 0, &flagsOut, link->context);
}

} // namespace

JexDisplayLink *JexDisplayLink_createWithMainDisplay(void)
{
	double rate = JexXDisplay_getMainDisplayRefreshRate();
	if (!(rate > 0) || !std::isfinite(rate))
		rate = fallbackRefreshRate;
	auto *link = new JexDisplayLink;
	link->period = std::llround(nanosecondTimeScale / rate);
	link->queue = JexDispatchQueue_create("JexDisplayLink", JexDispatchQueueAttribute_serialInteractive);
	return link;
}

void JexDisplayLink_release(JexDisplayLink *link)
{
	if (!link)
		return;
	JexDisplayLink_stop(link);
	// Waits for a callback that is still returning.
	JexDispatch_sync(link->queue, [] {});
	JexDispatchQueue_release(link->queue);
	delete link;
}

void JexDisplayLink_setOutputCallback(JexDisplayLink *link, JexDisplayLinkOutputCallback callback, void *context)
{
	link->callback = callback;
	link->context = context;
}

void JexDisplayLink_start(JexDisplayLink *link)
{
	if (!link->callback || link->running.exchange(true))
		return;
	double seconds = static_cast<double>(link->period) / nanosecondTimeScale;
	link->timer = JexDispatchTimer_create(link->queue);
	JexDispatchTimer_setEventHandler(link->timer, [link] { tick(link); });
	JexDispatchTimer_setTimer(link->timer, JexDispatchTime_now(), seconds, seconds * leewayPeriods);
	JexDispatchTimer_resume(link->timer);
}

void JexDisplayLink_stop(JexDisplayLink *link)
{
	if (!link->running.exchange(false))
		return;
	JexDispatchTimer_cancel(link->timer);
	JexDispatchTimer_release(link->timer);
	link->timer = nullptr;
}

bool JexDisplayLink_isRunning(JexDisplayLink *link)
{
	return link->running.load();
}

bool JexDisplayLink_isCallingBack(JexDisplayLink *link)
{
	return JexDispatch_getCurrentQueue() == link->queue;
}

void JexDisplayLink_getNominalOutputVideoRefreshPeriod(JexDisplayLink *link, int64_t *value, int32_t *timeScale)
{
	*value = link->period;
	*timeScale = nanosecondTimeScale;
}

void JexDisplayLink_getOutputVideoLatency(JexDisplayLink *, int64_t *value, int32_t *timeScale)
{
	*value = 0;
	*timeScale = 0;
}
