// The composition's node classes, called as the composition's code calls them.
#include "JexHeap.h"
#include "JexLayer.h"
#include "JexList_JexLayer.h"
#include "JexText.h"
#include "jex.app.launch.h"
#include "jex.data.hold2.JexText.h"
#include "jex.event.fireOnStart.h"
#include "jex.event.spinOffEvent2.h"
#include "jex.in.5.time.width.height.URL.Activate.JexReal.JexInteger.JexInteger.JexText.JexBoolean.h"
#include "jex.list.make.2.JexLayer.h"

#include "../support/JexTestLaunchable.h"
#include "../values/JexTextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The starting values differ from what the node is given, so an output left alone can be told from
// one that was written.
struct PublishedInputs {
	JexReal timeOut = -1;
	JexInteger widthOut = -1, heightOut = -1;
	JexText URLOut = nullptr;
	JexBoolean ActivateOut = 0;
	bool events[5] = {};
};

TEST(JexNodeClasses, publishedInputsPassOnlyTheInputsWithEvents)
{
	HeldText url("file:/x");
	// Which of the five inputs have an event: none, the first, the two sizes, the last two, and
	// all of them.
	const std::array<bool, 5> cases[] = {
	    {false, false, false, false, false}, {true, false, false, false, false}, {false, true, true, false, false},
	    {false, false, false, true, true},   {true, true, true, true, true},
	};
	for (const auto &in : cases) {
		// Made anew for each case, so values written by one case can't hide an output missed in
		// the next.
		PublishedInputs out;
		jex_in_5_time_width_height_URL_Activate_JexReal_JexInteger_JexInteger_JexText_JexBoolean__nodeEvent(
		    1.5, in[0], 640, in[1], 480, in[2], url, in[3], 1, in[4], &out.timeOut, &out.events[0], &out.widthOut,
		    &out.events[1], &out.heightOut, &out.events[2], &out.URLOut, &out.events[3], &out.ActivateOut,
		    &out.events[4]);
		for (int i = 0; i < 5; ++i)
			EXPECT_EQ(out.events[i], in[i]) << i;
		// The value is passed in every case, but without its event the output must keep the -1 it
		// started with.
		EXPECT_EQ(out.timeOut, in[0] ? 1.5 : -1);
		EXPECT_EQ(out.widthOut, in[1] ? 640 : -1);
		EXPECT_EQ(out.heightOut, in[2] ? 480 : -1);
		EXPECT_EQ(out.URLOut, in[3] ? static_cast<JexText>(url) : nullptr);
		EXPECT_EQ(out.ActivateOut, in[4] ? 1u : 0u);
	}
	// Two of the cases stored this text in an output, and the count is still the one reference
	// held by the test.
	EXPECT_EQ(JexHeap_getReferenceCount(url), 1) << "outputs are stored unretained";
}

TEST(JexNodeClasses, holdValueLetsTheLatestValueOutOnUpdate)
{
	HeldText first("first");
	HeldText second("second");
	JexText held = first;
	// The rows run in order on one held value. A new value without an update leaves "first" in
	// place. An update then takes "second" although the value has no event. The last row shows
	// that null replaces a held text as well.
	const struct {
		bool update, valueEvent;
		JexText value, held;
	} cases[] = {
	    {false, true, second, first},
	    {true, false, second, second},
	    {true, true, nullptr, nullptr},
	};
	for (auto &c : cases) {
		jex_data_hold2_JexText__nodeEvent(c.update, c.value, c.valueEvent, &held);
		EXPECT_EQ(held, c.held);
	}
}

