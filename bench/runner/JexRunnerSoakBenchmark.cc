// A long run of events through the runner (1,000,000 unless --events=N says otherwise): how
// many events a second, how long each took from its firing to its eventFinished, whether every
// event was reported finished exactly once, and whether the program's memory stayed flat.
#include "JexRunner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long events = 1000000;

// A line of the program's /proc status ("VmRSS", "VmHWM"), in KiB.
double statusKiB(pid_t pid, const std::string &key)
{
	std::ifstream status("/proc/" + std::to_string(pid) + "/status");
	std::string line;
	while (std::getline(status, line))
		if (line.rfind(key + ":", 0) == 0)
			return std::stod(line.substr(key.size() + 1));
	return 0;
}

void soak(benchmark::State &state)
{
	JexRunnerSettings settings;
	settings.program = {JEX_TEST_COMPOSITION};
	JexRunner runner(settings);
	runner.start();
	pid_t pid = runner.getProcess().getPid();
	runner.setPublishedInput("number", "1");
	double residentAtStart = statusKiB(pid, "VmRSS"), peakAtStart = statusKiB(pid, "VmHWM");

	std::vector<uint64_t> ids;
	std::vector<double> latencies;
	ids.reserve(state.max_iterations);
	latencies.reserve(state.max_iterations);
	auto begin = Clock::now();
	for (auto _ : state) {
		auto fired = Clock::now();
		uint64_t id = runner.fireEvent({"number"});
		auto finished = runner.waitForEventFinished(id);
		ids.push_back(id);
		latencies.push_back(std::chrono::duration<double, std::micro>(finished - fired).count());
	}
	double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
	double residentAtEnd = statusKiB(pid, "VmRSS"), peakAtEnd = statusKiB(pid, "VmHWM");
	// "stopped" comes after every other message, so a duplicate report would be counted too.
	runner.stop();

	long reported = 0, lost = 0, doubled = 0;
	for (uint64_t id : ids) {
		int count = runner.getTelemetry().getFinishedCount(id);
		reported += count;
		lost += count == 0;
		doubled += count > 1;
	}
	std::sort(latencies.begin(), latencies.end());
	auto percentile = [&](double fraction) {
		return latencies.empty() ? 0 : latencies[static_cast<size_t>(fraction * (latencies.size() - 1))];
	};
	state.counters["eventsPerSecond"] = static_cast<double>(ids.size()) / seconds;
	state.counters["latencyP50Microseconds"] = percentile(0.5);
	state.counters["latencyP90Microseconds"] = percentile(0.9);
	state.counters["latencyP99Microseconds"] = percentile(0.99);
	state.counters["latencyP999Microseconds"] = percentile(0.999);
	state.counters["latencyMaxMicroseconds"] = percentile(1);
	state.counters["eventFinishedReported"] = static_cast<double>(reported);
	state.counters["eventsLost"] = static_cast<double>(lost);
	state.counters["eventsReportedTwice"] = static_cast<double>(doubled);
	state.counters["residentAtStartKiB"] = residentAtStart;
	state.counters["residentAtEndKiB"] = residentAtEnd;
	state.counters["peakResidentAtStartKiB"] = peakAtStart;
	state.counters["peakResidentAtEndKiB"] = peakAtEnd;
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<char *> arguments;
	for (int i = 0; i < argc; ++i) {
		if (strncmp(argv[i], "--events=", 9) == 0)
			events = std::max(1L, atol(argv[i] + 9));
		else
			arguments.push_back(argv[i]);
	}
	int count = static_cast<int>(arguments.size());
	benchmark::Initialize(&count, arguments.data());
	benchmark::RegisterBenchmark("soak", soak)->Iterations(events)->Unit(benchmark::kMicrosecond);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
