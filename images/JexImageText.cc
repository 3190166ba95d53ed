/*
 * Lays text out, measures it and draws it into images, and answers questions about where its
 * characters lie. Drawing looks in the cache first, and only on a miss runs the layout, the
 * measuring and the drawing, then offers the result to the cache. The other path measures without
 * drawing and hands out the text data, whose line and character arrays the later functions use for
 * positions, highlights and hit tests. Measurements start in pixels with y pointing down.
 * JexImageTextData_convertToJexCoordinates rescales them so that the screen is 2 units wide, and
 * points passed in must use the same units as the data.
 */
#include "JexImageText.h"

#include "JexApp.h"
#include "JexHeap.h"
#include "JexImageTextCache.h"
#include "JexTextLayout.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

const char *JexImageText__moduleDetails = "{ \"title\" : \"JexImageText\", \"dependencies\" : [ \"JexImage\", "
                                          "\"JexFont\", \"ApplicationServices.framework\" ] }";

namespace {

const double minimumSize = 0.00001;

// An affine transform of 2D points: x' = xx x + xy y + x0, y' = yx x + yy y + y0.
struct Affine {
	double xx, yx, xy, yy, x0, y0;
};

// Scales y by the vertical scale, then rotates by minus the rotation.
Affine textTransform(double verticalScale, double rotation)
{
	// With y pointing down, a quarter turn sends (1, 0) to (0, -1), which is up on the screen, so
	// a positive rotation looks counterclockwise.
	double c = std::cos(rotation), s = std::sin(rotation);
	return {c, -s, s * verticalScale, c * verticalScale, 0, 0};
}

struct Box {
	double x, y, w, h;
};

// The axis-aligned box of the rectangle under the transform.
Box transformBox(const Affine &t, const Box &r)
{
	// The extremes of a transformed rectangle lie at its corners, so four points are enough. The
	// translation x0, y0 is left out; the transforms passed here have none.
	double xs[4], ys[4];
	const double cx[4] = {r.x, r.x + r.w, r.x + r.w, r.x}, cy[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
	for (int i = 0; i < 4; ++i) {
		xs[i] = t.xx * cx[i] + t.xy * cy[i];
		ys[i] = t.yx * cx[i] + t.yy * cy[i];
	}
	auto [minX, maxX] = std::minmax_element(xs, xs + 4);
	auto [minY, maxY] = std::minmax_element(ys, ys + 4);
	return {*minX, *minY, *maxX - *minX, *maxY - *minY};
}

JexRectangle centred(const Box &b)
{
	return JexRectangle_make(float(b.x + b.w * 0.5), float(b.y + b.h * 0.5), float(b.w), float(b.h));
}

// ceil(extent) + 2 as an unsigned 32-bit pixel count; NaN gives 0 (no image) and extents too
// large to count give the largest count, which no bitmap can have.
double pixelCount(double extent)
{
	// An extent of 10.2 gives 13. The two extra pixels leave room for the shift of up to one pixel
	// that drawImage adds. NaN must be caught before the cast, which is undefined for it.
	double pixels = std::ceil(extent) + 2;
	if (std::isnan(pixels))
		return 0;
	return double(uint32_t(std::min(pixels, double(UINT32_MAX))));
}

// Measures the lines of a layout into the text data, as steps 6 to 11 of the layout describe.
void measureLines(const JexTextLayout *layout, JexFont font, bool includeTrailingWhiteSpace, const Affine &transform,
                  JexImageTextData d)
{
	JexTextFontMetrics metrics = JexTextLayout_getMetrics(layout);
	double lineHeight = metrics.ascent + metrics.descent + metrics.leading;
	uint32_t lineCount = JexTextLayout_getLineCount(layout), charCount = JexTextLayout_getCharCount(layout);
	// These arrays belong to the text data and are freed in JexImageTextData_free, so this must
	// run only once on each data object.
	d->lineCharCounts = static_cast<uint32_t *>(calloc(lineCount, sizeof(uint32_t)));
	d->lineWidths = static_cast<double *>(calloc(lineCount, sizeof(double)));
	d->lineXOrigins = static_cast<double *>(calloc(lineCount, sizeof(double)));
	d->lineBounds = static_cast<JexRectangle *>(calloc(lineCount, sizeof(JexRectangle)));
	d->charAdvances = static_cast<double *>(calloc(charCount, sizeof(double)));
	// The box starts empty at the origin, which is the start of the first baseline, and not at the
	// first line's own box.
	Box r{0, 0, 0, 0};
	std::vector<double> offsets;
	for (uint32_t i = 0; i < lineCount; ++i) {
		uint32_t location, length;
		JexTextLayout_getLineRange(layout, i, &location, &length);
		d->lineCharCounts[i] = length;
		// A line of n characters has n + 1 offsets, and an advance is the difference of two
		// neighbours: offsets 0, 5, 12 give advances 5 and 7. They are stored by position in the
		// whole text, not in the line.
		offsets.resize(size_t(length) + 1);
		JexTextLayout_getLineOffsets(layout, i, offsets.data());
		for (uint32_t j = 0; j < length; ++j)
			d->charAdvances[location + j] = offsets[j + 1] - offsets[j];
		double inkX, inkWidth;
		JexTextLayout_getLineInkBounds(layout, i, &inkX, &inkWidth);
		d->lineWidths[i] = inkWidth;
		d->lineXOrigins[i] = inkX;
		// Trailing white space widens the line's box, but not the ink width in lineWidths that the
		// drawing aligns by.
		double w = inkWidth + (includeTrailingWhiteSpace ? JexTextLayout_getTrailingWhitespaceWidth(layout, i) : 0);
		// The first baseline is y = 0, so the first line's top is at minus the ascent.
		Box line{inkX, lineHeight * i - metrics.ascent, w, lineHeight};
		if (line.x < r.x)
			r.x = line.x;
		if (line.y < r.y)
			r.y = line.y;
		if (line.x + line.w > r.x + r.w)
			r.w = line.x + line.w - r.x;
		// Line spacing applies between lines and not to the first: a line height of 20 with
		// spacing 1.5 over three lines gives 20 + 30 + 30 = 80.
		r.h += i == 0 ? lineHeight : lineHeight * font.lineSpacing;
		d->lineBounds[i] = centred(transformBox(transform, line));
	}
	Box t = transformBox(transform, r);
	d->width = pixelCount(t.w);
	d->height = pixelCount(t.h);
	d->lineHeight = lineHeight;
	d->bounds = centred(r);
	d->transformedBounds = centred(t);
	// Corners run top left, top right, bottom right, bottom left of the unrotated text, measured
	// from the top left of the transformed box. Without rotation the first one is (0, 0).
	const double cornerX[4] = {r.x, r.x + r.w, r.x + r.w, r.x}, cornerY[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
	for (int i = 0; i < 4; ++i) {
		double x = transform.xx * cornerX[i] + transform.xy * cornerY[i];
		double y = transform.yx * cornerX[i] + transform.yy * cornerY[i];
		d->transformedCorners[i] = JexPoint2d_make(float(x - t.x), float(y - t.y));
	}
	d->lineCount = lineCount;
	d->charCount = charCount;
	d->horizontalAlignment = font.alignment;
}

// Lays the text out and fills the text data; the caller frees the layout. NULL when the text
// isn't UTF-8.
JexTextLayout *layOut(JexText text, JexFont font, double backingScaleFactor, double verticalScale, double rotation,
                      double wrapWidth, bool includeTrailingWhiteSpace, JexImageTextData d, Affine *transform)
{
	double pixelSize = font.pointSize * backingScaleFactor;
	// A wrap width of 2 stands for the full default window width. Infinity passes through and
	// means no wrapping, while zero or negative widths become one pixel.
	double frameWidth = std::max(1.0, JexGraphicsWindowDefaultWidth * wrapWidth * 0.5 * backingScaleFactor);
	JexTextLayout *layout = JexTextLayout_create(text, font.fontName, pixelSize, font.underline,
	                                             (font.characterSpacing - 1) * pixelSize, frameWidth);
	// On this path neither the transform nor the text data has been filled, so the caller must not
	// read them.
	if (!layout)
		return nullptr;
	*transform = textTransform(verticalScale, rotation);
	measureLines(layout, font, includeTrailingWhiteSpace, *transform, d);
	return layout;
}

// Where each line's baseline starts in the text's space, aligned within the text rectangle.
std::vector<double> lineOrigins(const _JexImageTextData &d, double lineSpacing)
{
	// These undo the left and top of the text rectangle, moving its top left corner to (0, 0). As
	// the top is at minus the ascent, the first baseline lands one ascent down.
	float x0 = -(d.bounds.center.x - d.bounds.size.x * 0.5f);
	float y0 = -(d.bounds.center.y - d.bounds.size.y * 0.5f);
	std::vector<double> origins;
	for (uint32_t i = 0; i < d.lineCount; ++i) {
		// With bounds 100 wide, an ink width of 60 and an ink start of 0, 40 is free: right
		// alignment shifts the line by 40, centring by 20.
		double free = d.bounds.size.x - d.lineWidths[i] - d.lineXOrigins[i];
		double x = x0;
		if (d.horizontalAlignment == JexHorizontalAlignment_Right)
			x = x0 + free;
		else if (d.horizontalAlignment == JexHorizontalAlignment_Center)
			x = x0 + free * 0.5;
		origins.push_back(float(x));
		origins.push_back(float(y0 + i * d.lineHeight * lineSpacing));
	}
	return origins;
}

// Draws the laid-out text into a new image: the first line at the top, upright, turned
// counterclockwise by the rotation.
JexImage drawImage(const JexTextLayout *layout, const _JexImageTextData &d, JexFont font, const Affine &transform,
                   double rotation)
{
	Affine placed = transform;
	// The origins put the text rectangle's top left at (0, 0), so translating by the first corner
	// brings the rotated text into the bitmap. The added cosine and sine move it one pixel along
	// its margin: right when unrotated, down at a quarter turn.
	placed.x0 = d.transformedCorners[0].x + std::fabs(std::cos(rotation));
	placed.y0 = d.transformedCorners[0].y + std::fabs(std::sin(rotation));
	const double matrix[6] = {placed.xx, placed.yx, placed.xy, placed.yy, placed.x0, placed.y0};
	const double rgba[4] = {font.color.r, font.color.g, font.color.b, font.color.a};
	std::vector<double> origins = lineOrigins(d, font.lineSpacing);
	unsigned int width = unsigned(d.width), height = unsigned(d.height);
	JexTextBitmap bitmap;
	if (!width || !height || !JexTextLayout_draw(layout, width, height, matrix, origins.data(), rgba, &bitmap))
		return nullptr;
	// The pixels belong to this surface, so it has to outlive the image's use of them. The
	// callback captures the pointer by value because bitmap is a local.
	void *surface = bitmap.surface;
	JexImage image =
	    JexImage_makeFromBufferWithStride(bitmap.pixels, GL_BGRA, width, height, bitmap.bytesPerRow,
	                                      JexImageColorDepth_8, [surface](void *) { JexTextBitmap_free(surface); });
	// With no image made, the surface is freed here instead of by the callback.
	if (!image)
		JexTextBitmap_free(surface);
	return image;
}

} // namespace

extern "C" {

JexImage JexImage_makeText(JexText text, JexFont font, float backingScaleFactor, float verticalScale, float rotation,
                           float wrapWidth, JexPoint2d *corners)
{
	if (JexText_isEmpty(text) || font.pointSize < minimumSize || double(verticalScale) < minimumSize)
		return nullptr;
	// The key holds the text, the font and each parameter that shapes the picture. A new parameter
	// that affects drawing must join it, or calls that differ only there would share an image.
	JexImageTextCacheKey key(text, JexFontClass(font, backingScaleFactor, verticalScale, rotation, wrapWidth));
	if (JexImage cached = JexImageTextCache_find(key, corners))
		return cached;

	JexImageTextData d = JexImageTextData_make();
	// The data is registered unretained, so this retain lets the release at the end free it
	// together with its arrays.
	JexRetain(d);
	Affine transform;
	JexImage image = nullptr;
	if (JexTextLayout *layout =
	        layOut(text, font, backingScaleFactor, verticalScale, rotation, wrapWidth, false, d, &transform)) {
		image = drawImage(layout, *d, font, transform, rotation);
		JexTextLayout_free(layout);
	}
	if (image) {
		if (corners)
			std::copy(d->transformedCorners, d->transformedCorners + 4, corners);
		// The caller gets the image the cache returns, not necessarily the one just drawn. The
		// corners are read from the data, so it is released only afterwards.
		image = JexImageTextCache_offer(key, image, d->transformedCorners, corners);
	}
	JexRelease(d);
	return image;
}

JexImageTextData JexImage_getTextImageData(JexText text, JexFont font, bool includeTrailingWhiteSpace,
                                           double backingScaleFactor, double verticalScale, double rotation)
{
	if (JexText_length(text) == 0)
		return nullptr;
	JexImageTextData d = JexImageTextData_make();
	Affine transform;
	// The infinite wrap width keeps lines from being wrapped to a width.
	JexTextLayout *layout = layOut(text, font, backingScaleFactor, verticalScale, rotation,
	                               std::numeric_limits<double>::infinity(), includeTrailingWhiteSpace, d, &transform);
	if (!layout) {
		// The data was never retained, so a retain and release pair is what frees it.
		JexRetain(d);
		JexRelease(d);
		return nullptr;
	}
	JexTextLayout_free(layout);
	return d;
}

JexRectangle JexImage_getTextRectangle(JexText text, JexFont font, double backingScaleFactor, double verticalScale,
                                       double rotation, float wrapWidth, bool)
{
	// Measuring goes through JexImage_makeText, so a cache miss draws the text too. The size comes
	// from the corners and leaves out the two margin pixels of the image; the rectangle is centred
	// on (0, 0), and an image that can't be made gives an empty one.
	JexPoint2d corners[4];
	if (!JexImage_makeText(text, font, float(backingScaleFactor), float(verticalScale), float(rotation), wrapWidth,
	                       corners))
		return JexRectangle_make(0, 0, 0, 0);
	float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
	for (const JexPoint2d &corner : corners) {
		minX = std::min(minX, corner.x);
		maxX = std::max(maxX, corner.x);
		minY = std::min(minY, corner.y);
		maxY = std::max(maxY, corner.y);
	}
	return JexRectangle_make(0, 0, maxX - minX, maxY - minY);
}

JexPoint2d JexImageText_getTextSize(JexText text, JexFont font, float screenWidth, double backingScaleFactor)
{
	JexRectangle r =
	    JexImage_getTextRectangle(text, font, backingScaleFactor, 1, 0, std::numeric_limits<float>::infinity(), false);
	// The height below is found by dividing by the width, so an empty rectangle has to leave here.
	if (r.size.x == 0)
		return JexPoint2d_make(0, 0);
	double s = JexImageText_getVerticalScale(screenWidth, backingScaleFactor);
	// The screen width cancels out against the one in s: text as wide as the default window width
	// times the backing scale factor measures 2.
	float x = float(s * r.size.x / screenWidth * 2);
	float y = float(s * r.size.y / (s * r.size.x) * x);
	return JexPoint2d_make(x, y);
}

double JexImageText_getLineHeight(JexFont font, double screenWidth, double backingScaleFactor)
{
	// Only font metrics are needed, so no text is laid out. The font's line spacing is not
	// included.
	JexTextFontMetrics metrics = JexTextLayout_getFontMetrics(font.fontName, font.pointSize * backingScaleFactor);
	return (metrics.ascent + metrics.descent + metrics.leading) *
	       JexImageText_getVerticalScale(screenWidth, backingScaleFactor) / screenWidth * 2;
}

double JexImageText_getVerticalScale(double screenWidth, double backingScaleFactor)
{
	// A screen of the default width at backing scale factor 1 gives 1; doubling the backing factor
	// halves it.
	return screenWidth / backingScaleFactor / JexGraphicsWindowDefaultWidth;
}

JexImageTextData JexImageTextData_make(void)
{
	// Zeroed memory leaves the array pointers NULL, so data whose layout failed can still be
	// freed.
	auto *d = static_cast<JexImageTextData>(calloc(1, sizeof(_JexImageTextData)));
	JexRegisterF(d, JexImageTextData_free, "library/JexImageText", __LINE__, "JexImageTextData_make", "i");
	return d;
}

void JexImageTextData_free(void *data)
{
	auto *d = static_cast<JexImageTextData>(data);
	free(d->lineCharCounts);
	free(d->lineBounds);
	free(d->lineWidths);
	free(d->lineXOrigins);
	free(d->charAdvances);
	free(d);
}
}

namespace {

// The advance of a character; none past the end of the text.
double advanceAt(const _JexImageTextData &d, uint32_t index)
{
	return index < d.charCount ? d.charAdvances[index] : 0;
}

double lineWidthAt(const _JexImageTextData &d, uint32_t line)
{
	return line < d.lineCount ? d.lineBounds[line].size.x : 0;
}

// The point advanced over the characters from `from` to `to`, rounded to a float after each one.
JexPoint2d advancedOver(const _JexImageTextData &d, JexPoint2d p, uint32_t from, uint32_t to)
{
	for (uint32_t j = from; j < std::min(to, d.charCount); ++j)
		p.x = float(p.x + d.charAdvances[j]);
	return p;
}

} // namespace

extern "C" {

void JexImageTextData_convertToJexCoordinates(JexImageTextData data, double screenWidth, double backingScaleFactor)
{
	double s = JexImageText_getVerticalScale(screenWidth, backingScaleFactor);
	auto c = [&](double x) { return s * x / screenWidth * 2; };
	auto convert = [&](JexRectangle &r) {
		r = JexRectangle_make(float(c(r.center.x)), float(c(r.center.y)), float(c(r.size.x)), float(c(r.size.y)));
	};
	// Height is converted through the ratio of height to width, so it must come before the width
	// is overwritten. A second call on the same data would scale everything again. Line ink
	// widths, line x origins, transformed bounds and corners stay in pixels.
	data->height = c(data->width) * (s * data->height / (s * data->width));
	data->width = c(data->width);
	data->lineHeight = c(data->lineHeight);
	convert(data->bounds);
	for (uint32_t i = 0; i < data->lineCount; ++i)
		convert(data->lineBounds[i]);
	for (uint32_t j = 0; j < data->charCount; ++j)
		data->charAdvances[j] = double(float(s * data->charAdvances[j])) / screenWidth * 2;
}

JexPoint2d JexImageTextData_getPositionForLineIndex(JexImageTextData data, uint32_t lineIndex)
{
	double x = data->width / 2 - lineWidthAt(*data, lineIndex);
	if (data->horizontalAlignment == JexHorizontalAlignment_Left)
		x = -data->width / 2;
	else if (data->horizontalAlignment == JexHorizontalAlignment_Center)
		x = -lineWidthAt(*data, lineIndex) / 2;
	uint32_t rowsFromBottom = data->lineCount - lineIndex;
	double y = data->lineHeight * rowsFromBottom - data->lineHeight - data->height / 2;
	return JexPoint2d_make(float(x), float(y));
}

uint32_t JexImageTextData_getLineWithCharIndex(JexImageTextData data, uint32_t charIndex, uint32_t *lineStart)
{
	uint32_t start = 0, line = 0;
	for (; line < data->lineCount; ++line) {
		if (start + data->lineCharCounts[line] > charIndex || line + 1 == data->lineCount)
			break;
		start += data->lineCharCounts[line];
	}
	if (lineStart)
		*lineStart = start;
	return line;
}

JexPoint2d JexImageTextData_getPositionForCharIndex(JexImageTextData data, uint32_t charIndex, uint32_t *lineIndex)
{
	// An index equal to the character count is allowed and gives the position after the last
	// character.
	charIndex = std::min(charIndex, data->charCount);
	uint32_t start;
	uint32_t line = JexImageTextData_getLineWithCharIndex(data, charIndex, &start);
	JexPoint2d p = advancedOver(*data, JexImageTextData_getPositionForLineIndex(data, line), start, charIndex);
	if (lineIndex)
		*lineIndex = line;
	return p;
}

uint32_t JexImageTextData_getCharIndexForLine(JexImageTextData data, uint32_t lineIndex)
{
	uint32_t index = 0;
	// A line index at or past the line count gives the total of all the lines.
	for (uint32_t i = 0; i < std::min(lineIndex, data->lineCount); ++i)
		index += data->lineCharCounts[i];
	return index;
}

JexRectangle JexImageTextData_layoutRowAtIndex(JexImageTextData data, uint32_t charIndex, uint32_t *count)
{
	// Without lines there is no entry in the line arrays to read below.
	if (!data->lineCount) {
		*count = 0;
		return JexRectangle_make(0, 0, 0, 0);
	}
	charIndex = std::min(charIndex, data->charCount);
	uint32_t line;
	JexPoint2d p = JexImageTextData_getPositionForCharIndex(data, charIndex, &line);
	*count = JexImageTextData_getCharIndexForLine(data, line) + data->lineCharCounts[line] - charIndex;
	float w = float(data->lineBounds[line].size.x - p.x), h = float(data->lineHeight);
	return JexRectangle_make(float(p.x + w * 0.5), float(h + h * 0.5), w, h);
}

JexRectangle *JexImageTextData_getRectsForHighlight(JexImageTextData data, uint32_t startIndex, uint32_t length,
                                                    uint32_t *count)
{
	std::vector<JexRectangle> rects;
	uint32_t end = startIndex + length;
	uint32_t lineStart;
	uint32_t line = JexImageTextData_getLineWithCharIndex(data, startIndex, &lineStart);
	JexPoint2d p = advancedOver(*data, JexImageTextData_getPositionForLineIndex(data, line), lineStart, startIndex);
	// Each pass makes one rectangle for one line. With lines of 5 and 3 characters, start 3 and
	// length 4 give characters 3 and 4 on the first line, then 5 and 6 from the left edge of the
	// second.
	for (uint32_t i = startIndex; data->lineCount && i < end;) {
		double w = 0;
		uint32_t k = i;
		uint32_t lineEnd = lineStart + data->lineCharCounts[line];
		do
			w += advanceAt(*data, k++);
		while (k < lineEnd && k < end);
		// Characters without width, or a start at the end of the text, still get a rectangle 0.01
		// wide.
		w = std::max(0.01, w);
		rects.push_back(JexRectangle_make(float(p.x + w * 0.5), float(p.y + data->lineHeight * 0.5), float(w),
		                                  float(data->lineHeight)));
		lineStart = lineEnd;
		if (++line >= data->lineCount)
			break;
		p = JexImageTextData_getPositionForLineIndex(data, line);
		i = k;
	}
	*count = uint32_t(rects.size());
	// The array passes to the caller, who must free it. Room for at least one rectangle is
	// requested, so an empty result doesn't ask malloc for 0 bytes.
	auto *result = static_cast<JexRectangle *>(malloc(std::max<size_t>(1, rects.size()) * sizeof(JexRectangle)));
	std::copy(rects.begin(), rects.end(), result);
	return result;
}

uint32_t JexImageTextData_getNearestCharToPoint(JexImageTextData data, JexPoint2d point)
{
	double qx = point.x, qy = point.y;
	// The low two bits of the anchor choose the horizontal edge at the origin (0 left, 2 right)
	// and the next two the vertical one (0 top, 2 bottom); other values mean centred. The shifts
	// bring the point into the centred space of the line positions.
	uint32_t horizontal = data->anchor & 3, vertical = (data->anchor >> 2) & 3;
	if (horizontal == 0)
		qx -= data->width * 0.5;
	else if (horizontal == 2)
		qx += data->width * 0.5;
	if (vertical == 0)
		qy += data->height * 0.5;
	else if (vertical == 2)
		qy -= data->height * 0.5;
	uint32_t start = 0;
	for (uint32_t i = 0; i < data->lineCount; ++i) {
		JexPoint2d line = JexImageTextData_getPositionForLineIndex(data, i);
		bool last = i + 1 == data->lineCount;
		uint32_t lineCount = data->lineCharCounts[i];
		// Lines run from top to bottom, so the first one whose lower edge is below the point wins.
		// Points above the text fall to the first line and points below it to the last.
		if (qy > line.y || last) {
			if (qx < line.x)
				return start;
			// Right of the text, an earlier line answers with its last character, because one
			// further would already belong to the next line. With lines of 5 and 3 characters that
			// is 4 for the first line and 8 for the last.
			if (qx > line.x + data->lineBounds[i].size.x)
				return start + lineCount - (last ? 0 : 1);
			double x = line.x;
			for (uint32_t j = 0; j < lineCount; ++j) {
				float advance = float(data->charAdvances[start + j]);
				// The middle of a character is the divide: with an advance of 10, a point 4 in
				// gives this character and one 6 in gives the next.
				if (x + advance * 0.5 > qx)
					return start + j;
				x += advance;
			}
			return start + lineCount;
		}
		start += lineCount;
	}
	// Reached only when there are no lines, since the last line always returns.
	return data->charCount;
}
}
