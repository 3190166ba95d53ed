/*
 * Checks the order, exclusion and thread of blocks on serial, concurrent, global and main queues.
 * Blocks are held back with semaphores so that the situation under test is certain to arise, and
 * their effects are read only after a barrier, group or semaphore has shown that they ran. That
 * order matters because most blocks capture the test's locals by reference. Waits on semaphores
 * and groups have a time limit, so a lost wake-up there becomes a failure instead of a hang.
 */
#include "JexDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A limit for waits that normally end almost at once; it is only used up when something is stuck.
constexpr double generousSeconds = 30;

// Runs on the queue after everything submitted before it.
void waitForQueue(JexDispatchQueue *queue)
{
	// A barrier, because on a concurrent queue a plain sync block could run beside earlier blocks
	// that have not finished.
	JexDispatch_barrierSync(queue, [] {});
}

class SerialAttributeTest : public testing::TestWithParam<JexDispatchQueueAttribute> {};

TEST_P(SerialAttributeTest, RunsBlocksInOrderOneAtATime)
{
	JexDispatchQueue *queue = JexDispatchQueue_create("test.serial", GetParam());
	std::vector<int> order; // unguarded on purpose: the queue must serialise it
	std::atomic<int> inside{0}, mostInside{0};
	std::vector<size_t> seenBySync;
	for (int i = 0; i < 2000; ++i) {
		JexDispatch_async(queue, [&, i] {
			// The count goes up on entry and down on exit, so a maximum above 1 means that two
			// blocks overlapped.
			int now = ++inside;
			mostInside = std::max(mostInside.load(), now);
			order.push_back(i);
			--inside;
		});
		// Syncs after blocks 499, 999, 1499 and 1999. Each must find all earlier blocks done,
		// which gives sizes 500, 1000, 1500 and 2000.
		if (i % 500 == 499)
			JexDispatch_sync(queue, [&] { seenBySync.push_back(order.size()); });
	}
	waitForQueue(queue);
	ASSERT_EQ(order.size(), 2000u);
	for (int i = 0; i < 2000; ++i)
		ASSERT_EQ(order[i], i);
	EXPECT_EQ(mostInside, 1);
	EXPECT_EQ(seenBySync, (std::vector<size_t>{500, 1000, 1500, 2000}));
	JexDispatchQueue_release(queue);
}

INSTANTIATE_TEST_SUITE_P(Attributes, SerialAttributeTest,
                         testing::Values(JexDispatchQueueAttribute_serial,
                                         JexDispatchQueueAttribute_serialInteractive));

// One kind of queue and one way to sync onto it. With global set the shared queue is used and the
// attribute is ignored; barrier selects the barrier form of sync.
struct SyncCase {
	const char *name;
	JexDispatchQueueAttribute attribute;
	bool global;
	bool barrier;
};

class SyncTest : public testing::TestWithParam<SyncCase> {};

