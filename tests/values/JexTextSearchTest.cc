// Text comparison, search, matching and case changes.
#include "JexText.h"

#include "JexList_JexInteger.h"
#include "JexTextTestSupport.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using std::string;

const char *const nfc = "caf\xC3\xA9";          // é precomposed
const char *const nfd = "cafe\xCC\x81";         // e + combining acute
const char *const fullWidthA = "\xEF\xBC\xA1";  // U+FF21
const char *const halfWidthKa = "\xEF\xBD\xB6"; // U+FF76
const char *const katakanaKa = "\xE3\x82\xAB";  // U+30AB
// The byte 0xFF can't occur in UTF-8, so this text is malformed whatever follows.
const char *const invalid = "ab\xFF";

// Pins the locale that case changes read, for one test.
class LocaleTest : public ::testing::Test {
protected:
	// LC_ALL outranks LANG and the other LC_ variables. The change is to the whole process, so it
	// would leak into later tests without TearDown.
	void useLocale(const char *name) { setenv("LC_ALL", name, 1); }
	// Runs even when an assertion has ended the test early. A variable that was unset is removed
	// again rather than left empty.
	void TearDown() override
	{
		if (saved)
			setenv("LC_ALL", saved->c_str(), 1);
		else
			unsetenv("LC_ALL");
	}

private:
	// Read while the fixture is constructed, before a test body can call useLocale. The value is
	// copied into a string because a later setenv may invalidate the pointer from getenv.
	std::optional<string> saved = getenv("LC_ALL") ? std::optional<string>(getenv("LC_ALL")) : std::nullopt;
};

TEST(JexTextSearch, Equality)
{
	// Equality looks at characters, not bytes: composed and decomposed forms match, and so do
	// full-width and half-width variants, but letter case still counts. NULL isn't the same as an
	// empty text.
	struct Case {
		const char *a, *b;
		bool equal;
	} cases[] = {
	    {nfc, nfd, true},        // canonically equivalent
	    {fullWidthA, "A", true}, // width-insensitive
	    {halfWidthKa, katakanaKa, true},
	    {"abc", "abc", true},
	    {"abc", "ABC", false},
	    {"", "", true},
	    {"", nullptr, false},
	    {invalid, invalid, false}, // two copies: not valid UTF-8, so never equal
	    {invalid, "ab", false},
	};
	for (const Case &c : cases) {
		HeldText a(c.a), b(c.b);
		EXPECT_EQ(JexText_areEqual(a, b), c.equal) << (c.a ? c.a : "NULL") << " / " << (c.b ? c.b : "NULL");
		// Swapping the operands must not change the answer.
		EXPECT_EQ(JexText_areEqual(b, a), c.equal);
	}
	EXPECT_TRUE(JexText_areEqual(nullptr, nullptr));
	// One malformed text equals itself by identity, although two separate copies of it don't.
	HeldText bad(invalid);
	EXPECT_TRUE(JexText_areEqual(bad, bad)); // the same pointer
}

TEST(JexTextSearch, Order)
{
	// NULL sorts last, and a malformed text is less than nothing and nothing is less than it. "B"
	// comes before "a" only while case counts, because capitals have the lower codes. The two
	// spellings of é tie, so neither is less.
	struct Case {
		const char *a, *b;
		bool less, lessIgnoringCase;
	} cases[] = {
	    {"a", "b", true, true},       {"B", "a", true, false},      {"a", "B", false, true},
	    {"a", nullptr, true, true}, // every text sorts before NULL
	    {"", nullptr, true, true},    {nullptr, "a", false, false}, {nullptr, nullptr, false, false},
	    {nfc, nfd, false, false},     {"ab", "abc", true, true},    {invalid, "z", false, false},
	    {"a", invalid, false, false},
	};
	for (const Case &c : cases) {
		HeldText a(c.a), b(c.b);
		EXPECT_EQ(JexText_isLessThan(a, b), c.less) << (c.a ? c.a : "NULL") << " < " << (c.b ? c.b : "NULL");
		EXPECT_EQ(JexText_isLessThanCaseInsensitive(a, b), c.lessIgnoringCase);
	}
	// As numbers 9 comes before 10, but as text "1" comes before "9". The NULL cases fit a reading
	// of NULL and of "abc" as 0: 0 is less than 9, and 0 isn't less than 0.
	HeldText nine("9"), ten("10"), word("abc");
	EXPECT_TRUE(JexText_isLessThanNumeric(nine, ten));
	EXPECT_FALSE(JexText_isLessThan(nine, ten));
	EXPECT_TRUE(JexText_isLessThanNumeric(nullptr, nine));
	EXPECT_FALSE(JexText_isLessThanNumeric(word, nullptr));
}

