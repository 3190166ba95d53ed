// The JSON, text and summary forms of lists.
#include "JexListTestSupport.h"
#include "JexList_JexBoolean.h"
#include "JexList_JexInteger.h"
#include "JexList_JexReal.h"
#include "JexList_JexText.h"
#include "JexList_JexTextCase.h"

#include "../JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using JexListForms = JexLiveBlockTest;

// The text form of a list read from a text form, and that list freed.
template <typename List>
std::string roundTrip(const char *text, List (*read)(const char *), char *(*write)(List), void (*retain)(List),
                      void (*release)(List))
{
	List list = read(text);
	// Text that can't be read still has to give a list, an empty one, and not NULL.
	EXPECT_NE(list, nullptr) << text;
	std::string written = takeText(write(list));
	// A new list has no holder yet, so this retain and release pair is what frees it. The text was
	// written beforehand and is a separate string.
	retain(list);
	release(list);
	return written;
}

// Fills in the four functions of one list instance from its element type, so ROUND_TRIP(JexReal,
// text) reads and writes with the JexList_JexReal functions.
#define ROUND_TRIP(T, text)                                                                                            \
	roundTrip<JexList_##T>(text, JexList_##T##_makeFromString, JexList_##T##_getString, JexList_##T##_retain,          \
	                       JexList_##T##_release)

TEST_F(JexListForms, TextFormsRoundTrip)
{
	// Items are converted one by one: 2.9 is cut to 2, the string "7" is read as 7 and null
	// becomes 0. Text that isn't a JSON array as a whole gives an empty list.
	struct Case {
		const char *text, *written;
	} integers[] = {
	    {"[1,2,3]", "[1,2,3]"}, {"[ 1, 2.9, \"7\", null ]", "[1,2,7,0]"},
	    {"[]", "[]"},           {"[1,2", "[]"}, // cut off: no JSON
	    {"{\"a\":1}", "[]"},    {"5", "[]"},
	    {"not json", "[]"},
	};
	for (const Case &c : integers)
		EXPECT_EQ(ROUND_TRIP(JexInteger, c.text), c.written) << c.text;
	EXPECT_EQ(ROUND_TRIP(JexText, "[\"a\",null,\"c\"]"), "[\"a\",null,\"c\"]");
	// Items that aren't strings become NULL texts and keep their places.
	EXPECT_EQ(ROUND_TRIP(JexText, "[\"a\",5,{}]"), "[\"a\",null,null]");
	// JSON has no number for these two values, so they travel as strings. The whole number 2 is
	// written as "2.0".
	EXPECT_EQ(ROUND_TRIP(JexReal, "[1.5,\"nan\",\"-inf\",2]"), "[1.5,\"nan\",\"-inf\",2.0]");
	EXPECT_EQ(ROUND_TRIP(JexBoolean, "[true,\"no\",0,\"yes\"]"), "[true,false,false,true]");
	// An unknown name reads as the type's default, "sentence".
	EXPECT_EQ(ROUND_TRIP(JexTextCase, "[\"word\",\"odd\"]"), "[\"word\",\"sentence\"]");
	// No text at all reads as an empty list.
	EXPECT_EQ(ROUND_TRIP(JexInteger, nullptr), "[]");
}

// Integer lists write their text themselves: it is json-c's text of their JSON form.
TEST_F(JexListForms, IntegerTextIsTheTextOfItsJson)
{
	// The fixed seed gives the same values on each run, so a failure can be repeated.
	std::mt19937_64 random(7);
	std::vector<int64_t> mixed;
	// Shifting by k % 64 spreads the values over many lengths and both signs. With k = 0 the 64
	// bits stay whole, and with k = 63 only 0 or -1 is left.
	for (int k = 0; k < 1000; ++k)
		mixed.push_back(int64_t(random()) >> (k % 64));
	// These sit where hand-written digit code is apt to go wrong: no items, zero, the steps from 9
	// to 10 and from -99 to 100, and INT64_MIN, whose positive counterpart doesn't fit in 64 bits.
	const std::vector<int64_t> cases[] = {
	    {}, {0}, {-1, 1}, {INT64_MIN, INT64_MAX, INT64_MIN + 1, INT64_MAX - 1}, {9, 10, -99, 100, -1000000}, mixed};
	for (const std::vector<int64_t> &values : cases) {
		JexList_JexInteger list = JexListCreate_JexInteger();
		JexList_JexInteger_retain(list);
		for (int64_t value : values)
			JexListAppendValue_JexInteger(list, value);
		EXPECT_EQ(takeText(JexList_JexInteger_getString(list)), takeJsonText(JexList_JexInteger_getJson(list)))
		    << values.size() << " values";
		JexList_JexInteger_release(list);
	}
}

