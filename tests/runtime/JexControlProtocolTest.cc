// The control channel as a host of its own sees it, speaking the protocol over plain ZeroMQ
// sockets (not through libJexRunner): requests of every size around the bounds, broken frames,
// and a host that reconnects after each, which must be served again at once.
#include "JexTestSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zmq.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Binds both channels in a private folder, starts the test composition with their endpoints
// and talks to it with a plain REQ socket.
class RawHost {
public:
	explicit RawHost(std::vector<std::string> environment = {}) : context(zmq_ctx_new())
	{
		char pattern[] = "/tmp/jex-protocol-XXXXXX";
		EXPECT_TRUE(mkdtemp(pattern));
		folder = pattern;
		telemetry = socketBoundTo(ZMQ_PULL, telemetryEndpoint());
		bindRequester();

		std::vector<std::string> arguments = {JEX_TEST_COMPOSITION, "--jex-control=" + controlEndpoint(),
		                                      "--jex-telemetry=" + telemetryEndpoint(),
		                                      "--jex-runner-pid=" + std::to_string(getpid())};
		std::vector<char *> argv;
		for (std::string &argument : arguments)
			argv.push_back(argument.data());
		argv.push_back(nullptr);
		std::vector<std::string> entries;
		for (char **entry = environ; *entry; ++entry)
			entries.push_back(*entry);
		entries.insert(entries.end(), environment.begin(), environment.end());
		std::vector<char *> envp;
		for (std::string &entry : entries)
			envp.push_back(entry.data());
		envp.push_back(nullptr);
		EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
	}

	~RawHost()
	{
		if (pid > 0 && exitStatus(0) == std::nullopt) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
		zmq_close(requester);
		zmq_close(telemetry);
		zmq_ctx_term(context);
		std::filesystem::remove_all(folder);
	}

	// Reads telemetry until a message of the type arrives; false when none does within the time.
	bool waitForTelemetry(const std::string &type, double seconds = 20)
	{
		auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
		while (Clock::now() < deadline) {
			zmq_pollitem_t item = {telemetry, 0, ZMQ_POLLIN, 0};
			if (zmq_poll(&item, 1, 50) <= 0)
				continue;
			char buffer[4096];
			int size = zmq_recv(telemetry, buffer, sizeof buffer - 1, 0);
			if (size > 0 && JexTestJson_text(JexTestJson_parse(std::string(buffer, size)).get(), "type") == type)
				return true;
		}
		return false;
	}

	// Sends the frames as one message; the reply, or nothing within the time.
	std::optional<std::string> request(const std::vector<std::string> &frames, double seconds = 10)
	{
		for (size_t i = 0; i < frames.size(); ++i)
			if (zmq_send(requester, frames[i].data(), frames[i].size(), i + 1 < frames.size() ? ZMQ_SNDMORE : 0) < 0)
				return std::nullopt;
		zmq_pollitem_t item = {requester, 0, ZMQ_POLLIN, 0};
		if (zmq_poll(&item, 1, static_cast<long>(seconds * 1000)) <= 0)
			return std::nullopt;
		zmq_msg_t reply;
		zmq_msg_init(&reply);
		std::optional<std::string> text;
		if (zmq_msg_recv(&reply, requester, 0) >= 0)
			text = std::string(static_cast<const char *>(zmq_msg_data(&reply)), zmq_msg_size(&reply));
		zmq_msg_close(&reply);
		return text;
	}
	std::optional<std::string> request(const std::string &text) { return request(std::vector<std::string>{text}); }

	// A fresh socket at the same endpoint, as a host that starts over makes (binding replaces
	// the old socket's file).
	void reconnect()
	{
		zmq_close(requester);
		bindRequester();
	}

