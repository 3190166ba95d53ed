#pragma once
// The control channel: the host's requests over a ZeroMQ REP socket, one compact JSON object
// each, served in order on one control thread (so no two host calls into the composition
// ever overlap). Every reply is {"ok": true, …} or {"ok": false, "error": "…"}; a request
// that is malformed in any way changes nothing.

#ifdef __cplusplus
#include <atomic>
#include <string>
#include <thread>

class JexRuntimeState;

class JexControlChannel {
public:
	// Requests larger than this are answered with an error unread.
	static constexpr size_t maximumRequestSize = 16 << 20;

	explicit JexControlChannel(JexRuntimeState &runtime);
	~JexControlChannel();
	JexControlChannel(const JexControlChannel &) = delete;
	JexControlChannel &operator=(const JexControlChannel &) = delete;

	// Connects to the host's endpoint and starts the control thread. Returns an error, or "".
	std::string connect(void *zmqContext, const char *endpoint);
	// The reply to one request.
	std::string handle(const std::string &request);

private:
	void serve();

	JexRuntimeState &runtime;
	void *socket = nullptr;
	std::atomic<bool> quitting{false};
	std::thread server;
};

#endif