TEST(JexNodeClasses, launchAppLaunchesOnlyWhenTheUrlHasAnEvent)
{
	JexTestLaunchable launchable;
	std::filesystem::path quiet = launchable.makeScript("quiet"), launched = launchable.makeScript("launched");
	// The event flags decide, not the activate values, which are set the opposite way round: the
	// script that must stay quiet has activate on.
	jex_app_launch__nodeEvent(HeldText(quiet.c_str()), false, 1);
	jex_app_launch__nodeEvent(HeldText(launched.c_str()), true, 0);
	EXPECT_EQ(JexTestLaunchable::waitForRun(launched), "ran 0");
	// Checked after the later launch has finished, so a mistaken earlier launch has had time to
	// show itself.
	EXPECT_FALSE(JexTestLaunchable::didRun(quiet, 0.2));
}

// The triggers are plain function pointers without a context, so the count has to live outside the
// tests, and each test sets it to 0 first.
int fired = 0;
void countFiring()
{
	++fired;
}

TEST(JexNodeClasses, spinOffFiresItsTrigger)
{
	fired = 0;
	jex_event_spinOffEvent2__nodeEvent(true, countFiring);
	EXPECT_EQ(fired, 1);
}

TEST(JexNodeClasses, fireOnStartFiresAtTheFirstTriggerStartOnly)
{
	fired = 0;
	bool *hasStarted = jex_event_fireOnStart__nodeInstanceInit();
	ASSERT_TRUE(JexHeap_isLiveBlock(hasStarted, free));
	EXPECT_FALSE(*hasStarted);
	// This is the flag's only reference. Fini leaves the block alive, so the release after it is
	// what frees it.
	JexRetain(hasStarted);
	// The flag is false for the first start alone, so three starts fire once.
	for (int start = 0; start < 3; ++start)
		jex_event_fireOnStart__nodeInstanceTriggerStart(&hasStarted, countFiring);
	// An ordinary event must not fire the trigger, so the count checked below stays at 1.
	jex_event_fireOnStart__nodeInstanceEvent(&hasStarted);
	EXPECT_EQ(fired, 1);
	EXPECT_TRUE(*hasStarted);
	jex_event_fireOnStart__nodeInstanceFini(&hasStarted);
	JexRelease(hasStarted);
	EXPECT_FALSE(JexHeap_isLiveBlock(hasStarted, free));
}

TEST(JexNodeClasses, makeListHoldsBothItemsInOrderWhateverTheirEvents)
{
	JexLayer one = JexLayer_makeEmpty(), two = JexLayer_makeEmpty();
	JexLayer_setId(one, 1);
	JexLayer_setId(two, 2);
	JexLayer_retain(one);
	JexLayer_retain(two);
	// The two rounds swap which item has the event, and the list must come out the same both
	// times.
	for (bool events : {false, true}) {
		JexList_JexLayer list = nullptr;
		bool listEvent = false;
		jex_list_make_2_JexLayer__nodeEvent(one, events, two, !events, &list, &listEvent);
		JexList_JexLayer_retain(list);
		ASSERT_EQ(JexListGetCount_JexLayer(list), 2u);
		EXPECT_EQ(JexListGetValue_JexLayer(list, 1), one);
		EXPECT_EQ(JexListGetValue_JexLayer(list, 2), two);
		// One reference is the test's and one is the list's. It is 2 again in the second round
		// because the first list was released.
		EXPECT_EQ(JexHeap_getReferenceCount(one), 2) << "the list retains its items";
		// The node leaves the list's event flag as it was, even though one of its inputs has an
		// event.
		EXPECT_FALSE(listEvent);
		JexList_JexLayer_release(list);
	}
	EXPECT_EQ(JexHeap_getReferenceCount(one), 1) << "and releases them when it goes";
	JexLayer_release(one);
	JexLayer_release(two);

	JexList_JexLayer empty = nullptr;
	bool listEvent = false;
	jex_list_make_2_JexLayer__nodeEvent(nullptr, true, nullptr, true, &empty, &listEvent);
	EXPECT_EQ(JexListGetCount_JexLayer(empty), 2u) << "missing layers are items too";
	// The list arrives with a count of zero, so it is retained once and then released to free it.
	JexList_JexLayer_retain(empty);
	JexList_JexLayer_release(empty);
}

} // namespace
