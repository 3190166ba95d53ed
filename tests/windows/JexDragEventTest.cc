/*
 * Takes a drag event, a position with an optional list of URLs, through its JSON form, summary,
 * ordering and reference counting. An event is a plain value whose list is held by pointer: making
 * one leaves the list's count alone, and retaining or releasing the event does the same to the
 * list. The tests therefore retain lists that must outlive their events. Several cases keep a
 * missing list apart from an empty one, since the two are written and read differently.
 */
#include "JexDragEvent.h"

#include "JexHeap.h"
#include "JexList_JexUrl.h"
#include "JexText.h"

#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The list comes back with a count of 0, so the caller, or an event that is retained, has to take
// the first reference.
JexList_JexUrl urls(const std::vector<const char *> &items)
{
	JexList_JexUrl list = JexListCreate_JexUrl();
	for (const char *item : items)
		JexListAppendValue_JexUrl(list, JexText_make(item));
	return list;
}

bool reservedIsZero(const JexDragEvent &event)
{
	for (char c : event.reserved)
		if (c)
			return false;
	return true;
}

std::string text(const JexDragEvent &event)
{
	return takeText(JexDragEvent_getString(event));
}

TEST(JexDragEvent, JsonFormWritesTheUrlsOnlyWhenThereIsAList)
{
	JexList_JexUrl two = urls({"file:/tmp/a.mov", "file:/tmp/b%20c.png"});
	// Held by the test as well, because releasing the event made from it would otherwise drop the
	// list's last reference.
	JexRetain(two);
	struct Case {
		JexList_JexUrl urls;
		const char *json;
	} cases[] = {
	    {nullptr, "{\"position\":{\"x\":0.5,\"y\":-0.25}}"},
	    {JexListCreate_JexUrl(), "{\"position\":{\"x\":0.5,\"y\":-0.25},\"urls\":[]}"},
	    {two, "{\"position\":{\"x\":0.5,\"y\":-0.25},\"urls\":[\"file:\\/tmp\\/a.mov\",\"file:\\/tmp\\/b%20c.png\"]}"},
	};
	for (const Case &c : cases) {
		JexDragEvent event = JexDragEvent_make({0.5f, -0.25f}, c.urls);
		JexDragEvent_retain(event);
		EXPECT_TRUE(reservedIsZero(event));
		EXPECT_EQ(text(event), c.json);

		JexDragEvent back = JexDragEvent_makeFromString(c.json);
		JexDragEvent_retain(back);
		EXPECT_TRUE(reservedIsZero(back));
		// A null list writes no urls key and reads back as null, while an empty one writes [] and
		// reads back as a list.
		EXPECT_EQ(back.urls == nullptr, c.urls == nullptr) << c.json;
		EXPECT_TRUE(JexDragEvent_areEqual(back, event)) << c.json;
		JexDragEvent_release(back);
		JexDragEvent_release(event);
	}
	JexRelease(two);
}

TEST(JexDragEvent, ReadingFillsWhatIsMissing)
{
	// No JSON, no object, or no keys: position (0, 0) and no list; urls that isn't an array (null
	// too): an empty list.
	for (const char *json : {static_cast<const char *>(nullptr), "not json", "7", "{}"}) {
		// Not retained: with no list there is nothing to hold.
		JexDragEvent event = JexDragEvent_makeFromString(json);
		EXPECT_EQ(event.position.x, 0) << (json ? json : "no JSON");
		EXPECT_EQ(event.position.y, 0);
		EXPECT_EQ(event.urls, nullptr) << (json ? json : "no JSON");
	}
	for (const char *json : {"{\"position\":{\"x\":1,\"y\":2},\"urls\":\"file:/a\"}", "{\"urls\":null}"}) {
		JexDragEvent event = JexDragEvent_makeFromString(json);
		JexDragEvent_retain(event);
		ASSERT_NE(event.urls, nullptr) << json;
		EXPECT_EQ(JexListGetCount_JexUrl(event.urls), 0u);
		JexDragEvent_release(event);
	}
}

TEST(JexDragEvent, SummaryShowsThePositionAndTheUrls)
{
	JexList_JexUrl list = urls({"file:/tmp/a.mov"});
	JexDragEvent event = JexDragEvent_make({0.5f, -2}, list);
	JexDragEvent_retain(event);
	// The list's part is taken from its own summary, so this pins the position, the <br> and their
	// order, not how a list is worded.
	EXPECT_EQ(takeText(JexDragEvent_getSummary(event)), "0.5,-2<br>" + takeText(JexList_JexUrl_getSummary(list)));
	EXPECT_EQ(takeText(JexDragEvent_getSummary(JexDragEvent_make({0, 0}, nullptr))),
	          "0,0<br>" + takeText(JexList_JexUrl_getSummary(nullptr)));
	JexDragEvent_release(event);
}

TEST(JexDragEvent, OrdersByPositionThenByUrls)
{
	JexList_JexUrl one = urls({"file:/a"}), two = urls({"file:/a", "file:/b"});
	JexRetain(one);
	JexRetain(two);
	// The position decides first: (0, 1) with two URLs comes before (1, 0) with none, so x also
	// outweighs y. At equal positions no list comes before one URL, and one before two. The last
	// pair uses two separate lists with the same text, so equality goes by content and not by
	// pointer.
	struct Case {
		JexDragEvent a, b;
		bool less, equal;
	} cases[] = {
	    {JexDragEvent_make({0, 1}, two), JexDragEvent_make({1, 0}, nullptr), true, false},
	    {JexDragEvent_make({1, 0}, nullptr), JexDragEvent_make({0, 1}, two), false, false},
	    {JexDragEvent_make({0, 1}, nullptr), JexDragEvent_make({0, 1}, one), true, false},
	    {JexDragEvent_make({0, 1}, one), JexDragEvent_make({0, 1}, two), true, false},
	    {JexDragEvent_make({0, 1}, two), JexDragEvent_make({0, 1}, one), false, false},
	    {JexDragEvent_make({0, 1}, one), JexDragEvent_make({0, 1}, urls({"file:/a"})), false, true},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(JexDragEvent_isLessThan(c.a, c.b), c.less) << text(c.a) << " < " << text(c.b);
		EXPECT_EQ(JexDragEvent_areEqual(c.a, c.b), c.equal) << text(c.a) << " == " << text(c.b);
	}
	JexRelease(two);
	JexRelease(one);
}

TEST(JexDragEvent, RetainAndReleaseHoldTheUrlList)
{
	JexList_JexUrl list = urls({"file:/a"});
	JexDragEvent event = JexDragEvent_make({0, 0}, list);
	EXPECT_EQ(JexHeap_getReferenceCount(list), 0) << "making an event doesn't retain its list";
	JexDragEvent_retain(event);
	JexDragEvent_retain(event);
	EXPECT_EQ(JexHeap_getReferenceCount(list), 2);
	JexDragEvent_release(event);
	EXPECT_EQ(JexHeap_getReferenceCount(list), 1);
	// Drops the last reference, so the list isn't looked at after this.
	JexDragEvent_release(event);
	// A NULL list is fine either way.
	JexDragEvent_retain(JexDragEvent_make({0, 0}, nullptr));
	JexDragEvent_release(JexDragEvent_make({0, 0}, nullptr));
}

} // namespace
