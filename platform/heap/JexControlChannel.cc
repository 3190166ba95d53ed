/*
 * Serves the host's control requests over a ZeroMQ reply socket on a thread of its own. A message
 * is parsed as JSON, dispatched by its type to a handler, and answered with an object whose ok
 * field tells success; a refusal travels as a RequestError and becomes the error text. Most
 * handlers hold the composition gate while they touch the composition. A reply socket alternates
 * between receiving and sending, so a request is answered before the next is read. Once the thread
 * runs, it alone uses the sockets until the destructor joins it and closes them.
 */
#include "JexControlChannel.h"

#include "JexCompositionEntryPoints.h"
#include "JexCompositionGate.h"
#include "JexLog.h"
#include "JexNodeMetadata.h"
#include "JexRuntimeState.h"
#include "JexScheduler.h"
#include "JexTelemetry.h"

#include <cstdlib>
#include <cstring>
#include <json-c/json.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>
#include <zmq.h>

namespace {

// The longest a quiet poll sleeps before serve looks at quitting again, so it also bounds how long
// an idle channel holds up the destructor's join.
const int pollMilliseconds = 100;
// As deep as the value types' text forms read (a request adds a level or two around a value).
const int maximumJsonDepth = 1024 + 4;
// Checked before a list is walked: 4096 entries pass, 4097 are refused.
const size_t maximumListLength = 4096;
// What ZeroMQ itself accepts; up to it, an oversized request still gets its error reply.
const int64_t maximumMessageSize = 4 * static_cast<int64_t>(JexControlChannel::maximumRequestSize);

// A request the channel refuses; its message goes back to the host.
struct RequestError {
	std::string message;
};

// json_object_put drops one reference, and the tree is freed with the last. The deleter is a
// function pointer that has to be supplied at construction, which own does.
typedef std::unique_ptr<json_object, decltype(&json_object_put)> Json;

Json own(json_object *object)
{
	return Json(object, json_object_put);
}

// The whole text must be one JSON value (surrounding white space aside): "12abc" is not 12.
Json parseWholeText(const std::string &text, std::string &error)
{
	// The parser below is given a C string and stops at a NUL, so text after one would go
	// unnoticed.
	if (text.find('\0') != std::string::npos) {
		error = "it holds a NUL character";
		return own(nullptr);
	}
	json_tokener *tokener = json_tokener_new_ex(maximumJsonDepth);
	// The length counts the closing NUL. A number at the end of the text, such as 12, is complete
	// only once the parser sees what follows it; without the NUL the status would be
	// json_tokener_continue instead of success.
	Json value = own(json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()) + 1));
	// The status and the end are read before the tokener that holds them is freed.
	json_tokener_error status = json_tokener_get_error(tokener);
	size_t end = json_tokener_get_parse_end(tokener);
	json_tokener_free(tokener);
	if (status != json_tokener_success) {
		error = json_tokener_error_desc(status);
		return own(nullptr);
	}
	// For '[1] 2' the parse ends after the bracket and the 2 is found; an end at or past the
	// text's length finds nothing.
	if (text.find_first_not_of(" \t\r\n", end) != std::string::npos) {
		error = "more follows the value";
		return own(nullptr);
	}
	// A null pointer with error left empty is the JSON value null, so callers must judge by error
	// and not by the pointer.
	return value;
}

std::string quoted(const std::string &text)
{
	const size_t shown = 200;
	return "'" + (text.size() > shown ? text.substr(0, shown) + "…" : text) + "'";
}

// The result is borrowed from the request, so callers must not put it. Null stands for a missing
// key and also for a key whose value is JSON null.
json_object *field(json_object *request, const char *key)
{
	json_object *value = nullptr;
	json_object_object_get_ex(request, key, &value);
	return value;
}

std::string requestType(json_object *request)
{
	json_object *type = field(request, "type");
	return type && json_object_is_type(type, json_type_string) ? json_object_get_string(type) : "";
}

std::string requireText(json_object *request, const char *key)
{
	json_object *value = field(request, key);
	if (!value || !json_object_is_type(value, json_type_string))
		throw RequestError{"'" + requestType(request) + "' needs '" + key + "', a text"};
	// Passing the length keeps a NUL that was escaped in the JSON text, so parseWholeText can see
	// and refuse one inside a value.
	return std::string(json_object_get_string(value), json_object_get_string_len(value));
}

