#include "JexTextLayout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char *const defaultFamily = "DejaVu Sans";

// Pango measures in integers of 1/PANGO_SCALE pixel; out-of-range and NaN inputs are clamped
// rather than converted (which would be undefined).
int toPangoUnits(double pixels)
{
	double units = std::round(pixels * PANGO_SCALE);
	if (std::isnan(units))
		return 0;
	return static_cast<int>(std::clamp(units, double(-INT_MAX / 4), double(INT_MAX / 4)));
}

double fromPangoUnits(int units)
{
	return double(units) / PANGO_SCALE;
}

// The description of the first face whose property `object` is exactly the name.
PangoFontDescription *describeFontWith(const char *object, const char *name)
{
	FcPattern *pattern = FcPatternCreate();
	FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8 *>(name));
	FcObjectSet *properties = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
	FcFontSet *faces = FcFontList(nullptr, pattern, properties);
	PangoFontDescription *description = nullptr;
	if (faces && faces->nfont > 0)
		description = pango_fc_font_description_from_pattern(faces->fonts[0], FALSE);
	if (faces)
		FcFontSetDestroy(faces);
	FcObjectSetDestroy(properties);
	FcPatternDestroy(pattern);
	return description;
}

PangoFontDescription *describeFont(const char *name, double pixelSize)
{
	PangoFontDescription *description = nullptr;
	if (name && *name)
		for (const char *object : {FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY})
			if ((description = describeFontWith(object, name)))
				break;
	if (!description) {
		description = pango_font_description_new();
		pango_font_description_set_family(description, defaultFamily);
	}
	// No face is bigger than the largest image it could be drawn into.
	pango_font_description_set_absolute_size(description, std::clamp(toPangoUnits(pixelSize), 1, 65535 * PANGO_SCALE));
	return description;
}

// One font map for the process, kept to the end (its caches are the font lookups). A font map
// serves one thread at a time, so every use of the engine takes this lock.
std::mutex &engineLock()
{
	static auto *lock = new std::mutex;
	return *lock;
}

PangoFontMap *fontMap()
{
	static PangoFontMap *map = pango_cairo_font_map_new();
	return map;
}

// A context on the font map, unhinted, with fractional glyph positions.
PangoContext *makeContext()
{
	PangoContext *context = pango_font_map_create_context(fontMap());
	cairo_font_options_t *options = cairo_font_options_create();
	cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
	cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
	pango_cairo_context_set_font_options(context, options);
	cairo_font_options_destroy(options);
	pango_context_set_round_glyph_positions(context, FALSE);
	return context;
}

JexTextFontMetrics measureFont(PangoContext *context, const PangoFontDescription *description)
{
	JexTextFontMetrics result{0, 0, 0};
	PangoFont *font = pango_context_load_font(context, description);
	if (!font)
		return result;
	PangoFontMetrics *metrics = pango_font_get_metrics(font, nullptr);
	result.ascent = fromPangoUnits(pango_font_metrics_get_ascent(metrics));
	result.descent = fromPangoUnits(pango_font_metrics_get_descent(metrics));
	double height = fromPangoUnits(pango_font_metrics_get_height(metrics));
	result.leading = std::max(0.0, height - result.ascent - result.descent);
	pango_font_metrics_unref(metrics);
	g_object_unref(font);
	return result;
}

} // namespace

// fontconfig links its patterns by offsets rather than pointers, so LeakSanitizer can't follow
// them from the font map's caches, which live to the end of the process.
extern "C" const char *__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}

struct JexTextLayout {
	std::string text;
	PangoContext *context = nullptr;
	PangoLayout *layout = nullptr;
	JexTextFontMetrics metrics{0, 0, 0};
	std::vector<uint32_t> utf16AtByte; // meaningful at the first byte of each character, and at the end
	std::vector<uint32_t> byteAtUtf16; // both halves of a surrogate pair give the character's first byte
	std::vector<uint32_t> charAtByte;  // as utf16AtByte, counting characters (Pango's log attributes)
	std::vector<PangoLayoutLine *> lines;
	std::vector<uint32_t> lineEnds; // byte after each line's break (the next line's start)
};