// Copies the list into a vector and then gives the list up, so a caller must not use it
// afterwards. List indices start at 1, hence the loop bounds.
std::vector<int64_t> positions(JexList_JexInteger list)
{
	std::vector<int64_t> found;
	for (uint64_t i = 1; i <= JexListGetCount_JexInteger(list); ++i)
		found.push_back(JexListGetValue_JexInteger(list, i));
	// The retain gives the release something to undo; the values have to be copied out before this
	// pair.
	JexList_JexInteger_retain(list);
	JexList_JexInteger_release(list);
	return found;
}

TEST(JexTextSearch, Find)
{
	// In the last text the full-width A is character 2 and the plain A character 4, and a search
	// for "A" is expected to find both.
	HeldText aaa("aaa"), aa("aa"), empty(""), abcabc("abcabc"), bc("bc"), x("x"), wide("x\xEF\xBC\xA1yA");
	HeldText a("A");
	// Positions and starts count from 1, and 0 means no match. Matches may overlap: "aa" is in
	// "aaa" at 1 and at 2, but from 3 on only one letter is left. A start of 0 acts like 1.
	EXPECT_EQ(JexText_findFirstOccurrence(aaa, aa, 1), 1u);
	EXPECT_EQ(JexText_findFirstOccurrence(aaa, aa, 2), 2u);
	EXPECT_EQ(JexText_findFirstOccurrence(aaa, aa, 3), 0u);
	EXPECT_EQ(JexText_findFirstOccurrence(abcabc, bc, 0), 2u);
	EXPECT_EQ(JexText_findFirstOccurrence(abcabc, x, 1), 0u);
	// A NULL text is searched like an empty one, where the empty pattern is found at 1.
	EXPECT_EQ(JexText_findFirstOccurrence(nullptr, empty, 1), 1u);
	EXPECT_EQ(JexText_findFirstOccurrence(nullptr, bc, 1), 0u);
	EXPECT_EQ(JexText_findFirstOccurrence(bc, abcabc, 1), 0u);
	EXPECT_EQ(JexText_findFirstOccurrence(wide, a, 1), 2u);

	EXPECT_EQ(JexText_findLastOccurrence(aaa, aa), 2u);
	EXPECT_EQ(JexText_findLastOccurrence(abcabc, bc), 5u);
	// The last empty match lies just past the end: six letters give 7.
	EXPECT_EQ(JexText_findLastOccurrence(abcabc, empty), 7u);
	EXPECT_EQ(JexText_findLastOccurrence(nullptr, empty), 1u);
	EXPECT_EQ(JexText_findLastOccurrence(nullptr, bc), 0u);
	EXPECT_EQ(JexText_findLastOccurrence(abcabc, x), 0u);

	EXPECT_EQ(positions(JexText_findOccurrences(aaa, aa)), (std::vector<int64_t>{1, 2}));
	EXPECT_EQ(positions(JexText_findOccurrences(wide, a)), (std::vector<int64_t>{2, 4}));
	// An empty list means the search ran and found nothing. NULL, as in the checks below, means
	// there was nothing to search for or in: an empty pattern, a NULL text or a pattern longer
	// than the text.
	JexList_JexInteger none = JexText_findOccurrences(abcabc, x);
	ASSERT_NE(none, nullptr);
	EXPECT_EQ(positions(none), std::vector<int64_t>{});
	EXPECT_EQ(JexText_findOccurrences(aaa, empty), nullptr);
	EXPECT_EQ(JexText_findOccurrences(nullptr, aa), nullptr);
	EXPECT_EQ(JexText_findOccurrences(aa, aaa), nullptr);
}

