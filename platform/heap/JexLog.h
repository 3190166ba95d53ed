#pragma once
// The log: one line per message on standard error, tagged with the caller's source position,
// and copied to a sink (the telemetry channel) when one is installed. Logging never waits for
// standard error: lines are written by a thread of their own, and those it can't take in time
// are dropped and counted in a later line.

#ifdef __cplusplus
extern "C" {
#endif

void JexLog(const char *file, unsigned int line, const char *function, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// Writes the calling thread's stack, right after a message.
void JexLog_backtrace(void);
// True when JEX_DEBUG is set to something other than "" or "0": gates debug-only output.
bool JexIsDebugEnabled(void);
// Wall-clock seconds since 1970, and monotonic seconds since the process started.
double JexLogGetTime(void);
double JexLogGetElapsedTime(void);

// Receives every message as it is logged; called on the logging thread.
typedef void (*JexLogSink)(const char *file, unsigned int line, const char *function, const char *message);
void JexLog_setSink(JexLogSink sink);

#ifdef __cplusplus
}
#endif

#define JEX_LOG(...) JexLog(__FILE__, __LINE__, __func__, __VA_ARGS__)
