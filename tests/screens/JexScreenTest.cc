#include "JexScreen.h"

#include "../support/JexDisplayFixture.h"
#include "JexHeap.h"
#include "JexList_JexScreen.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

JexScreen realizedScreen(JexInteger id, const char *name)
{
	return {JexScreenType_MatchId, id, 4, JexText_make(name), true, {0, 0}, 2560, 1440, 144, 144};
}

TEST(JexScreen, EmptyJsonIsTheActiveRequest)
{
	for (const char *text : {"{}", "null", "not json", "{\"type\":\"MATCH-ID\",\"id\":5}", "{\"type\":3}"}) {
		JexScreen screen = JexScreen_makeFromString(text);
		EXPECT_EQ(screen.type, JexScreenType_Active) << text;
		EXPECT_FALSE(screen.isRealized);
		EXPECT_EQ(screen.displayMask, -1);
		EXPECT_EQ(takeText(JexScreen_getString(screen)), "{\"type\":\"active\"}") << text;
		EXPECT_EQ(takeText(JexScreen_getSummary(screen)), "The screen with the active window.");
	}
	JexScreen empty = JexScreen_makeFromString("{}");
	EXPECT_EQ(empty.id, -1);
	ASSERT_NE(empty.name, nullptr) << "an absent name is the empty text, not a missing one";
	EXPECT_STREQ(empty.name, "");
	EXPECT_EQ(JexScreen_makeFromString("{\"type\":\"match-name\",\"name\":7}").name, nullptr);
}

TEST(JexScreen, RequestsWriteOnlyTheKeysOfTheirType)
{
	struct Case {
		const char *json, *written, *summary;
	} cases[] = {
	    {"{\"type\":\"primary\",\"id\":3}", "{\"type\":\"primary\"}", "The primary screen (with the menu bar)."},
	    {"{\"type\":\"secondary\",\"id\":7}", "{\"type\":\"secondary\"}", "A secondary screen."},
	    {"{\"type\":\"match-id\",\"id\":5,\"name\":\"x\"}", "{\"type\":\"match-id\",\"id\":5}", "Screen #5"},
	    {"{\"type\":\"match-name\",\"id\":5,\"name\":\"DELL\"}", "{\"type\":\"match-name\",\"name\":\"DELL\"}",
	     "The first screen whose name contains \"DELL\""},
	    {"{\"type\":\"match-name\",\"name\":null}", "{\"type\":\"match-name\",\"name\":null}",
	     "The first screen whose name contains \"\""},
	};
	for (const Case &c : cases) {
		JexScreen screen = JexScreen_makeFromString(c.json);
		EXPECT_EQ(takeText(JexScreen_getString(screen)), c.written) << c.json;
		EXPECT_EQ(takeText(JexScreen_getSummary(screen)), c.summary) << c.json;
		JexScreen back = JexScreen_makeFromString(c.written);
		EXPECT_EQ(back.type, screen.type) << c.json;
	}
	EXPECT_EQ(JexScreen_makeFromString("{\"type\":\"secondary\",\"id\":7}").id, 7);
}

TEST(JexScreen, RealizedScreensSummariseTheirDisplayAndWriteTheirId)
{
	JexScreen screen = realizedScreen(42, "DELL U2715H");
	screen.type = JexScreenType_Primary;
	EXPECT_EQ(takeText(JexScreen_getSummary(screen)),
	          "<div>Screen \"DELL U2715H\"</div><div>2560 x 1440 points</div><div>144 x 144 DPI</div>");
	screen.type = JexScreenType_MatchId;
	std::string written = takeText(JexScreen_getString(screen));
	EXPECT_EQ(written, "{\"type\":\"match-id\",\"id\":42}");
	JexScreen request = JexScreen_makeFromString(written.c_str());
	EXPECT_FALSE(request.isRealized);
	EXPECT_EQ(request.id, 42);
	EXPECT_EQ(request.width, 0);
}

TEST(JexScreen, EqualityIgnoresTypeAndMaskAndOrderIsById)
{
	JexScreen a = realizedScreen(2, "A");
	JexScreen b = a;
	b.type = JexScreenType_Secondary;
	b.displayMask = 99;
	b.name = JexText_make("A");
	EXPECT_TRUE(JexScreen_areEqual(a, b));
	b.dpiVertical = 72;
	EXPECT_FALSE(JexScreen_areEqual(a, b));
	b = a;
	b.name = nullptr;
	EXPECT_FALSE(JexScreen_areEqual(a, b));

	JexList_JexScreen list = JexListCreate_JexScreen();
	JexList_JexScreen_retain(list);
	for (JexInteger id : {5, -1, 3})
		JexListAppendValue_JexScreen(list, realizedScreen(id, "s"));
	JexListSort_JexScreen(list);
	std::vector<JexInteger> ids;
	JexListForeach_JexScreen(list, [&](JexScreen screen) {
		ids.push_back(screen.id);
		return true;
	});
	EXPECT_EQ(ids, (std::vector<JexInteger>{-1, 3, 5}));
	JexList_JexScreen_release(list);
}