// The searches against their definition: a match at i is the pattern equal to the substring of
// its length there, tried at every position.
TEST(JexTextSearch, FindsWhereTheSubstringsEqualThePattern)
{
	// The fixed seed makes each run use the same trials, so a failure can be repeated.
	std::mt19937 random(7);
	for (int trial = 0; trial < 400; ++trial) {
		// Patterns can come out longer than the text, which exercises the NULL result below.
		string text = randomText(random, 1 + trial % 12), pattern = randomText(random, 1 + trial % 3);
		HeldText heldText(text.c_str()), heldPattern(pattern.c_str());
		int64_t n = JexText_length(heldText), m = JexText_length(heldPattern);
		std::vector<int64_t> expected;
		// The last start that leaves room for the pattern is n - m + 1: with n = 5 and m = 2 that
		// is 4. For m > n the loop doesn't run and the expectation stays empty.
		for (int64_t i = 1; i <= n - m + 1; ++i) {
			JexText candidate = JexText_substring(heldText, i, m);
			if (JexText_areEqual(heldPattern, candidate))
				expected.push_back(i);
			takeNewText(candidate);
		}
		string what = "\"" + pattern + "\" in \"" + text + "\"";
		// Has to be told apart from "no match", for which findOccurrences returns an empty list.
		if (m > n) {
			EXPECT_EQ(JexText_findOccurrences(heldText, heldPattern), nullptr) << what;
		} else {
			EXPECT_EQ(positions(JexText_findOccurrences(heldText, heldPattern)), expected) << what;
		}
		EXPECT_EQ(JexText_findFirstOccurrence(heldText, heldPattern, 1), expected.empty() ? 0 : expected.front())
		    << what;
		EXPECT_EQ(JexText_findLastOccurrence(heldText, heldPattern), expected.empty() ? 0 : expected.back()) << what;
		// From each start on, the first match at or after it.
		for (int64_t start = 1; start <= n; ++start) {
			// The binary search relies on the positions having been added in ascending order. With
			// matches at 2 and 5, a start of 3 expects 5 and a start of 6 expects 0.
			auto next = std::lower_bound(expected.begin(), expected.end(), start);
			EXPECT_EQ(JexText_findFirstOccurrence(heldText, heldPattern, start), next == expected.end() ? 0 : *next)
			    << what << " from " << start;
		}
	}
}

