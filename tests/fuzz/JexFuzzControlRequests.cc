// The control channel's requests as a host sends them, answered without sockets by a composition
// running in this process (the runtime's own small test composition, with integer and text
// ports). An input is one request's text. A stop request would end the composition that every
// later input talks to, so inputs that could ask for one are left out; the channel's suite
// covers stopping.
#include "JexFuzzInput.h"

#include "JexControlChannel.h"
#include "JexRuntime.h"
#include "JexRuntimeState.h"

#include <dlfcn.h>
#include <json-c/json.h>

namespace {

const char *const quietTelemetry = R"({"type":"setTelemetry","portData":"none","nodeExecution":false})";

JexControlChannel *channel = nullptr;

// {"ok": true, …}, or {"ok": false, "error": "…"}.
bool isReply(const std::string &reply)
{
	json_object *parsed = json_tokener_parse(reply.c_str());
	json_object *ok = nullptr, *error = nullptr;
	bool answered = json_object_object_get_ex(parsed, "ok", &ok) && json_object_is_type(ok, json_type_boolean) &&
	                (json_object_get_boolean(ok) || (json_object_object_get_ex(parsed, "error", &error) &&
	                                                 json_object_is_type(error, json_type_string)));
	json_object_put(parsed);
	return answered;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	void *executable = dlopen(nullptr, RTLD_NOW);
	jexInitInProcess(nullptr, nullptr, nullptr, false, 0, -1, true, "", executable, new JexRuntimeState(), false);
	dlclose(executable);
	if (jexDidStartupFail())
		abort();
	channel = new JexControlChannel(*jexRuntimeState);
	// The composition stops in order at exit, so no worker is left running inside it.
	atexit([] {
		delete channel;
		jexFiniRuntimeState(jexFini());
	});
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string request(reinterpret_cast<const char *>(data), size);
	if (request.find("stop") != std::string::npos)
		return -1;
	// Each request starts from the same state: running, with no telemetry asked for.
	jexRuntimeState->setPaused(false);
	channel->handle(quietTelemetry);
	std::string reply = channel->handle(request);
	if (!isReply(reply)) {
		fprintf(stderr, "The reply to\n  %s\nisn't a reply: %s\n", request.c_str(), reply.c_str());
		abort();
	}
	return 0;
}
