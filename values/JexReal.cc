/*
 * Converts doubles to and from JSON and text, compares them, and computes extremes, means, wrapped
 * values and random values. Strings are read and written through the JSON functions, so both forms
 * treat NaN and the infinities alike. The two random functions differ only in where their integer
 * draw comes from and share one scaling step.
 */
#include "JexReal.h"

#include "JexInteger.h"
#include "JexJsonText.h"
#include "JexList_JexReal.h"
#include "JexText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

extern "C" {
const char *JexReal__moduleDetails = "{ \"title\" : \"Real\", \"description\" : \"A floating-point number.\", "
                                     "\"keywords\" : [ \"double\", \"float\", \"number\" ], \"version\" : \"1.0.0\", "
                                     "\"dependencies\" : [ \"JexList_JexReal\", \"JexInteger\", \"JexText\" ] }";
}

namespace {

// Keeps the first best value because better is strict: the minimum of 3, 1, 1 is 1 at position 2.
// If nothing beats start, as when every value is NaN, start itself is returned with position 0.
template <typename Better>
JexReal extreme(const JexReal *values, size_t count, int64_t *position, JexReal start, Better better)
{
	JexReal result = start;
	*position = 0;
	for (size_t i = 0; i < count; ++i)
		if (better(values[i], result)) {
			result = values[i];
			*position = i + 1;
		}
	// An empty array gives 0 rather than the infinite start value.
	return count ? result : 0;
}

JexReal scaledRandom(JexInteger draw, JexReal minimum, JexReal maximum)
{
	// The floating-point divisor keeps the fraction. From 10 to 20, a draw of 0 gives 10 and a
	// draw of 2147483647 gives 20.
	return draw / 2147483647.0 * (maximum - minimum) + minimum;
}

} // namespace

extern "C" {

JexReal JexReal_makeFromJson(struct json_object *js)
{
	if (!js)
		return 0;
	if (json_object_is_type(js, json_type_int))
		return json_object_get_int64(js);
	if (json_object_is_type(js, json_type_double))
		return json_object_get_double(js);
	// atof understands the "nan", "inf" and "-inf" that JexReal_getJson writes; text that doesn't
	// begin with a number gives 0.
	return atof(json_object_get_string(js));
}

struct json_object *JexReal_getJson(const JexReal value)
{
	if (std::isnan(value))
		return json_object_new_string("nan");
	if (std::isinf(value))
		return json_object_new_string(value < 0 ? "-inf" : "inf");
	return json_object_new_double(value);
}

char *JexReal_getSummary(const JexReal value)
{
	// Eleven significant digits are for display and can lose precision. The caller frees the
	// result.
	return JexText_format("%.11g", value);
}

JexReal JexReal_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexReal_makeFromJson);
}

char *JexReal_getString(const JexReal value)
{
	return JexJsonText::takeString(JexReal_getJson(value));
}

void JexReal_retain(const JexReal) {}

void JexReal_release(const JexReal) {}

bool JexReal_areEqual(const JexReal a, const JexReal b)
{
	if (std::isnan(a) || std::isnan(b))
		return false;
	// Infinities are compared directly, since subtracting equal ones gives NaN, which would fail
	// the tolerance test.
	if (std::isinf(a) || std::isinf(b))
		return a == b;
	return std::fabs(a - b) <= 0.00001;
}

// Exact, without the tolerance of JexReal_areEqual, so 1 is less than 1.000001 although the two
// also count as equal.
bool JexReal_isLessThan(const JexReal a, const JexReal b)
{
	return a < b;
}

JexReal JexReal_min(const JexReal *values, size_t count, int64_t *position)
{
	return extreme(values, count, position, std::numeric_limits<JexReal>::infinity(),
	               [](JexReal value, JexReal best) { return value < best; });
}

JexReal JexReal_max(const JexReal *values, size_t count, int64_t *position)
{
	return extreme(values, count, position, -std::numeric_limits<JexReal>::infinity(),
	               [](JexReal value, JexReal best) { return value > best; });
}

JexReal JexReal_average(JexList_JexReal values)
{
	uint64_t count = JexListGetCount_JexReal(values);
	if (!count)
		return 0;
	const JexReal *elements = JexListGetData_JexReal(values);
	JexReal sum = 0;
	for (uint64_t i = 0; i < count; ++i)
		sum += elements[i];
	return sum / count;
}

JexReal JexReal_wrap(JexReal value, JexReal minimum, JexReal maximum)
{
	JexReal range = maximum - minimum;
	// With the range -180 to 180, 190 gives 370 mod 360 = 10 and so -170, while 180 itself gives
	// -180.
	JexReal r = fmod(value - minimum, range);
	// fmod keeps the sign of its first argument: -190 in that range leaves -10, which becomes 350
	// and then 170.
	if (r < 0)
		r += range;
	JexReal result = r + minimum;
	// Negative zero also compares equal to 0, so it comes out as positive zero.
	return result == 0 ? 0.0 : result;
}

JexReal JexReal_random(JexReal minimum, JexReal maximum)
{
	return scaledRandom(JexInteger_random(0, 2147483647), minimum, maximum);
}

JexReal JexReal_randomWithState(unsigned short state[3], JexReal minimum, JexReal maximum)
{
	return scaledRandom(JexInteger_randomWithState(state, 0, 2147483647), minimum, maximum);
}

} // extern "C"
