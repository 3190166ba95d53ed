#include "JexDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double generousSeconds = 30;

void sleepSeconds(double seconds)
{
	std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A timer on its own serial queue that counts its ticks and signals when cancelled.
class TimerTest : public testing::Test {
protected:
	void SetUp() override
	{
		queue = JexDispatchQueue_create("test.timer", JexDispatchQueueAttribute_serial);
		timer = JexDispatchTimer_create(queue);
		JexDispatchTimer_setCancelHandler(timer, [this] {
			events.push_back("cancelled");
			JexDispatchSemaphore_signal(cancelled);
		});
	}

	void TearDown() override
	{
		JexDispatchTimer_release(timer);
		JexDispatchQueue_release(queue);
		JexDispatchSemaphore_release(cancelled);
	}

	// What the queue has seen so far.
	std::vector<std::string> seen()
	{
		std::vector<std::string> copy;
		JexDispatch_sync(queue, [&] { copy = events; });
		return copy;
	}

	JexDispatchQueue *queue = nullptr;
	JexDispatchTimer *timer = nullptr;
	JexDispatchSemaphore *cancelled = JexDispatchSemaphore_create(0);
	std::atomic<int> ticks{0};
	std::vector<std::string> events; // touched on the queue only
};

TEST_F(TimerTest, RepeatsAtItsIntervalAndNeverAfterCancel)
{
	JexDispatchTimer_setEventHandler(timer, [this] { ++ticks; });
	JexDispatchTimer_setTimer(timer, JexDispatchTime_after(0.1), 0.1, 0);
	JexDispatchTimer_resume(timer);
	sleepSeconds(1.05);
	JexDispatchTimer_cancel(timer);
	int ticksAtCancel = ticks;
	EXPECT_GE(ticksAtCancel, 5);
	EXPECT_LE(ticksAtCancel, 11);
	EXPECT_TRUE(JexDispatchTimer_isCancelled(timer));
	ASSERT_TRUE(JexDispatchSemaphore_wait(cancelled, JexDispatchTime_after(generousSeconds)));
	sleepSeconds(0.3);
	EXPECT_EQ(ticks, ticksAtCancel);
	EXPECT_EQ(seen(), std::vector<std::string>{"cancelled"});
}

TEST_F(TimerTest, CancelFromInsideTheHandlerRunsTheCancelHandlerAfterIt)
{
	JexDispatchTimer_setEventHandler(timer, [this] {
		events.push_back("tick");
		if (++ticks == 3) {
			JexDispatchTimer_cancel(timer);
			events.push_back("returned");
		}
	});
	JexDispatchTimer_setTimer(timer, JexDispatchTime_now(), 0.01, 0);
	JexDispatchTimer_resume(timer);
	ASSERT_TRUE(JexDispatchSemaphore_wait(cancelled, JexDispatchTime_after(generousSeconds)));
	sleepSeconds(0.1);
	EXPECT_EQ(ticks, 3);
	EXPECT_EQ(seen(), (std::vector<std::string>{"tick", "tick", "tick", "returned", "cancelled"}));
}

TEST_F(TimerTest, FiresOnceWithoutInterval)
{
	JexDispatchTimer_setEventHandler(timer, [this] { ++ticks; });
	JexDispatchTimer_setTimer(timer, JexDispatchTime_after(0.02), 0, 0);
	JexDispatchTimer_resume(timer);
	sleepSeconds(0.3);
	EXPECT_EQ(ticks, 1);
	JexDispatchTimer_cancel(timer);
	EXPECT_TRUE(JexDispatchSemaphore_wait(cancelled, JexDispatchTime_after(generousSeconds)));
}

TEST_F(TimerTest, FiresOnlyWhileResumed)
{
	JexDispatchTimer_setEventHandler(timer, [this] { ++ticks; });
	JexDispatchTimer_setTimer(timer, JexDispatchTime_now(), 0.01, 0);
	sleepSeconds(0.1);
	EXPECT_EQ(ticks, 0) << "a new timer starts suspended";
	JexDispatchTimer_resume(timer);
	sleepSeconds(0.1);
	JexDispatchTimer_suspend(timer);
	JexDispatch_sync(queue, [] {});
	int ticksWhenSuspended = ticks;
	EXPECT_GT(ticksWhenSuspended, 0);
	sleepSeconds(0.1);
	EXPECT_EQ(ticks, ticksWhenSuspended);
	JexDispatchTimer_cancel(timer);
	EXPECT_TRUE(JexDispatchSemaphore_wait(cancelled, JexDispatchTime_after(generousSeconds)));
}

TEST(JexDispatchTimer, SlowHandlerOnAConcurrentQueueNeverOverlapsItself)
{
	JexDispatchTimer *timer = JexDispatchTimer_create(JexDispatch_getGlobalQueue());
	std::atomic<int> inside{0}, mostInside{0}, ticks{0};
	JexDispatchTimer_setEventHandler(timer, [&] {
		int now = ++inside;
		mostInside = std::max(mostInside.load(), now);
		sleepSeconds(0.02);
		++ticks;
		--inside;
	});
	JexDispatchSemaphore *cancelled = JexDispatchSemaphore_create(0);
	JexDispatchTimer_setCancelHandler(timer, [&] { JexDispatchSemaphore_signal(cancelled); });
	JexDispatchTimer_setTimer(timer, JexDispatchTime_now(), 0.002, 0);
	JexDispatchTimer_resume(timer);
	sleepSeconds(0.3);
	JexDispatchTimer_cancel(timer);
	ASSERT_TRUE(JexDispatchSemaphore_wait(cancelled, JexDispatchTime_after(generousSeconds)));
	EXPECT_EQ(inside, 0) << "the cancel handler runs after the last event handler";
	EXPECT_EQ(mostInside, 1);
	EXPECT_GT(ticks, 0);
	JexDispatchTimer_release(timer);
	JexDispatchSemaphore_release(cancelled);
}

// Timers that fall due together, as after a late wake of a busy machine's timer thread, post
// their handlers in the order of their deadlines, not the order they are kept in.
TEST(JexDispatchTimer, TimersDueTogetherFireInTheOrderOfTheirDeadlines)
{
	constexpr int count = 16;
	JexDispatchQueue *queue = JexDispatchQueue_create("test.timer.order", JexDispatchQueueAttribute_serial);
	JexDispatchSemaphore *done = JexDispatchSemaphore_create(0);
	std::vector<int> fired; // touched on the queue only
	JexDispatchTime base = JexDispatchTime_after(0.2);
	// The later made, the earlier due, a microsecond apart.
	for (int i = 0; i < count; ++i) {
		JexDispatchTimer *timer = JexDispatchTimer_create(queue);
		int order = count - 1 - i;
		JexDispatchTimer_setEventHandler(timer, [&fired, timer, order] {
			fired.push_back(order);
			JexDispatchTimer_cancel(timer);
		});
		JexDispatchTimer_setCancelHandler(timer, [done] { JexDispatchSemaphore_signal(done); });
		JexDispatchTimer_setTimer(timer, base + static_cast<JexDispatchTime>(order) * 1000, 0, 0);
		JexDispatchTimer_resume(timer);
		JexDispatchTimer_release(timer);
	}
	for (int i = 0; i < count; ++i)
		ASSERT_TRUE(JexDispatchSemaphore_wait(done, JexDispatchTime_after(generousSeconds)));
	std::vector<int> expected(count);
	for (int i = 0; i < count; ++i)
		expected[i] = i;
	JexDispatch_sync(queue, [&] { EXPECT_EQ(fired, expected); });
	JexDispatchQueue_release(queue);
	JexDispatchSemaphore_release(done);
}

} // namespace
