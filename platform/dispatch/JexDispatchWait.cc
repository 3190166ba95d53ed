// What threads wait on: groups, counting semaphores and once-tokens. Every wait counts as
// blocked in the pool, so work queued behind a waiter still finds a thread.

#include "JexDispatchObject.h"
#include "JexDispatchPool.h"

#include <cassert>
#include <utility>
#include <vector>

struct JexDispatchGroup {
	std::atomic<long> references{1};
	std::mutex mutex;
	std::condition_variable emptied;
	long outstanding = 0;
	// Each entry holds a reference to its queue, taken in notify and given back in leave once the
	// block is posted.
	std::vector<std::pair<JexDispatchQueue *, std::function<void()>>> notifications;
};

struct JexDispatchSemaphore {
	explicit JexDispatchSemaphore(long count) : count(count) {}

	std::atomic<long> references{1};
	std::mutex mutex;
	std::condition_variable signalled;
	long count;
};

JexDispatchGroup *JexDispatchGroup_create(void)
{
	return new JexDispatchGroup;
}

void JexDispatchGroup_retain(JexDispatchGroup *group)
{
	JexDispatchObject::retain(group);
}

void JexDispatchGroup_release(JexDispatchGroup *group)
{
	JexDispatchObject::release(group);
}

void JexDispatchGroup_enter(JexDispatchGroup *group)
{
	std::lock_guard lock(group->mutex);
	++group->outstanding;
}

void JexDispatchGroup_leave(JexDispatchGroup *group)
{
	std::vector<std::pair<JexDispatchQueue *, std::function<void()>>> notifications;
	{
		std::lock_guard lock(group->mutex);
		assert(group->outstanding > 0 && "a group left more often than entered");
		// Only the leave that brings the count to 0 goes on: from 2, the first leave stops at 1
		// and the second wakes the waiters and takes the notifications.
		if (group->outstanding == 0 || --group->outstanding > 0)
			return;
		group->emptied.notify_all();
		// The swap empties the stored list, so a group that is reused doesn't post these blocks
		// twice, and the posting runs without the lock.
		notifications.swap(group->notifications);
	}
	for (auto &[queue, block] : notifications) {
		JexDispatch_async(queue, std::move(block));
		JexDispatchQueue_release(queue);
	}
}

bool JexDispatchGroup_wait(JexDispatchGroup *group, JexDispatchTime deadline)
{
	std::unique_lock lock(group->mutex);
	return JexDispatchPool::waitUntil(group->emptied, lock, deadline, [group] { return group->outstanding == 0; });
}

void JexDispatchGroup_async(JexDispatchGroup *group, JexDispatchQueue *queue, std::function<void()> block)
{
	JexDispatchGroup_enter(group);
	// The block's own reference lets the caller release the group right away. It goes last because
	// leave still uses the group's mutex.
	JexDispatchGroup_retain(group);
	JexDispatch_async(queue, [group, block = std::move(block)] {
		block();
		JexDispatchGroup_leave(group);
		JexDispatchGroup_release(group);
	});
}

void JexDispatchGroup_notify(JexDispatchGroup *group, JexDispatchQueue *queue, std::function<void()> block)
{
	{
		std::lock_guard lock(group->mutex);
		// Checked under the lock that leave takes, so a block is either stored before the last
		// leave collects the list or posted at once.
		if (group->outstanding > 0) {
			JexDispatchQueue_retain(queue);
			group->notifications.emplace_back(queue, std::move(block));
			return;
		}
	}
	JexDispatch_async(queue, std::move(block));
}

JexDispatchSemaphore *JexDispatchSemaphore_create(long count)
{
	return new JexDispatchSemaphore(count);
}

void JexDispatchSemaphore_retain(JexDispatchSemaphore *semaphore)
{
	JexDispatchObject::retain(semaphore);
}

void JexDispatchSemaphore_release(JexDispatchSemaphore *semaphore)
{
	JexDispatchObject::release(semaphore);
}

bool JexDispatchSemaphore_wait(JexDispatchSemaphore *semaphore, JexDispatchTime deadline)
{
	std::unique_lock lock(semaphore->mutex);
	// A true result comes with the lock still held, so the unit seen is still there to take: with
	// count 1 and two waiters, one takes it and the other waits on. A timeout takes nothing.
	if (!JexDispatchPool::waitUntil(semaphore->signalled, lock, deadline, [semaphore] { return semaphore->count > 0; }))
		return false;
	--semaphore->count;
	return true;
}

void JexDispatchSemaphore_signal(JexDispatchSemaphore *semaphore)
{
	std::lock_guard lock(semaphore->mutex);
	++semaphore->count;
	semaphore->signalled.notify_one();
}

namespace {

constexpr long onceRunning = 1;
constexpr long onceDone = 2;

// Shared by all tokens, so finishing one also wakes the waiters of others, which check their own
// state and sleep again.
std::mutex onceMutex;
std::condition_variable onceFinished;

} // namespace

void JexDispatch_once(long *token, std::function<void()> block)
{
	std::atomic_ref<long> state(*token);
	if (state.load(std::memory_order_acquire) == onceDone)
		return;
	long expected = 0;
	// The token must start at 0: one caller moves it to 1 and runs the block, the rest wait for 2.
	// A block that calls once on its own token would wait for itself forever.
	if (state.compare_exchange_strong(expected, onceRunning, std::memory_order_acq_rel)) {
		block();
		{
			// Without the lock, the store and the notification could fall between a waiter's check
			// and its sleep, and that waiter would miss them.
			std::lock_guard lock(onceMutex);
			state.store(onceDone, std::memory_order_release);
		}
		onceFinished.notify_all();
		return;
	}
	std::unique_lock lock(onceMutex);
	JexDispatchPool::waitUntil(onceFinished, lock, JexDispatchTime_forever,
	                           [&state] { return state.load(std::memory_order_acquire) == onceDone; });
}
