#include "JexScreenCommon.h"

#include "../support/JexDisplayFixture.h"
#include "JexLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex logLock;
std::vector<std::string> logged;

void keepLog(const char *, unsigned int, const char *, const char *message)
{
	std::lock_guard<std::mutex> hold(logLock);
	logged.push_back(message);
}

class JexScreenCommonTest : public testing::Test {
protected:
	void SetUp() override
	{
		clearMessages();
		JexLog_setSink(keepLog);
	}

	static void clearMessages()
	{
		std::lock_guard<std::mutex> hold(logLock);
		logged.clear();
	}

	void TearDown() override { JexLog_setSink(nullptr); }

	static std::vector<std::string> messages()
	{
		std::lock_guard<std::mutex> hold(logLock);
		return logged;
	}

	// The names of the online screens, in order.
	static std::vector<std::string> names()
	{
		JexList_JexScreen screens = JexScreen_getList();
		JexList_JexScreen_retain(screens);
		std::vector<std::string> result;
		JexListForeach_JexScreen(screens, [&](JexScreen screen) {
			result.push_back(screen.name);
			return true;
		});
		JexList_JexScreen_release(screens);
		return result;
	}

	JexDisplayFixture displays;
};

TEST_F(JexScreenCommonTest, DisplaysAreNamedFromTheirIdentification)
{
	struct Case {
		JexDisplayFixtureDisplay display;
		const char *name;
	} cases[] = {
	    {{1, 0, 0, 1, 1, 1, JexEdidFixture{"DEL", 1, 0, 5, 2016}.hex(), nullptr, "DELL U2715H"},
	     "Dell Inc.: DELL U2715H (2016-W05)"},
	    {{1, 0, 0, 1, 1, 1, JexEdidFixture{"DEL", 1, 123456, 52, 2020}.hex(), nullptr, "DELL U2715H"},
	     "Dell Inc.: DELL U2715H (123456, 2020-W52)"},
	    {{1, 0, 0, 1, 1, 1, JexEdidFixture{"DEL", 1, 0x80000001, 1, 2016}.hex(), nullptr, ""},
	     "Dell Inc. (-2147483647, 2016-W01)"},
	    {{1, 0, 0, 1, 1, 1, JexEdidFixture{"ZQX", 1, 0, 12, 2001}.hex(), nullptr, "Panel"}, "ZQX: Panel (2001-W12)"},
	    {{1, 0, 0, 1, 1, 1, JexEdidFixture{"DEL", 1, 7, 3, 2019}.hex(), "/x/com_tuvask_TuvDisplayDriver/y", "Tuv"},
	     "Tuv (7, 2019-W03)"},
	    {{1, 0, 0, 1, 1, 1, "", "/x/SRXDisplayCard@0", ""}, "Splashtop XDisplay"},
	    {{1, 0, 0, 1, 1, 1, "", "/x/info_orlapenn_proxyframebuffer_fbuffer", "Proxy"}, "GoodDual Display: Proxy"},
	    {{1, 0, 0, 1, 1, 1, "", "/x/SRXDisplayCard/com_tuvask_TuvDisplayDriver", ""}, ""},
	    {{1, 0, 0, 1, 1, 1, "", nullptr, "Projector"}, "Projector"},
	    {{1, 0, 0, 1, 1, 1}, ""},
	    // Too short to hold the serial, week and year: named as a display without EDID.
	    {{1, 0, 0, 1, 1, 1, JexEdidFixture{}.hex().substr(0, 30), nullptr, "Short"}, "Short"},
	};
	for (const Case &c : cases) {
		displays.write({c.display});
		EXPECT_EQ(names(), std::vector<std::string>{c.name}) << c.name;
	}
}

