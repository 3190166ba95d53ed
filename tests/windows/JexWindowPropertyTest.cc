/*
 * Checks window properties: values made from JSON that carry a kind and the members this kind
 * uses. The keys present decide the kind, and the members of other kinds get fixed values such as
 * −1 or null. A property is passed by value but points at heap texts, so retaining and releasing
 * it acts on its title and screen name. Lists of properties hold references to the same texts,
 * which the counts confirm.
 */
#include "JexWindowProperty.h"

#include "JexHeap.h"
#include "JexList_JexWindowProperty.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(JexWindowProperty, JsonFormsAndSummariesByKind)
{
	// The presence of a key decides, whatever its value: a false aspectRatioReset still resets,
	// and a title of 3 is a title with null text. Title wins when fullScreen is given too. Not
	// every key decides: width alone gives a size with height 0, but height with a unit gives no
	// kind at all.
	struct Case {
		const char *json, *written, *summary;
	} cases[] = {
	    {"{\"title\":\"Hi\",\"fullScreen\":true}", "{\"title\":\"Hi\"}", "Change Window Title: \"Hi\""},
	    {"{\"title\":3}", "{\"title\":null}", "Change Window Title: \"\""},
	    {"{\"fullScreen\":true}", "{\"fullScreen\":true}", "<div>Change to Fullscreen</div><div>Unknown</div>"},
	    {"{\"fullScreen\":false,\"screen\":{\"type\":\"primary\"}}",
	     "{\"fullScreen\":false,\"screen\":{\"type\":\"primary\"}}",
	     "<div>Change to Windowed</div><div>The primary screen (with the menu bar).</div>"},
	    {"{\"left\":10,\"top\":20}", "{\"left\":10,\"top\":20,\"unit\":\"points\"}",
	     "Change Window Position: (10, 20) Points"},
	    {"{\"unit\":\"pixels\",\"width\":800}", "{\"width\":800,\"height\":0,\"unit\":\"pixels\"}",
	     "Change Window Size: 800x0 Pixels"},
	    {"{\"aspectRatio\":1.5}", "{\"aspectRatio\":1.5}", "Change Window Aspect Ratio: 1.5"},
	    {"{\"aspectRatioReset\":false}", "{\"aspectRatioReset\":true}", "Reset Window Aspect Ratio"},
	    {"{\"resizable\":true}", "{\"resizable\":true}", "Enable Window Resizing"},
	    {"{\"resizable\":\"no\"}", "{\"resizable\":false}", "Disable Window Resizing"},
	    {"{}", "{}", "Unknown window property"},
	    {"null", "{}", "Unknown window property"},
	    {"{\"unit\":\"pixels\",\"height\":5}", "{}", "Unknown window property"},
	};
	for (const Case &c : cases) {
		JexWindowProperty property = JexWindowProperty_makeFromString(c.json);
		JexWindowProperty_retain(property);
		std::string written = takeText(JexWindowProperty_getString(property));
		EXPECT_EQ(written, c.written) << c.json;
		EXPECT_EQ(takeText(JexWindowProperty_getSummary(property)), c.summary) << c.json;
		// Writing settles after one pass. For example, a resizable of "no" is written as false,
		// and reading that gives false again.
		JexWindowProperty back = JexWindowProperty_makeFromString(written.c_str());
		EXPECT_EQ(takeText(JexWindowProperty_getString(back)), written) << "reads back to the same form";
		JexWindowProperty_release(property);
	}
}

