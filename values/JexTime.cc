#include "JexTime.h"

#include "JexJsonText.h"
#include "JexList_JexTime.h"
#include "JexLog.h"
#include "JexReal.h"
#include "JexString.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/time.h>
#include <vector>

extern "C" {
const char *JexTime__moduleDetails =
    "{ \"title\" : \"Date-Time\", \"description\" : \"A date and time.\", \"keywords\" : [ ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexText\", \"JexTimeUnit\", \"JexList_JexTime\" ] }";
}

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr double referenceUnixSeconds = 978307200;
constexpr double secondsPerDay = 86400;

// The Unix seconds of a time's whole second, or none for a time no calendar can hold. Flooring
// keeps a fractional time before 1970 in the second it belongs to.
std::optional<time_t> unixSeconds(JexTime time)
{
	double seconds = std::floor(time + referenceUnixSeconds);
	if (!std::isfinite(seconds) || seconds < -0x1p63 || seconds >= 0x1p63)
		return std::nullopt;
	return static_cast<time_t>(seconds);
}

// The calendar fields of a time, in UTC or local time.
bool toCalendar(JexTime time, bool inUtc, tm &fields)
{
	std::optional<time_t> seconds = unixSeconds(time);
	if (!seconds)
		return false;
	return (inUtc ? gmtime_r(&*seconds, &fields) : localtime_r(&*seconds, &fields)) != nullptr;
}

// timegm answers -1 both for failure and for 1969-12-31 23:59:59; it fills in the weekday only
// on success.
std::optional<time_t> fromUtcCalendar(tm &fields)
{
	fields.tm_wday = -1;
	time_t seconds = timegm(&fields);
	if (seconds == -1 && fields.tm_wday == -1)
		return std::nullopt;
	return seconds;
}

// Local seconds and instants are reckoned wider than 64 bits, so no field's sum or product can
// overflow before the result is checked against what a count of seconds can hold.
using Wide = __int128;