TEST_P(SyncTest, RunsOnTheCallersThreadAsTheQueue)
{
	const SyncCase &c = GetParam();
	JexDispatchQueue *queue = c.global ? JexDispatch_getGlobalQueue() : JexDispatchQueue_create(c.name, c.attribute);
	// Keep the queue busy, so the caller must wait for its turn.
	JexDispatchSemaphore *gate = JexDispatchSemaphore_create(0);
	// Holds the queue until check signals the gate. The global queue is not held up.
	if (!c.global)
		JexDispatch_async(queue, [gate] { JexDispatchSemaphore_wait(gate, JexDispatchTime_after(generousSeconds)); });

	// Syncs once and records where the block ran. It must be the calling thread, yet with the
	// target queue reported as current.
	auto check = [&] {
		std::thread::id runner;
		JexDispatchQueue *current = nullptr;
		auto block = [&] {
			runner = std::this_thread::get_id();
			current = JexDispatch_getCurrentQueue();
		};
		// Signalled before the sync, since the caller then blocks and could no longer let the
		// holding block go.
		JexDispatchSemaphore_signal(gate);
		(c.barrier ? JexDispatch_barrierSync : JexDispatch_sync)(queue, block);
		EXPECT_EQ(runner, std::this_thread::get_id());
		EXPECT_EQ(current, queue);
	};
	check();
	// And from a pool thread.
	JexDispatchGroup *group = JexDispatchGroup_create();
	// The first holding block used up its signal, so the queue needs a new one for the second
	// round.
	if (!c.global)
		JexDispatch_async(queue, [gate] { JexDispatchSemaphore_wait(gate, JexDispatchTime_after(generousSeconds)); });
	JexDispatchGroup_async(group, JexDispatch_getGlobalQueue(), check);
	// The check uses the gate, the queue and this frame's locals, so it must be over before they
	// go away.
	EXPECT_TRUE(JexDispatchGroup_wait(group, JexDispatchTime_after(generousSeconds)));

	JexDispatchGroup_release(group);
	JexDispatchSemaphore_release(gate);
	JexDispatchQueue_release(queue);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, SyncTest,
    testing::Values(SyncCase{"serial", JexDispatchQueueAttribute_serial, false, false},
                    SyncCase{"interactive", JexDispatchQueueAttribute_serialInteractive, false, false},
                    SyncCase{"concurrentBarrier", JexDispatchQueueAttribute_concurrent, false, true},
                    SyncCase{"global", JexDispatchQueueAttribute_concurrent, true, false}),
    [](const testing::TestParamInfo<SyncCase> &info) { return std::string(info.param.name); });

TEST(JexDispatchQueue, ConcurrentQueueRunsSideBySideAndBarriersAlone)
{
	JexDispatchQueue *queue = JexDispatchQueue_create("test.concurrent", JexDispatchQueueAttribute_concurrent);
	constexpr int width = 4;
	// Each block waits until all have started: only side-by-side running lets them finish.
	JexDispatchSemaphore *started = JexDispatchSemaphore_create(0);
	std::atomic<int> arrived{0}, timedOut{0}, inside{0}, before{0};
	for (int i = 0; i < width; ++i)
		JexDispatch_async(queue, [&] {
			++inside;
			// The last of the four blocks to arrive signals three times, once for each waiting
			// block. Run one after another, the first would wait out its limit and count as timed
			// out.
			if (++arrived == width)
				for (int j = 0; j < width - 1; ++j)
					JexDispatchSemaphore_signal(started);
			else if (!JexDispatchSemaphore_wait(started, JexDispatchTime_after(generousSeconds)))
				++timedOut;
			++before;
			--inside;
		});
	// Starting at -1 makes a barrier that never ran differ from one that found nobody inside.
	int insideAtBarrier = -1, beforeAtBarrier = -1;
	std::atomic<bool> barrierDone{false};
	std::atomic<int> startedBeforeBarrierEnded{0};
	// Queued behind the four blocks, the barrier must see all four finished and none inside.
	JexDispatch_barrierAsync(queue, [&] {
		insideAtBarrier = inside;
		beforeAtBarrier = before;
		barrierDone = true;
	});
	// These are submitted after the barrier, so none may start before it has set its flag.
	for (int i = 0; i < 50; ++i)
		JexDispatch_async(queue, [&] {
			if (!barrierDone)
				++startedBeforeBarrierEnded;
		});
	waitForQueue(queue);
	EXPECT_EQ(timedOut, 0);
	EXPECT_EQ(insideAtBarrier, 0);
	EXPECT_EQ(beforeAtBarrier, width);
	EXPECT_EQ(startedBeforeBarrierEnded, 0);
	JexDispatchSemaphore_release(started);
	JexDispatchQueue_release(queue);
}

