/*
 * Compares two ways of asking for caret positions, JexTextLayout_getLineOffsets for a whole line
 * and JexTextLayout_getOffsetForIndex for one index, and demands exactly equal doubles. One test
 * takes hand-picked texts, the other random mixtures, and both go through the same helper. No
 * expected positions are written down, so the results don't depend on which fonts are installed.
 */
#include "JexTextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

const double noWrap = INFINITY;

struct Layout {
	const char *text;
	double wrapWidth;
	double letterSpacing;
};

// Every caret a line's one walk gives must be the one the index's own query gives.
void expectLineOffsetsMatchEachIndex(const Layout &c)
{
	SCOPED_TRACE(c.text);
	JexTextLayout *layout = JexTextLayout_create(c.text, nullptr, 24, false, c.letterSpacing, c.wrapWidth);
	ASSERT_NE(nullptr, layout);
	for (uint32_t line = 0; line < JexTextLayout_getLineCount(layout); ++line) {
		uint32_t location, length;
		JexTextLayout_getLineRange(layout, line, &location, &length);
		// A line has one more caret than its length, counting the one after its end. The query
		// takes indexes into the whole text, the array counts from the line's start: with location
		// 4 and length 3, indexes 4 to 7 are compared with offsets[0] to offsets[3].
		std::vector<double> offsets(length + 1);
		JexTextLayout_getLineOffsets(layout, line, offsets.data());
		for (uint32_t k = 0; k <= length; ++k)
			EXPECT_EQ(JexTextLayout_getOffsetForIndex(layout, line, location + k), offsets[k])
			    << "line " << line << ", index " << location + k;
	}
	JexTextLayout_free(layout);
}

TEST(JexTextLayout, LineOffsetsAreEachIndexsOffset)
{
	const Layout cases[] = {
	    {"Latin with ligatures: fi ffi office", noWrap, 0},
	    {"e\u0301 A\u030A\u0323 x\u20DD combining marks", noWrap, 0},
	    {"\U0001F600 \U0001D400x \U0001F468\u200D\U0001F469\u200D\U0001F467 pairs", noWrap, 0},
	    {"abc \u05E9\u05DC\u05D5\u05DD 123 def", noWrap, 0},
	    {"\u0644\u0627 \u0645\u0631\u062D\u0628\u0627 abc \u05D0\u05B8", noWrap, 0},
	    {"\u0915\u094D\u0937\u093F \u0928\u092E\u0938\u094D\u0924\u0947", noWrap, 0},
	    {"x\u0D4Eab \u06001b \u202E\u0D4Eab\u202C graphemes across runs", noWrap, 0},
	    {"one\r\ntwo\nthree  \n\nfour   ", noWrap, 0},
	    {"A wrapped line of Latin, \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627, e\u0301 \U0001F600 and "
	     "trailing spaces    at each break",
	     90, 0},
	    {"Spaced: fi e\u0301 \u05E9\u05DC\u05D5\u05DD \U0001F600", noWrap, 3},
	    {"Spaced and wrapped: fi e\u0301 \u05E9\u05DC\u05D5\u05DD \U0001F600", 60, -2},
	};
	for (const Layout &c : cases)
		expectLineOffsetsMatchEachIndex(c);
}

// Fragments of many kinds in random order, unwrapped and wrapped, so that runs, clusters and
// breaks meet in combinations no table lists.
TEST(JexTextLayout, LineOffsetsMatchOnRandomMixedTexts)
{
	const char *const fragments[] = {
	    "a",      "fi", " ", "  ",           "e\u0301", "\U0001F600", "\u05E9", "\u05DC\u05B8", "\u0644", "\u0627",
	    "\u0645", "\n", "1", "\u0915\u094D", "\u0937",  "\u200D",     "\u202B", "\u202C",       "\u0D4E"};
	// The fixed seed repeats the same engine sequence on every run, so a failure can be
	// reproduced.
	std::mt19937 random(7);
	// Both bounds are inclusive, hence the - 1: 19 fragments give picks from 0 to 18.
	std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
	for (int n = 0; n < 40; ++n) {
		std::string text;
		for (int i = 0; i < 40; ++i)
			text += fragments[pick(random)];
		expectLineOffsetsMatchEachIndex({text.c_str(), noWrap, 0});
		// The spacing cycles through -1, 0 and 1: n = 5 gives 2 - 1.0 = 1.
		expectLineOffsetsMatchEachIndex({text.c_str(), 70, n % 3 - 1.0});
	}
}

} // namespace