TEST_F(JexScreenCommonTest, ScreensTakeTheirDisplaysPlaceSizeAndDensity)
{
	displays.write({{3, 0, 0, 1440, 900, 2880}, {5, -1920.5, -200, 1920, 1080, 1920}, {6, 0, 900, 0, 10, 100}}, 5, 3);
	JexList_JexScreen screens = JexScreen_getList();
	JexList_JexScreen_retain(screens);
	ASSERT_EQ(JexListGetCount_JexScreen(screens), 3u);
	JexScreen first = JexListGetValue_JexScreen(screens, 1), second = JexListGetValue_JexScreen(screens, 2);
	EXPECT_EQ(first.type, JexScreenType_MatchId);
	EXPECT_TRUE(first.isRealized);
	EXPECT_EQ(first.id, 3);
	EXPECT_EQ(first.displayMask, 8);
	EXPECT_EQ(first.dpiHorizontal, 144);
	EXPECT_EQ(first.dpiVertical, 144);
	EXPECT_EQ(second.topLeft.x, -1920.5f);
	EXPECT_EQ(second.topLeft.y, -200);
	EXPECT_EQ(second.width, 1920);
	EXPECT_EQ(second.height, 1080);
	EXPECT_EQ(second.dpiHorizontal, 72);
	EXPECT_EQ(JexListGetValue_JexScreen(screens, 3).dpiHorizontal, 0) << "no width, no density";
	JexList_JexScreen_release(screens);

	EXPECT_EQ(JexScreen_getPrimary().id, 5);
	EXPECT_EQ(JexScreen_getActive().id, 3);
	EXPECT_EQ(JexScreen_getSecondary().id, 5) << "the second listed, whichever is main";
	EXPECT_TRUE(messages().empty());
}

TEST_F(JexScreenCommonTest, AFailedQueryIsLoggedAndListsNothing)
{
	displays.write({{3, 0, 0, 1440, 900, 2880}}, 3, 3, -50);
	EXPECT_EQ(JexListGetCount_JexScreen(JexScreen_getList()), 0u);
	EXPECT_EQ(JexScreen_getSecondary().id, 3) << "falls back to the primary screen";
	std::vector<std::string> log = messages();
	ASSERT_EQ(log.size(), 2u);
	EXPECT_EQ(log[0].rfind("Error: Couldn't get display info: ", 0), 0u) << log[0];

	displays.write({});
	clearMessages();
	EXPECT_EQ(JexListGetCount_JexScreen(JexScreen_getList()), 0u);
	EXPECT_TRUE(messages().empty()) << "no display online is no failure";
}

TEST_F(JexScreenCommonTest, ScreensMapBackToTheirDisplays)
{
	displays.write({{3, 0, 0, 1440, 900, 2880}});
	std::optional<JexDisplay> display =
	    JexScreen_getNSScreen(JexScreen_makeFromString("{\"type\":\"match-id\",\"id\":3}"));
	ASSERT_TRUE(display);
	EXPECT_EQ(display->id, 3u);
	EXPECT_FALSE(JexScreen_getNSScreen(JexScreen_makeFromString("{\"type\":\"secondary\"}")));
	EXPECT_FALSE(JexScreen_getNSScreen(JexScreen_makeFromString("{\"type\":\"match-id\",\"id\":4}")));
	EXPECT_EQ(JexScreen_makeFromNSScreen(*display).id, 3);
}

// Change notification.

std::mutex firedLock;
std::condition_variable firedChanged;
std::vector<uint64_t> firedCounts; // the number of screens of each call
std::chrono::steady_clock::time_point lastFired;

void countScreens(JexList_JexScreen screens)
{
	std::lock_guard<std::mutex> hold(firedLock);
	firedCounts.push_back(JexListGetCount_JexScreen(screens));
	lastFired = std::chrono::steady_clock::now();
	firedChanged.notify_all();
}

class JexScreenChangeTest : public JexScreenCommonTest {
protected:
	void SetUp() override
	{
		JexScreenCommonTest::SetUp();
		std::lock_guard<std::mutex> hold(firedLock);
		firedCounts.clear();
	}

	void TearDown() override
	{
		JexScreen_removeDevicesChangedTriggers(countScreens);
		JexScreenCommonTest::TearDown();
	}

