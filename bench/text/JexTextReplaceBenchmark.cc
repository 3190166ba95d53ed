// Replacing and finding every occurrence of a pattern in a large text, against the baseline of the
// same work done 64 times over a text 64 times smaller: the same number of occurrences in all. The
// counter "ratio" (large ÷ small) stays near 1 when the work grows linearly with the text, and
// grows with the size, towards 64, when each occurrence rescans the text. The texts hold "é"
// precomposed; replacement looks for it decomposed (e + combining acute), so every match goes
// through canonical equivalence, and the search for "éy" folds each window holding the "é".
#include "JexBenchmarkRatio.h"
#include "JexHeap.h"
#include "JexList_JexInteger.h"
#include "JexText.h"

#include <benchmark/benchmark.h>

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

// Runs the work on a text of largeOccurrences against running it as often as the sizes differ on
// one of smallOccurrences.
template <typename Work>
void againstSmallerTexts(benchmark::State &state, Work work)
{
	JexText small = heldText(smallOccurrences), large = heldText(largeOccurrences);
	JexBenchmarkRatio::compare(
	    state, [&] { work(large); },
	    [&] {
		    for (size_t k = 0; k < largeOccurrences / smallOccurrences; ++k)
			    work(small);
	    });
	JexText_release(small);
	JexText_release(large);
}

void replaceEveryOccurrence(benchmark::State &state)
{
	JexText pattern = JexText_make("e\u0301"), replacement = JexText_make("-");
	JexText_retain(pattern);
	JexText_retain(replacement);
	againstSmallerTexts(state, [&](JexText text) {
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
	againstSmallerTexts(state, [&](JexText text) {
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
