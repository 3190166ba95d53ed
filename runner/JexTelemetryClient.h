#pragma once
// The host's end of the telemetry channel: a ZeroMQ PULL socket that the runner binds and the
// program connects to, read on a thread of its own. It hands every message to a listener and
// keeps what the runner waits for: started, stopped, and each event's finish.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdint.h>
#include <string>
#include <thread>

struct json_object;

class JexTelemetryClient {
public:
	typedef std::chrono::steady_clock Clock;
	// Called on the reading thread with the message's text and its parsed form (NULL when it
	// isn't JSON).
	typedef std::function<void(const std::string &text, json_object *message)> Listener;

	explicit JexTelemetryClient(void *zmqContext);
	~JexTelemetryClient();
	JexTelemetryClient(const JexTelemetryClient &) = delete;
	JexTelemetryClient &operator=(const JexTelemetryClient &) = delete;

	std::string bind(const std::string &endpoint);
	std::string getEndpoint() const { return endpoint; }
	// Starts reading; the listener (may be empty) is fixed from then on.
	void start(Listener listener);

	// Waits until the condition holds (asked after each message and a few times a second), the
	// time is up or keepWaiting says no.
	bool waitUntil(const std::function<bool()> &condition, double timeoutSeconds,
	               const std::function<bool()> &keepWaiting);
	bool hasStarted() const;
	bool hasStopped() const;
	// How many eventFinished messages named the event, and when the first arrived.
	int getFinishedCount(uint64_t eventId) const;
	Clock::time_point getFinishedTime(uint64_t eventId) const;
	size_t getEventsFinished() const;

	// A message as one readable line: "[3] eventFinished 2", "[4] published output doubled = 42".
	static std::string describe(json_object *message);

private:
	void read();
	void take(const std::string &text);

	void *socket;
	std::string endpoint;
	Listener listener;
	std::thread reader;
	std::atomic<bool> quitting{false};

	mutable std::mutex lock;
	std::condition_variable arrived;
	uint64_t messageCount = 0;
	bool started = false;
	bool stopped = false;
	std::map<uint64_t, std::pair<int, Clock::time_point>> finished;
};