TEST_F(JexListForms, JsonOfMissingAndEmptyLists)
{
	EXPECT_EQ(takeJsonText(JexList_JexInteger_getJson(nullptr)), "[]");
	EXPECT_EQ(takeText(JexList_JexInteger_getString(nullptr)), "[]");
	// A missing JSON value reads as a new empty list, although a NULL list is also written as
	// "[]". It has to be freed like any other list.
	JexList_JexInteger read = JexList_JexInteger_makeFromJson(nullptr);
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(JexListGetCount_JexInteger(read), 0u);
	JexList_JexInteger_retain(read);
	JexList_JexInteger_release(read);

	// A JSON null item becomes the element type's default, so the list keeps one per item.
	json_object *array = json_tokener_parse("[\"a\",null,\"c\"]");
	JexList_JexText texts = JexList_JexText_makeFromJson(array);
	// The JSON is given back before the list is read, so the list can't depend on texts inside it.
	json_object_put(array);
	ASSERT_EQ(JexListGetCount_JexText(texts), 3u);
	// Positions count from 1, so this is the null between "a" and "c".
	EXPECT_EQ(JexListGetValue_JexText(texts, 2), nullptr);
	EXPECT_EQ(takeJsonText(JexList_JexText_getJson(texts)), "[\"a\",null,\"c\"]");
	JexList_JexText_retain(texts);
	JexList_JexText_release(texts);
}

// A counted list whose elements summarise as given.
std::string summaryOf(const std::vector<std::string> &summaries)
{
	// Element k has the value k and looks up its summary under that key. The map is static, so
	// entries from an earlier case are cleared first.
	CountedTraits::summaries.clear();
	std::vector<int64_t> values;
	for (size_t k = 0; k < summaries.size(); ++k) {
		CountedTraits::summaries[k] = summaries[k];
		values.push_back(k);
	}
	// The holder keeps the list alive while its summary is written and frees it on return.
	HeldCountedList list(values);
	return takeText(CountedList::summary(list));
}

std::string items(const std::vector<std::string> &summaries)
{
	std::string html;
	for (const std::string &summary : summaries)
		html += "<li>" + summary + "</li>";
	return html;
}

TEST_F(JexListForms, Summaries)
{
	std::vector<std::string> upTo25, hundreds(10, std::string(100, 'x'));
	for (int i = 1; i <= 25; ++i)
		upTo25.push_back(std::to_string(i));
	// Twenty items are the most a summary shows. A list of exactly 20 has no ellipsis, while one
	// of 21 shows 20 and the ellipsis.
	std::vector<std::string> first20(upTo25.begin(), upTo25.begin() + 20);
	std::vector<std::string> first21(upTo25.begin(), upTo25.begin() + 21);
	const std::string more = "<li>\xE2\x80\xA6</li>";
	// Showing also stops once the summaries pass 400 bytes: four of 100 bytes reach that limit
	// without passing it, while a single one of 500 passes it alone. An empty summary or one of
	// spaces becomes "&nbsp;", but a tab is left as it is. Element summaries count as HTML and
	// aren't escaped by the list.
	struct Case {
		std::vector<std::string> summaries;
		std::string summary;
	} cases[] = {
	    {{}, "Empty list"},
	    {{"7"}, "List containing 1 item: <ul><li>7</li></ul>"},
	    {upTo25, "List containing 25 items: <ul>" + items(first20) + more + "</ul>"},
	    {first20, "List containing 20 items: <ul>" + items(first20) + "</ul>"},
	    {first21, "List containing 21 items: <ul>" + items(first20) + more + "</ul>"},
	    // The 400 bytes are first passed at the fifth summary, which is still shown.
	    {hundreds, "List containing 10 items: <ul>" + items({hundreds.begin(), hundreds.begin() + 5}) + more + "</ul>"},
	    {{std::string(500, 'y'), "a", "b"},
	     "List containing 3 items: <ul>" + items({std::string(500, 'y')}) + more + "</ul>"},
	    {{"", "   ", "\t", "a b"},
	     "List containing 4 items: <ul><li>&nbsp;</li><li>&nbsp;</li><li>\t</li><li>a b</li></ul>"},
	    {{"<b>bold</b> & more"}, "List containing 1 item: <ul><li><b>bold</b> & more</li></ul>"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(summaryOf(c.summaries), c.summary);
	EXPECT_EQ(takeText(JexList_JexInteger_getSummary(nullptr)), "Empty list");

	JexList_JexText texts = JexList_JexText_makeFromString("[\"a<b\",\"\",null]");
	// Here the text type itself escapes "<" in its summary. An empty and a NULL text look the
	// same.
	EXPECT_EQ(takeText(JexList_JexText_getSummary(texts)),
	          "List containing 3 items: <ul><li><code>a&lt;b</code></li><li><code>&#0;</code></li>"
	          "<li><code>&#0;</code></li></ul>");
	JexList_JexText_retain(texts);
	JexList_JexText_release(texts);
	JexList_JexReal reals = JexList_JexReal_makeFromString("[0.5,\"nan\"]");
	EXPECT_EQ(takeText(JexList_JexReal_getSummary(reals)),
	          "List containing 2 items: <ul><li>0.5</li><li>nan</li></ul>");
	JexList_JexReal_retain(reals);
	JexList_JexReal_release(reals);
}

TEST_F(JexListForms, ModuleDetails)
{
	EXPECT_STREQ(JexList_JexText__moduleDetails,
	             "{ \"title\" : \"List of JexText elements\", \"keywords\" : [ ], \"version\" : \"1.0.0\", "
	             "\"dependencies\" : [ \"JexInteger\", \"JexText\" ] }");
	// Parsing shows that the details are valid JSON, which comparing them as text doesn't.
	json_object *details = json_tokener_parse(JexList_JexInteger__moduleDetails);
	ASSERT_NE(details, nullptr);
	EXPECT_STREQ(json_object_get_string(json_object_object_get(details, "title")), "List of JexInteger elements");
	// The title above is borrowed from this object, so it is compared before the object is given
	// back.
	json_object_put(details);
}

} // namespace
