#include "JexLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<JexLogSink> sink{nullptr};

double clockSeconds(clockid_t clock)
{
	timespec now;
	clock_gettime(clock, &now);
	return now.tv_sec + now.tv_nsec * 1e-9;
}

const double processStart = clockSeconds(CLOCK_MONOTONIC);

const char *baseName(const char *path)
{
	const char *slash = path ? strrchr(path, '/') : nullptr;
	return slash ? slash + 1 : (path ? path : "?");
}

} // namespace

extern "C" {

void JexLog(const char *file, unsigned int line, const char *function, const char *format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	char *message = nullptr;
	if (!format)
		format = "";
	if (vasprintf(&message, format, arguments) < 0)
		message = nullptr;
	va_end(arguments);

	char stamp[32];
	time_t now = time(nullptr);
	struct tm local;
	localtime_r(&now, &local);
	strftime(stamp, sizeof stamp, "%H:%M:%S", &local);

	// One write per message so lines from several threads never interleave.
	std::string text = std::string("[") + stamp + "] " + baseName(file) + ":" + std::to_string(line) + " " +
	                   (function ? function : "?") + "() " + (message ? message : "") + "\n";
	ssize_t written = write(STDERR_FILENO, text.data(), text.size());
	(void)written;

	if (JexLogSink current = sink.load())
		current(file, line, function, message ? message : "");
	free(message);
}

void JexLog_backtrace(void)
{
	void *frames[128];
	int count = backtrace(frames, 128);
	backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

bool JexIsDebugEnabled(void)
{
	static const bool enabled = [] {
		const char *value = getenv("JEX_DEBUG");
		return value && *value && strcmp(value, "0") != 0;
	}();
	return enabled;
}

double JexLogGetTime(void)
{
	return clockSeconds(CLOCK_REALTIME);
}

double JexLogGetElapsedTime(void)
{
	return clockSeconds(CLOCK_MONOTONIC) - processStart;
}

void JexLog_setSink(JexLogSink newSink)
{
	sink.store(newSink);
}

} // extern "C"
