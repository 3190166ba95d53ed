/*
 * Checks how texts are made, measured, cut, joined, replaced, trimmed and split, and who owns the
 * results. Positions count from 1 in UTF-16 units, and a cut must not separate a surrogate pair.
 * Inputs are mostly kept alive by HeldText while new results go through takeNewText; where a
 * function hands back its own argument, the test compares pointers instead. Replacement is also
 * checked against a slow model built directly on ICU.
 */
#include "JexText.h"

#include "JexTextTestSupport.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

namespace {

using std::nullopt;
using std::optional;
using std::string;

// U+1F600, two UTF-16 units.
const char *const grin = "\xF0\x9F\x98\x80";
// "e" and a combining acute accent: one character, two units.
const char *const eAcute = "e\xCC\x81";
// The first two bytes are good, so a function that checks only the start would accept this text.
const char *const invalid = "ab\xFF";

TEST(JexText, JsonAndTextFormsRoundTrip)
{
	struct Case {
		const char *text; // NULL for the missing text
		const char *string;
	} cases[] = {
	    {"hello", "\"hello\""},
	    {"", "\"\""},
	    {"quote \" and \\", "\"quote \\\" and \\\\\""},
	    {"\xC3\xBC\xE2\x82\xAC", "\"\xC3\xBC\xE2\x82\xAC\""},
	    {nullptr, "null"},
	};
	for (const Case &c : cases) {
		HeldText text(c.text);
		EXPECT_EQ(takeText(JexText_getString(text)), c.string);
		optional<string> back = takeNewText(JexText_makeFromString(c.string));
		// A missing text is expected as nullopt, which keeps it apart from the empty text.
		EXPECT_EQ(back, c.text ? optional<string>(c.text) : nullopt) << c.string;
	}
	// Only a JSON string is a text.
	for (const char *json : {"7", "true", "[\"a\"]", "{}", "not json"})
		EXPECT_EQ(JexText_makeFromString(json), nullptr) << json;
	EXPECT_EQ(JexText_makeFromJson(nullptr), nullptr);
	// A NULL text has no JSON value at all, although its string form above is "null".
	EXPECT_EQ(JexText_getJson(nullptr), nullptr);
	EXPECT_EQ(JexText_makeFromString(nullptr), nullptr);
}

TEST(JexText, Summaries)
{
	// The summary shows at most 1024 units: of 1026 the last two give way to a single ellipsis,
	// and exactly 1024 stay whole.
	string units1024(1024, 'x'), units1026 = units1024 + "yz";
	// The summary is HTML, so & and < are escaped while > may stand. An "&lt;" in the text becomes
	// "&amp;lt;" and so displays as typed. NULL and empty look alike, and a malformed text leaves
	// the element empty.
	struct Case {
		const char *text;
		string summary;
	} cases[] = {
	    {nullptr, "<code>&#0;</code>"},
	    {"", "<code>&#0;</code>"},
	    {"a & b <i>", "<code>a &amp; b &lt;i></code>"},
	    {"&lt;", "<code>&amp;lt;</code>"},
	    {"ab\xFF<", "<code></code>"},
	    {units1024.c_str(), "<code>" + units1024 + "</code>"},
	    {units1026.c_str(), "<code>" + units1024 + "\xE2\x80\xA6</code>"},
	};
	for (const Case &c : cases) {
		HeldText text(c.text);
		EXPECT_EQ(takeText(JexText_getSummary(text)), c.summary);
	}
}

TEST(JexText, MakersCopyAndCheckBytes)
{
	// NULL makes an empty text here, whereas the Mac Roman maker below returns NULL for it.
	EXPECT_EQ(takeNewText(JexText_make(nullptr)), "");
	EXPECT_EQ(takeNewText(JexText_make("abc")), "abc");

	EXPECT_EQ(takeNewText(JexText_makeWithMaxLength("abcdef", 3)), "abc");
	// The maximum is only an upper limit: copying ends at the first zero byte, so "cd" is dropped,
	// and a maximum beyond the end does no harm.
	EXPECT_EQ(takeNewText(JexText_makeWithMaxLength("ab\0cd", 5)), "ab");
	EXPECT_EQ(takeNewText(JexText_makeWithMaxLength("abc", 4)), "abc");
	EXPECT_EQ(takeNewText(JexText_makeWithMaxLength(nullptr, 4)), "");
	EXPECT_EQ(takeNewText(JexText_makeWithMaxLength("abc", 0)), "");

	// Checking ends at the size or at a zero byte, whichever comes first, so the 0xFF behind the
	// zero doesn't count. A sequence that is merely incomplete at the end is kept, but one that
	// could never become valid is refused. No bytes give NULL, not an empty text.
	struct Case {
		const char *bytes;
		size_t size;
		optional<string> text;
	} cases[] = {
	    {"abc", 3, "abc"},
	    {"\x80", 1, nullopt},                        // lone continuation byte
	    {"ab\0\xFF", 4, "ab"},                       // stops at the zero byte
	    {"a\xE2\x82", 3, "a\xE2\x82"},               // cut off by the size: not rejected
	    {"\xC0\x80", 2, nullopt},                    // overlong
	    {"\xED\xA0\x80", 3, nullopt},                // a surrogate
	    {"\xF4\x90\x80\x80", 4, nullopt},            // above U+10FFFF
	    {"\xF0\x9F\x98\x80", 4, "\xF0\x9F\x98\x80"}, // outside the BMP
	    {"", 0, nullopt},
	};
	for (const Case &c : cases)
		EXPECT_EQ(takeNewText(JexText_makeFromData(reinterpret_cast<const unsigned char *>(c.bytes), c.size)), c.text)
		    << c.bytes;

	// A surrogate and a value above 0x10FFFF aren't characters; each turns into "?" while its
	// neighbours are kept.
	uint32_t values[] = {'a', 0x1F600, 0xD800, 0x110000, 0xE9};
	EXPECT_EQ(takeNewText(JexText_makeFromUtf32(values, 5)), string("a") + grin + "??\xC3\xA9");
	EXPECT_EQ(takeNewText(JexText_makeFromUtf32(nullptr, 0)), "");

	// In Mac Roman 0x8E is é and 0xA5 is the bullet, so single bytes grow to two and three in
	// UTF-8.
	EXPECT_EQ(takeNewText(JexText_makeFromMacRoman("caf\x8E \xA5")), "caf\xC3\xA9 \xE2\x80\xA2");
	EXPECT_EQ(JexText_makeFromMacRoman(nullptr), nullptr);

	char *formatted = JexText_format("%s-%03d-%.2f", "x", 7, 0.5);
	EXPECT_STREQ(formatted, "x-007-0.50");
	// The formatted string is given back with free, not with JexText_release.
	free(formatted);
}

TEST(JexText, MeasuresInUtf16Units)
{
	// Length and bytes differ outside ASCII: the emoji has 2 units in 4 bytes. A malformed text
	// has length 0 but still reports its 3 bytes.
	struct Case {
		const char *text;
		size_t length, bytes;
	} cases[] = {
	    {nullptr, 0, 0}, {"", 0, 0}, {"abc", 3, 3}, {eAcute, 2, 3}, {grin, 2, 4}, {invalid, 0, 3},
	};
	for (const Case &c : cases) {
		HeldText text(c.text);
		EXPECT_EQ(JexText_length(text), c.length) << (c.text ? c.text : "NULL");
		EXPECT_EQ(JexText_byteCount(text), c.bytes);
	}
	EXPECT_TRUE(JexText_isEmpty(nullptr));
	EXPECT_TRUE(JexText_isEmpty(""));
	// Whitespace counts as content.
	EXPECT_TRUE(JexText_isPopulated(" "));

	HeldText mixed((string("a") + grin).c_str());
	size_t count;
	uint32_t *values = JexText_getUtf32Values(mixed, &count);
	// Counts code points, so the emoji is one value here although it takes two units. An
	// assertion, because the reads below need both values to exist.
	ASSERT_EQ(count, 2u);
	EXPECT_EQ(values[0], 'a');
	EXPECT_EQ(values[1], 0x1F600u);
	free(values);
	HeldText bad(invalid);
	EXPECT_EQ(JexText_getUtf32Values(bad, &count), nullptr);
	// Still 2 from the call before unless the failing call resets it.
	EXPECT_EQ(count, 0u);
}

TEST(JexText, SubstringAndRemoveAt)
{
	HeldText abcde("abcde");
	string withGrin = string("a") + grin + "b"; // units: a, lead, trail, b
	HeldText grinned(withGrin.c_str());
	auto substring = JexText_substring, removeAt = JexText_removeAt;
	// A start and length name a range that is then clipped to the text. Start 0 with length 3
	// covers 0, 1 and 2, so only "ab" exists; start -2 covers -2 to 0, which holds nothing. A
	// range that touches half of a surrogate pair grows to take in both halves: in the emoji text,
	// 3 with length 2 also takes unit 2.
	struct Case {
		// Both functions share this signature, so one table can drive them.
		JexText (*cut)(JexText, int32_t, int32_t);
		JexText text;
		int32_t start, length;
		string result;
	} cases[] = {
	    {substring, abcde, 0, 3, "ab"},
	    {substring, abcde, 6, 1, ""},
	    {substring, abcde, 4, 10, "de"},
	    {substring, abcde, -2, 3, ""},
	    {substring, abcde, 2, 3, "bcd"},
	    {substring, abcde, 2, INT32_MAX, "bcde"}, // start + length overflows 32 bits
	    {substring, abcde, INT32_MIN, INT32_MAX, ""},
	    {substring, abcde, 1, -1, ""},
	    {substring, grinned, 2, 1, grin}, // half a pair widens to the whole character
	    {substring, grinned, 3, 2, string(grin) + "b"},
	    {substring, grinned, 1, 2, string("a") + grin},
	    {substring, grinned, 4, 1, "b"},
	    {removeAt, abcde, 2, 2, "ade"},
	    {removeAt, abcde, 0, 2, "bcde"},
	    {removeAt, abcde, -1, 3, "bcde"},
	    {removeAt, abcde, 4, 100, "abc"}, // past the end: cut at the end
	    {removeAt, abcde, 2, INT32_MAX, "a"},
	    {removeAt, abcde, INT32_MIN, INT32_MAX, "abcde"},
	    {removeAt, abcde, 6, 1, "abcde"},
	    {removeAt, abcde, 1, 0, "abcde"},
	    {removeAt, grinned, 3, 1, "ab"}, // half a pair removes the whole character
	    {removeAt, grinned, 2, 1, "ab"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(takeNewText(c.cut(c.text, c.start, c.length)), c.result)
		    << (c.cut == substring ? "substring " : "removeAt ") << c.text << " " << c.start << " " << c.length;
	HeldText bad(invalid);
	// NULL gives a new empty text, not NULL.
	for (auto cut : {substring, removeAt})
		EXPECT_EQ(takeNewText(cut(nullptr, 1, 1)), "");
	EXPECT_EQ(takeNewText(JexText_substring(bad, 1, 2)), "");
}

TEST(JexText, InsertAndAppend)
{
	HeldText abc("abc"), xy("xy");
	// The position is where the inserted text will begin, clamped to 1 up to one past the end. For
	// "abc" that is 4, so 99 appends and -5 prepends.
	struct Case {
		int32_t position;
		const char *result;
	} cases[] = {{-5, "xyabc"}, {0, "xyabc"}, {1, "xyabc"}, {2, "axybc"}, {3, "abxyc"}, {4, "abcxy"}, {99, "abcxy"}};
	for (const Case &c : cases)
		EXPECT_EQ(takeNewText(JexText_insert(abc, c.position, xy)), c.result) << c.position;
	// With nothing to insert, or nothing to insert into, the other argument itself comes back and
	// no new text is made. It still belongs to its holder, so it must not go through takeNewText.
	EXPECT_EQ(JexText_insert(abc, 2, nullptr), (JexText)abc);
	EXPECT_EQ(JexText_insert(nullptr, 2, xy), (JexText)xy);
	string withGrin = string("a") + grin;
	HeldText grinned(withGrin.c_str());
	// Position 3 falls between the emoji's two units, so the insertion moves in front of the pair.
	EXPECT_EQ(takeNewText(JexText_insert(grinned, 3, xy)), string("axy") + grin);

	HeldText bad(invalid);
	// NULL and malformed parts are skipped, and the rest are joined in order.
	JexText parts[] = {abc, nullptr, bad, xy};
	EXPECT_EQ(takeNewText(JexText_append(parts, 4)), "abcxy");
	EXPECT_EQ(takeNewText(JexText_append(parts, 0)), "");
}

TEST(JexText, Replace)
{
	HeldText subject("aXbXXc"), x("X"), dash("--"), empty("");
	EXPECT_EQ(takeNewText(JexText_replace(subject, x, dash)), "a--b----c");
	// A NULL replacement deletes the matches.
	EXPECT_EQ(takeNewText(JexText_replace(subject, x, nullptr)), "abc");
	EXPECT_EQ(takeNewText(JexText_replace(subject, empty, dash)), "aXbXXc");

	// Canonically equivalent sequences match: a precomposed é finds e + combining acute.
	string decomposed = string("caf") + eAcute + "!";
	HeldText cafe(decomposed.c_str()), precomposed("\xC3\xA9"), e("e");
	EXPECT_EQ(takeNewText(JexText_replace(cafe, precomposed, e)), "cafe!");
	// A base letter alone doesn't match inside a character with its combining mark.
	EXPECT_EQ(takeNewText(JexText_replace(cafe, e, x)), decomposed);

	HeldText bad(invalid);
	// An unusable pattern or replacement returns the subject itself, so these checks compare
	// pointers, not contents.
	EXPECT_EQ(JexText_replace(subject, bad, dash), (JexText)subject);
	EXPECT_EQ(JexText_replace(subject, x, bad), (JexText)subject);
	EXPECT_EQ(JexText_replace(nullptr, x, dash), nullptr);
	EXPECT_EQ(JexText_replace(subject, nullptr, dash), (JexText)subject);
}

// Replacement as a brute-force model reads it, over ICU directly: from where the last occurrence
// ended, the first range of whole characters (a base with its combining marks) whose canonical
// decomposition, taken as a whole, is the pattern's gives way to the replacement.
string replacedByModel(const string &subject, const string &pattern, const string &replacement)
{
	UErrorCode status = U_ZERO_ERROR;
	const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
	icu::UnicodeString text = icu::UnicodeString::fromUTF8(subject);
	icu::UnicodeString wanted = nfd->normalize(icu::UnicodeString::fromUTF8(pattern), status);
	// A match may begin and end only at these offsets, which is what keeps a base letter from
	// matching without its accent. Decomposed "café!" gives 0, 1, 2, 3, 5, 6: the accent at 4 is
	// no start.
	std::vector<int32_t> starts; // of whole characters, then the end
	// Steps by code point, so an offset can't land inside a surrogate pair. The first one always
	// starts a character, even if it is a combining mark.
	for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
		if (i == 0 || u_getCombiningClass(text.char32At(i)) == 0)
			starts.push_back(i);
	starts.push_back(text.length());

	icu::UnicodeString out;
	size_t copiedTo = 0; // the character where the text not yet copied begins
	// Tries the shortest range first from each start. The bound s + 1 leaves out the final entry,
	// which marks only the end, and makes an empty subject skip the loop.
	for (size_t s = 0; s + 1 < starts.size(); ++s)
		for (size_t e = s + 1; e < starts.size(); ++e)
			if (nfd->normalize(text.tempSubStringBetween(starts[s], starts[e]), status) == wanted) {
				// First copies what lay untouched between the previous match and this one.
				out.append(text.tempSubStringBetween(starts[copiedTo], starts[s]));
				out.append(icu::UnicodeString::fromUTF8(replacement));
				copiedTo = e;
				// The loop's own increment then moves on to e, so the next match can't overlap
				// this one.
				s = e - 1;
				break;
			}
	// Copies the tail. After a match that reaches the end, copiedTo names the end offset and this
	// adds nothing.
	out.append(text.tempSubStringBetween(starts[copiedTo]));
	string utf8;
	return out.toUTF8String(utf8);
}

TEST(JexText, ReplaceAgreesWithABruteForceModel)
{
	std::mt19937 random(12);
	for (int trial = 0; trial < 400; ++trial) {
		// The subject's size argument runs from 0 to 12, so empty subjects are among the trials,
		// and the pattern's runs from 1 to 3.
		string subject = randomText(random, trial % 13), pattern = randomText(random, 1 + trial % 3);
		HeldText heldSubject(subject.c_str()), heldPattern(pattern.c_str()), dash("-");
		EXPECT_EQ(takeNewText(JexText_replace(heldSubject, heldPattern, dash)), replacedByModel(subject, pattern, "-"))
		    << "replacing \"" << pattern << "\" in \"" << subject << "\"";
	}
}

TEST(JexText, Trim)
{
	// Only ASCII whitespace at the ends goes; the no-break space U+00A0 stays. That literal is
	// split because the "a" after \xA0 would be read as another hex digit.
	struct Case {
		const char *text, *result;
	} cases[] = {{" \t\n\v\f\r", ""},
	             {"  a b  ", "a b"},
	             {"a", "a"},
	             {"\n x", "x"},
	             {"", ""},
	             {"\xC2\xA0"
	              "a",
	              "\xC2\xA0"
	              "a"}};
	for (const Case &c : cases) {
		HeldText text(c.text);
		EXPECT_EQ(takeNewText(JexText_trim(text)), c.result);
	}
	EXPECT_EQ(JexText_trim(nullptr), nullptr);
}

TEST(JexText, TruncateWithEllipsis)
{
	// The maximum counts the units kept and not the ellipsis, so 3 gives three letters plus the
	// sign. A text that fits, or a negative maximum, returns the same pointer.
	HeldText abcdef("abcdef");
	EXPECT_EQ(JexText_truncateWithEllipsis(abcdef, 6, JexTextEllipsisPlace_End), (JexText)abcdef);
	EXPECT_EQ(JexText_truncateWithEllipsis(abcdef, -1, JexTextEllipsisPlace_End), (JexText)abcdef);
	EXPECT_EQ(takeNewText(JexText_truncateWithEllipsis(abcdef, 3, JexTextEllipsisPlace_End)), "abc\xE2\x80\xA6");
	EXPECT_EQ(takeNewText(JexText_truncateWithEllipsis(abcdef, 3, JexTextEllipsisPlace_Start)), "\xE2\x80\xA6"
	                                                                                            "def");
	EXPECT_EQ(takeNewText(JexText_truncateWithEllipsis(nullptr, 3, JexTextEllipsisPlace_End)), "");
	// A cut inside a pair keeps within the maximum and keeps the character whole or out.
	string withGrin = string("ab") + grin + "cd";
	HeldText grinned(withGrin.c_str());
	// Three units would end on the emoji's first half, so only "ab" is kept; counted from the end
	// they would begin on its second half, so only "cd" is.
	EXPECT_EQ(takeNewText(JexText_truncateWithEllipsis(grinned, 3, JexTextEllipsisPlace_End)), "ab\xE2\x80\xA6");
	EXPECT_EQ(takeNewText(JexText_truncateWithEllipsis(grinned, 3, JexTextEllipsisPlace_Start)), "\xE2\x80\xA6"
	                                                                                             "cd");
}

TEST(JexText, Split)
{
	// An empty separator splits into whole characters, not units. A lone separator has an empty
	// part on either side, but an empty text has no parts even when empty ones are wanted.
	struct Case {
		const char *text, *separator;
		bool includeEmpty;
		std::vector<string> parts;
	} cases[] = {
	    {"a,,b", ",", true, {"a", "", "b"}},
	    {"a,,b", ",", false, {"a", "b"}},
	    {",", ",", true, {"", ""}},
	    {",", ",", false, {}},
	    {"a,b,", ",", true, {"a", "b", ""}},
	    {"a,b,", ",", false, {"a", "b"}},
	    {"a--b", "--", false, {"a", "b"}},
	    {"abc", "", false, {"a", "b", "c"}},
	    {"", ",", true, {}},
	    {"a\xF0\x9F\x98\x80", "", false, {"a", "\xF0\x9F\x98\x80"}},
	};
	for (const Case &c : cases) {
		HeldText text(c.text), separator(c.separator);
		// Starts at a wrong value so that an expected 0 can come only from the call.
		size_t count = 99;
		JexText *parts = JexText_split(text, separator, c.includeEmpty, &count);
		std::vector<string> got;
		// The caller owns both the parts and the array: each part is taken over here and the array
		// goes to free.
		for (size_t i = 0; i < count; ++i)
			got.push_back(*takeNewText(parts[i]));
		free(parts);
		EXPECT_EQ(got, c.parts) << c.text << " by " << c.separator;
	}
	size_t count = 99;
	HeldText comma(","), bad(invalid);
	// NULL and a count of 0 mark input that can't be split.
	EXPECT_EQ(JexText_split(nullptr, comma, true, &count), nullptr);
	EXPECT_EQ(count, 0u);
	EXPECT_EQ(JexText_split(bad, comma, true, &count), nullptr);
	EXPECT_EQ(JexText_split(comma, nullptr, true, &count), nullptr);
}

TEST(JexText, MadeTextsAreRegisteredUnretained)
{
	JexText text = JexText_make("counted");
	// A new text starts with no references, so whoever wants to keep it has to retain it.
	EXPECT_EQ(JexHeap_getReferenceCount(text), 0);
	size_t before = JexHeap_countLiveBlocks("text");
	JexText_retain(text);
	// Takes the count from 1 back to 0, which frees the block; the live count, taken while the
	// text existed, must then drop by one.
	JexText_release(text);
	EXPECT_EQ(JexHeap_countLiveBlocks("text"), before - 1);
	// Both calls must accept NULL without effect.
	JexText_retain(nullptr);
	JexText_release(nullptr);
}

} // namespace
