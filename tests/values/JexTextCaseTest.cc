/*
 * Checks how the letter-case setting is written to JSON, summarised, read back and listed.
 * Sentence is the fallback in both directions, for values outside the enum and for JSON that names
 * no case.
 */
#include "JexTextCase.h"

#include "JexList_JexTextCase.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(JexTextCase, FormsOfEachValue)
{
	struct Case {
		JexTextCase value;
		const char *string, *summary;
	} cases[] = {
	    {JexTextCase_Lower, "\"lower\"", "Lowercase all"},
	    {JexTextCase_Upper, "\"upper\"", "Uppercase all"},
	    {JexTextCase_Word, "\"word\"", "Uppercase first letter of each word"},
	    {JexTextCase_Sentence, "\"sentence\"", "Uppercase first letter of each sentence"},
	    {static_cast<JexTextCase>(7), "\"sentence\"", "Uppercase first letter of each sentence"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(takeText(JexTextCase_getString(c.value)), c.string);
		EXPECT_EQ(takeText(JexTextCase_getSummary(c.value)), c.summary);
		// The out-of-range 7 is written as "sentence" and so can't come back as itself.
		if (c.value <= JexTextCase_Sentence) {
			EXPECT_EQ(JexTextCase_makeFromString(c.string), c.value);
		}
	}
	// Names match by exact case, and a number isn't taken as an enum value.
	for (const char *other : {"\"Lower\"", "\"none\"", "1", "null", "[]"})
		EXPECT_EQ(JexTextCase_makeFromString(other), JexTextCase_Sentence) << other;
	EXPECT_EQ(JexTextCase_makeFromJson(nullptr), JexTextCase_Sentence);
}

TEST(JexTextCase, AllowedValuesInOrder)
{
	JexList_JexTextCase values = JexTextCase_getAllowedValues();
	EXPECT_EQ(takeText(JexList_JexTextCase_getString(values)), "[\"lower\",\"upper\",\"word\",\"sentence\"]");
	// The retain pairs with the release, which lets the list go if nothing else holds it.
	JexList_JexTextCase_retain(values);
	JexList_JexTextCase_release(values);
}

} // namespace
