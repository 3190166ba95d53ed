// Time texts in every form a reader takes: RFC 822, ISO 8601 and the forms of the user's locale.
// Each time read is written in every style; the ISO 8601 style (code 0, UTC) reads back as the
// time it was written from.
#include "JexFuzzInput.h"

#include "JexTime.h"

#include <cmath>

namespace {

std::string formatted(int32_t code, JexTime time)
{
	JexText text = JexTime_format(code, time);
	std::string copy = text ? text : "";
	JexText_retain(text);
	JexText_release(text);
	return copy;
}

void writeInEveryStyle(JexTime time)
{
	for (int32_t code = 0; code <= 11; ++code)
		formatted(code, time);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string text = JexFuzzInput_text(data, size);
	writeInEveryStyle(JexTime_makeFromRFC822(text.c_str()));
	writeInEveryStyle(JexTime_makeFromUnknownFormat(text.c_str()));
	JexTime time = JexTime_makeFromISO8601(text.c_str());
	writeInEveryStyle(time);
	if (std::isfinite(time)) {
		std::string written = formatted(0, time);
		JexFuzzInput_requireSame("JexTime_makeFromISO8601", written,
		                         formatted(0, JexTime_makeFromISO8601(written.c_str())));
	}
	return 0;
}