int requireSerialization(json_object *request)
{
	json_object *value = field(request, "serialization");
	if (!value || !json_object_is_type(value, json_type_int) || json_object_get_int64(value) < 0 ||
	    json_object_get_int64(value) > 2)
		throw RequestError{"'" + requestType(request) +
		                   "' needs 'serialization': 0 (summary), 1 (string) or 2 (interprocess)"};
	// The range was tested on the 64-bit number, so 4294967296 has been refused by now and can't
	// turn into 0 in this cast.
	return static_cast<int>(json_object_get_int64(value));
}

// The texts a real that is NaN or infinite is written as, so what a host reads it can set again.
bool isNonFiniteRealText(json_object *value)
{
	if (!json_object_is_type(value, json_type_string))
		return false;
	std::string text = json_object_get_string(value);
	return text == "nan" || text == "inf" || text == "-inf";
}

// The JSON types a value of a published port's type may have; any JSON for other types.
bool fitsType(json_object *value, const std::string &type)
{
	// JSON null is a null pointer here, and json-c reports json_type_null for it, so no separate
	// test is needed.
	json_type kind = json_object_get_type(value);
	// The integer 3 does for a real as well, but 3.0 parses as a double and is no integer.
	if (type == "JexInteger")
		return kind == json_type_int;
	if (type == "JexReal")
		return kind == json_type_int || kind == json_type_double || isNonFiniteRealText(value);
	if (type == "JexBoolean")
		return kind == json_type_boolean;
	if (type == "JexText")
		return kind == json_type_string || kind == json_type_null;
	return true;
}

void requireValueText(const std::string &value, const std::string &type)
{
	std::string error;
	Json parsed = parseWholeText(value, error); // NULL for the text "null" too
	if (!error.empty())
		throw RequestError{"The value " + quoted(value) + " isn't a value's text form (JSON): " + error};
	if (!type.empty() && !fitsType(parsed.get(), type))
		throw RequestError{"The value " + quoted(value) + " isn't a " + type};
}

struct PublishedPort {
	std::string name;
	std::string type;
};

// The name and type tables run in parallel: entry i of both describes one port. The texts are
// copied, so the result doesn't depend on the tables afterwards. If one of the three functions is
// absent, the composition counts as having no published ports.
std::vector<PublishedPort> publishedPorts(unsigned int (*count)(void), char **(*names)(void), char **(*types)(void))
{
	std::vector<PublishedPort> ports;
	if (!count || !names || !types)
		return ports;
	unsigned int n = count();
	char **nameTable = names();
	char **typeTable = types();
	for (unsigned int i = 0; i < n; ++i)
		ports.push_back({nameTable[i] ? nameTable[i] : "", typeTable[i] ? typeTable[i] : ""});
	return ports;
}

json_object *portList(const std::vector<PublishedPort> &ports)
{
	json_object *list = json_object_new_array();
	for (const PublishedPort &port : ports) {
		json_object *entry = json_object_new_object();
		json_object_object_add(entry, "name", json_object_new_string(port.name.c_str()));
		json_object_object_add(entry, "type", json_object_new_string(port.type.c_str()));
		// Adding hands the entry's reference to the list, as adding the texts handed theirs to the
		// entry, so the caller has just the list to release.
		json_object_array_add(list, entry);
	}
	return list;
}

// Takes over text, which must come from the C allocator. json_object_new_string copies it, so it
// can be freed at once, and freeing null does nothing. A null text ends up as JSON null in the
// reply.
json_object *textOrNull(char *text)
{
	json_object *value = text ? json_object_new_string(text) : nullptr;
	free(text);
	return value;
}

// The requests, each with the runtime state it works on.
class Requests {
public:
	// Both references are borrowed from the runtime state, which must outlive this object.
	explicit Requests(JexRuntimeState &runtime) : runtime(runtime), points(runtime.getEntryPoints()) {}