TEST(JexWindowProperty, UnusedMembersHoldTheirFixedValues)
{
	// The title decides although left comes first in the text, and the 10 is dropped.
	JexWindowProperty property = JexWindowProperty_makeFromString("{\"left\":10,\"title\":\"ignored too\"}");
	EXPECT_EQ(property.kind, JexWindowPropertyKind_Title);
	EXPECT_EQ(property.left, 0) << "only the deciding kind's keys are read";
	// The title text starts without a counted reference, so this pair takes one and gives it back,
	// which frees the text before the variable is used again.
	JexWindowProperty_retain(property);
	JexWindowProperty_release(property);

	property = JexWindowProperty_makeFromString("{\"left\":10}");
	// A missing unit stays −1 in the value, even though a position without a unit is written out
	// in points.
	EXPECT_EQ(property.unit, -1);
	EXPECT_EQ(property.title, nullptr);
	EXPECT_EQ(property.cursor, -1);
	EXPECT_EQ(property.interaction.type, -1);
	EXPECT_EQ(property.screen.type, -1);
	EXPECT_EQ(property.screen.id, -1);
	EXPECT_EQ(property.screen.name, nullptr);
	EXPECT_FALSE(property.screen.isRealized);

	JexWindowProperty cursor = JexWindowProperty_makeFromString("{\"cursor\":\"crosshair\"}");
	EXPECT_EQ(cursor.kind, JexWindowPropertyKind_Cursor);
	EXPECT_EQ(cursor.cursor, JexCursor_Crosshair);
	std::string summary = takeText(JexWindowProperty_getSummary(cursor));
	EXPECT_EQ(summary.rfind("Change mouse cursor to ", 0), 0u) << summary;

	// An empty object is enough to choose the kind, and the summary is then simply that of the
	// interaction inside.
	JexWindowProperty interaction = JexWindowProperty_makeFromString("{\"interaction\":{}}");
	EXPECT_EQ(interaction.kind, JexWindowPropertyKind_Interaction);
	EXPECT_EQ(takeText(JexWindowProperty_getSummary(interaction)),
	          takeText(JexInteraction_getSummary(interaction.interaction)));
}

TEST(JexWindowProperty, ListsHoldTitlesAndScreenNamesAndFilterByKind)
{
	JexWindowProperty title = JexWindowProperty_makeFromString("{\"title\":\"one\"}");
	JexWindowProperty full = JexWindowProperty_makeFromString(
	    "{\"fullScreen\":true,\"screen\":{\"type\":\"match-name\",\"name\":\"DELL\"}}");
	JexWindowProperty_retain(title);
	JexWindowProperty_retain(full);
	JexList_JexWindowProperty list = JexListCreate_JexWindowProperty();
	JexList_JexWindowProperty_retain(list);
	for (const char *json : {"{\"title\":\"first\"}", "{\"width\":5}", "{\"title\":\"second\"}"})
		JexListAppendValue_JexWindowProperty(list, JexWindowProperty_makeFromString(json));
	JexListAppendValue_JexWindowProperty(list, title);
	JexListAppendValue_JexWindowProperty(list, full);
	// One reference comes from the retain above and one from the list. The screen name, nested a
	// level deeper, is counted in the same way.
	EXPECT_EQ(JexHeap_getReferenceCount(title.title), 2);
	EXPECT_EQ(JexHeap_getReferenceCount(full.screen.name), 2);

	// The result is a new list in the order of the old one: first, second, one. The size and the
	// full-screen entry are left out.
	JexList_JexWindowProperty titles = JexWindowProperty_getPropertiesWithType(list, JexWindowPropertyKind_Title);
	JexList_JexWindowProperty_retain(titles);
	ASSERT_EQ(JexListGetCount_JexWindowProperty(titles), 3u);
	EXPECT_STREQ(JexListGetValue_JexWindowProperty(titles, 1).title, "first");
	EXPECT_STREQ(JexListGetValue_JexWindowProperty(titles, 2).title, "second");
	// The filtered list holds a reference of its own, the third. Releasing both lists takes the
	// count from 3 back to 1, which is the test's own.
	EXPECT_EQ(JexHeap_getReferenceCount(title.title), 3);
	JexList_JexWindowProperty_release(titles);
	JexList_JexWindowProperty_release(list);
	EXPECT_EQ(JexHeap_getReferenceCount(title.title), 1);
	EXPECT_EQ(JexHeap_getReferenceCount(full.screen.name), 1);
	JexWindowProperty_release(title);
	JexWindowProperty_release(full);

	// A null list gives an empty list and not null, so a caller can count the result without
	// checking it first. The pair of calls below frees it.
	JexList_JexWindowProperty none = JexWindowProperty_getPropertiesWithType(nullptr, JexWindowPropertyKind_Title);
	EXPECT_EQ(JexListGetCount_JexWindowProperty(none), 0u);
	JexList_JexWindowProperty_retain(none);
	JexList_JexWindowProperty_release(none);
	// Reading from a null list gives a property of kind None.
	EXPECT_EQ(JexListGetValue_JexWindowProperty(nullptr, 1).kind, JexWindowPropertyKind_None);
}

} // namespace
