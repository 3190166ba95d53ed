#pragma once
// Inside the dispatch layer: the elastic thread pool, and the one way its waits block.

#include "JexDispatch.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace JexDispatchPool {

// Runs job on a pool thread; interactive jobs are taken before the others.
void submit(std::function<void()> job, bool interactive);

// Marks a pool thread as blocked for the scope, so the pool may start another thread meanwhile.
class BlockingScope {
public:
	BlockingScope() { JexDispatch_enterBlockingWait(); }
	~BlockingScope() { JexDispatch_leaveBlockingWait(); }
	BlockingScope(const BlockingScope &) = delete;
	BlockingScope &operator=(const BlockingScope &) = delete;
};

// Waits on condition (with lock held) until isDone() or the deadline; true when done.
template <class Predicate>
bool waitUntil(std::condition_variable &condition, std::unique_lock<std::mutex> &lock, JexDispatchTime deadline,
               Predicate isDone)
{
	if (isDone())
		return true;
	// Past the clock's range counts as never.
	bool isForever = deadline > static_cast<JexDispatchTime>(INT64_MAX);
	if (!isForever && deadline <= JexDispatchTime_now())
		return false;
	BlockingScope blocking;
	if (isForever) {
		condition.wait(lock, isDone);
		return true;
	}
	std::chrono::steady_clock::time_point until{std::chrono::nanoseconds(deadline)};
	return condition.wait_until(lock, until, isDone);
}

} // namespace JexDispatchPool
