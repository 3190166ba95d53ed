/*
 * Exchanges one request and one reply at a time over a ZeroMQ REQ socket. request() first waits
 * until a peer takes the message, then until an answer arrives; both waits share one deadline and
 * the caller's keepWaiting, checked between short polls.
 */
#include "JexControlClient.h"

#include "JexRunnerEndpoints.h"

#include <chrono>
#include <zmq.h>

namespace {
const int pollMilliseconds = 50;
} // namespace

JexControlClient::JexControlClient(void *zmqContext) : socket(zmq_socket(zmqContext, ZMQ_REQ))
{
	// A request that got no reply must not wedge the socket for the next one.
	int on = 1;
	// A plain REQ socket refuses a second send until the first is answered.
	zmq_setsockopt(socket, ZMQ_REQ_RELAXED, &on, sizeof on);
	// A late reply to an abandoned request is dropped, not taken for the next one's answer.
	zmq_setsockopt(socket, ZMQ_REQ_CORRELATE, &on, sizeof on);
	int linger = 0;
	// Otherwise zmq_ctx_term could wait on a request nobody took.
	zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
}

JexControlClient::~JexControlClient()
{
	zmq_close(socket);
}

std::string JexControlClient::bind(const std::string &where)
{
	return JexRunnerEndpoints::bind(socket, where, endpoint);
}

bool JexControlClient::request(const std::string &text, double timeoutSeconds, const std::function<bool()> &keepWaiting,
                               std::string &reply, std::string &error)
{
	// Held for the whole exchange; the deadline starts only once the lock is won.
	std::lock_guard<std::mutex> guard(lock);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
	auto timeLeft = [&] { return std::chrono::steady_clock::now() < deadline; };

	bool sent = false;
	while (!sent) {
		// Gives EAGAIN, instead of blocking, while no program is connected.
		if (zmq_send(socket, text.data(), text.size(), ZMQ_DONTWAIT) >= 0) {
			sent = true;
		} else if (zmq_errno() != EAGAIN) {
			error = std::string("couldn't send the request: ") + zmq_strerror(zmq_errno());
			return false;
		} else {
			zmq_pollitem_t item = {socket, 0, ZMQ_POLLOUT, 0};
			zmq_poll(&item, 1, pollMilliseconds);
			if (!timeLeft() || !keepWaiting()) {
				error = "the program took no request";
				return false;
			}
		}
	}
	for (;;) {
		zmq_pollitem_t item = {socket, 0, ZMQ_POLLIN, 0};
		if (zmq_poll(&item, 1, pollMilliseconds) > 0) {
			zmq_msg_t message;
			zmq_msg_init(&message);
			if (zmq_msg_recv(&message, socket, 0) >= 0) {
				reply.assign(static_cast<const char *>(zmq_msg_data(&message)), zmq_msg_size(&message));
				zmq_msg_close(&message);
				return true;
			}
			zmq_msg_close(&message);
		}
		if (!timeLeft() || !keepWaiting()) {
			error = "the program didn't answer";
			return false;
		}
	}
}
