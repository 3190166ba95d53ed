#include "JexText.h"

#include "JexHeap.h"
#include "JexJsonText.h"
#include "JexList_JexInteger.h"
#include "JexLog.h"
#include "JexReal.h"
#include "JexString.h"

#include <fnmatch.h>
#include <locale.h>
#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
const char *JexText__moduleDetails =
    "{ \"title\" : \"Text\", \"description\" : \"A Unicode (UTF-8) text string.\", "
    "\"keywords\" : [ \"char *\", \"character\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"Carbon.framework\", \"JexInteger\", \"JexReal\", \"JexTextCase\", "
    "\"JexList_JexInteger\" ] }";
}

namespace {

// A new text holding bytes, registered under description.
JexText makeRegistered(std::string_view bytes, const char *description, const char *function)
{
	char *text = static_cast<char *>(malloc(bytes.size() + 1));
	memcpy(text, bytes.data(), bytes.size());
	text[bytes.size()] = '\0';
	JexRegisterF(text, free, __FILE__, __LINE__, function, description);
	return text;
}

// A new text from the engine's UTF-16 form.
JexText makeFromUnits(std::u16string_view units)
{
	return makeRegistered(JexString::toUtf8(units), "t", __func__);
}

// The UTF-16 form of a text: none for NULL and for bytes that are not valid UTF-8.
std::optional<std::u16string> unitsOf(JexText text)
{
	return text ? JexString::fromUtf8(text) : std::nullopt;
}

// The UTF-16 form, empty for NULL and invalid text.
std::u16string unitsOrEmpty(JexText text)
{
	return unitsOf(text).value_or(std::u16string());
}

// Frees a temporary text (unretained, made here) unless it is the input it came from.
void releaseTemporary(JexText temporary, JexText input)
{
	if (temporary != input) {
		JexRetain(temporary);
		JexRelease(temporary);
	}
}

// The units [begin, end) of a text, the ends moved outward so that no character is split.
std::u16string_view wholeCharacters(std::u16string_view units, size_t begin, size_t end)
{
	begin = JexString::characterStart(units, begin);
	end = JexString::characterEnd(units, end);
	return units.substr(begin, end - begin);
}

// 1-based substring of the UTF-16 units, with 64-bit arithmetic so that no sum overflows.
std::u16string_view substringUnits(std::u16string_view units, int64_t start, int64_t length)
{
	int64_t n = units.size();
	if (n < start)
		return {};
	if (start <= 0) {
		length += start - 1;
		start = 1;
	}
	if (length < 0)
		return {};
	if (start + length - 1 > n)
		length = n - start + 1;
	return wholeCharacters(units, start - 1, start - 1 + length);
}

// Björn Höhrmann's UTF-8 decoding automaton: 256 byte classes, then 9 states of 16 classes.
const uint8_t utf8Automaton[] = {
    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 00..1f
    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 20..3f
    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 40..5f
    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 60..7f
    1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9,  9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, // 80..9f
    7,  7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, // a0..bf
    8,  8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // c0..df
    10, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 11, 6, 6, 6, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, // e0..ff
    0,  1, 2, 3, 5, 8, 7, 1, 1, 1, 4, 6, 1, 1, 1, 1,                                                  // s0
    1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                                                  // s1: reject
    1,  0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1,                                                  // s2
    1,  2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1,                                                  // s3
    1,  1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1,                                                  // s4
    1,  2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1,                                                  // s5
    1,  1, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1,                                                  // s6
    1,  3, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1,                                                  // s7
    1,  3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                                                  // s8
};
static_assert(sizeof utf8Automaton == 256 + 9 * 16);
const uint8_t utf8Reject = 1;

// The lowercase form of a text for comparing; a text that isn't UTF-8 is itself, so it stays
// unequal to every text (its case change would be the empty text, equal to "").
JexText lowercasedIfValid(JexText text)
{
	return unitsOf(text) ? JexText_changeCase(text, JexTextCase_Lower) : text;
}

bool isCSpace(unsigned char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string escapeForSummary(std::string_view text)
{
	std::string escaped;
	for (char c : text) {
		if (c == '&')
			escaped += "&amp;";
		else if (c == '<')
			escaped += "&lt;";
		else
			escaped += c;
	}
	return escaped;
}

const unsigned textComparison = JexString::WidthInsensitive | JexString::Nonliteral;

bool isLessThan(JexText a, JexText b, unsigned options)
{
	if (!b)
		return a != nullptr;
	if (!a)
		return false;
	std::optional<std::u16string> unitsA = unitsOf(a), unitsB = unitsOf(b);
	return unitsA && unitsB && JexString::compare(*unitsA, *unitsB, options) < 0;
}

// Whether a pattern equals a text's units from a 1-based position on (as many as the pattern has,
// cut as substrings are), for the searches, which try it at many positions of one text. The
// pattern is folded once; a candidate of units that folding leaves alone is compared as it stands,
// so only candidates holding other characters are folded, each where it is tried.
class PositionMatcher {
public:
	PositionMatcher(std::u16string_view units, std::u16string_view pattern)
	    : units(units), length(pattern.size()), folded(JexString::fold(pattern, textComparison)),
	      changeable(units.size() + 1, 0)
	{
		for (size_t i = 0; i < units.size(); ++i)
			changeable[i + 1] = changeable[i] + !JexString::foldsToItself(units[i]);
	}

	bool matchesAt(uint64_t position) const
	{
		std::u16string_view candidate = substringUnits(units, position, length);
		if (candidate.empty())
			return folded.empty();
		size_t begin = candidate.data() - units.data(), end = begin + candidate.size();
		if (changeable[end] == changeable[begin])
			return candidate == folded;
		return JexString::fold(candidate, textComparison) == folded;
	}

private:
	std::u16string_view units;
	size_t length;
	std::u16string folded;
	std::vector<size_t> changeable; // how many units before each index folding may change
};

// Equals, Contains, BeginsWith and EndsWith.
bool matchesPlainly(JexText text, JexText pattern, JexTextMatchKind kind)
{
	if (kind == JexTextMatch_Equals)
		return JexText_areEqual(text, pattern);
	if (kind == JexTextMatch_Contains)
		return JexText_findFirstOccurrence(text, pattern, 1) != 0;
	std::u16string patternUnits = unitsOrEmpty(pattern);
	if (patternUnits.empty())
		return true;
	std::u16string units = unitsOrEmpty(text);
	int64_t m = patternUnits.size(), start = kind == JexTextMatch_BeginsWith ? 1 : int64_t(units.size()) - m + 1;
	return JexString::compare(substringUnits(units, start, m), patternUnits, textComparison) == 0;
}

// The C library's matchers run in a UTF-8 locale made for them, current only on the calling
// thread while they run, so that they match characters rather than bytes.
locale_t matcherLocale()
{
	static locale_t locale = [] {
		locale_t made = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr);
		return made ? made : newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
	}();
	return locale;
}

class MatcherLocale {
public:
	MatcherLocale() : previous(matcherLocale() ? uselocale(matcherLocale()) : nullptr) {}
	~MatcherLocale()
	{
		if (previous)
			uselocale(previous);
	}

private:
	locale_t previous;
};

bool matchesWildcard(JexText text, JexText pattern, bool caseSensitive)
{
	MatcherLocale locale;
	return fnmatch(pattern, text ? text : "", caseSensitive ? 0 : FNM_CASEFOLD) == 0;
}

void logRegularExpressionError(const char *message, int error, const regex_t *expression)
{
	char description[256];
	regerror(error, expression, description, sizeof description);
	JexLog(__FILE__, __LINE__, "JexText_compare", message, description);
}

// The C library's compiler copies a repeated part once for "+" and once per count for "{m,n}",
// so repeats of repeats ("a+++…", "((a+)+)+…", "(a{99}){99}{99}") grow exponentially with the
// pattern, and its work grows faster than the copies: gigabytes and minutes. Patterns whose
// repetitions copy more atoms than this, far beyond a real pattern's, are refused.
const double regularExpressionCopyLimit = 1 << 14;

// The end of the bracket expression that starts at c: its "]", or the pattern's last character.
const char *endOfBracket(const char *c)
{
	const char *p = c + 1;
	p += *p == '^';
	p += *p == ']';
	for (; *p && *p != ']'; ++p)
		if (*p == '[' && (p[1] == ':' || p[1] == '.' || p[1] == '=')) {
			const char close[] = {p[1], ']', '\0'};
			const char *end = strstr(p + 2, close);
			if (!end)
				return p + strlen(p) - 1;
			p = end + 1;
		}
	return *p ? p : p - 1;
}

// How many times the interval at c ("{m}", "{m,}" or "{m,n}") has the part before it compiled,
// and c moved to its "}"; 0 when c starts no interval.
double intervalCopies(const char *&c)
{
	const char *p = c + 1;
	auto number = [&p](double &value) {
		if (!isdigit(static_cast<unsigned char>(*p)))
			return false;
		for (value = 0; isdigit(static_cast<unsigned char>(*p)); ++p)
			value = value * 10 + (*p - '0');
		return true;
	};
	double least = 0, most = 0;
	if (!number(least))
		return 0;
	most = least;
	if (*p == ',') {
		++p;
		if (!number(most))
			most = least + 1;
	}
	if (*p != '}')
		return 0;
	c = p;
	return std::max(1.0, most);
}

// The atoms the compiler makes of an extended expression, every copy a repetition makes counted;
// backReference tells whether it refers back to a group ("\1" … "\9").
double regularExpressionAtoms(const char *pattern, bool &backReference)
{
	backReference = false;
	std::vector<double> groups = {0}; // the atoms of each open group so far
	double last = 0;                  // the atoms of the part a repetition after it repeats
	for (const char *c = pattern; *c; ++c) {
		double copies = 0;
		if (*c == '(') {
			groups.push_back(0);
			last = 0;
			continue;
		}
		if (*c == ')' && groups.size() > 1) {
			last = groups.back();
			groups.pop_back();
			groups.back() += last;
			continue;
		}
		if (*c == '|' || *c == '*' || *c == '?') {
			last = *c == '|' ? 0 : last;
			continue;
		}
		if (*c == '+')
			copies = 2;
		else if (*c == '{')
			copies = intervalCopies(c);
		else if (*c == '[')
			c = endOfBracket(c);
		else if (*c == '\\' && c[1]) {
			++c;
			backReference = backReference || (*c >= '1' && *c <= '9');
		}
		if (copies > 0) {
			groups.back() += last * (copies - 1);
			last *= copies;
		} else
			groups.back() += last = 1;
	}
	double atoms = 0;
	for (double group : groups)
		atoms += group;
	return atoms;
}

bool matchesRegularExpression(JexText text, JexText pattern, bool caseSensitive)
{
	MatcherLocale locale;
	// Extended expressions have no back-references; the C library's, an extension, take time
	// exponential in the text's length to match.
	bool backReference;
	const char *refused = nullptr;
	if (regularExpressionAtoms(pattern, backReference) > regularExpressionCopyLimit + strlen(pattern))
		refused = "it repeats repetitions too often to be compiled";
	else if (backReference)
		refused = "an extended expression has no back-references";
	if (refused) {
		JexLog(__FILE__, __LINE__, "JexText_compare", "Error compiling regular expression: %s", refused);
		return false;
	}
	regex_t expression;
	int error = regcomp(&expression, pattern, REG_EXTENDED | REG_NOSUB | (caseSensitive ? 0 : REG_ICASE));
	if (error) {
		logRegularExpressionError("Error compiling regular expression: %s", error, &expression);
		return false;
	}
	error = regexec(&expression, text ? text : "", 0, nullptr, 0);
	if (error && error != REG_NOMATCH)
		logRegularExpressionError("Error executing regular expression: %s", error, &expression);
	regfree(&expression);
	return error == 0;
}

bool isAscii(JexText text)
{
	for (const char *c = text; *c; ++c)
		if (static_cast<unsigned char>(*c) >= 0x80)
			return false;
	return true;
}

// Each sentence lowercased, then its first character capitalised. Sentences are found in the
// text that is changed and each is rebuilt in turn, so case mappings that change the length
// ("ß" capitalises as "Ss") move nothing out of place.
std::u16string sentenceCase(std::u16string_view units, const std::string &locale)
{
	std::vector<size_t> starts = JexString::sentenceStarts(units, locale);
	starts.push_back(units.size());
	std::u16string result;
	for (size_t k = 0; k + 1 < starts.size(); ++k) {
		std::u16string sentence = JexString::lowercase(units.substr(starts[k], starts[k + 1] - starts[k]), locale);
		size_t first = JexString::characterEnd(sentence, 1);
		result += JexString::capitalize(std::u16string_view(sentence).substr(0, first), locale);
		result.append(sentence, first);
	}
	return result;
}

} // namespace

