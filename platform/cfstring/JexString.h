#pragma once
// Unicode strings in the role the system's own string library plays elsewhere: UTF-8 checked and
// turned into UTF-16, measured and cut in UTF-16 units, compared under canonical equivalence with
// width and case folding, case-mapped in a locale with word and sentence breaks, and Mac OS Roman
// decoded. Built on ICU; every function is reentrant.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace JexString {

// The UTF-16 form of UTF-8 bytes; none when the bytes are not valid UTF-8.
std::optional<std::u16string> fromUtf8(std::string_view utf8);
// The UTF-8 form of UTF-16 units (an unpaired surrogate becomes U+FFFD).
std::string toUtf8(std::u16string_view units);

// UTF-16 units of code points, "?" standing for values that are no Unicode scalar value; and the
// code points of UTF-16 units.
std::u16string fromCodePoints(const uint32_t *values, size_t count);
std::vector<uint32_t> codePoints(std::u16string_view units);

// An index that falls between the two halves of a surrogate pair, moved to the pair's start
// (characterStart) or past its end (characterEnd); any other index unchanged.
size_t characterStart(std::u16string_view units, size_t index);
size_t characterEnd(std::u16string_view units, size_t index);

enum CompareOption : unsigned {
	CaseInsensitive = 1,
	WidthInsensitive = 2, // full-width and half-width forms equal their ordinary forms
	Nonliteral = 4,       // canonically equivalent sequences are equal
};
// −1, 0 or 1, as a orders before, with or after b: UTF-16 unit order after the folding asked for.
int compare(std::u16string_view a, std::u16string_view b, unsigned options);
// The units after the folding asked for: two texts compare equal exactly when their folds are equal.
std::u16string fold(std::u16string_view units, unsigned options);
// Whether a unit is a whole character that the width and canonical folds leave as it is and that
// combines with nothing (ASCII and the Latin-1 signs below U+00C0), so that a run of such units
// folds to itself under WidthInsensitive and Nonliteral.
bool foldsToItself(char16_t unit);

// Ranges of whole characters (a base and its combining marks) of one text that are canonically
// equivalent to a pattern, as locations and lengths in units. The text is cut into characters and
// each is decomposed once, when the search is made, so a search from one place on costs only the
// stretch it passes over: finding every occurrence in turn is one pass over the text.
struct Range {
	size_t location;
	size_t length;
};
class NonliteralSearch {
public:
	NonliteralSearch(std::u16string_view text, std::u16string_view pattern);
	// The first range that begins at or after `from`; none for an empty pattern.
	std::optional<Range> find(size_t from) const;

private:
	std::u16string decomposed;            // the text's characters, each decomposed, end to end
	std::vector<size_t> starts;           // where each character begins in the text, then its end
	std::vector<size_t> decomposedStarts; // where each begins in decomposed, then its size
	std::u16string wanted;                // the pattern, decomposed
};

// The user's current locale as an ICU locale identifier, from LC_ALL, LC_CTYPE or LANG, in that
// order ("tr_TR.UTF-8" gives "tr_TR"); the root locale "" for none, "C" and "POSIX".
std::string currentLocale();

std::u16string lowercase(std::u16string_view units, const std::string &locale);
std::u16string uppercase(std::u16string_view units, const std::string &locale);
// Each word's first letter in title case, the rest lowercased.
std::u16string capitalize(std::u16string_view units, const std::string &locale);
// Where each sentence begins, in increasing order (0 first for a non-empty text), judged as if
// every letter were uppercase: a lowercase letter after a full stop still begins a sentence.
std::vector<size_t> sentenceStarts(std::u16string_view units, const std::string &locale);

// The UTF-8 form of Mac OS Roman bytes; none when they can't be converted.
std::optional<std::string> macRomanToUtf8(std::string_view bytes);

} // namespace JexString