TEST(JexTextSearch, Compare)
{
	// The short names count up from JexTextMatch_Equals, so the table depends on the match kinds
	// being consecutive and in this order. Unknown is one past the regular expression kind.
	enum { Eq = JexTextMatch_Equals, Co, Be, En, Wi, Re, Unknown };
	// An empty pattern is contained in, begins and ends any of these texts, but equals or
	// wildcard-matches only an empty one. In the "|b" rows the text "b" would match as soon as the
	// expression compiled, so the result shows whether it was accepted: 100 × 100 = 10,000 copies
	// pass, and 100 times that is refused.
	struct Case {
		const char *a, *b;
		// Held as an int so that a row can carry a value outside the enum; it is cast just before
		// the call.
		int kind;
		bool caseSensitive, matches;
	} cases[] = {
	    {"Hello", "hello", Eq, true, false},
	    {"Hello", "hello", Eq, false, true},
	    {"Hello", "ell", Co, true, true},
	    {"Hello", "ELL", Co, false, true},
	    {"Hello", "He", Be, true, true},
	    {"Hello", "lo", En, true, true},
	    {"Hello", "Hello!", En, true, false},
	    {"lo", "Hello", En, true, false},
	    {nfd, nfc, Eq, true, true},
	    // An empty pattern.
	    {"abc", "", Eq, true, false},
	    {"", "", Eq, true, true},
	    {"abc", "", Co, true, true},
	    {"abc", "", Be, true, true},
	    {"abc", "", En, true, true},
	    {"abc", "", Wi, true, false},
	    {"", "", Wi, true, true},
	    {nullptr, "", Re, true, true},
	    {"abc", nullptr, Re, true, false},
	    // Wildcards.
	    {"notes.txt", "*.txt", Wi, true, true},
	    {"notes.TXT", "*.txt", Wi, true, false},
	    {"notes.TXT", "*.txt", Wi, false, true},
	    {"\xC3\xA9t\xC3\xA9", "?t?", Wi, true, true}, // a character, not a byte
	    {"abc", "\xFF*", Wi, true, false},            // malformed patterns: no match
	    {"abc", "[[:nonsense:]]*", Wi, true, false},
	    {nullptr, "*", Wi, true, true},
	    // Regular expressions.
	    {"abc", "^a.c$", Re, true, true},
	    {"ABC", "^a.c$", Re, true, false},
	    {"ABC", "^a.c$", Re, false, true},
	    {"a b", "a\\Wb", Re, false, true},
	    {"aXb", "a\\Wb", Re, false, false}, // \W stays \W when case is ignored
	    {"aXb", "a\\Wb", Re, true, false},
	    {"AB", "[[:lower:]]", Re, true, false},
	    {"abc", "(", Re, true, false}, // doesn't compile: logged, no match
	    // The compiler copies what "+" and "{m,n}" repeat: repeats of repeats that would grow past
	    // any real pattern are refused (logged, no match) before they take gigabytes.
	    {"aaa", "^((a+)+)+$", Re, true, true},
	    {"++b", "^[+]+b$", Re, true, true},
	    {"aaaaaa", "^(a{2}){3}$", Re, true, true},
	    {"b", "(a{100}){100}|b", Re, true, true},
	    {"b", "(a{100}){100}{100}|b", Re, true, false},
	    {"  ", " +++++++++++++++++++++++++++++++++++++++++", Re, true, false},
	    {"  ", " +++++++++++++++++", Re, true, false}, // 2^17 copies, compiled in quadratic time
	    {"a",
	     "((((((((((((((((((((((((((((((((((((((((a+)+)+)+)+)+)+)+)+)+)+)+)+)+)+"
	     ")+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)",
	     Re, true, false},
	    // Extended expressions have no back-references (the C library's take exponential time):
	    // refused, logged, no match. Inside brackets a backslash and a digit are two characters.
	    {"aa", "(a)\\1", Re, true, false},
	    {"1", "^[\\1]$", Re, true, true},
	    {"abc", "abc", Unknown, true, false},
	    // Text that isn't UTF-8 equals nothing, whether case counts or not.
	    {"ab\xFF", "", Eq, false, false},
	    {"ab\xFF", "ab\xFF", Eq, false, false},
	    {"ab\xFF", "ab\xFF", Eq, true, false},
	};
	for (const Case &c : cases) {
		HeldText a(c.a), b(c.b);
		JexTextMatch match = {static_cast<JexTextMatchKind>(c.kind), c.caseSensitive};
		EXPECT_EQ(JexText_compare(a, b, match), c.matches) << (c.a ? c.a : "NULL") << " / " << (c.b ? c.b : "NULL")
		                                                   << " kind " << c.kind << " case " << c.caseSensitive;
	}
	// A long pattern without repeats is no costly one, however long.
	std::string literal(40000, 'a');
	// The joined pattern is a temporary that lives only until the end of this declarator, so
	// HeldText must have its own copy by then.
	HeldText text(literal.c_str()), pattern(("^" + literal + "$").c_str());
	EXPECT_TRUE(JexText_compare(text, pattern, {JexTextMatch_MatchesRegularExpression, true}));
}