namespace {

void indexCodeUnits(JexTextLayout &l)
{
	l.utf16AtByte.assign(l.text.size() + 1, 0);
	l.charAtByte.assign(l.text.size() + 1, 0);
	uint32_t unit = 0, character = 0;
	for (const char *p = l.text.c_str(); *p; p = g_utf8_next_char(p), ++character) {
		uint32_t byte = uint32_t(p - l.text.c_str());
		l.utf16AtByte[byte] = unit;
		l.charAtByte[byte] = character;
		l.byteAtUtf16.push_back(byte);
		if (g_utf8_get_char(p) > 0xFFFF) {
			l.byteAtUtf16.push_back(byte);
			++unit;
		}
		++unit;
	}
	l.utf16AtByte[l.text.size()] = unit;
	l.charAtByte[l.text.size()] = character;
	l.byteAtUtf16.push_back(uint32_t(l.text.size()));
}

// Pango ends a text that ends in a line break with an empty line, and keeps the break out of
// the line before; here the break belongs to the line it ends, and that line is the last.
void collectLines(JexTextLayout &l)
{
	for (GSList *item = pango_layout_get_lines_readonly(l.layout); item; item = item->next)
		l.lines.push_back(static_cast<PangoLayoutLine *>(item->data));
	if (l.lines.size() > 1 && l.lines.back()->length == 0 && size_t(l.lines.back()->start_index) == l.text.size())
		l.lines.pop_back();
	for (size_t i = 0; i < l.lines.size(); ++i)
		l.lineEnds.push_back(i + 1 < l.lines.size() ? uint32_t(l.lines[i + 1]->start_index) : uint32_t(l.text.size()));
}

void setAttributes(PangoLayout *layout, bool underline, double letterSpacing)
{
	PangoAttrList *attributes = pango_attr_list_new();
	if (underline)
		pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
	if (int spacing = toPangoUnits(letterSpacing))
		pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(spacing));
	pango_layout_set_attributes(layout, attributes);
	pango_attr_list_unref(attributes);
}

double offsetForByte(const PangoLayoutLine *line, int byte)
{
	byte = std::clamp(byte, line->start_index, line->start_index + line->length);
	int x = 0;
	pango_layout_line_index_to_x(const_cast<PangoLayoutLine *>(line), byte, FALSE, &x);
	return fromPangoUnits(x);
}

// A run of one line: its glyphs, its left edge and width in the line, and its clusters in logical
// order (Pango units; cluster starts are bytes from the run's start).
struct LineRun {
	const PangoLayoutRun *run;
	int x, width;
	std::vector<int> clusterStarts, clusterStartXs;
};

bool isRightToLeft(const LineRun &r)
{
	return r.run->item->analysis.level % 2;
}

// The clusters of a run in logical order, each with its leading edge: its left in a left-to-right
// run, its right in a right-to-left one.
void findClusters(LineRun &r)
{
	const PangoGlyphString *glyphs = r.run->glyphs;
	bool rightToLeft = isRightToLeft(r);
	int x = rightToLeft ? r.width : 0;
	for (int n = 0; n < glyphs->num_glyphs; ++n) {
		int i = rightToLeft ? glyphs->num_glyphs - 1 - n : n;
		if (r.clusterStarts.empty() || r.clusterStarts.back() != glyphs->log_clusters[i]) {
			r.clusterStarts.push_back(glyphs->log_clusters[i]);
			r.clusterStartXs.push_back(x);
		}
		x += rightToLeft ? -glyphs->glyphs[i].geometry.width : glyphs->glyphs[i].geometry.width;
	}
}

// The line's runs in logical order; width receives the line's.
std::vector<LineRun> lineRuns(const PangoLayoutLine *line, int *width)
{
	std::vector<LineRun> runs;
	*width = 0;
	for (GSList *item = line->runs; item; item = item->next) {
		auto *run = static_cast<const PangoLayoutRun *>(item->data);
		runs.push_back({run, *width, pango_glyph_string_get_width(run->glyphs), {}, {}});
		findClusters(runs.back());
		*width += runs.back().width;
	}
	std::sort(runs.begin(), runs.end(),
	          [](const LineRun &a, const LineRun &b) { return a.run->item->offset < b.run->item->offset; });
	return runs;
}

// How many cursor positions (characters a caret may stand before) precede each character of the
// line and its end, by byte from the line's start.
std::vector<int> cursorsBefore(const JexTextLayout &l, const PangoLayoutLine *line, const PangoLogAttr *attributes)
{
	const char *text = l.text.c_str();
	int start = line->start_index, end = start + line->length;
	std::vector<int> counts(size_t(end - start) + 1, 0);
	int count = 0;
	for (const char *p = text + start; p < text + end; p = g_utf8_next_char(p)) {
		int byte = int(p - text);
		counts[size_t(byte - start)] = count;
		count += attributes[l.charAtByte[size_t(byte)]].is_cursor_position;
	}
	counts.back() = count;
	return counts;
}