extern "C" {

JexText JexText_makeFromJson(struct json_object *js)
{
	if (!json_object_is_type(js, json_type_string))
		return nullptr;
	return JexText_make(json_object_get_string(js));
}

struct json_object *JexText_getJson(const JexText value)
{
	return value ? json_object_new_string(value) : nullptr;
}

char *JexText_getSummary(const JexText value)
{
	if (JexText_isEmpty(value))
		return strdup("<code>&#0;</code>");
	JexText truncated = JexText_truncateWithEllipsis(value, 1024, JexTextEllipsisPlace_End);
	// Bytes that are not UTF-8 count as empty text, so none of them reach the HTML.
	std::string escaped = unitsOf(truncated) ? escapeForSummary(truncated) : std::string();
	releaseTemporary(truncated, value);
	return JexText_format("<code>%s</code>", escaped.c_str());
}

JexText JexText_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexText_makeFromJson);
}

char *JexText_getString(const JexText value)
{
	return JexJsonText::takeString(JexText_getJson(value));
}

void JexText_retain(const JexText value)
{
	JexRetain(value);
}

void JexText_release(const JexText value)
{
	JexRelease(value);
}

JexText JexText_make(const char *string)
{
	return makeRegistered(string ? string : "", "text", __func__);
}

JexText JexText_makeWithMaxLength(const void *data, size_t maxLength)
{
	if (!data || maxLength == 0)
		return JexText_make("");
	const char *bytes = static_cast<const char *>(data);
	char *text;
	if (bytes[maxLength - 1] == '\0') {
		text = static_cast<char *>(malloc(maxLength));
		memcpy(text, bytes, maxLength);
	} else {
		text = static_cast<char *>(calloc(maxLength + 1, 1));
		for (size_t i = 0; i < maxLength && (text[i] = bytes[i]) != '\0'; ++i) {
		}
	}
	JexRegisterF(text, free, __FILE__, __LINE__, __func__, "text");
	return text;
}

