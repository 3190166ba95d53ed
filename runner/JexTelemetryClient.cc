/*
 * Receives telemetry messages on a reading thread, parses each as JSON, shows it to the listener
 * and records what waiters ask about. The reading thread owns the socket from start until the
 * destructor has joined it, so bind has to come before start. The recorded state is shared under
 * one mutex: take changes it and wakes waitUntil, whose condition can call the getters.
 */
#include "JexTelemetryClient.h"

#include "JexRunnerEndpoints.h"

#include <cstring>
#include <json-c/json.h>
#include <zmq.h>

namespace {
// Bounds how long the reader takes to notice quitting, and how long waitUntil sleeps before it
// asks keepWaiting again.
const int pollMilliseconds = 50;

// Gives "" for a missing key, a value that isn't a string and a NULL message; take relies on the
// last for text that isn't JSON.
std::string textField(json_object *message, const char *key)
{
	json_object *value = nullptr;
	return json_object_object_get_ex(message, key, &value) && json_object_is_type(value, json_type_string)
	           ? json_object_get_string(value)
	           : "";
}
// Strings come back without quotes, other values as compact JSON: the number 42 gives 42, the list
// [1, 2] gives [1,2].
std::string anyField(json_object *message, const char *key)
{
	json_object *value = nullptr;
	if (!json_object_object_get_ex(message, key, &value))
		return "";
	return json_object_is_type(value, json_type_string) ? json_object_get_string(value)
	                                                    : json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN);
}

bool flag(json_object *message, const char *key)
{
	json_object *value = nullptr;
	return json_object_object_get_ex(message, key, &value) && json_object_get_boolean(value);
}

// With port "p", event and data true and summary 42, "output" and "sent" give "output p sent an
// event = 42".
std::string portUpdate(json_object *message, const char *direction, const char *verb)
{
	std::string line = std::string(direction) + " " + textField(message, "port");
	if (flag(message, "event"))
		line += std::string(" ") + verb + " an event";
	if (flag(message, "data"))
		line += " = " + anyField(message, "summary");
	return line;
}

} // namespace

// For type "eventFinished" with seq 3 and eventId 2 this gives "[3] event 2 finished". A type
// without a case of its own is shown by its bare name.
std::string JexTelemetryClient::describe(json_object *message)
{
	if (!message)
		return "(not JSON)";
	std::string type = textField(message, "type");
	std::string line;
	if (type == "nodeExecutionStarted")
		line = "node " + textField(message, "node") + " started";
	else if (type == "nodeExecutionFinished")
		line = "node " + textField(message, "node") + " finished";
	else if (type == "outputPortUpdated")
		line = portUpdate(message, "output", "sent");
	else if (type == "inputPortUpdated")
		line = portUpdate(message, "input", "received");
	else if (type == "publishedOutputPortUpdated")
		line = "published output " + textField(message, "name") +
		       (flag(message, "data") ? " = " + anyField(message, "summary") : " (event)");
	else if (type == "eventFinished")
		line = "event " + anyField(message, "eventId") + " finished";
	else if (type == "log")
		line = "log " + textField(message, "file") + ":" + anyField(message, "line") + " " +
		       textField(message, "function") + ": " + textField(message, "message");
	else if (type == "dropped")
		line = anyField(message, "count") + " messages dropped";
	else
		line = type;
	return "[" + anyField(message, "seq") + "] " + line;
}

JexTelemetryClient::JexTelemetryClient(void *zmqContext) : socket(zmq_socket(zmqContext, ZMQ_PULL))
{
	int linger = 0;
	zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
}

JexTelemetryClient::~JexTelemetryClient()
{
	quitting.store(true);
	// The reader polls this socket, so it must have ended before the socket is closed. It isn't
	// joinable when start was never called.
	if (reader.joinable())
		reader.join();
	zmq_close(socket);
}

std::string JexTelemetryClient::bind(const std::string &where)
{
	return JexRunnerEndpoints::bind(socket, where, endpoint);
}

