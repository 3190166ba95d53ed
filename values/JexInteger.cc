#include "JexInteger.h"

#include "JexJsonText.h"
#include "JexText.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

extern "C" {
const char *JexInteger__moduleDetails =
    "{ \"title\" : \"Integer\", \"description\" : \"A signed 64-bit integer.\", "
    "\"keywords\" : [ \"number\", \"signed\" ], \"version\" : \"1.0.0\", \"dependencies\" : [ ] }";
}

namespace {

// The longest leading decimal number of a text (after white space): sign, digits, fraction,
// exponent; empty when there is none.
std::string leadingDecimalNumber(const char *text)
{
	const char *start = text, *p;
	while (isspace(static_cast<unsigned char>(*start)))
		++start;
	p = start;
	auto digits = [&p] {
		const char *first = p;
		while (isdigit(static_cast<unsigned char>(*p)))
			++p;
		return p > first;
	};
	if (*p == '+' || *p == '-')
		++p;
	bool whole = digits();
	bool fraction = *p == '.' && (++p, digits());
	if (!whole && !fraction)
		return std::string();
	const char *mantissaEnd = p;
	if (*p == 'e' || *p == 'E') {
		++p;
		if (*p == '+' || *p == '-')
			++p;
		if (!digits())
			p = mantissaEnd;
	}
	return std::string(start, p);
}

// Truncated toward zero, and held within the 64-bit range (a larger number gives the nearest end).
JexInteger truncated(long double value)
{
	if (std::isnan(value))
		return 0;
	if (value >= 0x1p63L)
		return std::numeric_limits<JexInteger>::max();
	if (value <= -0x1p63L)
		return std::numeric_limits<JexInteger>::min();
	return static_cast<JexInteger>(value);
}

// A uniform draw from [minimum, maximum] (ordered, more than one value) for ranges that 32-bit
// draws can't cover: 64-bit draws, rejecting those below 2^64 mod n so every value is as likely.
template <typename Draw64>
JexInteger uniformWide(JexInteger minimum, JexInteger maximum, Draw64 draw)
{
	uint64_t span = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum);
	if (span == std::numeric_limits<uint64_t>::max())
		return static_cast<JexInteger>(draw());
	uint64_t n = span + 1, rejectBelow = (0 - n) % n, value;
	do
		value = draw();
	while (value < rejectBelow);
	return static_cast<JexInteger>(static_cast<uint64_t>(minimum) + value % n);
}

// The first value better than every earlier one (and than start) and its 1-based place; 0 and
// place 0 for no values.
template <typename Better>
JexInteger extreme(const JexInteger *values, size_t count, JexInteger *position, JexInteger start, Better better)
{
	JexInteger result = start;
	*position = 0;
	for (size_t i = 0; i < count; ++i)
		if (better(values[i], result)) {
			result = values[i];
			*position = i + 1;
		}
	return count ? result : 0;
}

constexpr std::array<signed char, 256> hexDigits = [] {
	std::array<signed char, 256> table{};
	for (int c = '0'; c <= '9'; ++c)
		table[c] = c - '0';
	for (int c = 0; c < 6; ++c)
		table['A' + c] = table['a' + c] = 10 + c;
	return table;
}();

} // namespace

extern "C" {

JexInteger JexInteger_makeFromJson(struct json_object *js)
{
	if (!js)
		return 0;
	if (json_object_is_type(js, json_type_int))
		return json_object_get_int64(js);
	std::string number = leadingDecimalNumber(json_object_get_string(js));
	return number.empty() ? 0 : truncated(strtold(number.c_str(), nullptr));
}

struct json_object *JexInteger_getJson(const JexInteger value)
{
	return json_object_new_int64(value);
}

char *JexInteger_getSummary(const JexInteger value)
{
	return JexText_format("%lld", static_cast<long long>(value));
}

JexInteger JexInteger_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexInteger_makeFromJson);
}

char *JexInteger_getString(const JexInteger value)
{
	return JexJsonText::takeString(JexInteger_getJson(value));
}

void JexInteger_retain(const JexInteger) {}

void JexInteger_release(const JexInteger) {}

bool JexInteger_areEqual(const JexInteger a, const JexInteger b)
{
	return a == b;
}

bool JexInteger_isLessThan(const JexInteger a, const JexInteger b)
{
	return a < b;
}

JexInteger JexInteger_min(const JexInteger *values, size_t count, JexInteger *position)
{
	return extreme(values, count, position, std::numeric_limits<JexInteger>::max(),
	               [](JexInteger value, JexInteger best) { return value < best; });
}

JexInteger JexInteger_max(const JexInteger *values, size_t count, JexInteger *position)
{
	return extreme(values, count, position, std::numeric_limits<JexInteger>::min(),
	               [](JexInteger value, JexInteger best) { return value > best; });
}

// Unsigned arithmetic throughout, so ranges as wide as the whole 64 bits neither overflow nor
// divide by zero (in the widest one every value is already inside).
JexInteger JexInteger_wrap(JexInteger value, JexInteger minimum, JexInteger maximum)
{
	if (minimum > maximum)
		std::swap(minimum, maximum);
	uint64_t n = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum) + 1;
	if (value > maximum)
		return static_cast<JexInteger>(static_cast<uint64_t>(minimum) +
		                               (static_cast<uint64_t>(value) - static_cast<uint64_t>(maximum) - 1) % n);
	if (value < minimum)
		return static_cast<JexInteger>(static_cast<uint64_t>(maximum) -
		                               (static_cast<uint64_t>(minimum) - static_cast<uint64_t>(value) - 1) % n);
	return value;
}

JexInteger JexInteger_random(JexInteger minimum, JexInteger maximum)
{
	if (minimum == maximum)
		return minimum;
	if (minimum > maximum)
		std::swap(minimum, maximum);
	uint64_t span = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum);
	if (span >= std::numeric_limits<uint32_t>::max())
		return uniformWide(minimum, maximum, [] {
			uint64_t value;
			arc4random_buf(&value, sizeof value);
			return value;
		});
	uint32_t n = static_cast<uint32_t>(span + 1), rejectBelow = (0 - n) % n, draw;
	do
		draw = arc4random();
	while (draw < rejectBelow);
	return minimum + draw % n;
}

void JexInteger_setRandomState(unsigned short state[3], JexInteger seed)
{
	state[0] = seed & 0xffff;
	state[1] = (seed >> 16) & 0xffff;
	state[2] = (seed >> 32) & 0xffff;
}

JexInteger JexInteger_randomWithState(unsigned short state[3], JexInteger minimum, JexInteger maximum)
{
	if (minimum == maximum)
		return minimum;
	if (minimum > maximum)
		std::swap(minimum, maximum);
	uint64_t n = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum) + 1;
	const uint64_t range31 = uint64_t(1) << 31;
	// More values than 31-bit draws reach: two draws make one 64-bit draw.
	if (n == 0 || n > range31)
		return uniformWide(minimum, maximum, [state] {
			uint64_t high = static_cast<uint32_t>(jrand48(state));
			return high << 32 | static_cast<uint32_t>(jrand48(state));
		});
	int64_t limit = range31 - range31 % n, draw;
	do
		draw = jrand48(state);
	while (draw < 0 || draw >= limit);
	return minimum + draw % static_cast<int64_t>(n);
}

JexInteger JexInteger_makeFromHexByte(unsigned char character)
{
	return hexDigits[character];
}

} // extern "C"