JexText JexText_makeFromData(const unsigned char *data, size_t size)
{
	if (!data || size == 0)
		return nullptr;
	uint8_t state = 0;
	for (size_t i = 0; i < size && data[i] != 0; ++i) {
		state = utf8Automaton[256 + state * 16 + utf8Automaton[data[i]]];
		if (state == utf8Reject)
			return nullptr;
	}
	return JexText_makeWithMaxLength(data, size);
}

JexText JexText_makeFromUtf32(const uint32_t *values, size_t count)
{
	return makeFromUnits(values ? JexString::fromCodePoints(values, count) : std::u16string());
}

JexText JexText_makeFromMacRoman(const char *string)
{
	if (!string)
		return nullptr;
	std::optional<std::string> utf8 = JexString::macRomanToUtf8(string);
	return utf8 ? makeFromUnits(*JexString::fromUtf8(*utf8)) : nullptr;
}

char *JexText_format(const char *format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	va_list copy;
	va_copy(copy, arguments);
	int size = vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	char *text = static_cast<char *>(malloc(size + 1));
	vsnprintf(text, size + 1, format, arguments);
	va_end(arguments);
	return text;
}

size_t JexText_length(const JexText text)
{
	return unitsOrEmpty(text).size();
}

size_t JexText_byteCount(const JexText text)
{
	return text ? strlen(text) : 0;
}

