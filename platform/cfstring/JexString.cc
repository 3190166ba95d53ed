/*
 * Converts, folds, searches and case-maps UTF-16 text through ICU, holding no state between calls
 * outside a NonliteralSearch object. Functions that produce text mostly call ICU twice, once to
 * measure and once to fill; fillUnits does this for UTF-16 output. The folds feed both compare and
 * the search, which decomposes text and pattern and then maps matches back to positions in the
 * original text. When ICU fails, the case mappings and folds return their input unchanged, while
 * fromUtf8 and macRomanToUtf8 return none.
 */
#include "JexString.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdlib>

namespace JexString {
namespace {

// Runs an ICU function that fills a UChar buffer, first to learn the length it needs.
template <typename Fill>
std::optional<std::u16string> fillUnits(Fill fill)
{
	UErrorCode status = U_ZERO_ERROR;
	int32_t length = fill(nullptr, 0, &status);
	// With no buffer, overflow is the normal answer for non-empty output, so it isn't treated as a
	// failure. The status must be reset before the second call, because ICU functions return at
	// once when given a failing one.
	if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
		return std::nullopt;
	std::u16string units(length, u'\0');
	status = U_ZERO_ERROR;
	fill(units.data(), length, &status);
	// A buffer filled exactly, with no room for a terminator, yields only a warning, which
	// U_FAILURE doesn't count.
	if (U_FAILURE(status))
		return std::nullopt;
	return units;
}

int32_t size32(std::u16string_view units)
{
	return static_cast<int32_t>(units.size());
}

// Full-width and half-width forms replaced by the characters they stand for.
std::u16string foldWidth(std::u16string_view units)
{
	UErrorCode status = U_ZERO_ERROR;
	const UNormalizer2 *nfkc = unorm2_getNFKCInstance(&status);
	std::u16string folded;
	folded.reserve(units.size());
	for (size_t i = 0; i < units.size();) {
		UChar32 c;
		size_t start = i;
		U16_NEXT(units.data(), i, units.size(), c);
		int type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
		UChar mapping[8];
		status = U_ZERO_ERROR;
		// Only wide and narrow forms are replaced: U+FF21 becomes U+0041, while the ligature
		// U+FB01 has another decomposition type and is copied as it stands.
		int32_t length =
		    (type == U_DT_WIDE || type == U_DT_NARROW) ? unorm2_getRawDecomposition(nfkc, c, mapping, 8, &status) : -1;
		if (length > 0 && U_SUCCESS(status))
			folded.append(mapping, length);
		else
			folded.append(units.substr(start, i - start));
	}
	return folded;
}

std::u16string decompose(std::u16string_view units)
{
	UErrorCode status = U_ZERO_ERROR;
	const UNormalizer2 *nfd = unorm2_getNFDInstance(&status);
	auto result = fillUnits([&](UChar *dest, int32_t capacity, UErrorCode *error) {
		return unorm2_normalize(nfd, units.data(), size32(units), dest, capacity, error);
	});
	return result ? *result : std::u16string(units);
}

std::u16string foldCase(std::u16string_view units)
{
	auto result = fillUnits([&](UChar *dest, int32_t capacity, UErrorCode *error) {
		return u_strFoldCase(dest, capacity, units.data(), size32(units), U_FOLD_CASE_DEFAULT, error);
	});
	return result ? *result : std::u16string(units);
}

// Where each whole character (a base and its combining marks; a surrogate pair is one code point)
// begins, then the end of the units.
std::vector<size_t> characterStarts(std::u16string_view units)
{
	std::vector<size_t> starts;
	for (size_t i = 0; i < units.size();) {
		size_t start = i;
		UChar32 c;
		U16_NEXT(units.data(), i, units.size(), c);
		// A combining mark at the very beginning has no base, so it begins a character itself. For
		// "e", U+0301, "x" the result is 0, 2, 3; for an empty text it is just 0.
		if (start == 0 || u_getCombiningClass(c) == 0)
			starts.push_back(start);
	}
	starts.push_back(units.size());
	return starts;
}

bool contains(const std::vector<size_t> &sorted, size_t value)
{
	return std::binary_search(sorted.begin(), sorted.end(), value);
}

} // namespace

std::optional<std::u16string> fromUtf8(std::string_view utf8)
{
	// ICU returns the buffer here rather than the length, so the length is passed out through a
	// variable. Malformed bytes set an error status, which makes fillUnits return none.
	return fillUnits([&](UChar *dest, int32_t capacity, UErrorCode *error) {
		int32_t length = 0;
		u_strFromUTF8(dest, capacity, &length, utf8.data(), static_cast<int32_t>(utf8.size()), error);
		return length;
	});
}

std::string toUtf8(std::u16string_view units)
{
	UErrorCode status = U_ZERO_ERROR;
	int32_t length = 0;
	u_strToUTF8WithSub(nullptr, 0, &length, units.data(), size32(units), 0xfffd, nullptr, &status);
	std::string utf8(length, '\0');
	// The measuring call normally leaves an overflow error behind, which would stop the next call.
	status = U_ZERO_ERROR;
	u_strToUTF8WithSub(utf8.data(), length, &length, units.data(), size32(units), 0xfffd, nullptr, &status);
	return U_SUCCESS(status) ? utf8 : std::string();
}

std::u16string fromCodePoints(const uint32_t *values, size_t count)
{
	std::u16string units;
	for (size_t i = 0; i < count; ++i) {
		uint32_t c = values[i];
		if (c > 0x10ffff || U_IS_SURROGATE(c)) {
			units += u'?';
		} else if (c > 0xffff) {
			// U+1F600, for example, becomes the units D83D and DE00.
			units += static_cast<char16_t>(U16_LEAD(c));
			units += static_cast<char16_t>(U16_TRAIL(c));
		} else {
			units += static_cast<char16_t>(c);
		}
	}
	return units;
}

std::vector<uint32_t> codePoints(std::u16string_view units)
{
	std::vector<uint32_t> values;
	for (size_t i = 0; i < units.size();) {
		UChar32 c;
		// An unpaired surrogate is passed on as its own value.
		U16_NEXT(units.data(), i, units.size(), c);
		values.push_back(c);
	}
	return values;
}

size_t characterStart(std::u16string_view units, size_t index)
{
	// Both halves are checked, so an index at an unpaired trail surrogate stays put. An index at
	// or past the end is returned unchanged.
	if (index > 0 && index < units.size() && U16_IS_TRAIL(units[index]) && U16_IS_LEAD(units[index - 1]))
		return index - 1;
	return index;
}

size_t characterEnd(std::u16string_view units, size_t index)
{
	return characterStart(units, index) == index ? index : index + 1;
}

std::u16string fold(std::u16string_view units, unsigned options)
{
	std::u16string folded(units);
	if (options & WidthInsensitive)
		folded = foldWidth(folded);
	if (options & CaseInsensitive)
		folded = foldCase(folded);
	// Decomposition comes last so that it also covers what the other folds produced: half-width
	// U+FF76 U+FF9E turns into U+30AB U+3099, just what U+30AC decomposes to.
	if (options & Nonliteral)
		folded = decompose(folded);
	return folded;
}

bool foldsToItself(char16_t unit)
{
	// Below U+00C0 no character has a canonical decomposition, a width form or a combining class.
	return unit < 0xc0;
}

int compare(std::u16string_view a, std::u16string_view b, unsigned options)
{
	int order = fold(a, options).compare(fold(b, options));
	// The library's result may be any negative or positive number, so only its sign is kept.
	return (order > 0) - (order < 0);
}

NonliteralSearch::NonliteralSearch(std::u16string_view text, std::u16string_view pattern)
    : starts(characterStarts(text)), wanted(decompose(pattern))
{
	decomposedStarts.reserve(starts.size());
	decomposed.reserve(text.size());
	for (size_t k = 0; k + 1 < starts.size(); ++k) {
		decomposedStarts.push_back(decomposed.size());
		std::u16string_view character = text.substr(starts[k], starts[k + 1] - starts[k]);
		// Plain units skip the ICU calls, which matters because this runs for each character of
		// the text.
		if (character.size() == 1 && foldsToItself(character[0]))
			decomposed += character;
		else
			decomposed += decompose(character);
	}
	// The closing entry keeps both start lists the same length, so one index names the same
	// character in each, and a match may end at the end of the text.
	decomposedStarts.push_back(decomposed.size());
}

std::optional<Range> NonliteralSearch::find(size_t from) const
{
	if (wanted.empty())
		return std::nullopt;
	// A `from` inside a character moves on to the next one's start. It must not exceed the text's
	// length, the last entry of starts.
	size_t first = std::lower_bound(starts.begin(), starts.end(), from) - starts.begin();
	// A match is the decomposed pattern lying in the decomposed text from one character's start to
	// another's.
	for (size_t at = decomposedStarts[first]; (at = decomposed.find(wanted, at)) != std::u16string::npos; ++at) {
		// Both ends must fall on character boundaries: a pattern "e" is found inside a decomposed
		// U+00E9 but rejected, since the accent after it belongs to the same character.
		if (!contains(decomposedStarts, at) || !contains(decomposedStarts, at + wanted.size()))
			continue;
		// Turns a decomposed offset back into a text offset. For "x" and U+00E9, starts is 0, 1, 2
		// and decomposedStarts is 0, 1, 3; the pattern U+00E9 matches from 1 to 3, giving location
		// 1 and length 1.
		auto character = [&](size_t decomposedAt) {
			return starts[std::lower_bound(decomposedStarts.begin(), decomposedStarts.end(), decomposedAt) -
			              decomposedStarts.begin()];
		};
		size_t location = character(at);
		return Range{location, character(at + wanted.size()) - location};
	}
	return std::nullopt;
}

std::string currentLocale()
{
	for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
		const char *value = getenv(variable);
		if (!value || !*value)
			continue;
		std::string name(value);
		name = name.substr(0, name.find_first_of(".@"));
		// The first variable that isn't empty decides, so LC_ALL set to "C" gives the root locale
		// whatever LANG says.
		return (name == "C" || name == "POSIX") ? std::string() : name;
	}
	return std::string();
}

