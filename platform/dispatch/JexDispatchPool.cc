// The elastic thread pool: it keeps about one running thread per processor, starts another
// when work waits and the running ones are too few because some are blocked, and lets a
// thread go after it has been idle a while.

#include "JexDispatchPool.h"

#include <algorithm>
#include <deque>
#include <thread>

namespace {

// Far more than the processors: only threads blocked in waits push the count this high.
constexpr int threadLimit = 512;
constexpr std::chrono::seconds idleTimeout{5};

thread_local bool isPoolThread = false;
// Nested blocking waits of one thread count once.
thread_local int blockingDepth = 0;

class Pool {
public:
	static Pool &shared()
	{
		// Never destroyed: pool threads may still be running while the process exits.
		static Pool *pool = new Pool;
		return *pool;
	}

	void submit(std::function<void()> job, bool interactive)
	{
		bool grow;
		{
			std::lock_guard lock(mutex);
			(interactive ? interactiveJobs : jobs).push_back(std::move(job));
			if (idle > 0)
				workAvailable.notify_one();
			grow = reserveThreadLocked();
		}
		if (grow)
			startThread();
	}

	void enterBlockingWait()
	{
		bool grow;
		{
			std::lock_guard lock(mutex);
			++blocked;
			grow = reserveThreadLocked();
		}
		if (grow)
			startThread();
	}

	void leaveBlockingWait()
	{
		std::lock_guard lock(mutex);
		--blocked;
	}

private:
	Pool() : runningTarget(std::max(2, static_cast<int>(std::thread::hardware_concurrency()))) {}

	size_t pendingLocked() const { return interactiveJobs.size() + jobs.size(); }

	// Decides whether to start a thread, and counts it at once so that concurrent callers
	// don't start one each for the same job.
	bool reserveThreadLocked()
	{
		int running = threads - idle - blocked;
		if (pendingLocked() <= static_cast<size_t>(idle) || running >= runningTarget || threads >= threadLimit)
			return false;
		++threads;
		return true;
	}

	void startThread()
	{
		std::thread([this] { work(); }).detach();
	}

	std::function<void()> takeJobLocked()
	{
		auto &from = interactiveJobs.empty() ? jobs : interactiveJobs;
		std::function<void()> job = std::move(from.front());
		from.pop_front();
		return job;
	}

	void work()
	{
		isPoolThread = true;
		std::unique_lock lock(mutex);
		for (;;) {
			if (pendingLocked() > 0) {
				std::function<void()> job = takeJobLocked();
				lock.unlock();
				job();
				// What the job captured is destroyed outside the lock: destructors may dispatch.
				job = nullptr;
				lock.lock();
				continue;
			}
			++idle;
			bool hasWork = workAvailable.wait_for(lock, idleTimeout, [this] { return pendingLocked() > 0; });
			--idle;
			if (!hasWork) {
				--threads;
				return;
			}
		}
	}

	const int runningTarget;
	std::mutex mutex;
	std::condition_variable workAvailable;
	std::deque<std::function<void()>> interactiveJobs;
	std::deque<std::function<void()>> jobs;
	int threads = 0;
	int idle = 0;
	int blocked = 0;
};

} // namespace

void JexDispatchPool::submit(std::function<void()> job, bool interactive)
{
	Pool::shared().submit(std::move(job), interactive);
}

void JexDispatch_enterBlockingWait(void)
{
	if (isPoolThread && blockingDepth++ == 0)
		Pool::shared().enterBlockingWait();
}

void JexDispatch_leaveBlockingWait(void)
{
	if (isPoolThread && blockingDepth > 0 && --blockingDepth == 0)
		Pool::shared().leaveBlockingWait();
}

JexDispatchTime JexDispatchTime_now(void)
{
	auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
	return static_cast<JexDispatchTime>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

JexDispatchTime JexDispatchTime_after(double seconds)
{
	JexDispatchTime now = JexDispatchTime_now();
	if (!(seconds > 0))
		return now;
	double nanoseconds = seconds * 1e9;
	if (nanoseconds >= static_cast<double>(INT64_MAX - now))
		return JexDispatchTime_forever;
	return now + static_cast<JexDispatchTime>(nanoseconds);
}