Wide floorDivide(Wide a, Wide b)
{
	return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days from 1970-01-01 to the first of a month (1 to 12) of the proleptic Gregorian calendar.
Wide daysToMonth(Wide year, int month)
{
	year -= month <= 2;
	Wide era = floorDivide(year, 400);
	Wide yearOfEra = year - era * 400;
	int dayOfYear = (153 * ((month + 9) % 12) + 2) / 5; // counted from 1 March
	return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

// Calendar fields as JexTime_make takes them, any of them out of its range.
struct Fields {
	JexInteger year, month, day, hour, minute;
};

// The wall-clock time of the fields as seconds counted as if the local clock were UTC. Out-of-range
// fields carry into the next larger ones (month 13 is January of the next year, day 0 the last of
// the month before, minute 60 the next hour), so every way of writing one wall-clock time gives
// the same count.
Wide wallClockSeconds(const Fields &f)
{
	Wide months = Wide(f.year) * 12 + (Wide(f.month) - 1);
	Wide year = floorDivide(months, 12);
	Wide days = daysToMonth(year, static_cast<int>(months - year * 12) + 1);
	return (days + Wide(f.day) - 1) * 86400 + Wide(f.hour) * 3600 + Wide(f.minute) * 60;
}

bool fitsTime(Wide seconds)
{
	return seconds >= std::numeric_limits<time_t>::min() && seconds <= std::numeric_limits<time_t>::max();
}

// The local zone's offset from UTC at an instant, or none where the C library can't tell.
std::optional<long> offsetAt(Wide instant)
{
	if (!fitsTime(instant))
		return std::nullopt;
	time_t seconds = static_cast<time_t>(instant);
	tm fields;
	if (!localtime_r(&seconds, &fields))
		return std::nullopt;
	return fields.tm_gmtoff;
}

// The instant at which the local clock shows a wall-clock time. When the clocks pass it twice, the
// reading with the preferred offset from UTC is taken if it is one of the two, else the first
// passing. When the clocks skip it, it is read with the offset in force before the change, so it
// lies as far after the change as it lay after the skipped stretch's start. None where the zone's
// offsets can't be read.
std::optional<Wide> localInstant(Wide wallClock, std::optional<long> preferredOffset)
{
	const Wide reach = 26 * 3600; // beyond every zone's offset from UTC
	std::optional<long> before = offsetAt(wallClock - reach), after = offsetAt(wallClock + reach);
	if (!before || !after)
		return std::nullopt;
	std::vector<Wide> readings;
	for (long offset : {*before, *after})
		if (offsetAt(wallClock - offset) == offset && (readings.empty() || readings.front() != wallClock - offset))
			readings.push_back(wallClock - offset);
	if (readings.empty())
		return wallClock - *before;
	for (Wide reading : readings)
		if (preferredOffset && wallClock - reading == *preferredOffset)
			return reading;
	return *std::min_element(readings.begin(), readings.end());
}

// The zone's present offset from UTC, for wall-clock times beyond what the C library converts.
long presentOffset()
{
	time_t now = time(nullptr);
	tm local;
	return localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

// The local time of the fields plus second, or NaN when its count of seconds can't be held.
JexTime makeLocal(const Fields &f, JexReal second, std::optional<long> preferredOffset)
{
	Wide wallClock = wallClockSeconds(f);
	Wide instant = localInstant(wallClock, preferredOffset).value_or(wallClock - presentOffset());
	if (instant < std::numeric_limits<int64_t>::min() || instant > std::numeric_limits<int64_t>::max())
		return NAN;
	return static_cast<double>(static_cast<int64_t>(instant)) - referenceUnixSeconds + second;
}

struct Components {
	JexInteger year, dayOfYear, month, day, week, hour, minute;
	int32_t weekday;
	double second;
	long offset; // the time's own offset from UTC, which tells its reading of a repeated hour
};

std::optional<Components> componentsOf(JexTime time)
{
	tm fields;
	if (std::isnan(time) || !toCalendar(time, false, fields))
		return std::nullopt;
	char week[8];
	strftime(week, sizeof week, "%V", &fields);
	double second = time >= 0 ? std::fmod(time, 60) : std::fmod(60 + std::fmod(time, 60), 60);
	return Components{
	    fields.tm_year + 1900LL, fields.tm_yday + 1LL, fields.tm_mon + 1LL, fields.tm_mday, strtoll(week, nullptr, 10),
	    fields.tm_hour,          fields.tm_min,        fields.tm_wday,      second,         fields.tm_gmtoff};
}

// Whether every value lies within limit of the smallest; with aroundTheClock, values are times
// of day and may also be close across midnight.
bool areWithin(const std::vector<double> &values, double limit, bool aroundTheClock)
{
	double smallest = INFINITY;
	for (double value : values) {
		if (std::isnan(value))
			return false;
		smallest = std::fmin(smallest, value);
	}
	for (double value : values) {
		bool far = std::fabs(value - smallest) > limit;
		if (far && aroundTheClock)
			far = std::fabs(value - secondsPerDay - smallest) > limit;
		if (far)
			return false;
	}
	return true;
}

std::vector<double> timesIn(const JexList_JexTime times, JexTime (*transform)(JexTime))
{
	const JexTime *data = JexListGetData_JexTime(times);
	std::vector<double> values(data, data + JexListGetCount_JexTime(times));
	if (transform)
		for (double &value : values)
			value = transform(value);
	return values;
}

// A period's start in the same reading of the clock as the time it was taken from, so that a
// time in the repeated hour rounds within its own hour.
JexTime makeTime(const Fields &f, long offset)
{
	return makeLocal(f, 0, offset);
}

// The start of the unit's period that holds the time (down), the start of the next (next), and a
// sum of the components past the start, above 0 when the time lies after the start.
struct Period {
	Fields down, next;
	double pastStart;
};

Period periodOf(JexTimeUnit unit, const Components &c)
{
	JexInteger y = c.year, mo = c.month, d = c.day, h = c.hour, mi = c.minute;
	double s = c.second;
	auto years = [&](JexInteger length) {
		JexInteger into = y % length; // truncates toward zero, as the year's place in its period
		return Period{{y - into, 1, 1, 0, 0}, {y - into + length, 1, 1, 0, 0}, into + (mo - 1) + (d - 1) + h + mi + s};
	};
	auto minutes = [&](JexInteger length) {
		JexInteger into = mi % length;
		return Period{{y, mo, d, h, mi - into}, {y, mo, d, h, mi - into + length}, into + s};
	};
	switch (unit) {
	case JexTimeUnit_Millennium: return years(1000);
	case JexTimeUnit_Century: return years(100);
	case JexTimeUnit_Decade: return years(10);
	case JexTimeUnit_Year: return years(1);
	case JexTimeUnit_Quarter: {
		JexInteger into = (mo - 1) % 3;
		return {{y, mo - into, 1, 0, 0}, {y, mo - into + 3, 1, 0, 0}, into + (d - 1) + h + mi + s};
	}
	case JexTimeUnit_Month: return {{y, mo, 1, 0, 0}, {y, mo + 1, 1, 0, 0}, (d - 1) + h + mi + s};
	case JexTimeUnit_WeekSunday: {
		JexInteger into = c.weekday;
		return {{y, mo, d - into, 0, 0}, {y, mo, d - into + 7, 0, 0}, into + h + mi + s};
	}
	case JexTimeUnit_WeekMonday: {
		JexInteger into = (c.weekday == 0 ? 7 : c.weekday) - 1;
		return {{y, mo, d - into, 0, 0}, {y, mo, d - into + 7, 0, 0}, into + h + mi + s};
	}
	case JexTimeUnit_Day: return {{y, mo, d, 0, 0}, {y, mo, d + 1, 0, 0}, h + mi + s};
	case JexTimeUnit_Hour: return {{y, mo, d, h, 0}, {y, mo, d, h + 1, 0}, mi + s};
	case JexTimeUnit_HalfHour: return minutes(30);
	case JexTimeUnit_QuarterHour: return minutes(15);
	default: return minutes(1);
	}
}

bool isRoundingMethod(int32_t method)
{
	return method == JexTimeRounding_Nearest || method == JexTimeRounding_Down || method == JexTimeRounding_Up;
}

// --- Time text ---

// A C-library locale of all categories. glibc knows a locale by its name with the encoding
// ("en_US.UTF-8"), which is tried before the bare identifier; an identifier it knows under
// neither name gives the C locale, since the *_l functions take no null locale.
class Locale {
public:
	explicit Locale(const char *identifier)
	{
		if (identifier && *identifier)
			for (const std::string &name : {std::string(identifier) + ".UTF-8", std::string(identifier)})
				if ((locale = newlocale(LC_ALL_MASK, name.c_str(), nullptr)))
					return;
		locale = newlocale(LC_ALL_MASK, "C", nullptr);
	}
	~Locale()
	{
		if (locale)
			freelocale(locale);
	}
	Locale(const Locale &) = delete;
	Locale &operator=(const Locale &) = delete;

	bool isValid() const { return locale != nullptr; }
	locale_t get() const { return locale; }
	std::string text(nl_item item) const { return nl_langinfo_l(item, locale); }
	// Every category is made from the one name, so the character-type category's name is the
	// locale's.
	std::string name() const { return text(_NL_LOCALE_NAME(LC_CTYPE)); }

private:
	locale_t locale = nullptr;
};

std::string userLocaleIdentifier()
{
	return JexString::currentLocale();
}

// The format text of a style, or none for a code outside 0 to 11.
std::optional<std::string> stringForFormat(int32_t code, const Locale &locale)
{
	const std::string date = locale.text(D_FMT), time = locale.text(T_FMT), time12 = locale.text(T_FMT_AMPM);
	switch (code) {
	case 0: return "%Y-%m-%d %H:%M:%SZ";
	case 1: return date + " " + time12;
	case 2: return date + " " + time;
	case 3: return "%b %e, %Y " + time12;
	case 4: return "%b %e, %Y " + time;
	case 5: return "%A, %B %e, %Y " + time12;
	case 6: return "%A, %B %e, %Y " + time;
	case 7: return date;
	case 8: return "%b %e, %Y";
	case 9: return "%A, %B %e, %Y";
	case 10: return time12;
	case 11: return time;
	default: return std::nullopt;
	}
}

std::string changeTo2DigitYear(std::string format)
{
	for (char &c : format)
		if (c == 'Y')
			c = 'y';
	return format;
}

// What a format says of the zone of the texts it reads.
enum class Zone { Local, Utc, Offset, Named };

Zone zoneOf(std::string_view format)
{
	if (format.ends_with("%z"))
		return Zone::Offset;
	if (format.ends_with("%Z"))
		return Zone::Named;
	if (format.ends_with("Z") || format.ends_with("+00:00"))
		return Zone::Utc;
	return Zone::Local;
}

// The zone name a "%Z" conversion consumed: the last word of the text read.
bool namesUtc(std::string_view consumed)
{
	while (!consumed.empty() && isspace(static_cast<unsigned char>(consumed.back())))
		consumed.remove_suffix(1);
	size_t start = consumed.find_last_of(" \t\n\v\f\r");
	std::string_view name = start == std::string_view::npos ? consumed : consumed.substr(start + 1);
	return name == "GMT" || name == "UT" || name == "UTC" || name == "Z";
}

bool isBlank(const char *text)
{
	for (; *text; ++text)
		if (!isspace(static_cast<unsigned char>(*text)))
			return false;
	return true;
}

// A year no conversion writes, so a parse that leaves it tells that the text has no year. Small
// enough for the C library's weekday arithmetic on it.
constexpr int noYear = -1000000;

// The time of the first format that reads the whole text (white space may follow), with month
// and day names in the given locale.
JexTime makeFromFormats(const char *text, const std::vector<std::string> &formats, const Locale &locale)
{
	if (!text || !*text || !locale.isValid())
		return NAN;
	for (const std::string &format : formats) {
		// A locale without some format (de_DE has no 12-hour time) gives an empty one, which
		// would match a text of blanks.
		if (format.empty())
			continue;
		tm fields = {};
		fields.tm_year = noYear;
		const char *end = strptime_l(text, format.c_str(), &fields, locale.get());
		if (!end || !isBlank(end))
			continue;

		// A text without a year reads as in 2000; a time alone (day 0) thus falls on 31 December 1999.
		if (fields.tm_year == noYear)
			fields.tm_year = 100;
		Zone zone = zoneOf(format);
		if (zone == Zone::Named)
			zone = namesUtc(std::string_view(text, end - text)) ? Zone::Utc : Zone::Local;
		// A local time the clocks pass twice reads as its first passing, whatever the format.
		if (zone == Zone::Local)
			return makeLocal(
			    {fields.tm_year + 1900LL, fields.tm_mon + 1LL, fields.tm_mday, fields.tm_hour, fields.tm_min},
			    fields.tm_sec, std::nullopt);
		long offset = zone == Zone::Offset ? fields.tm_gmtoff : 0;
		std::optional<time_t> seconds = fromUtcCalendar(fields);
		if (!seconds)
			return NAN;
		return static_cast<double>(*seconds - offset) - referenceUnixSeconds;
	}
	return NAN;
}

void logLocaleOnce(const char *identifier, const Locale &locale)
{
	static std::once_flag logged;
	std::call_once(logged, [&] {
		const char *function = "JexTime_formatWithLocale";
		JexLog(__FILE__, __LINE__, function, "macOS Locale: %s", identifier ? identifier : "");
		JexLog(__FILE__, __LINE__, function, "    C Locale: %s", locale.isValid() ? locale.name().c_str() : "");
	});
}

} // namespace

extern "C" {

// A time is a real number of seconds, written in the real's JSON form. The JSON library's double
// reading takes that form's texts of NaN and the infinities too ("nan", "inf", "-inf").
JexTime JexTime_makeFromJson(json_object *js)
{
	return json_object_get_double(js);
}

json_object *JexTime_getJson(const JexTime value)
{
	return JexReal_getJson(value);
}

char *JexTime_getSummary(const JexTime value)
{
	std::optional<Components> c = componentsOf(value);
	if (!c)
		return strdup("Unknown");
	return JexText_format("%04lld-%02lld-%02lld %02lld:%02lld:%05.02f", (long long)c->year, (long long)c->month,
	                      (long long)c->day, (long long)c->hour, (long long)c->minute, c->second);
}

bool JexTime_getComponents(const JexTime time, JexInteger *year, JexInteger *dayOfYear, JexInteger *month,
                           JexInteger *dayOfMonth, JexInteger *week, int32_t *dayOfWeek, JexInteger *hour,
                           JexInteger *minute, JexReal *second)
{
	std::optional<Components> c = componentsOf(time);
	if (!c)
		return false;
	auto set = [](auto *output, auto value) {
		if (output)
			*output = value;
	};
	set(year, c->year);
	set(dayOfYear, c->dayOfYear);
	set(month, c->month);
	set(dayOfMonth, c->day);
	set(week, c->week);
	set(dayOfWeek, c->weekday);
	set(hour, c->hour);
	set(minute, c->minute);
	set(second, c->second);
	return true;
}

bool JexTime_areEqual(const JexTime a, const JexTime b)
{
	return a == b;
}

bool JexTime_isLessThan(const JexTime a, const JexTime b)
{
	return a < b;
}

bool JexTime_areEqualWithinTolerance(const JexList_JexTime times, const JexReal tolerance,
                                     const JexTimeUnit toleranceUnit)
{
	return areWithin(timesIn(times, nullptr), tolerance * JexTimeUnit_getSeconds(toleranceUnit), false);
}

JexTime JexTime_removeDate(const JexTime time)
{
	// Floored, so times before the reference moment also give their time of day.
	double timeOfDay = std::fmod(time, secondsPerDay);
	if (timeOfDay < 0)
		timeOfDay += secondsPerDay;
	return timeOfDay == secondsPerDay ? 0 : timeOfDay;
}

bool JexTime_areTimesOfDayEqualWithinTolerance(const JexList_JexTime times, const JexReal tolerance,
                                               const JexTimeUnit toleranceUnit)
{
	return areWithin(timesIn(times, JexTime_removeDate), tolerance * JexTimeUnit_getSeconds(toleranceUnit), true);
}

bool JexTime_isTimeOfDayLessThan(const JexTime a, const JexTime b, const JexTime startOfDay)
{
	double start = JexTime_removeDate(startOfDay);
	return std::fmod(secondsPerDay + JexTime_removeDate(a) - start, secondsPerDay) <
	       std::fmod(secondsPerDay + JexTime_removeDate(b) - start, secondsPerDay);
}

JexTime JexTime_getCurrent(void)
{
	timeval now;
	gettimeofday(&now, nullptr);
	return (now.tv_sec - referenceUnixSeconds) + now.tv_usec / 1e6;
}

// A wall-clock time the clocks pass twice is read as its first passing.
JexTime JexTime_make(JexInteger year, JexInteger month, JexInteger dayOfMonth, JexInteger hour, JexInteger minute,
                     JexReal second)
{
	return makeLocal({year, month, dayOfMonth, hour, minute}, second, std::nullopt);
}

JexTime JexTime_makeFromRFC822(const char *text)
{
	return makeFromFormats(text, {"%a, %d %b %Y %T %z", "%a, %d %b %Y %R %Z"}, Locale("C"));
}

JexTime JexTime_makeFromISO8601(const char *text)
{
	return makeFromFormats(
	    text, {"%Y-%m-%dT%H:%M:%SZ", "%Y-%m-%d %H:%M:%SZ", "%Y-%m-%dT%H:%M:%S+00:00", "%Y-%m-%d %H:%M:%S+00:00"},
	    Locale("C"));
}

JexTime JexTime_makeFromUnknownFormat(const char *text)
{
	Locale locale(userLocaleIdentifier().c_str());
	if (!locale.isValid())
		return NAN;
	auto format = [&](int32_t code) { return *stringForFormat(code, locale); };
	auto twoDigitYear = [&](int32_t code) { return changeTo2DigitYear(format(code)); };
	return makeFromFormats(text,
	                       {format(0), twoDigitYear(1), format(1), twoDigitYear(2), format(2), format(3), format(4),
	                        format(5), format(6), twoDigitYear(7), format(7), format(8), format(9), format(10),
	                        format(11)},
	                       locale);
}

JexTime JexTime_round(const JexTime time, const JexTimeUnit unit, const int32_t method)
{
	std::optional<Components> c = componentsOf(time);
	if (!c)
		return NAN;
	if (unit < JexTimeUnit_Millennium || unit > JexTimeUnit_Second || !isRoundingMethod(method))
		return time;

	if (unit == JexTimeUnit_Second)
		return method == JexTimeRounding_Nearest ? std::round(time)
		       : method == JexTimeRounding_Down  ? std::floor(time)
		                                         : std::ceil(time);

	Period period = periodOf(unit, *c);
	JexTime down = makeTime(period.down, c->offset);
	if (method == JexTimeRounding_Down)
		return down;
	if (method == JexTimeRounding_Up)
		return period.pastStart > 0 ? makeTime(period.next, c->offset) : down;
	JexTime next = makeTime(period.next, c->offset);
	return time - down < next - time ? down : next;
}

JexText JexTime_format(const int32_t formatCode, const JexTime time)
{
	JexText identifier = JexText_make(userLocaleIdentifier().c_str());
	JexText_retain(identifier);
	JexText text = JexTime_formatWithLocale(formatCode, identifier, time);
	JexText_release(identifier);
	return text;
}

JexText JexTime_formatWithLocale(const int32_t formatCode, const JexText localeIdentifier, const JexTime time)
{
	Locale locale(localeIdentifier);
	logLocaleOnce(localeIdentifier, locale);
	if (!locale.isValid())
		return nullptr;
	std::optional<std::string> format = stringForFormat(formatCode, locale);
	tm fields;
	if (!format || !toCalendar(time, formatCode == 0, fields))
		return nullptr;

	// strftime answers 0, its buffer undefined, for a text that doesn't fit.
	char buffer[1024];
	size_t length = strftime_l(buffer, sizeof buffer, format->c_str(), &fields, locale.get());
	return JexText_make(length ? buffer : "");
}

JexTime JexTime_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexTime_makeFromJson);
}

char *JexTime_getString(const JexTime value)
{
	return JexJsonText::takeString(JexTime_getJson(value));
}

void JexTime_retain(const JexTime) {}

void JexTime_release(const JexTime) {}

} // extern "C"
