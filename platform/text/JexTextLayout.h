#pragma once
// Text laid out into lines and drawn into bitmaps, over Pango, Cairo and fontconfig.
//
// A font is found by exact PostScript name, then full name, then family; no name, or a name
// that matches nothing, gives the default face, DejaVu Sans. Layout has no hinting and keeps
// fractional glyph positions. Sizes are in pixels; positions and counts of characters are in
// UTF-16 code units. A line's range includes the line break that ends it, and a text ending in
// a line break has no empty line after it.

#include <stdint.h>

struct JexTextFontMetrics {
	double ascent;
	double descent;
	double leading; // the font's line gap; never negative
};

typedef struct JexTextLayout JexTextLayout;

// The pixels of a drawing: premultiplied 8-bit BGRA, rows bottom first, bytesPerRow apart.
// They stay valid until JexTextBitmap_free(surface).
struct JexTextBitmap {
	unsigned char *pixels;
	unsigned long bytesPerRow;
	void *surface;
};

extern "C" {

JexTextFontMetrics JexTextLayout_getFontMetrics(const char *fontName, double pixelSize);

// Lays the UTF-8 text out in lines no wider than wrapWidth pixels (breaking between words, and
// inside a word only when it alone is wider; infinity: only at the text's own line breaks).
// letterSpacing is added between characters, in pixels. NULL when the text is not UTF-8.
JexTextLayout *JexTextLayout_create(const char *utf8, const char *fontName, double pixelSize, bool underline,
                                    double letterSpacing, double wrapWidth);
void JexTextLayout_free(JexTextLayout *layout);

JexTextFontMetrics JexTextLayout_getMetrics(const JexTextLayout *layout);
uint32_t JexTextLayout_getCharCount(const JexTextLayout *layout);
uint32_t JexTextLayout_getLineCount(const JexTextLayout *layout);
// Line must be below the line count.
void JexTextLayout_getLineRange(const JexTextLayout *layout, uint32_t line, uint32_t *location, uint32_t *length);
// The distance from the line's origin to the caret before the character at index; indices
// outside the line give its nearer end.
double JexTextLayout_getOffsetForIndex(const JexTextLayout *layout, uint32_t line, uint32_t index);
// The same offset for every index of the line, in one walk of it: offsets receives length + 1
// values, for the indices from the line's location to location + length.
void JexTextLayout_getLineOffsets(const JexTextLayout *layout, uint32_t line, double *offsets);
// The horizontal extent of the line's ink, from its origin (0 and 0 for a line without ink).
void JexTextLayout_getLineInkBounds(const JexTextLayout *layout, uint32_t line, double *x, double *width);
// The width of the white space (line break excluded) that ends the line.
double JexTextLayout_getTrailingWhitespaceWidth(const JexTextLayout *layout, uint32_t line);

// Draws every line into a new transparent bitmap of width × height pixels. transform maps the
// text's space (y down) to the bitmap seen with its first row at the bottom (y down from the
// top): x' = xx x + xy y + x0, y' = yx x + yy y + y0, given as {xx, yx, xy, yy, x0, y0}. Line i's
// baseline starts at origins[2 i], origins[2 i + 1] of the text's space. The colour is straight
// RGBA. False when the bitmap can't be made.
bool JexTextLayout_draw(const JexTextLayout *layout, unsigned int width, unsigned int height, const double transform[6],
                        const double *origins, const double rgba[4], JexTextBitmap *bitmap);
void JexTextBitmap_free(void *surface);
}