	// The exit status once the program has ended within the time (-1 for a signal).
	std::optional<int> exitStatus(double seconds)
	{
		auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
		for (;;) {
			int status = 0;
			if (waitpid(pid, &status, WNOHANG) == pid) {
				pid = -1;
				return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			}
			if (Clock::now() >= deadline)
				return std::nullopt;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}

	pid_t getPid() const { return pid; }

private:
	std::string controlEndpoint() const { return "ipc://" + folder + "/control"; }
	std::string telemetryEndpoint() const { return "ipc://" + folder + "/telemetry"; }

	void *socketBoundTo(int type, const std::string &endpoint)
	{
		void *socket = zmq_socket(context, type);
		int linger = 0, sendTimeout = 10000;
		zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
		zmq_setsockopt(socket, ZMQ_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
		EXPECT_EQ(zmq_bind(socket, endpoint.c_str()), 0) << zmq_strerror(zmq_errno());
		return socket;
	}

	void bindRequester() { requester = socketBoundTo(ZMQ_REQ, controlEndpoint()); }

	void *context;
	std::string folder;
	void *telemetry = nullptr;
	void *requester = nullptr;
	pid_t pid = -1;
};

// The size rule of a request, and a size twice past the socket's own bound of four times that.
const size_t rule = 16 << 20, farPastTheSocketsBound = 8 * rule;

std::string field(const std::optional<std::string> &reply, const char *key)
{
	return reply ? JexTestJson_text(JexTestJson_parse(*reply).get(), key) : "(no reply)";
}

// A valid request padded with spaces to the size given.
std::string helloOfSize(size_t size)
{
	std::string text = R"({"type":"hello"})";
	text.resize(size, ' ');
	return text;
}

TEST(JexControlProtocol, everyBoundAndBrokenFrameIsSurvivedAndTheHostIsServedAgain)
{
	struct Case {
		const char *what;
		std::vector<std::string> frames;
		// The reply's error begins with this; "" for a served request; nullptr when the
		// connection may be dropped without a reply.
		const char *error;
	};
	std::string binary;
	for (int i = 0; i < 4096; ++i)
		binary += static_cast<char>(i * 7 % 256);
	const std::vector<Case> cases = {
	    {"just under the size rule", {helloOfSize(rule - 1)}, ""},
	    {"exactly the size rule", {helloOfSize(rule)}, ""},
	    {"just over the size rule", {helloOfSize(rule + 1)}, "The request is larger than the 16 MiB a request may be"},
	    {"four times the rule", {helloOfSize(4 * rule)}, "The request is larger than the 16 MiB a request may be"},
	    {"far past the socket's bound", {helloOfSize(farPastTheSocketsBound)}, nullptr},
	    {"a truncated request", {R"({"type":"hel)"}, "The request isn't JSON: "},
	    {"binary bytes", {binary}, "The request isn't JSON: "},
	    {"an empty frame", {""}, "The request isn't JSON: "},
	    {"two frames", {R"({"type":"hello"})", R"({"type":"hello"})"}, "A request is one message part"},
	    {"a request that is a JSON text", {R"("hello")"}, "The request must be a JSON object"},
	};

	RawHost host;
	ASSERT_TRUE(host.waitForTelemetry("started"));
	for (const Case &c : cases) {
		std::optional<std::string> reply = host.request(c.frames, c.error ? 10 : 2);
		if (!c.error) {
			if (reply) {
				EXPECT_EQ(field(reply, "ok"), "false") << c.what;
			}
		} else if (!*c.error) {
			EXPECT_EQ(field(reply, "ok"), "true") << c.what;
		} else {
			EXPECT_EQ(field(reply, "ok"), "false") << c.what;
			EXPECT_EQ(field(reply, "error").rfind(c.error, 0), 0u) << c.what << ": " << field(reply, "error");
		}
		host.reconnect();
		std::optional<std::string> hello = host.request(R"({"type":"hello"})");
		EXPECT_EQ(field(hello, "ok"), "true") << "after " << c.what;
		EXPECT_EQ(field(hello, "pid"), std::to_string(host.getPid())) << "after " << c.what;
	}
	EXPECT_EQ(field(host.request(R"({"type":"stop"})"), "ok"), "true");
	EXPECT_TRUE(host.waitForTelemetry("stopped"));
	EXPECT_EQ(host.exitStatus(10), 0);
}

// The stop right after a dropped connection, with nothing in between.
TEST(JexControlProtocol, aStopIsServedRightAfterADroppedConnection)
{
	RawHost host;
	ASSERT_TRUE(host.waitForTelemetry("started"));
	host.request({helloOfSize(farPastTheSocketsBound)}, 2);
	host.reconnect();
	EXPECT_EQ(field(host.request(R"({"type":"stop"})"), "ok"), "true");
	EXPECT_EQ(host.exitStatus(10), 0);
}

// Requests that reach into the composition wait while it starts, then are served.
TEST(JexControlProtocol, requestsDuringTheStartAreServedOnceItHasStarted)
{
	RawHost host({"JEX_TEST_SETUP_DELAY_MS=700"});
	auto sent = Clock::now();
	std::optional<std::string> reply =
	    host.request({R"({"type":"getPublishedInput","name":"label","serialization":1})"}, 20);
	EXPECT_EQ(field(reply, "ok"), "true") << field(reply, "error");
	EXPECT_EQ(field(reply, "value"), "\"\"");
	EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(500)) << "answered before the start ended";
	EXPECT_TRUE(host.waitForTelemetry("started"));
	EXPECT_EQ(field(host.request(R"({"type":"stop"})"), "ok"), "true");
	EXPECT_EQ(host.exitStatus(10), 0);
}

} // namespace
