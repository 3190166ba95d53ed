#include "JexTelemetry.h"

#include "JexCompositionEntryPoints.h"
#include "JexLog.h"
#include "JexRuntimeState.h"

#include <cerrno>
#include <cstdlib>
#include <json-c/json.h>
#include <zmq.h>

namespace {

const int sendTimeoutMilliseconds = 100;

json_object *portUpdate(const char *portIdentifier, bool event, bool data, const char *summary)
{
	json_object *fields = json_object_new_object();
	json_object_object_add(fields, "port", json_object_new_string(portIdentifier ? portIdentifier : ""));
	json_object_object_add(fields, "event", json_object_new_boolean(event));
	json_object_object_add(fields, "data", json_object_new_boolean(data));
	json_object_object_add(fields, "summary", summary ? json_object_new_string(summary) : nullptr);
	return fields;
}

JexTelemetry *telemetryOf(JexCompositionState *compositionState)
{
	JexRuntimeState *runtime = JexRuntimeState::fromCompositionState(compositionState);
	return runtime ? &runtime->getTelemetry() : nullptr;
}

void sendNodeExecution(JexCompositionState *compositionState, const char *type, const char *nodeIdentifier)
{
	JexTelemetry *telemetry = telemetryOf(compositionState);
	if (!telemetry || !telemetry->wantsNodeExecution())
		return;
	json_object *fields = json_object_new_object();
	json_object_object_add(fields, "node", json_object_new_string(nodeIdentifier ? nodeIdentifier : ""));
	telemetry->send(type, fields);
}

void sendPortUpdate(JexCompositionState *compositionState, const char *type, const char *portIdentifier, bool event,
                    bool data, const char *summary)
{
	JexTelemetry *telemetry = telemetryOf(compositionState);
	if (telemetry && telemetry->wantsPortData(portIdentifier))
		telemetry->send(type, portUpdate(portIdentifier, event, data, summary));
}

} // namespace

JexTelemetry::JexTelemetry(size_t capacity) : capacity(capacity) {}

JexTelemetry::~JexTelemetry()
{
	close(0);
}

std::string JexTelemetry::connect(void *zmqContext, const char *endpoint)
{
	socket = zmq_socket(zmqContext, ZMQ_PUSH);
	if (!socket)
		return zmq_strerror(zmq_errno());
	zmq_setsockopt(socket, ZMQ_SNDTIMEO, &sendTimeoutMilliseconds, sizeof sendTimeoutMilliseconds);
	if (zmq_connect(socket, endpoint) != 0) {
		std::string error = zmq_strerror(zmq_errno());
		zmq_close(socket);
		socket = nullptr;
		return error;
	}
	connected.store(true);
	sender = std::thread([this] { sendQueued(); });
	return "";
}

void JexTelemetry::send(const char *type, json_object *fields)
{
	if (!connected.load()) {
		json_object_put(fields);
		return;
	}
	json_object *message = json_object_new_object();
	json_object_object_add(message, "v", json_object_new_int(1));
	json_object_object_add(message, "seq", nullptr);
	json_object_object_add(message, "t", json_object_new_double(JexLogGetTime()));
	json_object_object_add(message, "type", json_object_new_string(type));
	if (fields) {
		json_object_object_foreach(fields, key, value) json_object_object_add(message, key, json_object_get(value));
	}
	json_object_put(fields);

	{
		std::lock_guard<std::mutex> guard(lock);
		if (closing || queue.size() >= capacity) {
			++pendingDropped;
			totalDropped.fetch_add(1);
		} else {
			queueDroppedReport();
			json_object_object_add(message, "seq", json_object_new_uint64(nextSeq++));
			queue.emplace_back(json_object_to_json_string_ext(message, JSON_C_TO_STRING_PLAIN));
		}
	}
	json_object_put(message);
	queued.notify_one();
}

// With the lock held: tells the host how many messages it missed, in their place in the sequence.
void JexTelemetry::queueDroppedReport()
{
	if (!pendingDropped)
		return;
	json_object *message = json_object_new_object();
	json_object_object_add(message, "v", json_object_new_int(1));
	json_object_object_add(message, "seq", json_object_new_uint64(nextSeq++));
	json_object_object_add(message, "t", json_object_new_double(JexLogGetTime()));
	json_object_object_add(message, "type", json_object_new_string("dropped"));
	json_object_object_add(message, "count", json_object_new_uint64(pendingDropped));
	queue.emplace_back(json_object_to_json_string_ext(message, JSON_C_TO_STRING_PLAIN));
	json_object_put(message);
	pendingDropped = 0;
}