bool JexText_isEmpty(const JexText text)
{
	return !text || text[0] == '\0';
}

bool JexText_isPopulated(const JexText text)
{
	return !JexText_isEmpty(text);
}

uint32_t *JexText_getUtf32Values(const JexText text, size_t *count)
{
	std::vector<uint32_t> values = JexString::codePoints(unitsOrEmpty(text));
	*count = values.size();
	if (values.empty())
		return nullptr;
	uint32_t *copy = static_cast<uint32_t *>(malloc(values.size() * sizeof(uint32_t)));
	memcpy(copy, values.data(), values.size() * sizeof(uint32_t));
	return copy;
}

JexText JexText_substring(const JexText text, int32_t startIndex, int32_t length)
{
	if (!text)
		return JexText_make("");
	return makeFromUnits(substringUnits(unitsOrEmpty(text), startIndex, length));
}

JexText JexText_append(const JexText *texts, size_t textsCount)
{
	std::string joined;
	for (size_t i = 0; i < textsCount; ++i)
		if (unitsOf(texts[i]))
			joined += texts[i];
	return makeRegistered(joined, "t", __func__);
}

JexText JexText_insert(const JexText text, int32_t position, const JexText newText)
{
	if (!newText)
		return text;
	if (!text)
		return newText;
	std::u16string units = unitsOrEmpty(text);
	std::u16string inserted = unitsOrEmpty(newText);
	int64_t n = units.size();
	size_t place = position > n ? n : position <= 1 ? 0 : JexString::characterStart(units, position - 1);
	return makeFromUnits(units.insert(place, inserted));
}

