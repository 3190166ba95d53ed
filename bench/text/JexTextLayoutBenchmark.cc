// Laying out long texts and measuring every character's advance: one line of N letters through
// JexImage_getTextImageData, and N characters of mixed words wrapped into many lines. Each is fitted
// to a complexity at the end ("BigO"); it should be linear. The baseline asks each index's caret
// on its own, as a line walk per index, at sizes it can finish.
#include "JexHeap.h"
#include "JexImageText.h"
#include "JexTextLayout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void textImageDataOfOneLine(benchmark::State &state)
{
	std::string text(size_t(state.range(0)), 'a');
	JexFont font = JexFont_make(nullptr, 18, false, {1, 1, 1, 1}, JexHorizontalAlignment_Left, 1, 1);
	for (auto _ : state) {
		JexImageTextData d = JexImage_getTextImageData(text.c_str(), font, false, 1, 1, 0);
		JexRetain(d);
		benchmark::DoNotOptimize(d->charAdvances);
		JexRelease(d);
	}
	state.SetComplexityN(state.range(0));
}
BENCHMARK(textImageDataOfOneLine)
    ->RangeMultiplier(2)
    ->Range(10000, 160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

std::string mixedWords(size_t length)
{
	const char *const words[] = {
	    "Latin ",      "e\u0301t\u00E9 ", "\u05E9\u05DC\u05D5\u05DD ", "\u0645\u0631\u062D\u0628\u0627 ",
	    "\U0001F600 ", "office "};
	std::string text;
	for (size_t i = 0; text.size() < length; ++i)
		text += words[i % std::size(words)];
	return text;
}

// Lays the text out wrapped at 300 pixels and gives every line's offsets, by whole lines or by
// asking each index on its own.
void wrappedOffsets(benchmark::State &state, bool eachIndex)
{
	std::string text = mixedWords(size_t(state.range(0)));
	std::vector<double> offsets;
	for (auto _ : state) {
		JexTextLayout *layout = JexTextLayout_create(text.c_str(), nullptr, 18, false, 0, 300);
		for (uint32_t line = 0; line < JexTextLayout_getLineCount(layout); ++line) {
			uint32_t location, length;
			JexTextLayout_getLineRange(layout, line, &location, &length);
			offsets.resize(length + 1);
			if (eachIndex)
				for (uint32_t k = 0; k <= length; ++k)
					offsets[k] = JexTextLayout_getOffsetForIndex(layout, line, location + k);
			else
				JexTextLayout_getLineOffsets(layout, line, offsets.data());
			benchmark::DoNotOptimize(offsets.data());
		}
		JexTextLayout_free(layout);
	}
	state.SetComplexityN(state.range(0));
}

void wrappedLineOffsets(benchmark::State &state)
{
	wrappedOffsets(state, false);
}
BENCHMARK(wrappedLineOffsets)->RangeMultiplier(2)->Range(10000, 160000)->Unit(benchmark::kMillisecond)->Complexity();

void baselineWrappedOffsetsOfEachIndex(benchmark::State &state)
{
	wrappedOffsets(state, true);
}
BENCHMARK(baselineWrappedOffsetsOfEachIndex)->RangeMultiplier(2)->Range(5000, 20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
