#include "JexTriggerSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A record passed by value, as drag events are.
struct Value {
	int number;
	double real;
};

typedef JexTriggerSet<Value, void *> Set;

struct Call {
	Set::Trigger trigger;
	Value value;
};

std::mutex callsLock;
std::vector<Call> calls;

template <int N>
void record(Value value)
{
	std::lock_guard<std::mutex> lock(callsLock);
	calls.push_back({&record<N>, value});
}

class JexTriggerSetTest : public testing::Test {
protected:
	void SetUp() override { calls.clear(); }

	static std::vector<Set::Trigger> triggersCalled()
	{
		std::vector<Set::Trigger> triggers;
		for (const Call &call : calls)
			triggers.push_back(call.trigger);
		return triggers;
	}
};

TEST_F(JexTriggerSetTest, FireCallsEveryFunctionOnceWithTheValueInAddressOrder)
{
	Set set;
	set.fire({1, 1.5});
	EXPECT_TRUE(calls.empty()) << "an empty set calls nothing";

	std::vector<Set::Trigger> added = {&record<3>, &record<1>, &record<4>, &record<2>};
	for (Set::Trigger trigger : added)
		set.addTrigger(trigger);
	set.fire({7, 2.25});

	std::vector<Set::Trigger> byAddress = added;
	std::sort(byAddress.begin(), byAddress.end(), std::less<Set::Trigger>());
	EXPECT_EQ(triggersCalled(), byAddress);
	for (const Call &call : calls) {
		EXPECT_EQ(call.value.number, 7);
		EXPECT_EQ(call.value.real, 2.25);
	}
}

TEST_F(JexTriggerSetTest, AddRemoveAndSize)
{
	Set set;
	EXPECT_EQ(set.size(), 0u);

	set.addTrigger(&record<1>);
	set.addTrigger(&record<1>);
	EXPECT_EQ(set.size(), 1u) << "a function is held once";
	set.fire({1, 0});
	EXPECT_EQ(calls.size(), 1u);

	set.removeTrigger(&record<2>);
	EXPECT_EQ(set.size(), 1u) << "removing an absent function changes nothing";

	set.addTrigger(&record<2>);
	EXPECT_EQ(set.size(), 2u);

	set.removeTrigger(&record<1>);
	set.removeTrigger(&record<2>);
	EXPECT_EQ(set.size(), 0u);
	calls.clear();
	set.fire({2, 0});
	EXPECT_TRUE(calls.empty());
}

// Several threads add, remove and fire at once: the set's work never overlaps, the function
// that stays in the set hears every firing, and nothing is lost or left behind.
std::atomic<int> running;
std::atomic<int> overlaps;
std::atomic<int> stayingCalls;

void staying(const int *)
{
	if (running.fetch_add(1) != 0)
		overlaps.fetch_add(1);
	// Linger, so that work running beside this call would be seen.
	for (int i = 0; i < 10; ++i)
		std::this_thread::yield();
	stayingCalls.fetch_add(1);
	running.fetch_sub(1);
}

template <int N>
void coming(const int *)
{
	if (running.fetch_add(1) != 0)
		overlaps.fetch_add(1);
	running.fetch_sub(1);
}

TEST(JexTriggerSetConcurrencyTest, ConcurrentAddsRemovesAndFiresAreSerialised)
{
	// A borrowed handle, as the screen list is.
	JexTriggerSet<const int *, void *> set;
	set.addTrigger(&staying);
	const int value = 42;
	const int threadCount = 4, rounds = 500;
	void (*const own[threadCount])(const int *) = {&coming<0>, &coming<1>, &coming<2>, &coming<3>};
	std::vector<std::thread> threads;
	for (int t = 0; t < threadCount; ++t)
		threads.emplace_back([&set, &value, &own, t] {
			void (*mine)(const int *) = own[t];
			for (int i = 0; i < rounds; ++i) {
				set.addTrigger(mine);
				set.fire(&value);
				EXPECT_GE(set.size(), 1u);
				if (t >= 2)
					set.removeTrigger(mine);
			}
		});
	for (std::thread &thread : threads)
		thread.join();

	EXPECT_EQ(overlaps.load(), 0);
	EXPECT_EQ(stayingCalls.load(), threadCount * rounds);
	// Threads 2 and 3 removed what they added last; threads 0 and 1 leave theirs in.
	EXPECT_EQ(set.size(), 3u);
}

} // namespace