JexText JexText_removeAt(const JexText text, int32_t startIndex, int32_t length)
{
	std::u16string units = unitsOrEmpty(text);
	int64_t n = units.size(), start = startIndex, count = length;
	if (start <= 0) {
		count -= 1 - start;
		start = 1;
	}
	if (start > n || count <= 0)
		return JexText_make(text);
	int64_t end = std::min(start - 1 + count, n);
	size_t begin = JexString::characterStart(units, start - 1);
	return makeFromUnits(units.erase(begin, JexString::characterEnd(units, end) - begin));
}

JexText JexText_replace(const JexText subject, const JexText textToFind, const JexText replacement)
{
	std::optional<std::u16string> find = unitsOf(textToFind);
	std::optional<std::u16string> replace = replacement ? unitsOf(replacement) : std::u16string();
	if (!subject || !find || !replace)
		return subject;
	std::u16string units = unitsOrEmpty(subject), replaced;
	JexString::NonliteralSearch search(units, *find);
	size_t from = 0;
	for (std::optional<JexString::Range> found; (found = search.find(from));) {
		replaced.append(units, from, found->location - from).append(*replace);
		from = found->location + found->length;
	}
	replaced.append(units, from);
	return makeFromUnits(replaced);
}

JexText JexText_trim(const JexText text)
{
	if (!text)
		return nullptr;
	const char *first = text;
	while (isCSpace(*first))
		++first;
	if (!*first)
		return JexText_make("");
	const char *last = first + strlen(first) - 1;
	while (last > first && isCSpace(*last))
		--last;
	return JexText_makeWithMaxLength(first, last - first + 1);
}

JexText JexText_truncateWithEllipsis(const JexText text, int32_t maxLength, JexTextEllipsisPlace place)
{
	if (!text)
		return JexText_make("");
	std::u16string units = unitsOrEmpty(text);
	uint64_t kept = static_cast<uint64_t>(static_cast<int64_t>(maxLength));
	if (units.size() <= kept)
		return text;
	// Whole characters only, within the maximum.
	std::u16string truncated;
	if (place == JexTextEllipsisPlace_End)
		truncated = units.substr(0, JexString::characterStart(units, kept)) + u"…";
	else
		truncated = u"…" + units.substr(JexString::characterEnd(units, units.size() - kept));
	return makeFromUnits(truncated);
}

JexText *JexText_split(const JexText text, const JexText separator, bool includeEmptyParts, size_t *partsCount)
{
	*partsCount = 0;
	std::optional<std::u16string> units = unitsOf(text), separatorUnits = unitsOf(separator);
	if (!units || !separatorUnits)
		return nullptr;
	std::vector<std::u16string_view> parts;
	std::u16string_view whole = *units;
	if (separatorUnits->empty()) {
		for (size_t i = 0; i < whole.size(); i = JexString::characterEnd(whole, i + 1))
			parts.push_back(wholeCharacters(whole, i, i + 1));
	} else {
		size_t start = 0;
		bool endsWithSeparator = false;
		while (start < whole.size()) {
			size_t found = whole.find(*separatorUnits, start);
			size_t end = found == std::u16string_view::npos ? whole.size() : found;
			if (end > start || includeEmptyParts)
				parts.push_back(whole.substr(start, end - start));
			endsWithSeparator = found != std::u16string_view::npos && end + separatorUnits->size() == whole.size();
			start = end + separatorUnits->size();
		}
		if (includeEmptyParts && endsWithSeparator)
			parts.push_back({});
	}
	if (parts.empty())
		return nullptr;
	JexText *texts = static_cast<JexText *>(malloc(parts.size() * sizeof(JexText)));
	for (std::u16string_view part : parts)
		texts[(*partsCount)++] = makeFromUnits(part);
	return texts;
}

// Comparison, search and case.

bool JexText_areEqual(const JexText a, const JexText b)
{
	if (a == b)
		return true;
	std::optional<std::u16string> unitsA = unitsOf(a), unitsB = unitsOf(b);
	return unitsA && unitsB && JexString::compare(*unitsA, *unitsB, textComparison) == 0;
}

