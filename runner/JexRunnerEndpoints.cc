#include "JexRunnerEndpoints.h"

#include <zmq.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

JexRunnerEndpoints::JexRunnerEndpoints(const std::string &tcpAddress)
{
	if (!tcpAddress.empty()) {
		// An IPv6 address goes in brackets: tcp://[::1]:*.
		std::string host =
		    tcpAddress.find(':') != std::string::npos && tcpAddress[0] != '[' ? "[" + tcpAddress + "]" : tcpAddress;
		control = telemetry = "tcp://" + host + ":*";
		return;
	}
	const char *base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/jex-runner-XXXXXX";
	// mkdtemp makes the folder 0700: only this user can reach the sockets inside.
	if (!mkdtemp(pattern.data())) {
		error = "couldn't make a private folder for the channels (" + pattern + "): " + strerror(errno);
		return;
	}
	// Set only when the folder was made, so the destructor removes nothing after a failure or with
	// TCP.
	folder = pattern;
	control = "ipc://" + folder + "/control";
	telemetry = "ipc://" + folder + "/telemetry";
}

JexRunnerEndpoints::~JexRunnerEndpoints()
{
	if (folder.empty())
		return;
	// rmdir removes only an empty folder, so the sockets go first.
	unlink((folder + "/control").c_str());
	unlink((folder + "/telemetry").c_str());
	rmdir(folder.c_str());
}

std::string JexRunnerEndpoints::bind(void *socket, const std::string &where, std::string &endpoint)
{
	if (zmq_bind(socket, where.c_str()) != 0)
		return "couldn't listen on " + where + ": " + zmq_strerror(zmq_errno());
	char bound[1024];
	size_t size = sizeof bound;
	zmq_getsockopt(socket, ZMQ_LAST_ENDPOINT, bound, &size);
	endpoint = bound;
	return "";
}
