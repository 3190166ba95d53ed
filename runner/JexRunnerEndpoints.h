#pragma once
// Where the runner's two channels listen: by default ipc:// sockets in a fresh private
// (0700) folder, removed again at the end; TCP only on an address the user names.

#include <string>

class JexRunnerEndpoints {
public:
	// tcpAddress: "" for private ipc:// sockets, else the host to listen on ("127.0.0.1").
	explicit JexRunnerEndpoints(const std::string &tcpAddress);
	~JexRunnerEndpoints();
	JexRunnerEndpoints(const JexRunnerEndpoints &) = delete;
	JexRunnerEndpoints &operator=(const JexRunnerEndpoints &) = delete;

	// "" when the private folder couldn't be made.
	std::string getError() const { return error; }
	// What to bind: an ipc:// path, or tcp://ADDRESS:* (a free port the system picks).
	std::string getControlBindEndpoint() const { return control; }
	std::string getTelemetryBindEndpoint() const { return telemetry; }

	// Binds a ZeroMQ socket to where; on success endpoint is what it really listens on (the
	// port the system picked). Returns an error, or "".
	static std::string bind(void *socket, const std::string &where, std::string &endpoint);

private:
	std::string folder;
	std::string control;
	std::string telemetry;
	std::string error;
};
