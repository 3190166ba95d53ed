#include "JexTime.h"

#include "JexHeap.h"
#include "JexList_JexTime.h"
#include "JexLog.h"
#include "JexTextTestSupport.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

const double nan = NAN, inf = HUGE_VAL;

// Times compared exactly, NaN as equal to NaN.
void expectTime(JexTime time, JexTime expected, const std::string &what)
{
	if (std::isnan(expected))
		EXPECT_TRUE(std::isnan(time)) << what << ": " << time;
	else
		EXPECT_EQ(time, expected) << what;
}

// The time of a UTC calendar moment.
JexTime utc(int year, int month, int day, int hour, int minute, double second)
{
	tm fields = {};
	fields.tm_year = year - 1900;
	fields.tm_mon = month - 1;
	fields.tm_mday = day;
	fields.tm_hour = hour;
	fields.tm_min = minute;
	return static_cast<double>(timegm(&fields)) - 978307200 + second;
}

// The time of a local calendar moment.
JexTime local(JexInteger year, JexInteger month, JexInteger day, JexInteger hour, JexInteger minute, double second = 0)
{
	return JexTime_make(year, month, day, hour, minute, second);
}

class Environment {
public:
	Environment(const char *name, const char *value) : name(name)
	{
		if (const char *old = getenv(name))
			previous = old;
		setenv(name, value, 1);
		tzset();
	}
	~Environment()
	{
		if (previous)
			setenv(name, previous->c_str(), 1);
		else
			unsetenv(name);
		tzset();
	}

private:
	const char *name;
	std::optional<std::string> previous;
};

struct LoggedLines {
	static inline std::mutex mutex;
	static inline std::vector<std::string> lines;
	static void sink(const char *, unsigned int, const char *, const char *message)
	{
		std::lock_guard<std::mutex> lock(mutex);
		lines.push_back(message);
	}
};

// First in the suite: the locale lines are logged by the first call in the process only.
TEST(JexTimeFormat, LogsTheLocaleOnceOnly)
{
	JexLog_setSink(LoggedLines::sink);
	for (const char *identifier : {"de_DE", "C.UTF-8", "de_DE"})
		takeNewText(JexTime_formatWithLocale(2, identifier, 0));
	JexLog_setSink(nullptr);
	EXPECT_EQ(LoggedLines::lines, (std::vector<std::string>{"macOS Locale: de_DE", "    C Locale: de_DE.UTF-8"}));
}

// Each test runs in a zone without daylight saving time and in one with it.
class JexTimeInZone : public ::testing::TestWithParam<const char *> {
protected:
	Environment zone{"TZ", GetParam()};
	bool isBerlin() const { return strcmp(GetParam(), "Europe/Berlin") == 0; }
};

INSTANTIATE_TEST_SUITE_P(Zones, JexTimeInZone, ::testing::Values("UTC", "Europe/Berlin"),
                         [](const auto &info) { return std::string(info.param).substr(0, 3); });