void JexTelemetryClient::start(Listener newListener)
{
	// Stored before the thread exists, so the reader can use it without the lock.
	listener = std::move(newListener);
	reader = std::thread([this] { read(); });
}

void JexTelemetryClient::read()
{
	while (!quitting.load()) {
		zmq_pollitem_t item = {socket, 0, ZMQ_POLLIN, 0};
		// A timeout (0) and an error (negative) both lead back to the check of quitting.
		if (zmq_poll(&item, 1, pollMilliseconds) <= 0)
			continue;
		zmq_msg_t message;
		zmq_msg_init(&message);
		if (zmq_msg_recv(&message, socket, 0) >= 0)
			take(std::string(static_cast<const char *>(zmq_msg_data(&message)), zmq_msg_size(&message)));
		zmq_msg_close(&message);
	}
}

void JexTelemetryClient::take(const std::string &text)
{
	json_object *message = json_tokener_parse(text.c_str());
	// Called without the lock, so a listener can use the getters. It also runs before the state
	// changes: once a waiter sees an event finished, the listener has already had that message.
	// The parsed message is released at the end of this method, so a listener that keeps it needs
	// its own reference.
	if (listener)
		listener(text, message);
	std::string type = textField(message, "type");
	{
		std::lock_guard<std::mutex> guard(lock);
		++messageCount;
		if (type == "started") {
			started = true;
		} else if (type == "stopped") {
			stopped = true;
		} else if (type == "eventFinished") {
			json_object *id = nullptr;
			if (json_object_object_get_ex(message, "eventId", &id)) {
				// A new entry starts at count 0, and only the first arrival sets the time.
				// Arrivals at t1 and t2 leave count 2 and time t1.
				auto &entry = finished[json_object_get_uint64(id)];
				if (entry.first++ == 0)
					entry.second = Clock::now();
			}
		}
	}
	json_object_put(message);
	arrived.notify_all();
}

bool JexTelemetryClient::waitUntil(const std::function<bool()> &condition, double timeoutSeconds,
                                   const std::function<bool()> &keepWaiting)
{
	auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
	for (;;) {
		// Read before the condition is tested: a message that arrives between the test and the
		// wait then makes the count differ, and the wait ends at once instead of missing it.
		uint64_t seen;
		{
			std::lock_guard<std::mutex> guard(lock);
			seen = messageCount;
		}
		// Tested without the lock, because the getters take it and std::mutex can't be locked
		// twice by one thread. It comes before the deadline, so a condition that already holds
		// succeeds even with a timeout of 0.
		if (condition())
			return true;
		if (Clock::now() >= deadline || !keepWaiting())
			return false;
		std::unique_lock<std::mutex> guard(lock);
		arrived.wait_for(guard, std::chrono::milliseconds(pollMilliseconds), [&] { return messageCount != seen; });
	}
}

bool JexTelemetryClient::hasStarted() const
{
	std::lock_guard<std::mutex> guard(lock);
	return started;
}

bool JexTelemetryClient::hasStopped() const
{
	std::lock_guard<std::mutex> guard(lock);
	return stopped;
}

int JexTelemetryClient::getFinishedCount(uint64_t eventId) const
{
	std::lock_guard<std::mutex> guard(lock);
	auto entry = finished.find(eventId);
	return entry == finished.end() ? 0 : entry->second.first;
}

JexTelemetryClient::Clock::time_point JexTelemetryClient::getFinishedTime(uint64_t eventId) const
{
	std::lock_guard<std::mutex> guard(lock);
	auto entry = finished.find(eventId);
	// An event that hasn't finished gives the clock's epoch, so getFinishedCount has to tell the
	// two apart.
	return entry == finished.end() ? Clock::time_point() : entry->second.second;
}

size_t JexTelemetryClient::getEventsFinished() const
{
	std::lock_guard<std::mutex> guard(lock);
	// Counts distinct event ids; a repeated finish of the same event doesn't raise it.
	return finished.size();
}