	json_object *handle(json_object *request)
	{
		// The handlers share one signature, even those that ignore the request, so one table can
		// hold them all; it is built on the first call only.
		typedef json_object *(Requests::*Handler)(json_object *);
		static const std::map<std::string, Handler> handlers = {
		    {"hello", &Requests::hello},
		    {"setPublishedInput", &Requests::setPublishedInput},
		    {"setInputPort", &Requests::setInputPort},
		    {"fireEvent", &Requests::fireEvent},
		    {"fireTriggerPort", &Requests::fireTriggerPort},
		    {"getPublishedInput", &Requests::getPublishedInput},
		    {"getPublishedOutput", &Requests::getPublishedOutput},
		    {"getPort", &Requests::getPort},
		    {"setTelemetry", &Requests::setTelemetry},
		    {"pause", &Requests::pause},
		    {"unpause", &Requests::unpause},
		    {"stop", &Requests::stop},
		};
		json_object *type = field(request, "type");
		if (!type)
			throw RequestError{"The request has no 'type'"};
		if (!json_object_is_type(type, json_type_string))
			throw RequestError{"The request's 'type' must be a text"};
		auto handler = handlers.find(json_object_get_string(type));
		if (handler == handlers.end())
			throw RequestError{"Unknown request type " + quoted(json_object_get_string(type))};
		return (this->*handler->second)(request);
	}

private:
	// Holds the composition open for one request, from its first look at the composition's
	// ports to its last call into it; throws when the composition isn't running.
	class Inside {
	public:
		explicit Inside(JexRuntimeState &runtime) : gate(runtime.getCompositionGate())
		{
			// When enter fails, the constructor throws and the destructor doesn't run, so no leave
			// is made for a call that was never counted.
			if (!gate.enter())
				throw RequestError{"The composition isn't running"};
		}
		~Inside() { gate.leave(); }
		Inside(const Inside &) = delete;
		Inside &operator=(const Inside &) = delete;

	private:
		JexCompositionGate &gate;
	};

	// A composition state for calls into generated code, freed after the call.
	struct CompositionState {
		JexCompositionState *state;
		explicit CompositionState(JexRuntimeState &runtime) : state(jexCreateCompositionState(&runtime, "Top")) {}
		~CompositionState() { jexFreeCompositionState(state); }
		CompositionState(const CompositionState &) = delete;
		CompositionState &operator=(const CompositionState &) = delete;
	};

	std::vector<PublishedPort> inputs() const
	{
		return publishedPorts(points.getPublishedInputPortCount, points.getPublishedInputPortNames,
		                      points.getPublishedInputPortTypes);
	}

	std::vector<PublishedPort> outputs() const
	{
		return publishedPorts(points.getPublishedOutputPortCount, points.getPublishedOutputPortNames,
		                      points.getPublishedOutputPortTypes);
	}

	static PublishedPort findPublished(const std::vector<PublishedPort> &ports, const std::string &name,
	                                   const char *kind)
	{
		for (const PublishedPort &port : ports)
			if (port.name == name)
				return port;
		throw RequestError{std::string("No published ") + kind + " is named " + quoted(name)};
	}

	// Passes on a function pointer that may be null, such as an optional entry point, so that a
	// composition without it yields an error reply and not a call through null.
	template <class Function>
	static Function require(Function function, const char *what)
	{
		if (!function)
			throw RequestError{std::string("The composition has no ") + what};
		return function;
	}

	JexNodeMetadata::PortLocation findPort(const std::string &port) const
	{
		auto location = runtime.getNodeMetadata().find(port.c_str());
		if (!location)
			throw RequestError{"No port is named " + quoted(port)};
		return *location;
	}

	JexNodeMetadata::PortLocation findDataPort(const std::string &port) const
	{
		JexNodeMetadata::PortLocation location = findPort(port);
		if (!jexGetPortContextData(runtime.getNodeMetadata().getPortContext(location)))
			throw RequestError{"Port " + quoted(port) + " carries events only and has no value"};
		return location;
	}

	static json_object *ok()
	{
		json_object *reply = json_object_new_object();
		json_object_object_add(reply, "ok", json_object_new_boolean(true));
		return reply;
	}

	static json_object *okWithValue(char *value)
	{
		json_object *reply = ok();
		json_object_object_add(reply, "value", textOrNull(value));
		return reply;
	}

