// Timers, all kept by one timer thread. When a timer falls due the thread posts its event
// handler to the timer's queue; while one post is pending or running, further ticks merge
// into it, so a slow handler never piles up work. The thread holds a reference to every
// scheduled timer.

#include "JexDispatchObject.h"

#include "JexDispatch.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct JexDispatchTimer {
	explicit JexDispatchTimer(JexDispatchQueue *queue) : queue(queue) { JexDispatchQueue_retain(queue); }
	~JexDispatchTimer() { JexDispatchQueue_release(queue); }

	std::atomic<long> references{1};
	JexDispatchQueue *const queue;

	// The rest is guarded by the timer thread's mutex.
	std::function<void()> eventHandler;
	std::function<void()> cancelHandler;
	JexDispatchTime nextFire = JexDispatchTime_forever; // forever: not set
	JexDispatchTime interval = 0;                       // nanoseconds; 0: fire once
	JexDispatchTime leeway = 0;                         // nanoseconds
	int suspensions = 1;
	bool cancelled = false;
	bool cancelHandlerTaken = false;
	bool eventPending = false; // posted to the queue or running there
	bool scheduled = false;    // kept by the timer thread
};

namespace {

JexDispatchTime nanosecondsOf(double seconds)
{
	if (!(seconds > 0))
		return 0;
	return seconds * 1e9 >= static_cast<double>(INT64_MAX) ? INT64_MAX : static_cast<JexDispatchTime>(seconds * 1e9);
}

// Times past the clock's range mean never, which also keeps nextFire + leeway from overflowing.
JexDispatchTime withinRange(JexDispatchTime time)
{
	return time > static_cast<JexDispatchTime>(INT64_MAX) ? JexDispatchTime_forever : time;
}

// Handlers are destroyed outside the lock: what they capture may call back into timers.
using Garbage = std::vector<std::function<void()>>;

class TimerThread {
public:
	static TimerThread &shared()
	{
		// Never destroyed: the thread runs until the process exits.
		static TimerThread *timers = new TimerThread;
		return *timers;
	}

	std::mutex mutex;

	// Call after any change to the timer's schedule, suspensions or cancellation. Returns
	// the timer when the thread just dropped it, for the caller to release outside the lock.
	JexDispatchTimer *updateLocked(JexDispatchTimer *timer)
	{
		bool shouldSchedule =
		    timer->suspensions == 0 && !timer->cancelled && timer->nextFire != JexDispatchTime_forever;
		changed.notify_one();
		if (shouldSchedule == timer->scheduled)
			return nullptr;
		timer->scheduled = shouldSchedule;
		if (shouldSchedule) {
			JexDispatchObject::retain(timer);
			timers.insert(timer);
			return nullptr;
		}
		timers.erase(timer);
		return timer;
	}

	// The cancel handler, once the timer is cancelled and no event handler is pending.
	std::function<void()> takeCancelHandlerLocked(JexDispatchTimer *timer)
	{
		if (!timer->cancelled || timer->eventPending || timer->cancelHandlerTaken)
			return nullptr;
		timer->cancelHandlerTaken = true;
		return std::move(timer->cancelHandler);
	}

private:
	TimerThread()
	{
		std::thread([this] { run(); }).detach();
	}

	void run()
	{
		std::unique_lock lock(mutex);
		for (;;) {
			std::vector<JexDispatchTimer *> dropped;
			JexDispatchTime wake = fireDueLocked(dropped);
			if (!dropped.empty()) {
				lock.unlock();
				for (JexDispatchTimer *timer : dropped)
					JexDispatchObject::release(timer);
				lock.lock();
				// The schedule may have changed while the lock was free, and its notification
				// is gone: look again before waiting.
				continue;
			}
			if (wake > static_cast<JexDispatchTime>(INT64_MAX))
				changed.wait(lock);
			else
				changed.wait_until(lock, std::chrono::steady_clock::time_point{std::chrono::nanoseconds(wake)});
		}
	}

	// Fires every due timer; returns when to look again: for each timer its next fire plus
	// its leeway, so one wake-up can serve several timers.
	JexDispatchTime fireDueLocked(std::vector<JexDispatchTimer *> &dropped)
	{
		JexDispatchTime now = JexDispatchTime_now();
		std::vector<JexDispatchTimer *> due;
		for (JexDispatchTimer *timer : timers)
			if (timer->nextFire <= now)
				due.push_back(timer);
		// Several may be due at one wake: they post in the order of their deadlines, which is
		// what timers on one serial queue run in.
		std::stable_sort(due.begin(), due.end(),
		                 [](JexDispatchTimer *a, JexDispatchTimer *b) { return a->nextFire < b->nextFire; });
		for (JexDispatchTimer *timer : due) {
			fireLocked(timer, now);
			if (JexDispatchTimer *done = updateLocked(timer))
				dropped.push_back(done);
		}
		JexDispatchTime wake = JexDispatchTime_forever;
		for (JexDispatchTimer *timer : timers)
			wake = std::min(wake, timer->nextFire + timer->leeway);
		return wake;
	}