TEST(JexTextSearch, CompareFreesItsLowercasedCopies)
{
	// Both texts contain capitals, so ignoring case calls for a lowercased form of each.
	HeldText a("Hello World"), b("WORLD");
	// Live blocks are counted by the name they were allocated under. Comparing with the earlier
	// count, not with zero, keeps blocks left by other tests out of the result.
	size_t before = JexHeap_countLiveBlocks("processedString") + JexHeap_countLiveBlocks("t");
	// Goes through the kinds by number, from the first to the last; the answers don't matter here,
	// only what stays allocated.
	for (int kind = JexTextMatch_Equals; kind <= JexTextMatch_MatchesRegularExpression; ++kind)
		JexText_compare(a, b, {static_cast<JexTextMatchKind>(kind), false});
	EXPECT_EQ(JexHeap_countLiveBlocks("processedString") + JexHeap_countLiveBlocks("t"), before);
	// The one reference is the holder's own, so no comparison kept an extra one.
	EXPECT_EQ(JexHeap_getReferenceCount(a), 1);
}

using JexTextCaseChange = LocaleTest;

TEST_F(JexTextCaseChange, ChangesCase)
{
	useLocale("en_US.UTF-8");
	// Sentence and word case also lowercase the remaining letters. In the long ß row, "hallo"
	// starts at character 17, but at 18 once ß has become SS, so an offset taken from the
	// uppercased text would hit the wrong letter. A leading ß becomes "Ss", and a case outside the
	// enum leaves the text as it is. The string literals are split after \x9F because a following
	// hex digit would be read as part of the escape.
	struct Case {
		const char *text;
		JexTextCase textCase;
		const char *result;
	} cases[] = {
	    {"HeLLo", JexTextCase_Lower, "hello"},
	    {"\xC3\x84PFEL", JexTextCase_Lower, "\xC3\xA4pfel"},
	    {"stra\xC3\x9F"
	     "e",
	     JexTextCase_Upper, "STRASSE"},
	    {"hello wORLD", JexTextCase_Word, "Hello World"},
	    {"hello world. GOOD day.", JexTextCase_Sentence, "Hello world. Good day."},
	    {"ONE? two! three.", JexTextCase_Sentence, "One? Two! Three."},
	    // Uppercasing ß lengthens the text: sentence starts still land on the sentences.
	    {"stra\xC3\x9F"
	     "e ist gut. hallo welt.",
	     JexTextCase_Sentence,
	     "Stra\xC3\x9F"
	     "e ist gut. Hallo welt."},
	    {"\xC3\x9F"
	     "a. \xC3\x9F"
	     "b.",
	     JexTextCase_Sentence, "Ssa. Ssb."},
	    {"abc", static_cast<JexTextCase>(9), "abc"},
	    {"", JexTextCase_Upper, ""},
	};
	for (const Case &c : cases)
		EXPECT_EQ(takeNewText(JexText_changeCase(c.text, c.textCase)), c.result) << c.text << " " << c.textCase;
	EXPECT_EQ(JexText_changeCase(nullptr, JexTextCase_Upper), nullptr);

	// Exactly one more block may be live after the call: the result. An intermediate copy left
	// under the same name would make it two.
	size_t before = JexHeap_countLiveBlocks("processedString");
	JexText lowered = JexText_changeCase("ABC", JexTextCase_Lower);
	EXPECT_EQ(JexHeap_countLiveBlocks("processedString"), before + 1);
	takeNewText(lowered);
}

TEST_F(JexTextCaseChange, HonoursTheCurrentLocale)
{
	useLocale("tr_TR.UTF-8");
	EXPECT_EQ(takeNewText(JexText_changeCase("istanbul", JexTextCase_Upper)), "\xC4\xB0STANBUL");
	EXPECT_EQ(takeNewText(JexText_changeCase("I\xC3\x87", JexTextCase_Lower)), "\xC4\xB1\xC3\xA7");
	// All-ASCII lowercasing goes byte by byte, whatever the locale.
	EXPECT_EQ(takeNewText(JexText_changeCase("IC", JexTextCase_Lower)), "ic");
	// Switching within one test shows that the locale is looked up again for a call, not kept from
	// the first one.
	useLocale("en_US.UTF-8");
	EXPECT_EQ(takeNewText(JexText_changeCase("istanbul", JexTextCase_Upper)), "ISTANBUL");
	useLocale("C");
	EXPECT_EQ(takeNewText(JexText_changeCase("istanbul", JexTextCase_Upper)), "ISTANBUL");
}

} // namespace
