/*
 * Drives one program through its whole life: both channels are bound, the program is started with
 * their endpoints as arguments, and start() returns once telemetry reports it running. Requests
 * are JSON texts assembled by hand from quote() and sent through call(), which turns a refusal
 * into an exception. Waits also end when the process exits, and failIfGone() then gives the exit
 * as the reason instead of a time-out. stop() or the destructor ends the session.
 */
#include "JexRunner.h"

#include <json-c/json.h>
#include <unistd.h>
#include <zmq.h>

namespace {

typedef std::unique_ptr<json_object, decltype(&json_object_put)> Json;

// Text that isn't JSON gives a null pointer; field() then finds nothing in it, so callers see a
// missing field.
Json parse(const std::string &text)
{
	return Json(json_tokener_parse(text.c_str()), json_object_put);
}

std::string seconds(double value)
{
	char text[32];
	snprintf(text, sizeof text, "%g s", value);
	return text;
}

json_object *field(json_object *object, const char *key)
{
	json_object *value = nullptr;
	json_object_object_get_ex(object, key, &value);
	return value;
}

} // namespace

// The endpoints read this->settings because the parameter of the same name has already been moved
// from. The context must exist before the two clients that open sockets in it.
JexRunner::JexRunner(JexRunnerSettings settings)
    : settings(std::move(settings)), endpoints(this->settings.tcpAddress), zmqContext(zmq_ctx_new()),
      control(std::make_unique<JexControlClient>(zmqContext)),
      telemetry(std::make_unique<JexTelemetryClient>(zmqContext))
{}

JexRunner::~JexRunner()
{
	if (!process.hasExited() && !stopped) {
		std::string reply, error;
		// Goes to the control client directly because call() would throw out of a destructor. The
		// outcome is ignored: a program that doesn't exit afterwards is terminated.
		control->request(
		    "{\"type\":\"stop\"}", 1, [] { return true; }, reply, error);
		if (!process.waitForExit(settings.timeoutSeconds))
			process.terminate(2);
	}
	// The sockets go before the context they belong to.
	telemetry.reset();
	// zmq_ctx_term blocks while a socket of its context is still open.
	control.reset();
	zmq_ctx_term(zmqContext);
}

std::string JexRunner::quote(const std::string &text)
{
	json_object *string = json_object_new_string_len(text.data(), static_cast<int>(text.size()));
	// The text belongs to the json_object, so it is copied before the object is released.
	std::string quoted = json_object_to_json_string_ext(string, JSON_C_TO_STRING_PLAIN);
	json_object_put(string);
	return quoted;
}

bool JexRunner::isRunning()
{
	return !process.hasExited();
}

// Called after a failed wait and before the time-out error, so that a dead program is reported as
// such.
void JexRunner::failIfGone(const std::string &what)
{
	if (!isRunning())
		throw JexRunnerError("The program " + process.describeExit() + " while " + what);
}

void JexRunner::start()
{
	if (!endpoints.getError().empty())
		throw JexRunnerError(endpoints.getError());
	// Both sockets are bound before the process starts, since its arguments carry the endpoints
	// really bound. Both binds run before either error is looked at.
	for (std::string error :
	     {control->bind(endpoints.getControlBindEndpoint()), telemetry->bind(endpoints.getTelemetryBindEndpoint())})
		if (!error.empty())
			throw JexRunnerError(error);
	telemetry->start(settings.telemetryListener);

	if (settings.program.empty())
		throw JexRunnerError("No program to run");
	std::vector<std::string> arguments = settings.program;
	// After the program's own arguments, so a wrapper (sh -c …) still gets its own first.
	arguments.insert(arguments.end(),
	                 {"--jex-control=" + control->getEndpoint(), "--jex-telemetry=" + telemetry->getEndpoint(),
	                  "--jex-runner-pid=" + std::to_string(getpid())});
	std::string error = process.start(arguments);
	if (!error.empty())
		throw JexRunnerError(error);

	auto running = [this] { return isRunning(); };
	if (!telemetry->waitUntil([this] { return telemetry->hasStarted(); }, settings.timeoutSeconds, running)) {
		failIfGone("starting");
		throw JexRunnerError("The program didn't start within " + seconds(settings.timeoutSeconds));
	}
}

std::string JexRunner::request(const std::string &text)
{
	std::string reply, error;
	if (!control->request(
	        text, settings.timeoutSeconds, [this] { return isRunning(); }, reply, error)) {
		failIfGone("answering a request");
		throw JexRunnerError("No answer to " + text + " within " + seconds(settings.timeoutSeconds) + ": " + error);
	}
	return reply;
}