TEST(JexDispatchQueue, NestedSyncOnAConcurrentQueueDoesNotWaitBehindABarrier)
{
	JexDispatchQueue *queue = JexDispatchQueue_create("test.concurrent", JexDispatchQueueAttribute_concurrent);
	JexDispatchSemaphore *barrierQueued = JexDispatchSemaphore_create(0);
	std::atomic<bool> ranInner{false};
	JexDispatchGroup *group = JexDispatchGroup_create();
	JexDispatchGroup_async(group, queue, [&] {
		JexDispatchSemaphore_wait(barrierQueued, JexDispatchTime_after(generousSeconds));
		// The barrier waits for the block this runs in. If the nested sync queued up behind the
		// barrier, neither could ever proceed.
		JexDispatch_sync(queue, [&] { ranInner = true; });
	});
	JexDispatch_barrierAsync(queue, [] {});
	// Signalled only once the barrier is queued, so the nested sync is sure to meet a waiting
	// barrier.
	JexDispatchSemaphore_signal(barrierQueued);
	EXPECT_TRUE(JexDispatchGroup_wait(group, JexDispatchTime_after(generousSeconds)));
	EXPECT_TRUE(ranInner);
	waitForQueue(queue);
	JexDispatchGroup_release(group);
	JexDispatchSemaphore_release(barrierQueued);
	JexDispatchQueue_release(queue);
}

TEST(JexDispatchQueue, ReleasedQueueFinishesItsBlocks)
{
	JexDispatchQueue *queue = JexDispatchQueue_create("test.released", JexDispatchQueueAttribute_serial);
	JexDispatchSemaphore *gate = JexDispatchSemaphore_create(0);
	JexDispatchSemaphore *finished = JexDispatchSemaphore_create(0);
	int count = 0;
	// Keeps the queue busy, so that the blocks behind it are still pending when the queue is
	// released.
	JexDispatch_async(queue, [gate] { JexDispatchSemaphore_wait(gate, JexDispatchTime_after(generousSeconds)); });
	for (int i = 0; i < 100; ++i)
		JexDispatch_async(queue, [&count] { ++count; });
	JexDispatch_async(queue, [&] {
		// Runs last and after the release, so the queue and its label must live until its final
		// block.
		EXPECT_STREQ(JexDispatchQueue_getLabel(JexDispatch_getCurrentQueue()), "test.released");
		JexDispatchSemaphore_signal(finished);
	});
	JexDispatchQueue_release(queue);
	JexDispatchSemaphore_signal(gate);
	// The queue is serial, so once its last block has signalled, all 100 increments are done and
	// count can be read without a lock.
	ASSERT_TRUE(JexDispatchSemaphore_wait(finished, JexDispatchTime_after(generousSeconds)));
	EXPECT_EQ(count, 100);
	JexDispatchSemaphore_release(gate);
	JexDispatchSemaphore_release(finished);
}

TEST(JexDispatchQueue, PoolGrowsWhileEveryWorkerIsBlocked)
{
	// Every block but the last to arrive waits for the others, so all 64 must occupy a thread at
	// the same time. A pool that stopped growing sooner would leave them waiting until they time
	// out.
	constexpr int blocks = 64;
	JexDispatchSemaphore *lastArrived = JexDispatchSemaphore_create(0);
	JexDispatchGroup *group = JexDispatchGroup_create();
	std::atomic<int> arrived{0}, timedOut{0};
	for (int i = 0; i < blocks; ++i)
		JexDispatchGroup_async(group, JexDispatch_getGlobalQueue(), [&] {
			if (++arrived == blocks)
				for (int j = 0; j < blocks - 1; ++j)
					JexDispatchSemaphore_signal(lastArrived);
			else if (!JexDispatchSemaphore_wait(lastArrived, JexDispatchTime_after(generousSeconds)))
				++timedOut;
		});
	// Twice the blocks' own limit, so that stuck blocks give up first and are counted in timedOut.
	EXPECT_TRUE(JexDispatchGroup_wait(group, JexDispatchTime_after(2 * generousSeconds)));
	EXPECT_EQ(timedOut, 0);
	JexDispatchGroup_release(group);
	JexDispatchSemaphore_release(lastArrived);
}

