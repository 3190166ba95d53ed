// Laying out long texts and measuring every character's advance: one line of N letters through
// JexImage_getTextImageData, fitted to a complexity at the end ("BigO"), which should be linear;
// and N characters of mixed words wrapped into many lines, against a bare Pango layout of the
// same text at every size.
#include "JexBenchmarkRatio.h"
#include "JexHeap.h"
#include "JexImageText.h"
#include "JexTextLayout.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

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

constexpr double wrapWidth = 300, pixelSize = 18;

// Every line's offsets of the text wrapped at the width, through the layout.
void layoutLineOffsets(const std::string &text, std::vector<double> &offsets)
{
	JexTextLayout *layout = JexTextLayout_create(text.c_str(), nullptr, pixelSize, false, 0, wrapWidth);
	for (uint32_t line = 0; line < JexTextLayout_getLineCount(layout); ++line) {
		uint32_t location, length;
		JexTextLayout_getLineRange(layout, line, &location, &length);
		offsets.resize(length + 1);
		JexTextLayout_getLineOffsets(layout, line, offsets.data());
		benchmark::DoNotOptimize(offsets.data());
	}
	JexTextLayout_free(layout);
}

// The same text, width and font laid out by Pango alone (unhinted, glyphs unrounded, as the
// layout's), each line visited by its iterator.
void bareLayoutLines(PangoFontMap *fontMap, const std::string &text)
{
	PangoContext *context = pango_font_map_create_context(fontMap);
	cairo_font_options_t *options = cairo_font_options_create();
	cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
	cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
	pango_cairo_context_set_font_options(context, options);
	cairo_font_options_destroy(options);
	pango_context_set_round_glyph_positions(context, FALSE);
	PangoLayout *layout = pango_layout_new(context);
	PangoFontDescription *description = pango_font_description_from_string("DejaVu Sans");
	pango_font_description_set_absolute_size(description, pixelSize * PANGO_SCALE);
	pango_layout_set_font_description(layout, description);
	pango_layout_set_width(layout, int(wrapWidth * PANGO_SCALE));
	pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
	pango_layout_set_text(layout, text.c_str(), int(text.size()));
	PangoLayoutIter *lines = pango_layout_get_iter(layout);
	do {
		PangoRectangle logical;
		pango_layout_iter_get_line_extents(lines, nullptr, &logical);
		benchmark::DoNotOptimize(logical);
	} while (pango_layout_iter_next_line(lines));
	pango_layout_iter_free(lines);
	pango_font_description_free(description);
	g_object_unref(layout);
	g_object_unref(context);
}

// Lays the text out wrapped at 300 pixels and gives every line's offsets, against the bare
// Pango layout of the same text at the same size.
void wrappedLineOffsets(benchmark::State &state)
{
	std::string text = mixedWords(size_t(state.range(0)));
	std::vector<double> offsets;
	PangoFontMap *fontMap = pango_cairo_font_map_new();
	JexBenchmarkRatio::compare(
	    state, [&] { layoutLineOffsets(text, offsets); }, [&] { bareLayoutLines(fontMap, text); });
	g_object_unref(fontMap);
}
BENCHMARK(wrappedLineOffsets)->RangeMultiplier(4)->Range(10000, 160000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
