// Replacing and finding every occurrence of a pattern in texts of two sizes, 64 times apart: the
// counter "ratio" is the time per occurrence in the large text divided by that in the small one,
// measured in the same iteration. Work that grows linearly with the text keeps it near 1; work
// that rescans the text for each occurrence makes it grow with the size, towards 64. The texts
// hold "é" precomposed; replacement looks for it decomposed (e + combining acute), so every match
// goes through canonical equivalence, and the search for "éy" folds each window holding the "é".
#include "JexHeap.h"
#include "JexList_JexInteger.h"
#include "JexText.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr size_t smallOccurrences = 1024, largeOccurrences = 64 * smallOccurrences;

// A text of `occurrences` repetitions of four characters, one of them "é".
JexText heldText(size_t occurrences)
{
	std::string text;
	for (size_t k = 0; k < occurrences; ++k)
		text += "x\u00E9y ";
	JexText made = JexText_make(text.c_str());
	JexText_retain(made);
	return made;
}

template <typename Work>
double secondsPerOccurrence(Work work, JexText text, size_t occurrences)
{
	auto start = std::chrono::steady_clock::now();
	work(text);
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / occurrences;
}

// Times the work on both texts each iteration; reports the large text's time and the ratio.
template <typename Work>
void perOccurrenceRatio(benchmark::State &state, Work work)
{
	JexText small = heldText(smallOccurrences), large = heldText(largeOccurrences);
	double smallTotal = 0, largeTotal = 0;
	for (auto _ : state) {
		double largeTime = secondsPerOccurrence(work, large, largeOccurrences);
		smallTotal += secondsPerOccurrence(work, small, smallOccurrences);
		largeTotal += largeTime;
		state.SetIterationTime(largeTime * largeOccurrences);
	}
	state.counters["ratio"] = largeTotal / smallTotal;
	JexText_release(small);
	JexText_release(large);
}

void replaceEveryOccurrence(benchmark::State &state)
{
	JexText pattern = JexText_make("e\u0301"), replacement = JexText_make("-");
	JexText_retain(pattern);
	JexText_retain(replacement);
	perOccurrenceRatio(state, [&](JexText text) {
		JexText replaced = JexText_replace(text, pattern, replacement);
		benchmark::DoNotOptimize(replaced);
		JexText_retain(replaced);
		JexText_release(replaced);
	});
	JexText_release(pattern);
	JexText_release(replacement);
}
BENCHMARK(replaceEveryOccurrence)->UseManualTime()->Unit(benchmark::kMillisecond);

void findEveryOccurrence(benchmark::State &state)
{
	JexText pattern = JexText_make("\u00E9y");
	JexText_retain(pattern);
	perOccurrenceRatio(state, [&](JexText text) {
		JexList_JexInteger positions = JexText_findOccurrences(text, pattern);
		benchmark::DoNotOptimize(positions);
		JexList_JexInteger_retain(positions);
		JexList_JexInteger_release(positions);
	});
	JexText_release(pattern);
}
BENCHMARK(findEveryOccurrence)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
