// A host's round trip through the runtime: set a published input, fire an event into it and
// receive its eventFinished, against a bare ZeroMQ REQ/REP round trip over the same kind of
// socket measured in the same run. The ratio, not the time, is what to watch.
#include "JexRunner.h"
#include "JexRunnerEndpoints.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <zmq.h>

namespace {

using Clock = std::chrono::steady_clock;

// A REP socket that echoes every request, on a thread of its own.
class Echo {
public:
	Echo() : endpoints(""), context(zmq_ctx_new()), request(zmq_socket(context, ZMQ_REQ))
	{
		zmq_bind(request, endpoints.getControlBindEndpoint().c_str());
		server = std::thread([this] {
			void *reply = zmq_socket(context, ZMQ_REP);
			zmq_connect(reply, endpoints.getControlBindEndpoint().c_str());
			while (!quitting.load()) {
				zmq_pollitem_t item = {reply, 0, ZMQ_POLLIN, 0};
				if (zmq_poll(&item, 1, 50) <= 0)
					continue;
				char buffer[256];
				int size = zmq_recv(reply, buffer, sizeof buffer, 0);
				zmq_send(reply, buffer, size > 0 ? size : 0, 0);
			}
			zmq_close(reply);
		});
	}
	~Echo()
	{
		quitting.store(true);
		server.join();
		zmq_close(request);
		zmq_ctx_term(context);
	}
	void roundTrip(const std::string &text)
	{
		char buffer[256];
		zmq_send(request, text.data(), text.size(), 0);
		zmq_recv(request, buffer, sizeof buffer, 0);
	}

private:
	JexRunnerEndpoints endpoints;
	void *context;
	void *request;
	std::atomic<bool> quitting{false};
	std::thread server;
};

void setFireFinishedAgainstBareRoundTrip(benchmark::State &state)
{
	JexRunnerSettings settings;
	settings.program = {JEX_TEST_COMPOSITION};
	JexRunner runner(settings);
	runner.start();
	Echo echo;
	const std::string request = R"({"type":"setPublishedInput","name":"number","value":"1"})";

	double bare = 0, set = 0, fire = 0, finish = 0;
	long number = 0;
	auto seconds = [](Clock::time_point from, Clock::time_point to) {
		return std::chrono::duration<double>(to - from).count();
	};
	for (auto _ : state) {
		auto begin = Clock::now();
		echo.roundTrip(request);
		auto setting = Clock::now();
		runner.setPublishedInput("number", std::to_string(++number));
		auto firing = Clock::now();
		uint64_t event = runner.fireEvent({"number"});
		auto waiting = Clock::now();
		runner.waitForEventFinished(event);
		auto end = Clock::now();
		bare += seconds(begin, setting);
		set += seconds(setting, firing);
		fire += seconds(firing, waiting);
		finish += seconds(waiting, end);
		state.SetIterationTime(seconds(setting, end));
	}
	runner.stop();
	// Each stage's mean, to see where the time goes.
	auto mean = [](double total) { return benchmark::Counter(total * 1e6, benchmark::Counter::kAvgIterations); };
	state.counters["bareRoundTripMicroseconds"] = mean(bare);
	state.counters["setMicroseconds"] = mean(set);
	state.counters["fireMicroseconds"] = mean(fire);
	state.counters["finishMicroseconds"] = mean(finish);
	state.counters["ratio"] = (set + fire + finish) / bare;
}
BENCHMARK(setFireFinishedAgainstBareRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
