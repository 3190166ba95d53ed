// Time texts in every form a reader takes: RFC 822, ISO 8601 and the forms of the user's locale.
// Each time read is written in every style, in the user's locale and in the locale a port names;
// the ISO 8601 style (code 0, UTC) reads back as the time it was written from. An input is the
// time text and, after a newline, the locale identifier.
#include "JexFuzzInput.h"

#include "JexTime.h"

#include <cmath>

namespace {

std::string taken(JexText text)
{
	std::string copy = text ? text : "";
	JexText_retain(text);
	JexText_release(text);
	return copy;
}

std::string formatted(int32_t code, JexTime time)
{
	return taken(JexTime_format(code, time));
}

void writeInEveryStyle(JexTime time, JexText locale)
{
	for (int32_t code = 0; code <= 11; ++code) {
		formatted(code, time);
		taken(JexTime_formatWithLocale(code, locale, time));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string input = JexFuzzInput_text(data, size);
	size_t newline = input.find('\n');
	std::string text = input.substr(0, newline);
	JexText locale = JexText_make(newline == std::string::npos ? "" : input.c_str() + newline + 1);
	JexText_retain(locale);
	writeInEveryStyle(JexTime_makeFromRFC822(text.c_str()), locale);
	writeInEveryStyle(JexTime_makeFromUnknownFormat(text.c_str()), locale);
	JexTime time = JexTime_makeFromISO8601(text.c_str());
	writeInEveryStyle(time, locale);
	JexText_release(locale);
	if (std::isfinite(time)) {
		std::string written = formatted(0, time);
		JexFuzzInput_requireSame("JexTime_makeFromISO8601", written,
		                         formatted(0, JexTime_makeFromISO8601(written.c_str())));
	}
	return 0;
}