void JexTelemetry::sendQueued()
{
	std::unique_lock<std::mutex> guard(lock);
	for (;;) {
		queued.wait(guard, [this] { return !queue.empty() || closing; });
		if (queue.empty())
			return;
		std::string message = std::move(queue.front());
		queue.pop_front();
		guard.unlock();
		bool sent = false;
		bool failed = false;
		while (!sent && !failed) {
			if (zmq_send(socket, message.data(), message.size(), 0) >= 0) {
				sent = true;
			} else if (zmq_errno() != EAGAIN && zmq_errno() != EINTR) {
				failed = true;
			} else {
				std::lock_guard<std::mutex> check(lock);
				failed = closing && JexLogGetElapsedTime() > closingDeadline;
			}
		}
		guard.lock();
		if (failed) {
			// The host isn't taking messages and time is up: what is left can't be delivered.
			queue.clear();
			return;
		}
	}
}

void JexTelemetry::close(double drainSeconds)
{
	if (!connected.exchange(false))
		return;
	{
		std::lock_guard<std::mutex> guard(lock);
		queueDroppedReport();
		closing = true;
		closingDeadline = JexLogGetElapsedTime() + drainSeconds;
	}
	queued.notify_one();
	sender.join();
	// What the socket still holds gets the rest of the time to reach the host.
	double remaining = closingDeadline - JexLogGetElapsedTime();
	int linger = remaining > 0 ? static_cast<int>(remaining * 1000) : 0;
	zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
	zmq_close(socket);
	socket = nullptr;
}

void JexTelemetry::setPortDataSubscription(PortData portData, std::set<std::string> ports)
{
	std::unique_lock<std::shared_mutex> guard(subscriptionLock);
	portsWanted = std::move(ports);
	portDataWanted.store(portData);
}

bool JexTelemetry::wantsPortData(const char *portIdentifier)
{
	if (!connected.load() || !portIdentifier)
		return false;
	switch (portDataWanted.load()) {
	case PortData::none: return false;
	case PortData::all: return true;
	case PortData::listed: break;
	}
	std::shared_lock<std::shared_mutex> guard(subscriptionLock);
	return portsWanted.count(portIdentifier) > 0;
}

extern "C" {

void jexSendNodeExecutionStarted(JexCompositionState *compositionState, const char *nodeIdentifier)
{
	sendNodeExecution(compositionState, "nodeExecutionStarted", nodeIdentifier);
}

void jexSendNodeExecutionFinished(JexCompositionState *compositionState, const char *nodeIdentifier)
{
	sendNodeExecution(compositionState, "nodeExecutionFinished", nodeIdentifier);
}

bool jexShouldSendPortDataTelemetry(JexCompositionState *compositionState, const char *portIdentifier)
{
	JexTelemetry *telemetry = telemetryOf(compositionState);
	return telemetry && telemetry->wantsPortData(portIdentifier);
}

void jexSendOutputPortsUpdated(JexCompositionState *compositionState, const char *portIdentifier, bool sentEvent,
                               bool sentData, const char *summary)
{
	sendPortUpdate(compositionState, "outputPortUpdated", portIdentifier, sentEvent, sentData, summary);
}

void jexSendInputPortsUpdated(JexCompositionState *compositionState, const char *portIdentifier, bool receivedEvent,
                              bool receivedData, const char *summary)
{
	sendPortUpdate(compositionState, "inputPortUpdated", portIdentifier, receivedEvent, receivedData, summary);
}

void jexSendPublishedOutputPortsUpdated(JexCompositionState *compositionState, const char *portName, bool sentData,
                                        char *summary)
{
	JexRuntimeState *runtime = JexRuntimeState::fromCompositionState(compositionState);
	if (runtime && runtime->getEntryPoints().isPublishedOutput(portName)) {
		json_object *fields = json_object_new_object();
		json_object_object_add(fields, "name", json_object_new_string(portName ? portName : ""));
		json_object_object_add(fields, "data", json_object_new_boolean(sentData));
		json_object_object_add(fields, "summary", summary ? json_object_new_string(summary) : nullptr);
		runtime->getTelemetry().send("publishedOutputPortUpdated", fields);
	}
	free(summary);
}

} // extern "C"
