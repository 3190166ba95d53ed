#include "JexDispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double generousSeconds = 30;

TEST(JexDispatchTime, DeadlinesFromIntervals)
{
	JexDispatchTime before = JexDispatchTime_now();
	JexDispatchTime inOneSecond = JexDispatchTime_after(1);
	EXPECT_GE(inOneSecond, before + 1000000000u);
	EXPECT_LT(inOneSecond, before + 2000000000u);
	for (double notAhead : {0.0, -5.0, double(NAN)}) {
		JexDispatchTime deadline = JexDispatchTime_after(notAhead);
		EXPECT_LE(deadline, JexDispatchTime_now()) << notAhead;
	}
	for (double beyond : {1e300, double(INFINITY)})
		EXPECT_EQ(JexDispatchTime_after(beyond), JexDispatchTime_forever) << beyond;
}

TEST(JexDispatchSemaphore, CountsAndTimesOut)
{
	JexDispatchSemaphore *semaphore = JexDispatchSemaphore_create(2);
	EXPECT_TRUE(JexDispatchSemaphore_wait(semaphore, JexDispatchTime_now()));
	EXPECT_TRUE(JexDispatchSemaphore_wait(semaphore, JexDispatchTime_now()));
	EXPECT_FALSE(JexDispatchSemaphore_wait(semaphore, JexDispatchTime_now()));

	JexDispatchTime before = JexDispatchTime_now();
	EXPECT_FALSE(JexDispatchSemaphore_wait(semaphore, JexDispatchTime_after(0.001)));
	EXPECT_LT(JexDispatchTime_now() - before, 2000000000u) << "a 1 ms deadline must not wait for seconds";

	JexDispatchSemaphore_signal(semaphore);
	EXPECT_TRUE(JexDispatchSemaphore_wait(semaphore, JexDispatchTime_now()));
	JexDispatchSemaphore_release(semaphore);
}

TEST(JexDispatchSemaphore, SignalWakesAWaiterOnAnotherThread)
{
	JexDispatchSemaphore *semaphore = JexDispatchSemaphore_create(0);
	std::atomic<bool> signalled{false};
	std::thread signaller([&] {
		signalled = true;
		JexDispatchSemaphore_signal(semaphore);
	});
	EXPECT_TRUE(JexDispatchSemaphore_wait(semaphore, JexDispatchTime_forever));
	EXPECT_TRUE(signalled);
	signaller.join();
	JexDispatchSemaphore_release(semaphore);
}

TEST(JexDispatchGroup, WaitsForEveryMember)
{
	JexDispatchGroup *group = JexDispatchGroup_create();
	EXPECT_TRUE(JexDispatchGroup_wait(group, JexDispatchTime_now()));
	JexDispatchGroup_enter(group);
	EXPECT_FALSE(JexDispatchGroup_wait(group, JexDispatchTime_after(0.01)));

	std::atomic<int> done{0};
	for (int i = 0; i < 100; ++i)
		JexDispatchGroup_async(group, JexDispatch_getGlobalQueue(), [&] { ++done; });
	EXPECT_FALSE(JexDispatchGroup_wait(group, JexDispatchTime_now())) << "one enter is still open";
	JexDispatchGroup_leave(group);
	EXPECT_TRUE(JexDispatchGroup_wait(group, JexDispatchTime_forever));
	EXPECT_EQ(done, 100);
	JexDispatchGroup_release(group);
}

TEST(JexDispatchGroup, NotifiesOnItsQueueOnceEmpty)
{
	JexDispatchGroup *group = JexDispatchGroup_create();
	JexDispatchQueue *queue = JexDispatchQueue_create("test.notify", JexDispatchQueueAttribute_serial);
	JexDispatchSemaphore *notified = JexDispatchSemaphore_create(0);
	JexDispatchSemaphore *gate = JexDispatchSemaphore_create(0);
	std::atomic<int> done{0};
	int doneWhenNotified = -1;
	JexDispatchQueue *notifiedOn = nullptr;
	for (int i = 0; i < 20; ++i)
		JexDispatchGroup_async(group, JexDispatch_getGlobalQueue(), [&] {
			JexDispatchSemaphore_wait(gate, JexDispatchTime_after(generousSeconds));
			++done;
		});
	JexDispatchGroup_notify(group, queue, [&] {
		doneWhenNotified = done;
		notifiedOn = JexDispatch_getCurrentQueue();
		JexDispatchSemaphore_signal(notified);
	});
	EXPECT_FALSE(JexDispatchSemaphore_wait(notified, JexDispatchTime_after(0.01)));
	for (int i = 0; i < 20; ++i)
		JexDispatchSemaphore_signal(gate);
	ASSERT_TRUE(JexDispatchSemaphore_wait(notified, JexDispatchTime_after(generousSeconds)));
	EXPECT_EQ(doneWhenNotified, 20);
	EXPECT_EQ(notifiedOn, queue);

	// An empty group notifies at once.
	JexDispatchGroup_notify(group, queue, [&] { JexDispatchSemaphore_signal(notified); });
	EXPECT_TRUE(JexDispatchSemaphore_wait(notified, JexDispatchTime_after(generousSeconds)));

	JexDispatchSemaphore_release(gate);
	JexDispatchSemaphore_release(notified);
	JexDispatchQueue_release(queue);
	JexDispatchGroup_release(group);
}

TEST(JexDispatchOnce, RunsOnceAcrossThreadsAndEveryCallerSeesItDone)
{
	struct {
		long token = 0;
		int runs = 0;
		std::atomic<bool> finished{false};
	} state;
	std::atomic<int> sawUnfinished{0};
	std::atomic<bool> go{false};
	std::vector<std::thread> threads;
	for (int i = 0; i < 16; ++i)
		threads.emplace_back([&] {
			while (!go)
				std::this_thread::yield();
			JexDispatch_once(&state.token, [&] {
				++state.runs;
				std::this_thread::sleep_for(std::chrono::milliseconds(20));
				state.finished = true;
			});
			if (!state.finished)
				++sawUnfinished;
		});
	go = true;
	for (std::thread &thread : threads)
		thread.join();
	EXPECT_EQ(state.runs, 1);
	EXPECT_EQ(sawUnfinished, 0);
	JexDispatch_once(&state.token, [&] { ++state.runs; });
	EXPECT_EQ(state.runs, 1);
}

} // namespace