	// The calls so far, once there are at least count or the deadline has passed.
	static std::vector<uint64_t> firedAfter(size_t count, std::chrono::milliseconds deadline)
	{
		std::unique_lock<std::mutex> hold(firedLock);
		firedChanged.wait_for(hold, deadline, [&] { return firedCounts.size() >= count; });
		return firedCounts;
	}
};

TEST_F(JexScreenChangeTest, ABurstOfChangesFiresOnceWithTheNewScreens)
{
	displays.write({{1, 0, 0, 100, 100, 100}});
	JexScreen_use();
	JexScreen_addDevicesChangedTriggers(countScreens);
	EXPECT_EQ(firedAfter(1, std::chrono::milliseconds(0)), std::vector<uint64_t>{1}) << "called at once on adding";

	displays.write({{1, 0, 0, 100, 100, 100}, {2, 100, 0, 100, 100, 100}});
	std::chrono::steady_clock::time_point lastChange;
	for (int i = 0; i < 3; ++i) {
		if (i)
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		displays.fake->reportChange(2, JexDisplayChange_Add);
		lastChange = std::chrono::steady_clock::now();
	}
	EXPECT_EQ(firedAfter(2, std::chrono::seconds(5)), (std::vector<uint64_t>{1, 2}));
	{
		std::lock_guard<std::mutex> hold(firedLock);
		EXPECT_GE(lastFired - lastChange, std::chrono::milliseconds(200)) << "each change restarts the countdown";
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	EXPECT_EQ(firedAfter(3, std::chrono::milliseconds(0)).size(), 2u) << "one firing for the burst";

	displays.fake->reportChange(2, JexDisplayChange_Remove);
	EXPECT_EQ(firedAfter(3, std::chrono::seconds(5)).size(), 3u) << "the next burst fires again";
	JexScreen_disuse();
}

TEST_F(JexScreenChangeTest, ALoneBeginFlagAndRemovedTriggersFireNothing)
{
	JexScreen_use();
	JexScreen_addDevicesChangedTriggers(countScreens);
	displays.fake->reportChange(1, JexDisplayChange_BeginConfiguration);
	std::this_thread::sleep_for(std::chrono::milliseconds(600));
	EXPECT_EQ(firedAfter(2, std::chrono::milliseconds(0)).size(), 1u);

	JexScreen_removeDevicesChangedTriggers(countScreens);
	displays.fake->reportChange(1, JexDisplayChange_BeginConfiguration | JexDisplayChange_Moved);
	std::this_thread::sleep_for(std::chrono::milliseconds(600));
	EXPECT_EQ(firedAfter(2, std::chrono::milliseconds(0)).size(), 1u);
	JexScreen_disuse();
}

TEST_F(JexScreenChangeTest, UsersAreCountedAndUnbalancedDisuseIsLogged)
{
	EXPECT_FALSE(displays.fake->isWatched());
	JexScreen_use();
	JexScreen_use();
	EXPECT_TRUE(displays.fake->isWatched());
	JexScreen_disuse();
	EXPECT_TRUE(displays.fake->isWatched()) << "one user left";
	JexScreen_disuse();
	EXPECT_FALSE(displays.fake->isWatched());
	EXPECT_TRUE(messages().empty());

	JexScreen_disuse();
	EXPECT_EQ(messages(), std::vector<std::string>{"Error: Unbalanced JexScreen_use() / _disuse() calls."});
	JexScreen_use();
	EXPECT_TRUE(displays.fake->isWatched()) << "the count stayed at 0";
	JexScreen_disuse();
}

// A last disuse on one thread and a first use on another can't cross: whoever holds a use finds
// the changes watched.
TEST_F(JexScreenChangeTest, UsesAndDisusesFromTwoThreadsKeepTheChangesWatchedWhileUsed)
{
	std::atomic<int> unwatched{0};
	auto user = [&] {
		for (int i = 0; i < 20000; ++i) {
			JexScreen_use();
			if (!displays.fake->isWatched())
				++unwatched;
			JexScreen_disuse();
		}
	};
	std::thread first(user), second(user);
	first.join();
	second.join();
	EXPECT_EQ(unwatched, 0);
	EXPECT_FALSE(displays.fake->isWatched());
}

} // namespace