	void fireLocked(JexDispatchTimer *timer, JexDispatchTime now)
	{
		if (timer->interval == 0)
			timer->nextFire = JexDispatchTime_forever;
		else
			timer->nextFire =
			    withinRange(timer->nextFire + ((now - timer->nextFire) / timer->interval + 1) * timer->interval);
		if (timer->eventPending)
			return;
		timer->eventPending = true;
		JexDispatchObject::retain(timer);
		JexDispatch_async(timer->queue, [timer] { runEvent(timer); });
	}

	static void runEvent(JexDispatchTimer *timer)
	{
		TimerThread &timers = shared();
		std::function<void()> handler;
		{
			std::lock_guard lock(timers.mutex);
			if (!timer->cancelled)
				handler = timer->eventHandler;
		}
		if (handler)
			handler();
		handler = nullptr;
		{
			std::lock_guard lock(timers.mutex);
			timer->eventPending = false;
			handler = timers.takeCancelHandlerLocked(timer);
		}
		if (handler)
			handler();
		JexDispatchObject::release(timer);
	}

	std::condition_variable changed;
	std::set<JexDispatchTimer *> timers;
};

// Runs change under the timer thread's lock, then releases what it dropped.
template <class Change>
void changeTimer(JexDispatchTimer *timer, Change change)
{
	TimerThread &timers = TimerThread::shared();
	Garbage garbage;
	JexDispatchTimer *dropped;
	{
		std::lock_guard lock(timers.mutex);
		change(garbage);
		dropped = timers.updateLocked(timer);
	}
	garbage.clear();
	JexDispatchObject::release(dropped);
}

} // namespace

JexDispatchTimer *JexDispatchTimer_create(JexDispatchQueue *queue)
{
	assert(queue && "a timer needs a queue");
	return new JexDispatchTimer(queue);
}

void JexDispatchTimer_retain(JexDispatchTimer *timer)
{
	JexDispatchObject::retain(timer);
}

void JexDispatchTimer_release(JexDispatchTimer *timer)
{
	JexDispatchObject::release(timer);
}

void JexDispatchTimer_setTimer(JexDispatchTimer *timer, JexDispatchTime start, double intervalSeconds,
                               double leewaySeconds)
{
	changeTimer(timer, [&](Garbage &) {
		timer->nextFire = withinRange(start);
		timer->interval = nanosecondsOf(intervalSeconds);
		timer->leeway = nanosecondsOf(leewaySeconds);
	});
}

void JexDispatchTimer_resume(JexDispatchTimer *timer)
{
	changeTimer(timer, [&](Garbage &) {
		assert(timer->suspensions > 0 && "a timer resumed more often than suspended");
		if (timer->suspensions > 0)
			--timer->suspensions;
	});
}

void JexDispatchTimer_suspend(JexDispatchTimer *timer)
{
	changeTimer(timer, [&](Garbage &) { ++timer->suspensions; });
}

void JexDispatchTimer_cancel(JexDispatchTimer *timer)
{
	changeTimer(timer, [&](Garbage &garbage) {
		if (timer->cancelled)
			return;
		timer->cancelled = true;
		garbage.push_back(std::move(timer->eventHandler));
		if (std::function<void()> handler = TimerThread::shared().takeCancelHandlerLocked(timer))
			JexDispatch_async(timer->queue, std::move(handler));
	});
}

bool JexDispatchTimer_isCancelled(JexDispatchTimer *timer)
{
	std::lock_guard lock(TimerThread::shared().mutex);
	return timer->cancelled;
}

void JexDispatchTimer_setEventHandler(JexDispatchTimer *timer, std::function<void()> handler)
{
	changeTimer(timer, [&](Garbage &garbage) {
		garbage.push_back(std::move(timer->eventHandler));
		timer->eventHandler = std::move(handler);
	});
}

void JexDispatchTimer_setCancelHandler(JexDispatchTimer *timer, std::function<void()> handler)
{
	changeTimer(timer, [&](Garbage &garbage) {
		garbage.push_back(std::move(timer->cancelHandler));
		timer->cancelHandler = std::move(handler);
	});
}
