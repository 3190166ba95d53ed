#include "JexLog.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <execinfo.h>
#include <mutex>
#include <string>
#include <thread>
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

std::string timeStamp()
{
	char stamp[32];
	time_t now = time(nullptr);
	struct tm local;
	localtime_r(&now, &local);
	strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
	return stamp;
}

// Standard error is written by one thread of its own, so a destination that takes nothing (a
// pipe nobody reads) never holds up a thread that logs, whatever locks that thread holds. Lines
// wait in a bounded queue; those that find it full are dropped, and how many is written once
// lines get through again.
class Writer {
public:
	// Never destroyed: its thread may still be inside a write when the process ends.
	static Writer &shared()
	{
		static Writer *writer = new Writer;
		return *writer;
	}

	// The text is whole lines, written in one piece.
	void add(std::string text)
	{
		{
			std::lock_guard<std::mutex> guard(lock);
			if (!waiting.empty() && waitingBytes + text.size() > maximumWaitingBytes) {
				++dropped;
				return;
			}
			waitingBytes += text.size();
			waiting.push_back(std::move(text));
		}
		arrived.notify_one();
	}

	// Waits until what is queued has been written, or the time is up.
	void flush(std::chrono::milliseconds patience)
	{
		std::unique_lock<std::mutex> guard(lock);
		done.wait_for(guard, patience, [this] { return waiting.empty() && !writing; });
	}

private:
	static constexpr size_t maximumWaitingBytes = 1 << 20;

	Writer()
	{
		std::thread([this] { run(); }).detach();
		// Lines logged up to the end still reach a destination that takes them.
		atexit([] { shared().flush(std::chrono::seconds(1)); });
	}

	void run()
	{
		std::unique_lock<std::mutex> guard(lock);
		for (;;) {
			arrived.wait(guard, [this] { return !waiting.empty(); });
			std::deque<std::string> batch;
			batch.swap(waiting);
			waitingBytes = 0;
			uint64_t lost = dropped;
			dropped = 0;
			writing = true;
			guard.unlock();
			std::string text;
			for (const std::string &line : batch)
				text += line;
			if (lost)
				text += "[" + timeStamp() + "] " + std::to_string(lost) +
				        " log lines were dropped: standard error wasn't taking them\n";
			writeWhole(text);
			guard.lock();
			writing = false;
			done.notify_all();
		}
	}

	static void writeWhole(const std::string &text)
	{
		for (size_t at = 0; at < text.size();) {
			ssize_t written = write(STDERR_FILENO, text.data() + at, text.size() - at);
			if (written > 0)
				at += static_cast<size_t>(written);
			else if (written < 0 && errno != EINTR)
				return;
		}
	}

	std::mutex lock;
	std::condition_variable arrived, done;
	std::deque<std::string> waiting;
	size_t waitingBytes = 0;
	uint64_t dropped = 0;
	bool writing = false;
};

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

	Writer::shared().add("[" + timeStamp() + "] " + baseName(file) + ":" + std::to_string(line) + " " +
	                     (function ? function : "?") + "() " + (message ? message : "") + "\n");

	if (JexLogSink current = sink.load())
		current(file, line, function, message ? message : "");
	free(message);
}

// A stack is written when something has gone wrong and the process may end right after, so
// this waits (a little) for it to be written.
void JexLog_backtrace(void)
{
	void *frames[128];
	int count = backtrace(frames, 128);
	char **symbols = backtrace_symbols(frames, count);
	std::string text;
	for (int i = 0; symbols && i < count; ++i)
		text += std::string(symbols[i]) + "\n";
	free(symbols);
	Writer::shared().add(text);
	Writer::shared().flush(std::chrono::seconds(1));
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