TEST(JexDispatchQueue, CurrentQueueFollowsNestedSyncs)
{
	EXPECT_EQ(JexDispatch_getCurrentQueue(), nullptr);
	EXPECT_STREQ(JexDispatchQueue_getLabel(nullptr), "");
	JexDispatchQueue *outer = JexDispatchQueue_create("test.outer", JexDispatchQueueAttribute_serial);
	JexDispatchQueue *inner = JexDispatchQueue_create(nullptr, JexDispatchQueueAttribute_serial);
	std::vector<JexDispatchQueue *> seen;
	// The nested sync makes inner current, and its return must bring outer back rather than clear
	// the current queue.
	JexDispatch_sync(outer, [&] {
		seen.push_back(JexDispatch_getCurrentQueue());
		JexDispatch_sync(inner, [&] { seen.push_back(JexDispatch_getCurrentQueue()); });
		seen.push_back(JexDispatch_getCurrentQueue());
	});
	EXPECT_EQ(seen, (std::vector<JexDispatchQueue *>{outer, inner, outer}));
	EXPECT_EQ(JexDispatch_getCurrentQueue(), nullptr);
	EXPECT_STREQ(JexDispatchQueue_getLabel(outer), "test.outer");
	EXPECT_STREQ(JexDispatchQueue_getLabel(inner), "");
	JexDispatchQueue_release(outer);
	JexDispatchQueue_release(inner);
}

TEST(JexDispatchQueue, QueueGoesOnAfterASyncBlockThrows)
{
	JexDispatchQueue *queue = JexDispatchQueue_create("test.throw", JexDispatchQueueAttribute_serial);
	// The exception reaches the caller through the sync, which must still give up the queue and
	// restore the current queue; otherwise the block submitted next would never run.
	EXPECT_THROW(JexDispatch_sync(queue, [] { throw std::runtime_error("thrown"); }), std::runtime_error);
	EXPECT_EQ(JexDispatch_getCurrentQueue(), nullptr);
	bool ran = false;
	JexDispatch_async(queue, [&ran] { ran = true; });
	waitForQueue(queue);
	EXPECT_TRUE(ran);
	JexDispatchQueue_release(queue);
}

TEST(JexDispatchQueueDeathTest, SyncOntoTheRunningQueueAsserts)
{
#ifdef NDEBUG
	GTEST_SKIP() << "asserts only in debug builds";
#else
	JexDispatchQueue *queue = JexDispatchQueue_create("test.self", JexDispatchQueueAttribute_serial);
	// The inner sync would wait for the very block it is called from. The statement runs in a
	// child process, so this process's queue stays usable.
	EXPECT_DEATH(JexDispatch_sync(queue, [queue] { JexDispatch_sync(queue, [] {}); }), "deadlock");
	JexDispatchQueue_release(queue);
#endif
}

TEST(JexDispatchQueue, MainQueueRunsOnTheMainThread)
{
	ASSERT_TRUE(JexDispatch_isMainThread());
	std::thread::id mainThread = std::this_thread::get_id();
	// From the main thread, sync runs at once, ahead of what waits.
	std::vector<int> order;
	// Submitted first but left waiting until the drain, while the sync block runs immediately,
	// hence the order 1, 2.
	JexDispatch_async(JexDispatch_getMainQueue(), [&] { order.push_back(2); });
	JexDispatch_sync(JexDispatch_getMainQueue(), [&] {
		EXPECT_EQ(JexDispatch_getCurrentQueue(), JexDispatch_getMainQueue());
		order.push_back(1);
	});
	JexDispatch_drainMainQueue();
	EXPECT_EQ(order, (std::vector<int>{1, 2}));

	// From a pool thread, sync waits until the main thread has run the block.
	std::atomic<bool> done{false};
	std::thread::id runner;
	bool poolThreadIsMain = true;
	JexDispatch_async(JexDispatch_getGlobalQueue(), [&] {
		poolThreadIsMain = JexDispatch_isMainThread();
		JexDispatch_sync(JexDispatch_getMainQueue(), [&] { runner = std::this_thread::get_id(); });
		// Set after the sync has returned, so once the main thread sees it, runner has been
		// written.
		done = true;
	});
	// The pool thread's sync can finish only if this thread keeps draining the main queue; the
	// deadline ends the loop if the block never comes.
	for (JexDispatchTime deadline = JexDispatchTime_after(generousSeconds); !done && JexDispatchTime_now() < deadline;)
		JexDispatch_drainMainQueue();
	ASSERT_TRUE(done);
	EXPECT_FALSE(poolThreadIsMain);
	EXPECT_EQ(runner, mainThread);
}

} // namespace