bool JexText_isLessThan(const JexText a, const JexText b)
{
	return isLessThan(a, b, textComparison);
}

bool JexText_isLessThanCaseInsensitive(const JexText a, const JexText b)
{
	return isLessThan(a, b, textComparison | JexString::CaseInsensitive);
}

bool JexText_isLessThanNumeric(const JexText a, const JexText b)
{
	// A NULL text reads as 0.
	return JexReal_makeFromString(a) < JexReal_makeFromString(b);
}

uint64_t JexText_findFirstOccurrence(const JexText text, const JexText pattern, uint64_t startPosition)
{
	std::u16string patternUnits = unitsOrEmpty(pattern);
	if (patternUnits.empty())
		return 1;
	if (!text)
		return 0;
	std::u16string units = unitsOrEmpty(text);
	size_t n = units.size(), m = patternUnits.size();
	PositionMatcher matcher(units, patternUnits);
	for (uint64_t i = std::max<uint64_t>(startPosition, 1); m <= n && i <= n - m + 1; ++i)
		if (matcher.matchesAt(i))
			return i;
	return 0;
}

uint64_t JexText_findLastOccurrence(const JexText text, const JexText pattern)
{
	std::u16string units = unitsOrEmpty(text), patternUnits = unitsOrEmpty(pattern);
	size_t n = units.size(), m = patternUnits.size();
	if (patternUnits.empty())
		return n + 1;
	if (!text || m > n)
		return 0;
	PositionMatcher matcher(units, patternUnits);
	for (uint64_t i = n - m + 1; i >= 1; --i)
		if (matcher.matchesAt(i))
			return i;
	return 0;
}

JexList_JexInteger JexText_findOccurrences(const JexText text, const JexText pattern)
{
	std::u16string units = unitsOrEmpty(text), patternUnits = unitsOrEmpty(pattern);
	size_t n = units.size(), m = patternUnits.size();
	if (n == 0 || m == 0 || m > n)
		return nullptr;
	JexList_JexInteger positions = JexListCreate_JexInteger();
	PositionMatcher matcher(units, patternUnits);
	for (uint64_t i = 1; i <= n - m + 1; ++i)
		if (matcher.matchesAt(i))
			JexListAppendValue_JexInteger(positions, i);
	return positions;
}

bool JexText_compare(const JexText a, const JexText b, JexTextMatch match)
{
	switch (match.kind) {
	case JexTextMatch_MatchesWildcard:
	case JexTextMatch_MatchesRegularExpression:
		if (JexText_isEmpty(b))
			return JexText_isEmpty(a);
		return match.kind == JexTextMatch_MatchesWildcard ? matchesWildcard(a, b, match.caseSensitive)
		                                                  : matchesRegularExpression(a, b, match.caseSensitive);
	case JexTextMatch_Equals:
	case JexTextMatch_Contains:
	case JexTextMatch_BeginsWith:
	case JexTextMatch_EndsWith: break;
	default: return false;
	}
	if (match.caseSensitive)
		return matchesPlainly(a, b, match.kind);
	JexText text = lowercasedIfValid(a);
	JexText pattern = lowercasedIfValid(b);
	bool matches = matchesPlainly(text, pattern, match.kind);
	releaseTemporary(text, a);
	releaseTemporary(pattern, b);
	return matches;
}

JexText JexText_changeCase(const JexText text, JexTextCase textCase)
{
	if (!text)
		return nullptr;
	if (textCase == JexTextCase_Lower && isAscii(text)) {
		std::string lowered(text);
		for (char &c : lowered)
			c = tolower(static_cast<unsigned char>(c));
		return makeRegistered(lowered, "processedString", __func__);
	}
	std::u16string units = unitsOrEmpty(text);
	std::string locale = JexString::currentLocale();
	switch (textCase) {
	case JexTextCase_Lower: return makeFromUnits(JexString::lowercase(units, locale));
	case JexTextCase_Upper: return makeFromUnits(JexString::uppercase(units, locale));
	case JexTextCase_Word: return makeFromUnits(JexString::capitalize(units, locale));
	case JexTextCase_Sentence: return makeFromUnits(sentenceCase(units, locale));
	default: return makeFromUnits(units);
	}
}

} // extern "C"