TEST_P(JexTimeInZone, Summaries)
{
	const struct {
		JexTime time;
		const char *inUtc, *inBerlin;
	} cases[] = {
	    {0, "2001-01-01 00:00:00.00", "2001-01-01 01:00:00.00"},
	    {-0.5, "2000-12-31 23:59:59.50", "2001-01-01 00:59:59.50"},
	    {utc(2024, 7, 1, 12, 0, 0.25), "2024-07-01 12:00:00.25", "2024-07-01 14:00:00.25"},
	    // Fractional times before 1970 stay in their own second.
	    {utc(1969, 12, 31, 23, 59, 59.75), "1969-12-31 23:59:59.75", "1970-01-01 00:59:59.75"},
	    {utc(1960, 6, 15, 10, 29, 59.5), "1960-06-15 10:29:59.50", "1960-06-15 11:29:59.50"},
	    // Times off the calendar.
	    {nan, "Unknown", "Unknown"},
	    {inf, "Unknown", "Unknown"},
	    {-inf, "Unknown", "Unknown"},
	    {1e300, "Unknown", "Unknown"},
	    {-1e19, "Unknown", "Unknown"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(takeText(JexTime_getSummary(c.time)), isBerlin() ? c.inBerlin : c.inUtc) << c.time;
}

TEST_P(JexTimeInZone, Components)
{
	struct Expected {
		JexInteger year, dayOfYear, month, day, week;
		int32_t weekday;
		JexInteger hour, minute;
		double second;
	};
	const struct {
		JexTime time;
		Expected inUtc, inBerlin;
	} cases[] = {
	    {0, {2001, 1, 1, 1, 1, 1, 0, 0, 0}, {2001, 1, 1, 1, 1, 1, 1, 0, 0}},
	    {-0.5, {2000, 366, 12, 31, 52, 0, 23, 59, 59.5}, {2001, 1, 1, 1, 1, 1, 0, 59, 59.5}},
	    // 30 December 2024 is a Monday in ISO week 1 of 2025.
	    {utc(2024, 12, 30, 23, 30, 12.5),
	     {2024, 365, 12, 30, 1, 1, 23, 30, 12.5},
	     {2024, 366, 12, 31, 1, 2, 0, 30, 12.5}},
	    // Summer time in Berlin.
	    {utc(2024, 7, 1, 22, 15, 0), {2024, 183, 7, 1, 27, 1, 22, 15, 0}, {2024, 184, 7, 2, 27, 2, 0, 15, 0}},
	};
	for (const auto &c : cases) {
		Expected e = isBerlin() ? c.inBerlin : c.inUtc, got;
		ASSERT_TRUE(JexTime_getComponents(c.time, &got.year, &got.dayOfYear, &got.month, &got.day, &got.week,
		                                  &got.weekday, &got.hour, &got.minute, &got.second));
		EXPECT_EQ(std::vector<JexInteger>(
		              {got.year, got.dayOfYear, got.month, got.day, got.week, got.weekday, got.hour, got.minute}),
		          std::vector<JexInteger>({e.year, e.dayOfYear, e.month, e.day, e.week, e.weekday, e.hour, e.minute}))
		    << c.time;
		EXPECT_DOUBLE_EQ(got.second, e.second) << c.time;
	}

	// Outputs may be skipped; a time off the calendar writes nothing.
	JexInteger hour = -7;
	EXPECT_TRUE(
	    JexTime_getComponents(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &hour, nullptr, nullptr));
	EXPECT_EQ(hour, isBerlin() ? 1 : 0);
	for (double offCalendar : {nan, inf, 1e300}) {
		hour = -7;
		EXPECT_FALSE(JexTime_getComponents(offCalendar, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &hour,
		                                   nullptr, nullptr));
		EXPECT_EQ(hour, -7);
	}
}

TEST_P(JexTimeInZone, MakeNormalisesFieldsInLocalTime)
{
	EXPECT_EQ(local(2020, 3, 1, 0, 0), utc(2020, 3, 1, 0, 0, 0) - (isBerlin() ? 3600 : 0));
	EXPECT_EQ(local(2024, 7, 1, 14, 0), utc(2024, 7, 1, 14, 0, 0) - (isBerlin() ? 7200 : 0));
	EXPECT_EQ(local(2020, 2, 30, 0, 0), local(2020, 3, 1, 0, 0));
	EXPECT_EQ(local(2020, 13, 1, 0, 0), local(2021, 1, 1, 0, 0));
	EXPECT_EQ(local(2020, 3, 0, 0, 0), local(2020, 2, 29, 0, 0));
	EXPECT_EQ(local(2024, 5, 6, 7, 8, 1.25) - local(2024, 5, 6, 7, 8, 0), 1.25);
	EXPECT_EQ(local(1900, 1, 1, 0, 0), utc(1900, 1, 1, 0, 0, 0) - (isBerlin() ? 3600 : 0));

	// Fields the C library can't convert are reckoned by hand (in the zone's present offset).
	if (!isBerlin()) {
		const JexInteger lastYear = INT_MAX + 1900LL, firstYear = INT_MIN + 1900LL;
		EXPECT_EQ(local(lastYear, 13, 1, 0, 0) - local(lastYear, 12, 31, 0, 0), 86400);
		EXPECT_EQ(local(firstYear, 1, 1, 0, 0) - local(firstYear, 0, 1, 0, 0), 31 * 86400);
		EXPECT_EQ(local(firstYear, 1, 1, 0, 0) - local(firstYear, -11, 1, 0, 0), 365 * 86400); // not a leap year
	}
}

// Fields beyond 32 bits are counted arithmetically; only a count of seconds that 64 bits can't
// hold gives no time. The expected counts (seconds since 1970 in UTC, then in Asia/Kolkata, whose
// offset has been +05:30 since 1945 and is the present one too) were computed in Python with its
// integers: 365 days a year, the Gregorian leap years counted as n//4 − n//100 + n//400, months
// carried into years.
TEST(JexTimeMake, FieldsBeyond32BitsAreCountedArithmetically)
{
	const std::nullopt_t none = std::nullopt;
	const struct {
		JexInteger year, month, day, hour, minute;
		std::optional<int64_t> inUtc, inKolkata;
	} cases[] = {
	    {2024LL, 1LL, 1LL, 1099511627776LL, 0LL, 3958243564060800LL, 3958243564041000LL},
	    {2024LL, 1LL, 1LL, 0LL, 1125899906842624LL, 67553996114624640LL, 67553996114604840LL},
	    {2024LL, 1LL, 1099511627776LL, 0LL, 0LL, 94997806343827200LL, 94997806343807400LL},
	    {2024LL, 103079215105LL, 1LL, 0LL, 0LL, 271072155306902400LL, 271072155306882600LL},
	    {2024LL, -103079215102LL, 29LL, 0LL, 0LL, -271072151893756800LL, -271072151893776600LL},
	    // Years just beyond what the C library's calendar holds.
	    {2147485548LL, 3LL, 1LL, 0LL, 0LL, 67768036196860800LL, 67768036196841000LL},
	    {-2147481749LL, 12LL, 31LL, 23LL, 59LL, -67768040609740860LL, -67768040609760660LL},
	    // The last and first minutes whose count 64 bits hold.
	    {292277026596LL, 12LL, 4LL, 15LL, 30LL, 9223372036854775800LL, 9223372036854756000LL},
	    {292277026596LL, 12LL, 4LL, 15LL, 31LL, none, 9223372036854756060LL},
	    {-292277022657LL, 1LL, 27LL, 8LL, 30LL, -9223372036854775800LL, none},
	    {-292277022657LL, 1LL, 27LL, 8LL, 29LL, none, none},
	    {LLONG_MAX, 1LL, 1LL, 0LL, 0LL, none, none},
	    {2024LL, LLONG_MIN, 1LL, 0LL, 0LL, none, none},
	    {2024LL, 1LL, 1LL, LLONG_MAX, 0LL, none, none},
	    {2024LL, 1LL, 1LL, 0LL, LLONG_MIN, none, none},
	    {2024LL, 1LL, LLONG_MIN, 0LL, 0LL, none, none},
	};
	for (const char *zoneName : {"UTC", "Asia/Kolkata"}) {
		Environment zone("TZ", zoneName);
		for (const auto &c : cases) {
			std::optional<int64_t> count = strcmp(zoneName, "UTC") == 0 ? c.inUtc : c.inKolkata;
			expectTime(JexTime_make(c.year, c.month, c.day, c.hour, c.minute, 0.5),
			           count ? static_cast<double>(*count) - 978307200 + 0.5 : nan,
			           std::string(zoneName) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
			               std::to_string(c.day) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
		}
	}
}

// A wall-clock time the clocks pass twice or skip gives one instant however its fields are
// written, and whatever the C library read last: made, it is the first passing; a period's start
// rounded to keeps the time's own reading where it has one. Expected instants come from Python's
// zoneinfo: the fields carried with datetime and timedelta, both folds read, the second taken only
// when its offset is the time's own; a skipped time read with fold 0 (the offset before the change).
class JexTimeLocalClock : public ::testing::Test {
protected:
	// Runs a check after the C library last read a daylight-saving time, then a standard one.
	template <typename Check>
	void afterEitherReading(const char *zoneName, Check check)
	{
		Environment zone("TZ", zoneName);
		for (int isDst : {1, 0}) {
			tm fields = {};
			fields.tm_year = 124;
			fields.tm_mon = isDst ? 6 : 0;
			fields.tm_mday = 1;
			fields.tm_isdst = isDst;
			mktime(&fields);
			check();
		}
	}
};

TEST_F(JexTimeLocalClock, MakeReadsEveryWritingOfOneTimeAlike)
{
	const struct {
		const char *zone;
		JexInteger year, month, day, hour, minute;
		JexTime expected;
	} cases[] = {
	    {"Europe/Berlin", 2024, 10, 27, 2, 0, utc(2024, 10, 27, 0, 0, 0)},
	    {"Europe/Berlin", 2024, 10, 27, 1, 60, utc(2024, 10, 27, 0, 0, 0)},
	    {"Europe/Berlin", 2024, 10, 26, 26, 0, utc(2024, 10, 27, 0, 0, 0)},
	    {"Europe/Berlin", 2024, 9, 57, 2, 30, utc(2024, 10, 27, 0, 30, 0)},
	    {"Europe/Berlin", 2024, 10, 27, 0, 150, utc(2024, 10, 27, 0, 30, 0)},
	    {"Europe/Berlin", 2024, 11, -4, 2, 30, utc(2024, 10, 27, 0, 30, 0)},
	    {"Europe/Berlin", 2024, 10, 27, 3, -30, utc(2024, 10, 27, 0, 30, 0)},
	    // Skipped: 02:30 on the day summer time begins.
	    {"Europe/Berlin", 2024, 3, 31, 2, 30, utc(2024, 3, 31, 1, 30, 0)},
	    {"Europe/Berlin", 2024, 3, 31, 1, 90, utc(2024, 3, 31, 1, 30, 0)},
	    // Clocks that change at midnight: Santiago skips 8 September's first hour and repeats 6 April's last.
	    {"America/Santiago", 2024, 9, 8, 0, 0, utc(2024, 9, 8, 4, 0, 0)},
	    {"America/Santiago", 2024, 9, 7, 24, 0, utc(2024, 9, 8, 4, 0, 0)},
	    {"America/Santiago", 2024, 4, 6, 23, 30, utc(2024, 4, 7, 2, 30, 0)},
	    {"America/Santiago", 2024, 4, 7, 0, -30, utc(2024, 4, 7, 2, 30, 0)},
	    // Half-hour changes: Lord Howe Island repeats 01:30 to 02:00 and skips 02:00 to 02:30.
	    {"Australia/Lord_Howe", 2024, 4, 7, 1, 45, utc(2024, 4, 6, 14, 45, 0)},
	    {"Australia/Lord_Howe", 2024, 4, 7, 0, 105, utc(2024, 4, 6, 14, 45, 0)},
	    {"Australia/Lord_Howe", 2024, 10, 6, 2, 15, utc(2024, 10, 5, 15, 45, 0)},
	};
	for (const auto &c : cases)
		afterEitherReading(c.zone, [&] {
			EXPECT_EQ(JexTime_make(c.year, c.month, c.day, c.hour, c.minute, 0), c.expected)
			    << c.zone << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
		});
}

TEST_F(JexTimeLocalClock, RoundingKeepsTheTimesOwnReading)
{
	const int nearest = JexTimeRounding_Nearest, down = JexTimeRounding_Down, up = JexTimeRounding_Up;
	const struct {
		const char *zone;
		JexTime time;
		JexTimeUnit unit;
		int method;
		JexTime expected;
	} cases[] = {
	    // Berlin, 27 October 2024: 02:00 to 03:00 first in summer time (+02), then in standard time (+01).
	    // 01:50 +02
	    {"Europe/Berlin", utc(2024, 10, 26, 23, 50, 0), JexTimeUnit_HalfHour, up, utc(2024, 10, 27, 0, 0, 0)},
	    {"Europe/Berlin", utc(2024, 10, 26, 23, 50, 0), JexTimeUnit_Hour, up, utc(2024, 10, 27, 0, 0, 0)},
	    {"Europe/Berlin", utc(2024, 10, 26, 23, 55, 0), JexTimeUnit_QuarterHour, nearest, utc(2024, 10, 27, 0, 0, 0)},
	    // 02:10 +02
	    {"Europe/Berlin", utc(2024, 10, 27, 0, 10, 0), JexTimeUnit_Hour, down, utc(2024, 10, 27, 0, 0, 0)},
	    // 02:10 +01
	    {"Europe/Berlin", utc(2024, 10, 27, 1, 10, 0), JexTimeUnit_HalfHour, down, utc(2024, 10, 27, 1, 0, 0)},
	    {"Europe/Berlin", utc(2024, 10, 27, 1, 10, 0), JexTimeUnit_Hour, nearest, utc(2024, 10, 27, 1, 0, 0)},
	    // 02:50 +01, then 02:59:30 at +02 and at +01
	    {"Europe/Berlin", utc(2024, 10, 27, 1, 50, 0), JexTimeUnit_HalfHour, up, utc(2024, 10, 27, 2, 0, 0)},
	    {"Europe/Berlin", utc(2024, 10, 27, 0, 59, 30), JexTimeUnit_Minute, up, utc(2024, 10, 27, 2, 0, 0)},
	    {"Europe/Berlin", utc(2024, 10, 27, 1, 59, 30), JexTimeUnit_Minute, up, utc(2024, 10, 27, 2, 0, 0)},
	    // Berlin, 31 March 2024: 02:00 to 03:00 is skipped; 01:50 +01 rounds up to 03:00 +02.
	    {"Europe/Berlin", utc(2024, 3, 31, 0, 50, 0), JexTimeUnit_Hour, up, utc(2024, 3, 31, 1, 0, 0)},
	    {"Europe/Berlin", utc(2024, 3, 31, 0, 50, 0), JexTimeUnit_HalfHour, nearest, utc(2024, 3, 31, 1, 0, 0)},
	    // Santiago: a day, and a week, beginning in a skipped midnight start at 01:00.
	    {"America/Santiago", utc(2024, 9, 8, 15, 0, 0), JexTimeUnit_Day, down, utc(2024, 9, 8, 4, 0, 0)},
	    {"America/Santiago", utc(2024, 9, 7, 19, 0, 0), JexTimeUnit_Day, up, utc(2024, 9, 8, 4, 0, 0)},
	    {"America/Santiago", utc(2024, 9, 7, 19, 0, 0), JexTimeUnit_Day, nearest, utc(2024, 9, 8, 4, 0, 0)},
	    {"America/Santiago", utc(2024, 9, 10, 15, 0, 0), JexTimeUnit_WeekSunday, down, utc(2024, 9, 8, 4, 0, 0)},
	    // Santiago: 23:00 to 24:00 on 6 April passes first at −03, then at −04.
	    {"America/Santiago", utc(2024, 4, 7, 2, 30, 0), JexTimeUnit_Hour, down, utc(2024, 4, 7, 2, 0, 0)},
	    {"America/Santiago", utc(2024, 4, 7, 3, 30, 0), JexTimeUnit_Hour, down, utc(2024, 4, 7, 3, 0, 0)},
	    {"America/Santiago", utc(2024, 4, 7, 2, 30, 0), JexTimeUnit_Day, up, utc(2024, 4, 7, 4, 0, 0)},
	    {"America/Santiago", utc(2024, 4, 7, 2, 30, 0), JexTimeUnit_HalfHour, up, utc(2024, 4, 7, 2, 30, 0)},
	    // Lord Howe Island: 01:30 to 02:00 first at +11, then at +10:30; in October 02:00 to 02:30 is skipped.
	    {"Australia/Lord_Howe", utc(2024, 4, 6, 14, 20, 0), JexTimeUnit_QuarterHour, up, utc(2024, 4, 6, 14, 30, 0)},
	    {"Australia/Lord_Howe", utc(2024, 4, 6, 15, 20, 0), JexTimeUnit_HalfHour, down, utc(2024, 4, 6, 15, 0, 0)},
	    {"Australia/Lord_Howe", utc(2024, 4, 6, 14, 50, 0), JexTimeUnit_HalfHour, nearest, utc(2024, 4, 6, 14, 30, 0)},
	    {"Australia/Lord_Howe", utc(2024, 10, 5, 15, 40, 0), JexTimeUnit_Hour, up, utc(2024, 10, 5, 16, 0, 0)},
	};
	for (const auto &c : cases)
		afterEitherReading(c.zone, [&] {
			JexTime rounded = JexTime_round(c.time, c.unit, c.method);
			EXPECT_EQ(rounded, c.expected) << c.zone << " " << takeText(JexTime_getSummary(c.time)) << " unit "
			                               << c.unit << " method " << c.method;
			if (c.method == up) {
				EXPECT_GE(rounded, c.time);
			} else if (c.method == down) {
				EXPECT_LE(rounded, c.time);
			}
		});
}

TEST_P(JexTimeInZone, RoundsToTheStartsOfEachUnit)
{
	const int nearest = JexTimeRounding_Nearest, down = JexTimeRounding_Down, up = JexTimeRounding_Up;
	const struct {
		JexTime time;
		JexTimeUnit unit;
		int method;
		JexTime expected;
	} cases[] = {
	    {local(2024, 3, 15, 12, 0), JexTimeUnit_Month, nearest, local(2024, 3, 1, 0, 0)},
	    {local(2024, 3, 15, 12, 0), JexTimeUnit_Month, down, local(2024, 3, 1, 0, 0)},
	    {local(2024, 3, 15, 12, 0), JexTimeUnit_Month, up, local(2024, 4, 1, 0, 0)},
	    {local(2024, 3, 17, 0, 0), JexTimeUnit_Month, nearest, local(2024, 4, 1, 0, 0)},
	    {local(2024, 12, 20, 0, 0), JexTimeUnit_Month, nearest, local(2025, 1, 1, 0, 0)},
	    {local(2024, 3, 1, 0, 0), JexTimeUnit_Month, up, local(2024, 3, 1, 0, 0)},
	    // A period's start rounds up to itself, at every length.
	    {local(2000, 1, 1, 0, 0), JexTimeUnit_Year, up, local(2000, 1, 1, 0, 0)},
	    {local(2000, 1, 1, 0, 0), JexTimeUnit_Decade, up, local(2000, 1, 1, 0, 0)},
	    {local(2000, 1, 1, 0, 0), JexTimeUnit_Century, up, local(2000, 1, 1, 0, 0)},
	    {local(2000, 1, 1, 0, 0), JexTimeUnit_Millennium, up, local(2000, 1, 1, 0, 0)},
	    {local(2000, 1, 1, 0, 0, 0.5), JexTimeUnit_Millennium, up, local(3000, 1, 1, 0, 0)},
	    // Nearest is the nearer of the two starts, whatever the components say one by one.
	    {local(2024, 3, 15, 10, 30, 59), JexTimeUnit_Hour, nearest, local(2024, 3, 15, 11, 0)},
	    {local(2024, 3, 15, 10, 29, 59), JexTimeUnit_Hour, nearest, local(2024, 3, 15, 10, 0)},
	    {local(2024, 3, 15, 10, 30, 0), JexTimeUnit_Hour, nearest, local(2024, 3, 15, 11, 0)}, // halfway
	    {local(2024, 3, 15, 10, 31, 0), JexTimeUnit_Hour, nearest, local(2024, 3, 15, 11, 0)},
	    {local(2025, 12, 31, 0, 0), JexTimeUnit_Decade, nearest, local(2030, 1, 1, 0, 0)},
	    {local(2024, 6, 1, 0, 0), JexTimeUnit_Decade, nearest, local(2020, 1, 1, 0, 0)},
	    {local(2025, 12, 31, 0, 0), JexTimeUnit_Decade, down, local(2020, 1, 1, 0, 0)},
	    {local(2050, 7, 1, 0, 0), JexTimeUnit_Century, nearest, local(2100, 1, 1, 0, 0)},
	    {local(2049, 7, 1, 0, 0), JexTimeUnit_Century, nearest, local(2000, 1, 1, 0, 0)},
	    {local(2501, 1, 1, 0, 0), JexTimeUnit_Millennium, nearest, local(3000, 1, 1, 0, 0)},
	    {local(2024, 1, 1, 0, 0), JexTimeUnit_Millennium, down, local(2000, 1, 1, 0, 0)},
	    {local(2024, 8, 1, 0, 0), JexTimeUnit_Year, nearest, local(2025, 1, 1, 0, 0)},
	    {local(2024, 6, 1, 0, 0), JexTimeUnit_Year, nearest, local(2024, 1, 1, 0, 0)},
	    {local(2024, 5, 20, 0, 0), JexTimeUnit_Quarter, down, local(2024, 4, 1, 0, 0)},
	    {local(2024, 5, 20, 0, 0), JexTimeUnit_Quarter, up, local(2024, 7, 1, 0, 0)},
	    {local(2024, 5, 20, 0, 0), JexTimeUnit_Quarter, nearest, local(2024, 7, 1, 0, 0)},
	    {local(2024, 11, 1, 0, 0), JexTimeUnit_Quarter, nearest, local(2024, 10, 1, 0, 0)},
	    // Weeks: 10 March 2024 is a Sunday.
	    {local(2024, 3, 12, 18, 0), JexTimeUnit_WeekSunday, nearest, local(2024, 3, 10, 0, 0)}, // Tuesday
	    {local(2024, 3, 13, 0, 0), JexTimeUnit_WeekSunday, nearest, local(2024, 3, 10, 0, 0)},  // Wednesday
	    {local(2024, 3, 14, 0, 0), JexTimeUnit_WeekSunday, nearest, local(2024, 3, 17, 0, 0)},  // Thursday
	    {local(2024, 3, 12, 18, 0), JexTimeUnit_WeekSunday, up, local(2024, 3, 17, 0, 0)},
	    {local(2024, 3, 10, 0, 0), JexTimeUnit_WeekSunday, up, local(2024, 3, 10, 0, 0)},
	    {local(2024, 3, 15, 9, 0), JexTimeUnit_WeekMonday, nearest, local(2024, 3, 18, 0, 0)}, // Friday
	    {local(2024, 3, 17, 9, 0), JexTimeUnit_WeekMonday, down, local(2024, 3, 11, 0, 0)},    // Sunday
	    {local(2024, 3, 31, 9, 0), JexTimeUnit_WeekMonday, up, local(2024, 4, 1, 0, 0)},       // across a month
	    {local(2024, 3, 15, 13, 0), JexTimeUnit_Day, nearest, local(2024, 3, 16, 0, 0)},
	    {local(2024, 3, 15, 11, 59), JexTimeUnit_Day, nearest, local(2024, 3, 15, 0, 0)},
	    {local(2024, 12, 31, 0, 0, 1), JexTimeUnit_Day, up, local(2025, 1, 1, 0, 0)},
	    {local(2024, 3, 15, 10, 44), JexTimeUnit_HalfHour, nearest, local(2024, 3, 15, 10, 30)},
	    {local(2024, 3, 15, 10, 46), JexTimeUnit_HalfHour, nearest, local(2024, 3, 15, 11, 0)},
	    {local(2024, 3, 15, 10, 30), JexTimeUnit_HalfHour, up, local(2024, 3, 15, 10, 30)},
	    {local(2024, 3, 15, 10, 7, 31), JexTimeUnit_QuarterHour, nearest, local(2024, 3, 15, 10, 15)},
	    {local(2024, 3, 15, 10, 52), JexTimeUnit_QuarterHour, down, local(2024, 3, 15, 10, 45)},
	    {local(2024, 3, 15, 10, 0, 30), JexTimeUnit_Minute, nearest, local(2024, 3, 15, 10, 1)},
	    {local(2024, 3, 15, 10, 0, 29.9), JexTimeUnit_Minute, nearest, local(2024, 3, 15, 10, 0)},
	    {local(2024, 3, 15, 10, 0, 0.5), JexTimeUnit_Minute, up, local(2024, 3, 15, 10, 1)},
	    {local(2024, 3, 15, 23, 59, 59), JexTimeUnit_Minute, up, local(2024, 3, 16, 0, 0)},
	    // Seconds round the value itself.
	    {12.5, JexTimeUnit_Second, nearest, 13},
	    {-12.5, JexTimeUnit_Second, nearest, -13},
	    {12.7, JexTimeUnit_Second, down, 12},
	    {12.2, JexTimeUnit_Second, up, 13},
	    // Before the reference moment and before 1970.
	    {local(1969, 12, 31, 23, 59, 59.5), JexTimeUnit_Minute, down, local(1969, 12, 31, 23, 59)},
	    {local(1969, 12, 31, 23, 59, 59.5), JexTimeUnit_Day, nearest, local(1970, 1, 1, 0, 0)},
	    // Unknown units and methods leave the time alone.
	    {1234.5, static_cast<JexTimeUnit>(14), nearest, 1234.5},
	    {1234.5, JexTimeUnit_Day, 3, 1234.5},
	};
	for (const auto &c : cases)
		EXPECT_EQ(JexTime_round(c.time, c.unit, c.method), c.expected)
		    << takeText(JexTime_getSummary(c.time)) << " unit " << c.unit << " method " << c.method;

	for (double offCalendar : {nan, inf, -inf})
		EXPECT_TRUE(std::isnan(JexTime_round(offCalendar, JexTimeUnit_Second, nearest)));
}

TEST_P(JexTimeInZone, DaylightSavingDays)
{
	// 31 March 2024 has 23 hours in Berlin: its middle, 11.5 hours in, is 12:30 by the clock.
	JexTime start = local(2024, 3, 31, 0, 0);
	EXPECT_EQ(JexTime_round(local(2024, 3, 31, 4, 0), JexTimeUnit_Day, JexTimeRounding_Down), start);
	EXPECT_EQ(JexTime_round(local(2024, 3, 31, 12, 15), JexTimeUnit_Day, JexTimeRounding_Nearest),
	          isBerlin() ? start : local(2024, 4, 1, 0, 0));
	EXPECT_EQ(local(2024, 4, 1, 0, 0) - start, isBerlin() ? 82800 : 86400);

	// 27 October 2024 passes 02:00 to 03:00 twice in Berlin. 00:30 UTC is 02:30 the first time:
	// rounded down it stays within its own hour, whatever was read before; 02:30 by the clock
	// reads as its first passing.
	const JexTime firstPassing = utc(2024, 10, 27, 0, 30, 0);
	JexTime_make(2024, 10, 27, 3, 30, 0); // leaves the C library's last reading at standard time
	EXPECT_EQ(JexTime_round(firstPassing, JexTimeUnit_Minute, JexTimeRounding_Down), firstPassing);
	EXPECT_EQ(JexTime_round(firstPassing, JexTimeUnit_Hour, JexTimeRounding_Down), utc(2024, 10, 27, 0, 0, 0));
	// Halfway between the hours by UTC; in Berlin the next start by the clock, 03:00, is 90 minutes on.
	EXPECT_EQ(JexTime_round(firstPassing, JexTimeUnit_Hour, JexTimeRounding_Nearest),
	          utc(2024, 10, 27, isBerlin() ? 0 : 1, 0, 0));
	if (isBerlin()) {
		EXPECT_EQ(local(2024, 10, 27, 2, 30), firstPassing);
	}
	EXPECT_TRUE(std::isnan(JexTime_makeFromUnknownFormat("   ")));
}

TEST(JexTime, ToleranceOfTimesAndTimesOfDay)
{
	auto list = [](std::initializer_list<JexTime> times) {
		JexList_JexTime l = JexListCreate_JexTime();
		for (JexTime t : times)
			JexListAppendValue_JexTime(l, t);
		JexList_JexTime_retain(l);
		return std::unique_ptr<const JexList_JexTime_struct, void (*)(JexList_JexTime)>(l, JexList_JexTime_release);
	};
	const struct {
		std::initializer_list<JexTime> times;
		double tolerance;
		JexTimeUnit unit;
		bool equal, timesOfDayEqual;
	} cases[] = {
	    {{}, 0, JexTimeUnit_Second, true, true},
	    {{0, 90}, 1, JexTimeUnit_Minute, false, false},
	    {{0, 90}, 2, JexTimeUnit_Minute, true, true},
	    {{90, 0, 45}, 1.5, JexTimeUnit_Minute, true, true},
	    {{0, nan}, 1, JexTimeUnit_Millennium, false, false},
	    {{0, 121 * 86400.}, 1, JexTimeUnit_Quarter, true, true},
	    {{0, 121 * 86400. + 1}, 1, JexTimeUnit_Quarter, false, true},
	    // Times of day on either side of UTC midnight, also before the reference moment.
	    {{-10, 5}, 30, JexTimeUnit_Second, true, true},
	    {{-86390, 86395}, 30, JexTimeUnit_Second, false, true},
	    {{-86400 * 3 - 20, 86400 * 5 + 20}, 1, JexTimeUnit_Minute, false, true},
	    {{-86400 * 3 - 20, 86400 * 5 + 20}, 30, JexTimeUnit_Second, false, false},
	};
	for (const auto &c : cases) {
		auto times = list(c.times);
		EXPECT_EQ(JexTime_areEqualWithinTolerance(times.get(), c.tolerance, c.unit), c.equal) << c.tolerance;
		EXPECT_EQ(JexTime_areTimesOfDayEqualWithinTolerance(times.get(), c.tolerance, c.unit), c.timesOfDayEqual)
		    << c.tolerance;
	}
	EXPECT_TRUE(JexTime_areEqualWithinTolerance(nullptr, 0, JexTimeUnit_Second));
}

TEST(JexTime, TimesOfDay)
{
	EXPECT_EQ(JexTime_removeDate(86400 * 10 + 3600.5), 3600.5);
	EXPECT_EQ(JexTime_removeDate(-0.5), 86399.5);
	EXPECT_EQ(JexTime_removeDate(-86400 * 2), 0);
	EXPECT_EQ(JexTime_removeDate(-82800), 3600);

	const double hour = 3600;
	// Counted from 06:00 UTC, 05:00 ends the day.
	EXPECT_FALSE(JexTime_isTimeOfDayLessThan(5 * hour, 7 * hour, 6 * hour));
	EXPECT_TRUE(JexTime_isTimeOfDayLessThan(7 * hour, 5 * hour, 6 * hour));
	EXPECT_TRUE(JexTime_isTimeOfDayLessThan(5 * hour, 7 * hour, 0));
	// 01:00 on a day before the reference moment, counted from 02:00, comes after 03:00.
	EXPECT_FALSE(JexTime_isTimeOfDayLessThan(-82800, 3 * hour, 2 * hour));
	EXPECT_TRUE(JexTime_isTimeOfDayLessThan(3 * hour, -82800, 2 * hour));
}

TEST(JexTime, ExactOrderJsonAndCurrentTime)
{
	EXPECT_TRUE(JexTime_areEqual(1.5, 1.5));
	EXPECT_FALSE(JexTime_areEqual(nan, nan));
	EXPECT_TRUE(JexTime_isLessThan(1, 1.5));
	EXPECT_FALSE(JexTime_isLessThan(nan, 1));

	EXPECT_EQ(JexTime_makeFromJson(nullptr), 0);
	for (const char *text : {"{}", "[3]", "null"})
		EXPECT_EQ(JexTime_makeFromString(text), 0) << text;
	EXPECT_EQ(JexTime_makeFromString("-12.25"), -12.25);
	EXPECT_EQ(JexTime_makeFromString("7"), 7);
	// Other values read as the JSON library reads a double.
	EXPECT_EQ(JexTime_makeFromString("true"), 1);
	EXPECT_EQ(JexTime_makeFromString("\"12abc\""), 0);
	EXPECT_EQ(JexTime_makeFromString("\"2.5\""), 2.5);
	std::string string = takeText(JexTime_getString(741528000.125));
	EXPECT_EQ(JexTime_makeFromString(string.c_str()), 741528000.125) << string;
	// Times that are not finite keep a JSON form strict readers accept, and read back.
	for (double special : {INFINITY, -INFINITY}) {
		std::string text = takeText(JexTime_getString(special));
		EXPECT_EQ(text.front(), '"') << text;
		EXPECT_EQ(JexTime_makeFromString(text.c_str()), special) << text;
	}
	EXPECT_TRUE(std::isnan(JexTime_makeFromString(takeText(JexTime_getString(nan)).c_str())));

	double now = static_cast<double>(time(nullptr)) - 978307200;
	EXPECT_NEAR(JexTime_getCurrent(), now, 2);
}

// --- Time text ---

// Sets the user's locale for the readers and writers that use it.
class UserLocale : Environment {
public:
	explicit UserLocale(const char *name) : Environment("LC_ALL", name) {}
};

TEST_P(JexTimeInZone, WritesTheTwelveFormats)
{
	// Tuesday 5 March 2024, 14:07:09 UTC; the local hour in Berlin is 15.
	const JexTime time = utc(2024, 3, 5, 14, 7, 9.75);
	const struct {
		int code;
		const char *inC, *inGerman; // H: the local hour, 0–23; I: on the 12-hour clock
	} formats[] = {
	    {0, "2024-03-05 14:07:09Z", "2024-03-05 14:07:09Z"},
	    {1, "03/05/24 I:07:09 PM", "05.03.2024 "},
	    {2, "03/05/24 H:07:09", "05.03.2024 H:07:09"},
	    {3, "Mar  5, 2024 I:07:09 PM", "M\u00e4r  5, 2024 "},
	    {4, "Mar  5, 2024 H:07:09", "M\u00e4r  5, 2024 H:07:09"},
	    {5, "Tuesday, March  5, 2024 I:07:09 PM", "Dienstag, M\u00e4rz  5, 2024 "},
	    {6, "Tuesday, March  5, 2024 H:07:09", "Dienstag, M\u00e4rz  5, 2024 H:07:09"},
	    {7, "03/05/24", "05.03.2024"},
	    {8, "Mar  5, 2024", "M\u00e4r  5, 2024"},
	    {9, "Tuesday, March  5, 2024", "Dienstag, M\u00e4rz  5, 2024"},
	    {10, "I:07:09 PM", ""},
	    {11, "H:07:09", "H:07:09"},
	};
	auto fill = [&](std::string text) {
		for (size_t i; (i = text.find_first_of("HI")) != std::string::npos && text.compare(i + 1, 1, ":") == 0;)
			text.replace(i, 1, text[i] == 'H' ? (isBerlin() ? "15" : "14") : (isBerlin() ? "03" : "02"));
		return text;
	};
	for (const auto &f : formats) {
		EXPECT_EQ(takeNewText(JexTime_formatWithLocale(f.code, "C.UTF-8", time)), fill(f.inC)) << f.code;
		EXPECT_EQ(takeNewText(JexTime_formatWithLocale(f.code, "de_DE.UTF-8", time)), fill(f.inGerman)) << f.code;
		// Identifiers as the system names them, and ones no C library knows.
		EXPECT_EQ(takeNewText(JexTime_formatWithLocale(f.code, "de_DE", time)), fill(f.inGerman)) << f.code;
		EXPECT_EQ(takeNewText(JexTime_formatWithLocale(f.code, "xx_YY", time)), fill(f.inC)) << f.code;
		EXPECT_EQ(takeNewText(JexTime_formatWithLocale(f.code, nullptr, time)), fill(f.inC)) << f.code;
	}
	EXPECT_EQ(takeNewText(JexTime_formatWithLocale(3, "en_US", time)), fill("Mar  5, 2024 I:07:09 PM"));

	// The user's locale.
	UserLocale german("de_DE.UTF-8");
	EXPECT_EQ(takeNewText(JexTime_format(6, time)), fill("Dienstag, M\u00e4rz  5, 2024 H:07:09"));
	EXPECT_EQ(takeNewText(JexTime_format(0, 0)), "2001-01-01 00:00:00Z");

	// No format, or no calendar time: no text.
	for (int code : {-1, 12})
		EXPECT_EQ(takeNewText(JexTime_format(code, time)), std::nullopt) << code;
	for (double offCalendar : {nan, inf, 1e300})
		EXPECT_EQ(takeNewText(JexTime_formatWithLocale(2, "C", offCalendar)), std::nullopt);
}

TEST_P(JexTimeInZone, WrittenIso8601AndRfc822ReadBack)
{
	for (JexTime time : {0., utc(2024, 7, 1, 23, 30, 5), utc(1969, 12, 31, 23, 59, 59), utc(1900, 3, 1, 12, 0, 0)}) {
		std::optional<std::string> text = takeNewText(JexTime_formatWithLocale(0, "C", time));
		ASSERT_TRUE(text);
		EXPECT_EQ(JexTime_makeFromISO8601(text->c_str()), time) << *text;
		EXPECT_EQ(JexTime_makeFromUnknownFormat(text->c_str()), time) << *text;

		// RFC 822 as mail and web servers write it: local time with the zone's offset.
		time_t unix = static_cast<time_t>(time + 978307200);
		tm fields;
		localtime_r(&unix, &fields);
		char written[64];
		strftime(written, sizeof written, "%a, %d %b %Y %T %z", &fields);
		EXPECT_EQ(JexTime_makeFromRFC822(written), time) << written;
	}
}

TEST_P(JexTimeInZone, ReadersHonourTheZoneTheTextNames)
{
	const auto iso = JexTime_makeFromISO8601, rfc = JexTime_makeFromRFC822;
	const struct {
		JexTime (*read)(const char *);
		const char *text;
		JexTime expected;
	} cases[] = {
	    {iso, "2024-03-05T14:07:09Z", utc(2024, 3, 5, 14, 7, 9)},
	    {iso, "2024-03-05T14:07:09Z  \t", utc(2024, 3, 5, 14, 7, 9)},
	    {iso, "2024-03-05 14:07:09Z", utc(2024, 3, 5, 14, 7, 9)},
	    {iso, "2024-03-05T14:07:09+00:00", utc(2024, 3, 5, 14, 7, 9)},
	    {iso, "2024-03-05 14:07:09+00:00", utc(2024, 3, 5, 14, 7, 9)},
	    {iso, "1900-01-01T00:00:00Z", utc(1900, 1, 1, 0, 0, 0)},
	    {iso, "2024-03-05T14:07:09Zx", nan},
	    {iso, "2024-03-05T14:07:09", nan},
	    {iso, "2024-03-05T14:07:09+01:00", nan},
	    {iso, "", nan},
	    {iso, "   ", nan},
	    {iso, nullptr, nan},
	    {rfc, "Tue, 05 Mar 2024 14:07:09 +0000", utc(2024, 3, 5, 14, 7, 9)},
	    {rfc, "Tue, 05 Mar 2024 14:07:09 +0100", utc(2024, 3, 5, 13, 7, 9)},
	    {rfc, "Tue, 05 Mar 2024 14:07:09 -0230", utc(2024, 3, 5, 16, 37, 9)},
	    {rfc, "Tuesday, 05 March 2024 14:07:09 +0000", utc(2024, 3, 5, 14, 7, 9)},
	    {rfc, "Tue, 05 Mar 2024 14:07 GMT", utc(2024, 3, 5, 14, 7, 0)},
	    {rfc, "Tue, 05 Mar 2024 14:07 UT", utc(2024, 3, 5, 14, 7, 0)},
	    {rfc, "Tue, 05 Mar 1900 14:07 GMT", utc(1900, 3, 5, 14, 7, 0)},
	    // A zone name other than UTC's, or none, is read as local time.
	    {rfc, "Tue, 05 Mar 2024 14:07 EST", local(2024, 3, 5, 14, 7)},
	    {rfc, "Tue, 05 Mar 2024 14:07", local(2024, 3, 5, 14, 7)},
	    {rfc, "2024-03-05T14:07:09Z", nan},
	    {rfc, "", nan},
	};
	for (const auto &c : cases)
		expectTime(c.read(c.text), c.expected, c.text ? c.text : "NULL");
}

TEST_P(JexTimeInZone, UnknownFormatsReadTheUserLocale)
{
	const JexTime time = local(2024, 3, 5, 14, 7, 9);
	const struct {
		const char *locale, *text;
		JexTime expected;
	} cases[] = {
	    {"de_DE.UTF-8", "05.03.2024 14:07:09", time},
	    {"de_DE.UTF-8", "05.03.24 14:07:09", time},
	    {"de_DE.UTF-8", "M\u00e4r  5, 2024 14:07:09", time},
	    {"de_DE.UTF-8", "Dienstag, M\u00e4rz  5, 2024 14:07:09", time},
	    {"de_DE.UTF-8", "05.03.2024", local(2024, 3, 5, 0, 0)},
	    {"de_DE.UTF-8", "5.3.1900", local(1900, 3, 5, 0, 0)},
	    {"de_DE.UTF-8", "14:07:09", local(1999, 12, 31, 14, 7, 9)},
	    {"C.UTF-8", "03/05/24 02:07:09 PM", time},
	    {"C.UTF-8", "Tuesday, March  5, 2024 02:07:09 PM", time},
	    {"C.UTF-8", "Mar  5, 2024", local(2024, 3, 5, 0, 0)},
	    {"C.UTF-8", "02:07:09 PM", local(1999, 12, 31, 14, 7, 9)},
	    {"C.UTF-8", "2024-03-05 14:07:09Z", utc(2024, 3, 5, 14, 7, 9)},
	    {"C.UTF-8", "Dienstag, M\u00e4rz  5, 2024 14:07:09", nan},
	    {"C.UTF-8", "soon", nan},
	    {"C.UTF-8", "", nan},
	    {"de_DE.UTF-8", "   ", nan}, // the locale has no 12-hour format: nothing to match blanks
	    {"C.UTF-8", "10/27/24 02:30:00 AM", local(2024, 10, 27, 2, 30)},
	    {"C.UTF-8", "Oct 27, 2024 02:30:00 AM", local(2024, 10, 27, 2, 30)},
	};
	for (const auto &c : cases) {
		UserLocale user(c.locale);
		expectTime(JexTime_makeFromUnknownFormat(c.text), c.expected, std::string(c.locale) + " " + c.text);
	}

	// What the writer writes in the user's locale reads back, to the second.
	for (const char *locale : {"C.UTF-8", "de_DE.UTF-8"}) {
		UserLocale user(locale);
		for (int code : {0, 2, 4, 6}) {
			std::optional<std::string> text = takeNewText(JexTime_format(code, time + 0.5));
			ASSERT_TRUE(text);
			EXPECT_EQ(JexTime_makeFromUnknownFormat(text->c_str()), time) << locale << " " << *text;
		}
	}
}

} // namespace