	// Runs a firing and answers with the id of the event it started.
	template <class Fire>
	json_object *fired(Fire fire)
	{
		std::vector<uint64_t> eventIds;
		JexScheduler::setEventIdCaptureForThisThread(&eventIds);
		fire();
		// The pointer leads to a local vector, so it is withdrawn once fire has returned, before
		// that vector goes away. Only events captured by then can be reported.
		JexScheduler::setEventIdCaptureForThisThread(nullptr);
		if (eventIds.empty())
			throw RequestError{"The composition started no event"};
		json_object *reply = ok();
		// If the firing started several events, the first one captured is reported.
		json_object_object_add(reply, "eventId", json_object_new_uint64(eventIds.front()));
		return reply;
	}

	json_object *hello(json_object *)
	{
		json_object *reply = ok();
		json_object_object_add(reply, "v", json_object_new_int(1));
		json_object_object_add(reply, "pid", json_object_new_int(getpid()));
		json_object_object_add(reply, "paused", json_object_new_boolean(runtime.isPaused()));
		json_object_object_add(reply, "publishedInputs", portList(inputs()));
		json_object_object_add(reply, "publishedOutputs", portList(outputs()));
		return reply;
	}

	json_object *setPublishedInput(json_object *request)
	{
		// The name, the value's form and type, and the setter are all checked before the call, so
		// a refused request leaves the input unchanged.
		Inside inside(runtime);
		std::string name = requireText(request, "name");
		std::string value = requireText(request, "value");
		PublishedPort port = findPublished(inputs(), name, "input");
		// The type comes from the composition's own table: the value 1.5 for a JexInteger parses
		// as a double and is refused here.
		requireValueText(value, port.type);
		auto set = require(points.setPublishedInputPortValue, "setter of published inputs");
		set(name.c_str(), value.c_str());
		return ok();
	}

	json_object *setInputPort(json_object *request)
	{
		Inside inside(runtime);
		std::string port = requireText(request, "port");
		std::string value = requireText(request, "value");
		// Called for its checks alone: the setter takes the identifier, so the location isn't
		// needed.
		findDataPort(port);
		requireValueText(value, "");
		auto set = require(points.setInputPortValue, "setter of input ports");
		set(port.c_str(), value.c_str());
		return ok();
	}

	json_object *fireEvent(json_object *request)
	{
		Inside inside(runtime);
		json_object *names = field(request, "names");
		if (!names || !json_object_is_type(names, json_type_array))
			throw RequestError{"'fireEvent' needs 'names', a list of published inputs"};
		size_t count = json_object_array_length(names);
		if (count > maximumListLength)
			throw RequestError{"'names' lists more than " + std::to_string(maximumListLength) + " inputs"};
		std::vector<PublishedPort> published = inputs();
		std::vector<std::string> chosen;
		// Repeats are kept in the host's order, so a name listed twice is passed twice. One
		// unknown name refuses the whole request before anything is fired.
		for (size_t i = 0; i < count; ++i) {
			json_object *name = json_object_array_get_idx(names, i);
			if (!json_object_is_type(name, json_type_string))
				throw RequestError{"'names' must list texts"};
			chosen.push_back(findPublished(published, json_object_get_string(name), "input").name);
		}
		// The pointers are taken only once chosen is complete: a vector that grows moves its
		// strings, and pointers taken earlier could then dangle.
		std::vector<const char *> pointers;
		for (const std::string &name : chosen)
			pointers.push_back(name.c_str());
		auto fire = require(points.firePublishedInputPortEvent, "published inputs to fire");
		return fired([&] { fire(pointers.data(), static_cast<unsigned int>(pointers.size())); });
	}

