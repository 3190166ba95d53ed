// Retain/release pairs on one registered block from 1 to 8 threads, against the baseline of a
// bare atomic counter pair on the same threads. Every iteration runs a batch of each, all threads
// starting a batch together, so the two meet the same contention. The time is a batch's.
#include "JexHeap.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int pairsPerBatch = 2000;

// A spinning barrier for the benchmark's threads: it gets its thread count from the first state.
class Barrier {
public:
	void arriveAndWait(int threads)
	{
		long phase = generation.load(std::memory_order_acquire);
		if (arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == threads) {
			arrived.store(0, std::memory_order_relaxed);
			generation.fetch_add(1, std::memory_order_release);
			return;
		}
		while (generation.load(std::memory_order_acquire) == phase)
			;
	}

private:
	std::atomic<int> arrived{0};
	std::atomic<long> generation{0};
};

template <typename Pair>
double batchSeconds(Barrier &barrier, int threads, Pair pair)
{
	barrier.arriveAndWait(threads);
	auto start = std::chrono::steady_clock::now();
	for (int k = 0; k < pairsPerBatch; ++k)
		pair();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void retainReleasePair(benchmark::State &state)
{
	static void *block = [] {
		void *b = calloc(1, 16);
		JexRegisterF(b, free, __FILE__, __LINE__, __func__, "bench");
		JexRetain(b);
		return b;
	}();
	static std::atomic<long> count{0};
	static Barrier barrier;
	double heap = 0, bare = 0;
	for (auto _ : state) {
		double heapTime = batchSeconds(barrier, state.threads(), [] {
			JexRetain(block);
			JexRelease(block);
		});
		bare += batchSeconds(barrier, state.threads(), [] {
			count.fetch_add(1, std::memory_order_acq_rel);
			count.fetch_sub(1, std::memory_order_acq_rel);
		});
		heap += heapTime;
		state.SetIterationTime(heapTime);
	}
	state.counters["ratio"] = benchmark::Counter(heap / bare, benchmark::Counter::kAvgThreads);
}
BENCHMARK(retainReleasePair)->ThreadRange(1, 8)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
