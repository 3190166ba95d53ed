/*
 * Exercises main-thread execution, repeated set-up, the main menu with its key equivalents, the
 * composition state kept per thread, and callbacks held until exit. Test bodies run on the main
 * thread, so a test that sends work there from another thread must pump the event loop with
 * JexTestMainLoop_runUntil before it joins that thread. The menu is shared by the whole process,
 * so the menu test puts back the one it replaced.
 */
#include "JexApp.h"
#include "JexCompositionState.h"
#include "JexTestMainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

TEST(JexApp, ExecuteOnMainThreadFromOtherThreadsRunsThereAndReturnsAfter)
{
	constexpr int threadCount = 4;
	std::atomic<int> finished{0};
	std::atomic<bool> allOnMain{true};
	std::vector<std::thread> threads;
	for (int i = 0; i < threadCount; ++i)
		threads.emplace_back([&] {
			int written = 0;
			JexApp_executeOnMainThread([&] {
				if (!JexDispatch_isMainThread())
					allOnMain = false;
				written = 42;
			});
			// The caller reads what the block wrote right after the call.
			if (written != 42)
				allOnMain = false;
			++finished;
			// The count changes outside any main-thread block, so the loop is woken to look at its
			// condition again.
			JexEventLoop_wake();
		});
	// Joining first would hang: each worker waits for a block that runs only while this thread
	// pumps the loop.
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return finished.load() == threadCount; }));
	for (std::thread &thread : threads)
		thread.join();
	EXPECT_TRUE(allOnMain.load());
}

TEST(JexApp, ExecuteOnMainThreadOnTheMainThreadRunsAtOnce)
{
	bool ran = false;
	JexApp_executeOnMainThread([&] { ran = true; });
	EXPECT_TRUE(ran);
}

TEST(JexApp, InitIsRepeatableAndTheNameIsTheProgramsOwn)
{
	JexApp_init(false);
	JexApp_init(true);
	EXPECT_TRUE(JexApp_isInitialized());
	// The caller owns the returned string and frees it.
	char *name = JexApp_getName();
	EXPECT_STREQ(name, "JexAppTest");
	free(name);
}

TEST(JexApp, MenuItemsReplaceTheMainMenuAndTheOldOneComesBack)
{
	int copies = 0;
	bool canCopy = false;
	auto copy = JexMenuItem_make(
	    "Copy", [&] { ++copies; }, "c");
	copy->validate = [&] { return canCopy; };
	auto edit = JexMenuItem_make("Edit", nullptr, "");
	edit->submenu = std::make_shared<JexMenu>();
	edit->submenu->items = {copy};
	edit->tag = 7;

	std::shared_ptr<JexMenu> before = JexApp_getMainMenu();
	std::shared_ptr<JexMenu> old = JexApp_setMenuItems({edit});
	EXPECT_EQ(old, before);
	ASSERT_TRUE(JexApp_getMainMenu());
	EXPECT_EQ(JexApp_getMainMenu()->itemWithTag(7), edit);

	// The key and modifier match here, so only validate, which still answers false, stops the
	// item.
	EXPECT_FALSE(JexApp_performKeyEquivalent("c", JexMenuModifier_command)) << "disabled item";
	canCopy = true;
	EXPECT_FALSE(JexApp_performKeyEquivalent("c", JexMenuModifier_none)) << "modifiers must match";
	// An upper-case "C" matches the item's "c". Of the three calls so far only this one performs
	// the action, so copies ends at 1.
	EXPECT_TRUE(JexApp_performKeyEquivalent("C", JexMenuModifier_command));
	EXPECT_EQ(copies, 1);

	JexApp_setMenu(old);
	EXPECT_EQ(JexApp_getMainMenu(), before);
	EXPECT_FALSE(JexApp_performKeyEquivalent("c", JexMenuModifier_command));
}

TEST(JexApp, CompositionStateCopiesCarryTheCompositionsIdentifier)
{
	EXPECT_EQ(jexCopyCompositionStateFromThreadLocalStorage(), nullptr);
	int runtime = 0;
	JexCompositionState *top = jexCreateCompositionState(&runtime, "Top");
	JexCompositionState *other = jexCreateCompositionState(&runtime, "Top/Sub");
	jexAddCompositionStateToThreadLocalStorage(top);
	// The copy is taken while top is installed. It must outlive the removal, since another
	// thread's block installs it later.
	JexCompositionState *copy = jexCopyCompositionStateFromThreadLocalStorage();
	jexRemoveCompositionStateFromThreadLocalStorage();
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(copy, top);

	// Carried to the main thread, as a window maker does.
	unsigned long long onMain = 0;
	std::thread caller([&] {
		JexApp_executeOnMainThread([&] {
			jexAddCompositionStateToThreadLocalStorage(copy);
			onMain = jexGetCompositionUniqueIdentifier(jexGetCompositionStateFromThreadLocalStorage());
			jexRemoveCompositionStateFromThreadLocalStorage();
		});
	});
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return onMain != 0; }));
	caller.join();
	EXPECT_EQ(onMain, jexGetCompositionUniqueIdentifier(top));
	EXPECT_NE(onMain, jexGetCompositionUniqueIdentifier(other));
	// The copy is freed directly, while the created states go through jexFreeCompositionState.
	free(copy);
	jexFreeCompositionState(top);
	jexFreeCompositionState(other);
}

void writeFirst()
{
	fputs("first fini ", stderr);
}

void writeSecond()
{
	fputs("second fini", stderr);
}

// This suite has no runtime glue: the callbacks wait for the end of the process.
TEST(JexAppDeathTest, FiniCallbacksWithoutACompositionRunAtExitInOrder)
{
	// Run in a fresh process: this one has threads.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The anchored pattern checks the order and that the null callback between the two adds no
	// output.
	EXPECT_EXIT(
	    {
		    JexAddCompositionFiniCallback(writeFirst);
		    JexAddCompositionFiniCallback(nullptr);
		    JexAddCompositionFiniCallback(writeSecond);
		    exit(0);
	    },
	    testing::ExitedWithCode(0), "^first fini second fini$");
}

} // namespace