// The caret in the line before the character at byte index of the run (from the run's start),
// already moved back to a cursor position. Within a cluster holding several cursor positions it
// lies between the cluster's edges in proportion to those before it. cursors is cursorsBefore of
// the line starting at lineStart; cluster is where the search for the index's cluster starts, and
// moves on to it: indices come in increasing order.
int offsetInRun(const std::vector<int> &cursors, int lineStart, const LineRun &r, int index, size_t &cluster)
{
	size_t count = r.clusterStarts.size();
	if (!count || index < r.clusterStarts[0])
		return r.x;
	while (cluster + 1 < count && r.clusterStarts[cluster + 1] <= index)
		++cluster;
	bool last = cluster + 1 == count;
	int64_t startX = r.clusterStartXs[cluster];
	int64_t endX = !last ? r.clusterStartXs[cluster + 1] : isRightToLeft(r) ? 0 : r.width;
	int base = r.run->item->offset - lineStart;
	int clusterEnd = !last ? r.clusterStarts[cluster + 1] : r.run->item->length;
	int64_t first = cursors[size_t(base + r.clusterStarts[cluster])];
	int64_t positions = cursors[size_t(base + clusterEnd)] - first;
	int64_t before = cursors[size_t(base + index)] - first;
	if (!positions)
		return r.x + int(startX);
	return r.x + int(((positions - before) * startX + before * endX) / positions);
}

// The caret before each character of the line and at its end, by byte from the line's start. A
// caret inside a grapheme is the grapheme's; the end, like anything outside the runs, is the
// line's width.
std::vector<int> caretsByByte(const JexTextLayout &l, const PangoLayoutLine *line)
{
	int width;
	std::vector<LineRun> runs = lineRuns(line, &width);
	int attributeCount;
	const PangoLogAttr *attributes = pango_layout_get_log_attrs_readonly(l.layout, &attributeCount);
	std::vector<int> cursors = cursorsBefore(l, line, attributes);
	const char *text = l.text.c_str();
	int start = line->start_index, end = start + line->length;
	std::vector<int> carets(size_t(end - start) + 1, width);
	size_t run = 0, cluster = 0;
	int cursor = start;
	for (const char *p = text + start; p < text + end; p = g_utf8_next_char(p)) {
		int byte = int(p - text);
		if (attributes[l.charAtByte[size_t(byte)]].is_cursor_position)
			cursor = byte;
		for (; run < runs.size() && runs[run].run->item->offset + runs[run].run->item->length <= byte; cluster = 0)
			++run;
		if (run < runs.size() && runs[run].run->item->offset <= byte)
			carets[size_t(byte - start)] =
			    offsetInRun(cursors, start, runs[run], cursor - runs[run].run->item->offset, cluster);
	}
	return carets;
}

} // namespace