	json_object *fireTriggerPort(json_object *request)
	{
		Inside inside(runtime);
		std::string port = requireText(request, "port");
		JexNodeMetadata::PortLocation location = findPort(port);
		if (!jexIsPortContextTrigger(runtime.getNodeMetadata().getPortContext(location)))
			throw RequestError{"Port " + quoted(port) + " isn't a trigger port"};
		const JexNodeMetadata::Node &node = runtime.getNodeMetadata().getNode(location.nodeIndex);
		// The published-inputs trigger's worker takes over the claims and the event that a
		// firing of published inputs makes; fired by itself it would release nodes it never
		// claimed. So it is fired as an event into no published input.
		if (node.identifier == "PublishedInputsTrigger") {
			auto fire = require(points.firePublishedInputPortEvent, "published inputs to fire");
			return fired([&] { fire(nullptr, 0); });
		}
		auto fire = require(node.fireTriggerPortEvent, "way to fire that trigger");
		// Made after inside, so it is destroyed first and the state is freed before the gate is
		// left.
		CompositionState state(runtime);
		return fired([&] { fire(state.state, port.c_str()); });
	}

	json_object *getPublishedInput(json_object *request)
	{
		Inside inside(runtime);
		std::string name = requireText(request, "name");
		int serialization = requireSerialization(request);
		// The port found isn't used; the call refuses an unknown name before the getter sees it.
		findPublished(inputs(), name, "input");
		auto get = require(points.getPublishedInputPortValue, "getter of published inputs");
		return okWithValue(get(name.c_str(), serialization));
	}

	json_object *getPublishedOutput(json_object *request)
	{
		Inside inside(runtime);
		std::string name = requireText(request, "name");
		int serialization = requireSerialization(request);
		findPublished(outputs(), name, "output");
		auto get = require(points.getPublishedOutputPortValue, "getter of published outputs");
		return okWithValue(get(name.c_str(), serialization));
	}

	json_object *getPort(json_object *request)
	{
		Inside inside(runtime);
		std::string port = requireText(request, "port");
		int serialization = requireSerialization(request);
		// An event-only port has no value: the composition answers null for it.
		JexNodeMetadata::PortLocation location = findPort(port);
		auto get = require(runtime.getNodeMetadata().getNode(location.nodeIndex).getPortValue, "getter of that port");
		CompositionState state(runtime);
		return okWithValue(get(state.state, port.c_str(), serialization, true));
	}

	// Both fields are checked before either subscription changes, so a bad one leaves both as they
	// were. A field that is absent or null keeps its subscription, but at least one must be given.
	json_object *setTelemetry(json_object *request)
	{
		Inside inside(runtime);
		json_object *portData = field(request, "portData");
		json_object *nodeExecution = field(request, "nodeExecution");
		if (!portData && !nodeExecution)
			throw RequestError{"'setTelemetry' needs 'portData' or 'nodeExecution'"};
		if (nodeExecution && !json_object_is_type(nodeExecution, json_type_boolean))
			throw RequestError{"'nodeExecution' must be true or false"};

		JexTelemetry::PortData wanted = JexTelemetry::PortData::none;
		std::set<std::string> ports;
		if (portData && json_object_is_type(portData, json_type_array)) {
			size_t count = json_object_array_length(portData);
			if (count > maximumListLength)
				throw RequestError{"'portData' lists more than " + std::to_string(maximumListLength) + " ports"};
			for (size_t i = 0; i < count; ++i) {
				json_object *port = json_object_array_get_idx(portData, i);
				if (!json_object_is_type(port, json_type_string))
					throw RequestError{"'portData' must list port identifiers"};
				findPort(json_object_get_string(port));
				// The set merges repeats, so the list limit bounds the entries sent and not the
				// distinct ports.
				ports.insert(json_object_get_string(port));
			}
			// An empty list also ends up here: the mode is then listed, with no ports in the set.
			wanted = JexTelemetry::PortData::listed;
		} else if (portData) {
			std::string choice =
			    json_object_is_type(portData, json_type_string) ? json_object_get_string(portData) : "";
			if (choice == "all")
				wanted = JexTelemetry::PortData::all;
			else if (choice != "none")
				throw RequestError{"'portData' must be \"none\", \"all\" or a list of port identifiers"};
		}

		JexTelemetry &telemetry = runtime.getTelemetry();
		if (portData)
			telemetry.setPortDataSubscription(wanted, std::move(ports));
		if (nodeExecution)
			telemetry.setNodeExecutionSubscription(json_object_get_boolean(nodeExecution));
		return ok();
	}

	json_object *pause(json_object *)
	{
		// The gate isn't entered, so a pause doesn't wait for a composition that is still
		// starting.
		runtime.setPaused(true);
		return ok();
	}

