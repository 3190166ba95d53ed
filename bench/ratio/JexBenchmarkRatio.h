#pragma once
// A benchmark's work and its baseline run one after the other in every iteration, so both see
// the same machine load. The reported time is the work's alone; the counter "ratio" (work time ÷
// baseline time over all iterations) is the figure to watch, and what `make bench` reads.
#include <benchmark/benchmark.h>

#include <chrono>

namespace JexBenchmarkRatio {

template <typename Work>
double seconds(Work &&work)
{
	auto start = std::chrono::steady_clock::now();
	work();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// For benchmarks registered with UseManualTime(). Each runs once untimed first, so neither pays
// for first-use work (shader compiles, pool fills, first touches of memory) in its figure.
template <typename Work, typename Baseline>
void compare(benchmark::State &state, Work &&work, Baseline &&baseline)
{
	work();
	baseline();
	double workTotal = 0, baselineTotal = 0;
	for (auto _ : state) {
		double workTime = seconds(work);
		baselineTotal += seconds(baseline);
		workTotal += workTime;
		state.SetIterationTime(workTime);
	}
	state.counters["ratio"] = workTotal / baselineTotal;
}

} // namespace JexBenchmarkRatio
