/*
 * Turns reports from the running composition into JSON text and pushes them to the host. Node and
 * port reports are built only if the host subscribed to them, published outputs whenever the port
 * is a published one. send() writes the text unlocked, then takes the lock to number and queue it,
 * since a ZeroMQ socket must not be used by two threads at once. The connected flag turns calls
 * away before connect() and after close().
 */
#include "JexTelemetry.h"

#include "JexCompositionEntryPoints.h"
#include "JexLog.h"
#include "JexRuntimeState.h"

#include <cstdio>
#include <cstdlib>
#include <json-c/json.h>
#include <zmq.h>

namespace {

// A message's time and type fields, each after a comma.
std::string timeAndType(const char *type)
{
	char time[32];
	snprintf(time, sizeof time, "%.6f", JexLogGetTime());
	// The type goes in unescaped, so it must need no JSON escaping. Time 12.5 gives ,"t":12.500000
	// and then the type.
	return std::string(",\"t\":") + time + ",\"type\":\"" + type + "\"";
}

json_object *portUpdate(const char *portIdentifier, bool event, bool data, const char *summary)
{
	json_object *fields = json_object_new_object();
	json_object_object_add(fields, "port", json_object_new_string(portIdentifier ? portIdentifier : ""));
	json_object_object_add(fields, "event", json_object_new_boolean(event));
	json_object_object_add(fields, "data", json_object_new_boolean(data));
	// A null value is written as JSON null, so the key is present either way.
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
	// No drain time: whatever the socket still holds is discarded. Does nothing if already closed.
	close(0);
}

std::string JexTelemetry::connect(void *zmqContext, const char *endpoint)
{
	std::lock_guard<std::mutex> guard(lock);
	socket = zmq_socket(zmqContext, ZMQ_PUSH);
	if (!socket)
		return zmq_strerror(zmq_errno());
	int highWaterMark = static_cast<int>(capacity);
	// Set before zmq_connect, because ZeroMQ applies the limit to connections made afterwards.
	zmq_setsockopt(socket, ZMQ_SNDHWM, &highWaterMark, sizeof highWaterMark);
	if (zmq_connect(socket, endpoint) != 0) {
		std::string error = zmq_strerror(zmq_errno());
		zmq_close(socket);
		socket = nullptr;
		return error;
	}
	// Set last, so a sender that sees it finds the socket ready.
	connected.store(true);
	return "";
}

void JexTelemetry::send(const char *type, json_object *fields)
{
	if (!connected.load()) {
		json_object_put(fields);
		return;
	}
	// All but the sequence number is written before the lock is taken.
	std::string body = timeAndType(type);
	if (fields) {
		std::string text = json_object_to_json_string_ext(fields, JSON_C_TO_STRING_PLAIN);
		// Strips the object's braces to splice its fields in: {"node":"a"} adds ,"node":"a" while
		// the two characters of {} add nothing.
		if (text.size() > 2)
			body += "," + text.substr(1, text.size() - 2);
		json_object_put(fields);
	}
	body += "}";

	std::lock_guard<std::mutex> guard(lock);
	// The gap report goes first, and if it doesn't fit the message isn't tried, so nothing
	// overtakes it. With 3 dropped and room for one, the report of 3 is queued, the new message
	// fails and the pending count restarts at 1. The socket is null if close() ran since the first
	// check.
	if (!socket || !reportDropped() || !sendNext(body)) {
		++pendingDropped;
		totalDropped.fetch_add(1);
	}
}

bool JexTelemetry::sendNext(const std::string &body)
{
	std::string message = "{\"v\":1,\"seq\":" + std::to_string(nextSeq) + body;
	if (zmq_send(socket, message.data(), message.size(), ZMQ_DONTWAIT) < 0)
		return false;
	// Advances only on success, so a dropped message leaves no hole in the numbers; the host
	// learns of it from the count.
	++nextSeq;
	return true;
}

bool JexTelemetry::reportDropped()
{
	if (!pendingDropped)
		return true;
	if (!sendNext(timeAndType("dropped") + ",\"count\":" + std::to_string(pendingDropped) + "}"))
		return false;
	pendingDropped = 0;
	return true;
}

void JexTelemetry::close(double drainSeconds)
{
	// The exchange lets one caller through and turns new senders away before the lock is taken.
	if (!connected.exchange(false))
		return;
	std::lock_guard<std::mutex> guard(lock);
	reportDropped();
	// What the socket still holds gets the time given to reach the host.
	int linger = drainSeconds > 0 ? static_cast<int>(drainSeconds * 1000) : 0;
	// In milliseconds: 0.5 seconds becomes 500. zmq_close itself returns at once; the wait falls
	// to the context's termination.
	zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
	zmq_close(socket);
	socket = nullptr;
}

void JexTelemetry::setPortDataSubscription(PortData portData, std::set<std::string> ports)
{
	std::unique_lock<std::shared_mutex> guard(subscriptionLock);
	portsWanted = std::move(ports);
	// Stored while the lock is held, so a reader that sees the new value waits for the lock and
	// finds the new ports.
	portDataWanted.store(portData);
}

bool JexTelemetry::wantsPortData(const char *portIdentifier)
{
	if (!connected.load() || !portIdentifier)
		return false;
	// Only a listed subscription needs the set, so the other two answer without locking.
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
	// Reached on every path, as the summary belongs to this function; the JSON string made from it
	// is a copy.
	free(summary);
}

} // extern "C"
