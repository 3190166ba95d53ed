/*
 * Runs a display refresh against the real clock and checks the times its triggers report. Two
 * trigger functions append to shared vectors under one mutex, and the tests poll or copy those
 * vectors while refreshes are coming in. The fixture empties the record and retains a new refresh
 * for every test. A test enables triggers, waits for enough calls, and disables them before it
 * treats the record as settled.
 */
#include "JexDisplayRefresh.h"

#include "JexHeap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex secondsLock;
std::vector<JexReal> seconds;
std::vector<void *> contexts;

// Calls arrive while the test thread sleeps in waitForCalls, so they come from another thread and
// each access here takes the lock.
void requested(JexReal time)
{
	std::lock_guard guard(secondsLock);
	seconds.push_back(time);
}

void requestedWithContext(void *context, JexReal)
{
	std::lock_guard guard(secondsLock);
	contexts.push_back(context);
}

size_t callCount()
{
	std::lock_guard guard(secondsLock);
	return seconds.size();
}

// Not a timed test: waits for the count with a generous deadline.
bool waitForCalls(size_t count)
{
	for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30); callCount() < count;)
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		else
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
	return true;
}

class JexDisplayRefreshTest : public testing::Test {
protected:
	void SetUp() override
	{
		seconds.clear();
		contexts.clear();
		refresh = JexDisplayRefresh_make(&context);
		JexRetain(refresh);
	}
	void TearDown() override { JexRelease(refresh); }

	int context = 0;
	JexDisplayRefresh refresh;
};

TEST_F(JexDisplayRefreshTest, TriggersGetSecondsSinceTheFirstRefreshAndStopWhenDisabled)
{
	JexDisplayRefresh_enableTriggers(refresh, requested, requestedWithContext);
	ASSERT_TRUE(waitForCalls(4));
	JexDisplayRefresh_disableTriggers(refresh);
	std::vector<JexReal> first;
	{
		std::lock_guard guard(secondsLock);
		first = seconds;
		// The sizes can match only because disabling has returned. While the refresh runs, a copy
		// could fall between a plain call and its context call.
		ASSERT_EQ(contexts.size(), seconds.size()) << "the context trigger follows each plain one";
		EXPECT_EQ(contexts.front(), &context);
	}
	// The first callback is the origin of the time scale, so it reports exactly 0.
	EXPECT_EQ(first.front(), 0.0);
	for (size_t i = 1; i < first.size(); ++i)
		EXPECT_GT(first[i], first[i - 1]);
	EXPECT_LT(first[1], 1.0);

	// Once disabling returns, nothing more fires.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(callCount(), first.size());

	// Enabled again, the seconds go on from this display refresh's very first callback.
	auto pause = std::chrono::milliseconds(200);
	std::this_thread::sleep_for(pause);
	size_t before = callCount();
	JexDisplayRefresh_enableTriggers(refresh, requested, nullptr);
	ASSERT_TRUE(waitForCalls(before + 1));
	JexDisplayRefresh_disableTriggers(refresh);
	std::lock_guard guard(secondsLock);
	// If the last time was 0.05, the next must be at least 0.23: the 0.2 s pause less 0.02 s of
	// tolerance. A clock restarted by enabling would report 0 here and fail.
	EXPECT_GE(seconds[before], first.back() + 0.2 - 0.02);
}

TEST_F(JexDisplayRefreshTest, WithoutTriggersTheLinkRunsAndFiresNothing)
{
	JexDisplayRefresh_enableTriggers(refresh, nullptr, nullptr);
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	JexDisplayRefresh_disableTriggers(refresh);
	EXPECT_EQ(callCount(), 0u);
}

TEST_F(JexDisplayRefreshTest, DisablingWhatNeverRanReturnsAtOnce)
{
	JexDisplayRefresh_disableTriggers(refresh);
	// The one block left is the fixture's own refresh, so this also fails if an earlier test
	// leaked one.
	EXPECT_EQ(JexHeap_countLiveBlocks("displayRefresh"), 1u);
}

} // namespace