std::u16string lowercase(std::u16string_view units, const std::string &locale)
{
	auto result = fillUnits([&](UChar *dest, int32_t capacity, UErrorCode *error) {
		// The locale changes the result: in Turkish, "I" lowercases to the dotless U+0131.
		return u_strToLower(dest, capacity, units.data(), size32(units), locale.c_str(), error);
	});
	return result ? *result : std::u16string(units);
}

std::u16string uppercase(std::u16string_view units, const std::string &locale)
{
	auto result = fillUnits([&](UChar *dest, int32_t capacity, UErrorCode *error) {
		return u_strToUpper(dest, capacity, units.data(), size32(units), locale.c_str(), error);
	});
	return result ? *result : std::u16string(units);
}

std::u16string capitalize(std::u16string_view units, const std::string &locale)
{
	auto result = fillUnits([&](UChar *dest, int32_t capacity, UErrorCode *error) {
		// Given no break iterator, ICU opens one of its own for the locale to find the words.
		return u_strToTitle(dest, capacity, units.data(), size32(units), nullptr, locale.c_str(), error);
	});
	return result ? *result : std::u16string(units);
}

std::vector<size_t> sentenceStarts(std::u16string_view units, const std::string &locale)
{
	// The breaks are found in an uppercased copy, each character uppercased on its own so that
	// every unit of the copy knows the character it came from, however uppercasing changed the
	// length.
	std::u16string upper;
	std::vector<size_t> origins;
	for (size_t i = 0; i < units.size();) {
		size_t start = i;
		U16_FWD_1(units.data(), i, units.size());
		upper += uppercase(units.substr(start, i - start), locale);
		// Gives each unit just added the index of its source character: "aß" becomes "ASS" with
		// origins 0, 1, 1.
		origins.resize(upper.size(), start);
	}
	std::vector<size_t> starts;
	UErrorCode status = U_ZERO_ERROR;
	UBreakIterator *sentences = ubrk_open(UBRK_SENTENCE, locale.c_str(), upper.data(), size32(upper), &status);
	if (U_FAILURE(status))
		return starts;
	// The last boundary is the end of the text, which begins no sentence and has no origin, so it
	// is dropped. Comparing origins keeps one character from being listed twice when its uppercase
	// form is longer.
	for (int32_t start = ubrk_first(sentences); start != UBRK_DONE; start = ubrk_next(sentences))
		if (static_cast<size_t>(start) < upper.size() && (starts.empty() || origins[start] != starts.back()))
			starts.push_back(origins[start]);
	ubrk_close(sentences);
	return starts;
}

std::optional<std::string> macRomanToUtf8(std::string_view bytes)
{
	UErrorCode status = U_ZERO_ERROR;
	// Measures, then converts, as fillUnits does, but into bytes.
	int32_t length =
	    ucnv_convert("UTF-8", "macintosh", nullptr, 0, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
	if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
		return std::nullopt;
	std::string utf8(length, '\0');
	status = U_ZERO_ERROR;
	ucnv_convert("UTF-8", "macintosh", utf8.data(), length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
	if (U_FAILURE(status))
		return std::nullopt;
	return utf8;
}

} // namespace JexString
