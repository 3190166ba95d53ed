#pragma once
// The host's end of the control channel: a ZeroMQ REQ socket that the runner binds and the
// program connects to. One request at a time, from any thread.

#include <functional>
#include <mutex>
#include <string>

class JexControlClient {
public:
	explicit JexControlClient(void *zmqContext);
	~JexControlClient();
	JexControlClient(const JexControlClient &) = delete;
	JexControlClient &operator=(const JexControlClient &) = delete;

	// Returns an error, or "".
	std::string bind(const std::string &endpoint);
	// The endpoint actually bound (with the port the system picked for tcp://…:*).
	std::string getEndpoint() const { return endpoint; }
	// Sends the request and waits for its reply until the time is up or keepWaiting says no
	// (it is asked a few times a second). Returns false with the error when there is no reply.
	bool request(const std::string &text, double timeoutSeconds, const std::function<bool()> &keepWaiting,
	             std::string &reply, std::string &error);

private:
	std::mutex lock;
	void *socket;
	std::string endpoint;
};