	json_object *unpause(json_object *)
	{
		runtime.setPaused(false);
		return ok();
	}

	json_object *stop(json_object *)
	{
		// Requested without holding the gate, so a stop that waits for the gate to empty isn't
		// held up by the request that asked for it.
		runtime.requestStop("the host asked to stop");
		return ok();
	}

	JexRuntimeState &runtime;
	const JexCompositionEntryPoints &points;
};

json_object *failure(const std::string &message)
{
	json_object *reply = json_object_new_object();
	json_object_object_add(reply, "ok", json_object_new_boolean(false));
	json_object_object_add(reply, "error", json_object_new_string(message.c_str()));
	return reply;
}

std::string oversized()
{
	// Shifting by 20 divides by 1048576, so 8388608 bytes would read as 8 MiB; a bound that isn't
	// a whole number of MiB is rounded down.
	return "The request is larger than the " + std::to_string(JexControlChannel::maximumRequestSize >> 20) +
	       " MiB a request may be";
}

// Takes over the reply. The text json-c returns belongs to the object, so it is copied into the
// string before the put frees it.
std::string replyText(json_object *reply)
{
	std::string text = json_object_to_json_string_ext(reply, JSON_C_TO_STRING_PLAIN);
	json_object_put(reply);
	return text;
}

} // namespace

JexControlChannel::JexControlChannel(JexRuntimeState &runtime) : runtime(runtime) {}

// The order matters: the flag ends the loop, the join waits for the thread, and only then are the
// sockets closed, when nobody else uses them. The thread isn't joinable if connect failed or was
// never called.
JexControlChannel::~JexControlChannel()
{
	quitting.store(true);
	if (server.joinable())
		server.join();
	close();
}

// Opens the sockets on the caller's thread and then leaves them to the new one; starting a thread
// gives the memory barrier that ZeroMQ asks for when a socket changes threads. On failure no
// thread starts, and the text returned tells why.
std::string JexControlChannel::connect(void *context, const char *where)
{
	zmqContext = context;
	endpoint = where;
	std::string error = open();
	if (error.empty())
		server = std::thread([this] { serve(); });
	return error;
}

// A connecting socket that ZeroMQ drops for a protocol error (a message past its size bound)
// never connects again by itself; so the monitor reports every lost connection, and the
// channel then starts over with a new socket.
std::string JexControlChannel::open()
{
	// A failure further down leaves what was already created in socket and monitor, where close
	// finds it.
	socket = zmq_socket(zmqContext, ZMQ_REP);
	if (!socket)
		return zmq_strerror(zmq_errno());
	// ZeroMQ applies this option only to connections made later, so it is set before the connect.
	zmq_setsockopt(socket, ZMQ_MAXMSGSIZE, &maximumMessageSize, sizeof maximumMessageSize);
	// The address tells apart the channels alive in this process, and the generation the
	// successive sockets of one channel, so a reopened channel doesn't collide with its earlier
	// monitor's name.
	std::string monitorEndpoint = "inproc://jex-control-monitor-" + std::to_string(reinterpret_cast<uintptr_t>(this)) +
	                              "-" + std::to_string(generation++);
	if (zmq_socket_monitor(socket, monitorEndpoint.c_str(), ZMQ_EVENT_DISCONNECTED) != 0)
		return zmq_strerror(zmq_errno());
	monitor = zmq_socket(zmqContext, ZMQ_PAIR);
	if (!monitor || zmq_connect(monitor, monitorEndpoint.c_str()) != 0)
		return zmq_strerror(zmq_errno());
	// Connecting comes last, when the monitor is already in place, so that even an early
	// disconnect is reported.
	if (zmq_connect(socket, endpoint.c_str()) != 0)
		return zmq_strerror(zmq_errno());
	return "";
}

// Pointers are reset as the sockets go, so close may run again, as it does in the destructor after
// serve has closed them for a reopen.
void JexControlChannel::close()
{
	// With no linger, replies still unsent are dropped, so terminating the context doesn't wait
	// for a host that has gone.
	int linger = 0;
	if (socket) {
		zmq_socket_monitor(socket, nullptr, 0);
		zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
		zmq_close(socket);
		socket = nullptr;
	}
	if (monitor) {
		zmq_setsockopt(monitor, ZMQ_LINGER, &linger, sizeof linger);
		zmq_close(monitor);
		monitor = nullptr;
	}
}

