/*
 * Starts a display refresh, lets its plain and context triggers record their calls, and checks
 * what arrived after it is stopped. The test waits by sleeping while the triggers run on another
 * thread, so the recorded calls sit in shared lists behind one mutex. The fixture owns one refresh
 * per test; the later tests disable it, or one of their own, from inside a trigger or while a
 * trigger is still blocked. A short sleep after stopping gives a stray callback time to show
 * itself before the counts are compared.
 */
#include "JexDisplayRefresh.h"

#include "../gl/JexGlTestSupport.h"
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

// Takes secondsLock itself, so a caller must not already hold it: std::mutex isn't recursive. The
// tests take their own guard after their last call to this or to waitForCalls.
size_t callCount()
{
	std::lock_guard guard(secondsLock);
	return seconds.size();
}

// Not a timed test: waits for the count with a generous deadline.
bool waitForCalls(size_t count)
{
	// The deadline is set once, before the first look. A count already reached returns true
	// without sleeping.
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
		// The address of a fixture member serves as the context, so a test can recognise it by
		// comparing pointers.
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
	// A copy made under the lock gives the comparisons a fixed list, and the block ends the guard
	// before callCount locks again.
	std::vector<JexReal> first;
	{
		std::lock_guard guard(secondsLock);
		first = seconds;
		ASSERT_EQ(contexts.size(), seconds.size()) << "the context trigger follows each plain one";
		EXPECT_EQ(contexts.front(), &context);
	}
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
	// Also the index of the first new entry: after 4 recorded calls, seconds[4] is the first one
	// from the second run.
	size_t before = callCount();
	JexDisplayRefresh_enableTriggers(refresh, requested, nullptr);
	ASSERT_TRUE(waitForCalls(before + 1));
	JexDisplayRefresh_disableTriggers(refresh);
	std::lock_guard guard(secondsLock);
	// The sleeps add up to at least 0.25 s, of which 0.2 less 0.02 is required: after a last time
	// of 0.05 the next must be 0.23 or more. A clock restarted on enabling would give 0 here.
	EXPECT_GE(seconds[before], first.back() + 0.2 - 0.02);
}

TEST_F(JexDisplayRefreshTest, WithoutTriggersTheLinkRunsAndFiresNothing)
{
	JexDisplayRefresh_enableTriggers(refresh, nullptr, nullptr);
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	JexDisplayRefresh_disableTriggers(refresh);
	EXPECT_EQ(callCount(), 0u);
}

// A trigger that disables its own display refresh: the plain trigger counts, the one with context
// disables.
struct SelfDisabling {
	JexDisplayRefresh refresh;
	// Goes up after the disabling call has returned, so 1 means that the call came back inside the
	// trigger.
	std::atomic<int> disabled{0};
};

void disableFromTrigger(void *context, JexReal)
{
	auto *self = static_cast<SelfDisabling *>(context);
	JexDisplayRefresh_disableTriggers(self->refresh);
	++self->disabled;
}

TEST_F(JexDisplayRefreshTest, ATriggerDisablingItsOwnRefreshReturnsAndIsTheLastToFire)
{
	SelfDisabling self;
	self.refresh = JexDisplayRefresh_make(&self);
	JexRetain(self.refresh);
	JexDisplayRefresh_enableTriggers(self.refresh, requested, disableFromTrigger);
	// Polls the flag, not callCount: the plain trigger raises the count before the disabling one
	// has run.
	for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	     !self.disabled && std::chrono::steady_clock::now() < deadline;)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	ASSERT_EQ(self.disabled, 1) << "disabling from the trigger came back";
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_EQ(self.disabled, 1);
	EXPECT_EQ(callCount(), 1u);
	// Already stopped, disabling from outside returns at once; and the refresh starts again.
	JexDisplayRefresh_disableTriggers(self.refresh);
	// Without the context trigger this time, so nothing disables the second run before its call is
	// counted.
	JexDisplayRefresh_enableTriggers(self.refresh, requested, nullptr);
	ASSERT_TRUE(waitForCalls(2));
	JexDisplayRefresh_disableTriggers(self.refresh);
	JexRelease(self.refresh);
}

// Both triggers of one refresh: the first disables, so the one with context doesn't follow it.
SelfDisabling *disablingFirst;
void disableFirst(JexReal time)
{
	requested(time);
	JexDisplayRefresh_disableTriggers(disablingFirst->refresh);
	++disablingFirst->disabled;
}

TEST_F(JexDisplayRefreshTest, AfterTheFirstTriggerDisablesTheSecondDoesNotFire)
{
	SelfDisabling self;
	// Set before enabling, because a plain trigger gets no context and disableFirst reads this
	// pointer.
	disablingFirst = &self;
	self.refresh = refresh;
	JexDisplayRefresh_enableTriggers(refresh, disableFirst, requestedWithContext);
	ASSERT_TRUE(waitForCalls(1));
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_EQ(self.disabled, 1);
	std::lock_guard guard(secondsLock);
	EXPECT_EQ(seconds.size(), 1u);
	EXPECT_TRUE(contexts.empty());
}

// A trigger that keeps its callback until the test lets it go.
std::atomic<bool> holding{false}, letGo{false};
void holdUntilLetGo(JexReal time)
{
	requested(time);
	holding = true;
	while (!letGo)
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(JexDisplayRefreshTest, ATriggerThatDoesNotReturnEndsTheWaitWithAMessageAndNothingFiresAfterIt)
{
	JexGlTest::LogCapture log;
	// Both flags outlive a test, so a repeated run would otherwise start with letGo still true.
	holding = letGo = false;
	JexDisplayRefresh_enableTriggers(refresh, holdUntilLetGo, requestedWithContext);
	ASSERT_TRUE(waitForCalls(1));
	while (!holding)
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	// Called while the trigger is held: the call gives up waiting, logs and returns, though the
	// callback is still on the other thread.
	JexDisplayRefresh_disableTriggers(refresh);
	EXPECT_TRUE(log.contains("Error: The display refresh didn't stop within 1 s: a trigger is still running."));
	letGo = true;
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	std::lock_guard guard(secondsLock);
	EXPECT_EQ(seconds.size(), 1u);
	EXPECT_TRUE(contexts.empty()) << "the trigger with context doesn't follow a disabled one";
}

TEST_F(JexDisplayRefreshTest, DisablingWhatNeverRanReturnsAtOnce)
{
	JexDisplayRefresh_disableTriggers(refresh);
	// The one live block is the fixture's own refresh.
	EXPECT_EQ(JexHeap_countLiveBlocks("displayRefresh"), 1u);
}

} // namespace
