#pragma once
// The control channel: the host's requests over a ZeroMQ REP socket, one compact JSON object
// each, served in order on one control thread (so no two host calls into the composition
// ever overlap). Every reply is {"ok": true, …} or {"ok": false, "error": "…"}; a request
// that is malformed in any way changes nothing. A host that loses its connection (ZeroMQ drops
// one that sends a message past the socket's own bound, far above the request size) is served
// again as soon as it reconnects at the same endpoint.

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
	// Makes the socket and its monitor and connects them. Returns an error, or "".
	std::string open();
	void close();
	void serve();
	// Reads one event from the monitor: true when the connection to the host was lost.
	bool lostConnection();
	void serveRequest();

	JexRuntimeState &runtime;
	void *zmqContext = nullptr;
	std::string endpoint;
	void *socket = nullptr;
	void *monitor = nullptr;
	unsigned int generation = 0;
	std::atomic<bool> quitting{false};
	std::thread server;
};

#endif