extern "C" {

JexTextFontMetrics JexTextLayout_getFontMetrics(const char *fontName, double pixelSize)
{
	std::lock_guard<std::mutex> guard(engineLock());
	PangoContext *context = makeContext();
	PangoFontDescription *description = describeFont(fontName, pixelSize);
	JexTextFontMetrics metrics = measureFont(context, description);
	pango_font_description_free(description);
	g_object_unref(context);
	return metrics;
}

JexTextLayout *JexTextLayout_create(const char *utf8, const char *fontName, double pixelSize, bool underline,
                                    double letterSpacing, double wrapWidth)
{
	std::lock_guard<std::mutex> guard(engineLock());
	if (!utf8 || !g_utf8_validate(utf8, -1, nullptr))
		return nullptr;
	auto *l = new JexTextLayout;
	l->text = utf8;
	indexCodeUnits(*l);
	l->context = makeContext();
	PangoFontDescription *description = describeFont(fontName, pixelSize);
	l->metrics = measureFont(l->context, description);
	l->layout = pango_layout_new(l->context);
	pango_layout_set_font_description(l->layout, description);
	pango_font_description_free(description);
	if (wrapWidth < double(INT_MAX / 4) / PANGO_SCALE) {
		pango_layout_set_width(l->layout, std::max(1, toPangoUnits(wrapWidth)));
		pango_layout_set_wrap(l->layout, PANGO_WRAP_WORD_CHAR);
	}
	setAttributes(l->layout, underline, letterSpacing);
	pango_layout_set_text(l->layout, l->text.c_str(), int(l->text.size()));
	collectLines(*l);
	return l;
}

void JexTextLayout_free(JexTextLayout *layout)
{
	std::lock_guard<std::mutex> guard(engineLock());
	if (!layout)
		return;
	g_object_unref(layout->layout);
	g_object_unref(layout->context);
	delete layout;
}

JexTextFontMetrics JexTextLayout_getMetrics(const JexTextLayout *layout)
{
	return layout->metrics;
}

uint32_t JexTextLayout_getCharCount(const JexTextLayout *layout)
{
	return layout->utf16AtByte.back();
}

uint32_t JexTextLayout_getLineCount(const JexTextLayout *layout)
{
	return uint32_t(layout->lines.size());
}

void JexTextLayout_getLineRange(const JexTextLayout *layout, uint32_t line, uint32_t *location, uint32_t *length)
{
	uint32_t start = layout->utf16AtByte[layout->lines[line]->start_index];
	*location = start;
	*length = layout->utf16AtByte[layout->lineEnds[line]] - start;
}

double JexTextLayout_getOffsetForIndex(const JexTextLayout *layout, uint32_t line, uint32_t index)
{
	std::lock_guard<std::mutex> guard(engineLock());
	index = std::min<uint32_t>(index, uint32_t(layout->byteAtUtf16.size() - 1));
	return offsetForByte(layout->lines[line], int(layout->byteAtUtf16[index]));
}

void JexTextLayout_getLineOffsets(const JexTextLayout *layout, uint32_t line, double *offsets)
{
	std::lock_guard<std::mutex> guard(engineLock());
	const PangoLayoutLine *l = layout->lines[line];
	std::vector<int> carets = caretsByByte(*layout, l);
	uint32_t location, length;
	JexTextLayout_getLineRange(layout, line, &location, &length);
	for (uint32_t k = 0; k <= length; ++k) {
		uint32_t index = std::min<uint32_t>(location + k, uint32_t(layout->byteAtUtf16.size() - 1));
		int byte = std::clamp(int(layout->byteAtUtf16[index]), l->start_index, l->start_index + l->length);
		offsets[k] = fromPangoUnits(carets[size_t(byte - l->start_index)]);
	}
}

void JexTextLayout_getLineInkBounds(const JexTextLayout *layout, uint32_t line, double *x, double *width)
{
	std::lock_guard<std::mutex> guard(engineLock());
	PangoRectangle ink;
	pango_layout_line_get_extents(layout->lines[line], &ink, nullptr);
	*x = fromPangoUnits(ink.x);
	*width = fromPangoUnits(ink.width);
}

double JexTextLayout_getTrailingWhitespaceWidth(const JexTextLayout *layout, uint32_t line)
{
	std::lock_guard<std::mutex> guard(engineLock());
	const PangoLayoutLine *l = layout->lines[line];
	const char *begin = layout->text.c_str() + l->start_index;
	const char *end = begin + l->length;
	const char *white = end;
	while (white > begin) {
		const char *previous = g_utf8_prev_char(white);
		if (!g_unichar_isspace(g_utf8_get_char(previous)))
			break;
		white = previous;
	}
	const char *text = layout->text.c_str();
	return offsetForByte(l, int(end - text)) - offsetForByte(l, int(white - text));
}

bool JexTextLayout_draw(const JexTextLayout *layout, unsigned int width, unsigned int height, const double transform[6],
                        const double *origins, const double rgba[4], JexTextBitmap *bitmap)
{
	std::lock_guard<std::mutex> guard(engineLock());
	if (width > INT_MAX || height > INT_MAX)
		return false;
	cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
		cairo_surface_destroy(surface);
		return false;
	}
	cairo_t *cairo = cairo_create(surface);
	// The bitmap's first row is the picture's bottom one.
	cairo_matrix_t text, flip, matrix;
	cairo_matrix_init(&text, transform[0], transform[1], transform[2], transform[3], transform[4], transform[5]);
	cairo_matrix_init(&flip, 1, 0, 0, -1, 0, double(height));
	cairo_matrix_multiply(&matrix, &text, &flip);
	cairo_set_matrix(cairo, &matrix);
	cairo_set_source_rgba(cairo, rgba[0], rgba[1], rgba[2], rgba[3]);
	for (size_t i = 0; i < layout->lines.size(); ++i) {
		cairo_move_to(cairo, origins[2 * i], origins[2 * i + 1]);
		pango_cairo_show_layout_line(cairo, layout->lines[i]);
	}
	cairo_destroy(cairo);
	cairo_surface_flush(surface);
	bitmap->pixels = cairo_image_surface_get_data(surface);
	bitmap->bytesPerRow = static_cast<unsigned long>(cairo_image_surface_get_stride(surface));
	bitmap->surface = surface;
	return true;
}

void JexTextBitmap_free(void *surface)
{
	cairo_surface_destroy(static_cast<cairo_surface_t *>(surface));
}
}