// For example, call("fireTriggerPort", "\"port\":\"a\"") sends
// {"type":"fireTriggerPort","port":"a"}. The fields go in unescaped, so callers quote their own
// texts.
std::string JexRunner::call(const std::string &type, const std::string &fields)
{
	std::string text = "{\"type\":" + quote(type) + (fields.empty() ? "" : "," + fields) + "}";
	std::string reply = request(text);
	Json parsed = parse(reply);
	// A reply that isn't JSON or has no "ok" counts as a refusal, and the message then shows the
	// whole reply.
	json_object *ok = field(parsed.get(), "ok");
	if (!ok || !json_object_get_boolean(ok)) {
		json_object *error = field(parsed.get(), "error");
		throw JexRunnerError("The program refused '" + type + "': " + (error ? json_object_get_string(error) : reply));
	}
	return reply;
}

// The value is JSON text sent inside a JSON string: 640 travels as "640", and "hi" with its quotes
// as "\"hi\"".
void JexRunner::setPublishedInput(const std::string &name, const std::string &value)
{
	call("setPublishedInput", "\"name\":" + quote(name) + ",\"value\":" + quote(value));
}

void JexRunner::setInputPort(const std::string &port, const std::string &value)
{
	call("setInputPort", "\"port\":" + quote(port) + ",\"value\":" + quote(value));
}

namespace {
uint64_t eventIdOf(const std::string &reply)
{
	Json parsed = parse(reply);
	json_object *id = field(parsed.get(), "eventId");
	if (!id)
		throw JexRunnerError("The program's reply names no event: " + reply);
	return json_object_get_uint64(id);
}
} // namespace

uint64_t JexRunner::fireEvent(const std::vector<std::string> &names)
{
	std::string list;
	for (const std::string &name : names)
		list += (list.empty() ? "" : ",") + quote(name);
	return eventIdOf(call("fireEvent", "\"names\":[" + list + "]"));
}

uint64_t JexRunner::fireTriggerPort(const std::string &port)
{
	return eventIdOf(call("fireTriggerPort", "\"port\":" + quote(port)));
}

JexTelemetryClient::Clock::time_point JexRunner::waitForEventFinished(uint64_t eventId)
{
	// Looks at a count, so an event that finished before this call is found too.
	if (!telemetry->waitUntil([&] { return telemetry->getFinishedCount(eventId) > 0; }, settings.timeoutSeconds,
	                          [this] { return isRunning(); })) {
		failIfGone("running event " + std::to_string(eventId));
		throw JexRunnerError("Event " + std::to_string(eventId) + " didn't finish within " +
		                     seconds(settings.timeoutSeconds));
	}
	return telemetry->getFinishedTime(eventId);
}

std::optional<std::string> JexRunner::getPublishedOutput(const std::string &name, int serialization)
{
	Json parsed = parse(
	    call("getPublishedOutput", "\"name\":" + quote(name) + ",\"serialization\":" + std::to_string(serialization)));
	// A missing or non-string value gives nothing; an empty string is still a value.
	json_object *value = field(parsed.get(), "value");
	if (!value || !json_object_is_type(value, json_type_string))
		return std::nullopt;
	return std::string(json_object_get_string(value));
}

void JexRunner::stop()
{
	call("stop");
	// Set only once the program has agreed to stop. If the request throws, the destructor still
	// tries to end the program.
	stopped = true;
	// The last messages may still be on their way when the program has exited.
	std::optional<JexTelemetryClient::Clock::time_point> exitSeen;
	// Allows one more second from the moment the exit is first noticed, within the overall
	// time-out.
	auto runningOrJustEnded = [&] {
		if (isRunning())
			return true;
		if (!exitSeen)
			exitSeen = JexTelemetryClient::Clock::now();
		return JexTelemetryClient::Clock::now() - *exitSeen < std::chrono::seconds(1);
	};
	bool reported =
	    telemetry->waitUntil([this] { return telemetry->hasStopped(); }, settings.timeoutSeconds, runningOrJustEnded);
	// The missing "stopped" report is raised last, because a hang or a bad exit explains more.
	if (!process.waitForExit(settings.timeoutSeconds)) {
		process.terminate(2);
		throw JexRunnerError("The program didn't stop within " + seconds(settings.timeoutSeconds) + " and was ended");
	}
	if (!process.exitedCleanly())
		throw JexRunnerError("The program " + process.describeExit() + " on stopping");
	if (!reported)
		throw JexRunnerError("The program stopped without reporting 'stopped'");
}