std::string JexControlChannel::handle(const std::string &request)
{
	if (request.size() > maximumRequestSize)
		return replyText(failure(oversized()));
	json_object *reply;
	std::string error;
	// Owns the tree that the handlers borrow their fields from, so it must live until the reply
	// has been built.
	Json parsed = parseWholeText(request, error);
	try {
		// Thrown inside the try so that a parse error takes the same way to a reply as a handler's
		// refusal.
		if (!error.empty())
			throw RequestError{"The request isn't JSON: " + error};
		if (!json_object_is_type(parsed.get(), json_type_object))
			throw RequestError{"The request must be a JSON object"};
		reply = Requests(runtime).handle(parsed.get());
	} catch (const RequestError &refused) {
		reply = failure(refused.message);
	}
	return replyText(reply);
}

void JexControlChannel::serve()
{
	while (!quitting.load()) {
		// Built anew each round, because a reopen replaces both sockets.
		zmq_pollitem_t items[] = {{socket, 0, ZMQ_POLLIN, 0}, {monitor, 0, ZMQ_POLLIN, 0}};
		// A timeout gives 0 and an interruption by a signal gives -1; both lead back to the check
		// of quitting.
		if (zmq_poll(items, 2, pollMilliseconds) <= 0)
			continue;
		// The monitor is looked at first, since a lost connection means a new socket and whatever
		// waited on the old one goes with it. If its event is something else, a waiting request is
		// still served in this round.
		if ((items[1].revents & ZMQ_POLLIN) && lostConnection()) {
			close();
			std::string error = open();
			if (!error.empty()) {
				JEX_LOG("The control channel couldn't connect again to '%s': %s", endpoint.c_str(), error.c_str());
				return;
			}
		} else if (items[0].revents & ZMQ_POLLIN) {
			serveRequest();
		}
	}
}

bool JexControlChannel::lostConnection()
{
	// A monitor event is two parts: the event number and value, then the endpoint.
	uint16_t event = 0;
	int more = 1;
	// Reading goes on to the last part; a leftover endpoint part would be taken for an event
	// number by the next call.
	for (int part = 0; more; ++part) {
		zmq_msg_t message;
		zmq_msg_init(&message);
		if (zmq_msg_recv(&message, monitor, 0) < 0) {
			zmq_msg_close(&message);
			return false;
		}
		// The event number is the first 16 bits of the part. memcpy is used because the message
		// data need not be aligned for a uint16_t.
		if (part == 0 && zmq_msg_size(&message) >= sizeof event)
			memcpy(&event, zmq_msg_data(&message), sizeof event);
		more = zmq_msg_more(&message);
		zmq_msg_close(&message);
	}
	return event == ZMQ_EVENT_DISCONNECTED;
}

void JexControlChannel::serveRequest()
{
	// A request is one message part; every part is read so the reply can go out. An oversized
	// one is refused without being copied.
	std::string request;
	size_t size = 0;
	int parts = 0;
	int more = 1;
	while (more) {
		zmq_msg_t part;
		zmq_msg_init(&part);
		if (zmq_msg_recv(&part, socket, 0) < 0) {
			zmq_msg_close(&part);
			break;
		}
		// The count rises after the comparison, so only the first part sets size and request;
		// later ones are counted and dropped.
		if (parts++ == 0) {
			size = zmq_msg_size(&part);
			if (size <= maximumRequestSize)
				request.assign(static_cast<const char *>(zmq_msg_data(&part)), size);
		}
		more = zmq_msg_more(&part);
		zmq_msg_close(&part);
	}
	// With nothing received, the reply socket is still waiting to receive, and a send would fail.
	if (parts == 0)
		return;
	std::string reply;
	if (parts > 1)
		reply = replyText(failure("A request is one message part"));
	else if (size > maximumRequestSize)
		reply = replyText(failure(oversized()));
	else
		reply = handle(request);
	// Refusals are sent too: a reply socket that has taken a request accepts no other until it has
	// answered.
	zmq_send(socket, reply.data(), reply.size(), 0);
}
