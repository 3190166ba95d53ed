// Retain/release pairs on the heap registry, against the baseline of a bare atomic counter
// pair measured in the same run: the ratio, not the time, is what to watch.
#include "JexHeap.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

namespace {

void baselineAtomicPair(benchmark::State &state)
{
	static std::atomic<long> count{0};
	for (auto _ : state) {
		count.fetch_add(1, std::memory_order_acq_rel);
		count.fetch_sub(1, std::memory_order_acq_rel);
	}
}
BENCHMARK(baselineAtomicPair)->ThreadRange(1, 8);

void heapRetainReleasePair(benchmark::State &state)
{
	static void *block = [] {
		void *b = calloc(1, 16);
		JexRegisterF(b, free, __FILE__, __LINE__, __func__, "bench");
		JexRetain(b);
		return b;
	}();
	for (auto _ : state) {
		JexRetain(block);
		JexRelease(block);
	}
}
BENCHMARK(heapRetainReleasePair)->ThreadRange(1, 8);

} // namespace

BENCHMARK_MAIN();