TEST(JexScreen, ListsHoldTheirScreensNames)
{
	JexScreen screen = realizedScreen(1, "held");
	JexScreen_retain(screen);
	JexList_JexScreen list = JexListCreate_JexScreen();
	JexList_JexScreen_retain(list);
	JexListAppendValue_JexScreen(list, screen);
	EXPECT_EQ(JexHeap_getReferenceCount(screen.name), 2);
	EXPECT_EQ(JexListGetValue_JexScreen(list, 1).name, screen.name) << "read out borrowed";
	JexListRemoveLastValue_JexScreen(list);
	EXPECT_EQ(JexHeap_getReferenceCount(screen.name), 1);
	JexListAppendValue_JexScreen(list, screen);
	JexList_JexScreen_release(list);
	EXPECT_EQ(JexHeap_getReferenceCount(screen.name), 1);
	JexScreen_release(screen);

	JexScreen fromEmpty = JexListGetValue_JexScreen(nullptr, 1);
	EXPECT_EQ(fromEmpty.type, JexScreenType_Active);
	EXPECT_STREQ(fromEmpty.name, "");
}

class JexScreenRealize : public testing::Test {
protected:
	void SetUp() override
	{
		displays.write(
		    {{7, 0, 0, 1440, 900, 2880, JexEdidFixture{"APP", 1, 0, 5, 2016, nullptr}.hex(), nullptr, "Color LCD"},
		     {9, 1440, 0, 1920, 1080, 1920, JexEdidFixture{"DEL", 2, 0, 10, 2018, nullptr}.hex(), nullptr,
		      "DELL U2415"}},
		    9, 9);
	}

	// The request resolved, its name held for the test; false when nothing resolved.
	bool realize(const char *json, JexScreen *realized)
	{
		if (!JexScreen_realize(JexScreen_makeFromString(json), realized))
			return false;
		JexScreen_retain(*realized);
		held.push_back(*realized);
		return true;
	}

	void TearDown() override
	{
		for (JexScreen screen : held)
			JexScreen_release(screen);
	}

	JexDisplayFixture displays;
	std::vector<JexScreen> held;
};

TEST_F(JexScreenRealize, RequestsResolveToOnlineDisplays)
{
	struct Case {
		const char *json;
		JexInteger id;
	} cases[] = {
	    {"{\"type\":\"active\"}", 9},
	    {"{\"type\":\"primary\"}", 9},
	    {"{\"type\":\"secondary\"}", 9},
	    {"{\"type\":\"match-id\",\"id\":7}", 7},
	    {"{\"type\":\"match-name\",\"name\":\"DELL\"}", 9},
	    {"{\"type\":\"match-name\"}", 7},
	};
	for (const Case &c : cases) {
		JexScreen realized;
		ASSERT_TRUE(realize(c.json, &realized)) << c.json;
		EXPECT_EQ(realized.id, c.id) << c.json;
		EXPECT_TRUE(realized.isRealized);
		EXPECT_EQ(realized.type, JexScreenType_MatchId);
	}
	JexScreen realized;
	ASSERT_TRUE(realize("{\"type\":\"match-id\",\"id\":7}", &realized));
	EXPECT_STREQ(realized.name, "Apple Computer Inc: Color LCD (2016-W05)");
	EXPECT_EQ(realized.width, 1440);
	EXPECT_EQ(realized.dpiHorizontal, 144);

	JexScreen copy;
	ASSERT_TRUE(realize(takeText(JexScreen_getString(realized)).c_str(), &copy))
	    << "a realized screen's JSON names it by id";
	EXPECT_TRUE(JexScreen_areEqual(copy, realized));
	EXPECT_NE(copy.name, realized.name) << "the resolved copy has a name of its own";
}

TEST_F(JexScreenRealize, RequestsForNoOnlineDisplayResolveToNothing)
{
	JexScreen untouched = realizedScreen(1, "untouched");
	for (const char *json : {"{\"type\":\"match-id\",\"id\":8}", "{\"type\":\"match-name\",\"name\":\"HP\"}",
	                         "{\"type\":\"match-name\",\"name\":null}"}) {
		JexScreen out = untouched;
		EXPECT_FALSE(JexScreen_realize(JexScreen_makeFromString(json), &out)) << json;
		EXPECT_EQ(out.name, untouched.name);
	}
	JexScreen unknown = untouched;
	unknown.type = static_cast<JexScreenType>(-1);
	unknown.isRealized = false;
	JexScreen out = untouched;
	EXPECT_FALSE(JexScreen_realize(unknown, &out));
	EXPECT_EQ(takeText(JexScreen_getSummary(unknown)), "Unknown");

	displays.write({});
	EXPECT_FALSE(realize("{\"type\":\"match-name\"}", &out)) << "no display online";
}

TEST_F(JexScreenRealize, SecondaryWithOneDisplayIsThePlaceholder)
{
	displays.write({{7, 0, 0, 1440, 900, 1440}});
	JexScreen realized;
	ASSERT_TRUE(JexScreen_realize(JexScreen_makeFromString("{\"type\":\"secondary\"}"), &realized));
	EXPECT_FALSE(realized.isRealized);
	EXPECT_EQ(realized.type, JexScreenType_MatchName);
	EXPECT_EQ(realized.id, -1);
	EXPECT_EQ(realized.name, nullptr);
}

} // namespace
