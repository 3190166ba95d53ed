/*
 * Draws short texts and measures them, then compares image sizes, ink positions and character
 * advances with figures worked out from the font's metrics. Layout holds a text data for one scope
 * and Pixels reads an image back from the top row down, so that a test can set layout and drawing
 * against each other. The two results are owned differently: a text data has to be retained and
 * released by the test, while an image belongs to the text cache and is used straight away without
 * either. The fixture at the end keeps one two-line layout, on which the index, caret, highlight
 * and conversion functions are tried.
 */
#include "JexImageText.h"

#include "JexHeap.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// No line can be longer than infinity, so text given this width breaks only at its own line
// breaks.
const float noWrap = INFINITY;

// Without a name the text is set in the same face that "DejaVu Sans" finds, and the expected sizes
// in these tests rest on that face at 18 points.
JexFont font(const char *name = nullptr, JexHorizontalAlignment alignment = JexHorizontalAlignment_Left,
             JexColor color = {1, 1, 1, 1}, double lineSpacing = 1)
{
	return JexFont_make(name, 18, false, color, alignment, 1, lineSpacing);
}

// A layout's geometry, released at the end of the scope.
struct Layout {
	JexImageTextData d;
	explicit Layout(const char *text, JexFont f = font(), double backingScaleFactor = 1)
	    : d(JexImage_getTextImageData(text, f, false, backingScaleFactor, 1, 0))
	{
		// The data comes without a reference for the caller. This retain makes the destructor's
		// release the last one, which frees the data together with its arrays.
		JexRetain(d);
	}
	~Layout() { JexRelease(d); }
	// A temporary Layout lives until the end of the full expression, so
	// Layout("ab")->bounds.size.x can be read in one go, but a pointer into its data must not be
	// kept beyond that.
	JexImageTextData operator->() const { return d; }
};

// An image's pixels read back as RGBA, addressed from the top row down, as the image is seen.
struct Pixels {
	unsigned long width, height;
	std::vector<unsigned char> rgba;

	explicit Pixels(JexImage image) : width(image->pixelsWide), height(image->pixelsHigh)
	{
		const unsigned char *rows = JexImage_getBuffer(image, GL_RGBA);
		EXPECT_TRUE(rows);
		if (rows)
			rgba.assign(rows, rows + width * height * 4);
	}
	// The buffer's first row is the bottom one, so the row is flipped here. In an image 47 wide
	// and 23 high, at(7, 6) is pixel (22 - 6) * 47 + 7 = 759, which starts at byte 3036; index 3
	// of the result is the alpha.
	const unsigned char *at(unsigned long x, unsigned long yFromTop) const
	{
		return &rgba[4 * ((height - 1 - yFromTop) * width + x)];
	}
	// The alpha-weighted centre of the ink, in pixels from the left and from the top.
	JexPoint2d inkCentre(unsigned long top = 0, unsigned long bottom = ~0ul) const
	{
		// Rows from top up to, but not including, bottom are weighed, and the default bottom is
		// cut down to the height. A pixel counts at its index, not at its middle, so a lone inked
		// pixel in column 3 gives x = 3.
		double sum = 0, x = 0, y = 0;
		for (unsigned long row = top; row < std::min(bottom, height); ++row)
			for (unsigned long column = 0; column < width; ++column) {
				double a = at(column, row)[3];
				sum += a;
				x += a * column;
				y += a * row;
			}
		// Without any ink this is 0 / 0, a NaN, and the EXPECT_LT and EXPECT_GT checks on it then
		// fail rather than pass by chance.
		return JexPoint2d_make(float(x / sum), float(y / sum));
	}
	// Looks at the alpha of the outermost rows and columns, where the one-pixel margin around the
	// text must have stayed empty.
	bool borderIsClear() const
	{
		for (unsigned long x = 0; x < width; ++x)
			if (at(x, 0)[3] || at(x, height - 1)[3])
				return false;
		for (unsigned long y = 0; y < height; ++y)
			if (at(0, y)[3] || at(width - 1, y)[3])
				return false;
		return true;
	}
};

JexImage makeText(const char *text, JexFont f = font(), float backingScaleFactor = 1, float verticalScale = 1,
                  float rotation = 0, float wrapWidth = noWrap)
{
	// The last argument would receive the corners of the text; null leaves them out.
	return JexImage_makeText(text, f, backingScaleFactor, verticalScale, rotation, wrapWidth, nullptr);
}

// DejaVu Sans: ascent 1901 and descent 483 units of 2048 per em, no line gap.
const double dejaVuLineHeight = (1901.0 + 483.0) / 2048;

TEST(JexImageText, RefusesEmptyTextAndSizesBelowTheThreshold)
{
	// The limit for the point size is inclusive: 0.00001 makes an image and 0.0000099 does not. As
	// a float, 0.00001f is about 0.00000999999975, just under the decimal value, which is why that
	// vertical scale is refused and 0.0000101f is taken. The bytes ff and fe never occur in UTF-8,
	// so the last text has nothing to draw.
	struct Case {
		const char *text;
		double pointSize;
		float verticalScale;
		bool makesImage;
	} cases[] = {
	    {nullptr, 18, 1, false},    {"", 18, 1, false},          {"a", 0.0000099, 1, false}, {"a", 0.00001, 1, true},
	    {"a", 18, 0.00001f, false}, {"a", 18, 0.0000101f, true}, {"\xff\xfe", 18, 1, false},
	};
	for (const Case &c : cases) {
		JexFont f = font();
		f.pointSize = c.pointSize;
		JexPoint2d corners[4], untouched[4];
		// Both arrays get the same byte pattern, so that a refused request which still wrote to
		// the corners would show up in the memcmp.
		memset(corners, 0x5a, sizeof corners);
		memset(untouched, 0x5a, sizeof untouched);
		JexImage image = JexImage_makeText(c.text, f, 1, c.verticalScale, 0, noWrap, corners);
		EXPECT_EQ(c.makesImage, image != nullptr) << (c.text ? c.text : "NULL") << " " << c.pointSize;
		if (!image) {
			EXPECT_EQ(0, memcmp(corners, untouched, sizeof corners));
		}
	}
}

TEST(JexImageText, GivesNoImageWhenTheGeometryCantMakeOne)
{
	// A NaN is neither above nor below a limit, so these two are not covered by the threshold
	// cases of the test before.
	EXPECT_EQ(nullptr, makeText("a", font(), 1, 1, NAN));
	EXPECT_EQ(nullptr, makeText("a", font(), 1, NAN));
	JexFont huge = font();
	// The line height alone would be about 1.16 thousand million pixels.
	huge.pointSize = 1e9;
	EXPECT_EQ(nullptr, makeText("wider than any bitmap", huge));
}

TEST(JexImageText, UnderlinesAndSpacesCharacters)
{
	JexFont underlined = font();
	underlined.underline = true;
	// The longest run of inked pixels along a row: the underline spans the word.
	auto longestRun = [](JexImage image) {
		Pixels pixels(image);
		unsigned long longest = 0;
		for (unsigned long y = 0; y < pixels.height; ++y)
			for (unsigned long x = 0, run = 0; x < pixels.width; ++x) {
				// An alpha of 64 or less ends the run, so the faint edges of letters don't join
				// neighbouring strokes. The count also starts again on each row.
				run = pixels.at(x, y)[3] > 64 ? run + 1 : 0;
				longest = std::max(longest, run);
			}
		return longest;
	};
	// Strokes of the bare letters stay under 15 pixels in a row, while the underline runs on
	// through the gaps between them.
	EXPECT_GT(longestRun(makeText("ace", underlined)), 25u);
	EXPECT_LT(longestRun(makeText("ace")), 15u);

	JexFont spaced = font();
	spaced.characterSpacing = 2;
	// Three letters grow by more than 18 pixels together, so a spacing of 2 can't mean two extra
	// pixels a letter, which would add no more than 6.
	EXPECT_GT(Layout("ace", spaced)->bounds.size.x, Layout("ace")->bounds.size.x + 18);
}

TEST(JexImageText, ImageSizeIsTheLayoutsBoxWithAOnePixelMargin)
{
	Layout hello("Hello");
	// 18 * 2384 / 2048 = 20.953, the figure from which the heights in the following tests are
	// derived.
	EXPECT_NEAR(18 * dejaVuLineHeight, hello->lineHeight, 1e-3);
	EXPECT_NEAR(hello->lineHeight, hello->bounds.size.y, 1e-4);
	EXPECT_NEAR(44.64, hello->bounds.size.x, 0.05);
	EXPECT_EQ(5u, hello->charCount);
	// The size is rounded up to whole pixels and then gets one pixel on either side: 44.64 becomes
	// 45 + 2 = 47, and 20.95 becomes 21 + 2 = 23.
	EXPECT_EQ(std::ceil(hello->bounds.size.x) + 2, hello->width);
	EXPECT_EQ(std::ceil(hello->lineHeight) + 2, hello->height);

	JexPoint2d corners[4];
	JexImage image = JexImage_makeText("Hello", font(), 1, 1, 0, noWrap, corners);
	ASSERT_TRUE(image);
	EXPECT_EQ(47u, image->pixelsWide);
	EXPECT_EQ(23u, image->pixelsHigh);
	// The corners describe the text's box before rounding and without the margin, so the third one
	// is near (44.64, 20.95) and not (47, 23).
	EXPECT_NEAR(hello->bounds.size.x, corners[2].x, 1e-4);
	EXPECT_NEAR(hello->lineHeight, corners[2].y, 1e-4);

	// Scaling comes before the rounding and the margin: at a factor of 2 the height is ceil(41.91)
	// + 2 = 44, not twice 23. A vertical scale of 2 leaves the width at 47, and a quarter turn
	// swaps the two sides.
	struct Case {
		float backingScaleFactor, verticalScale, rotation;
		double width, height;
	} cases[] = {
	    {2, 1, 0, std::ceil(2 * hello->bounds.size.x) + 2, std::ceil(36 * dejaVuLineHeight) + 2},
	    {1, 2, 0, 47, std::ceil(2 * hello->lineHeight) + 2},
	    {1, 1, float(M_PI / 2), 23, 47},
	};
	for (const Case &c : cases) {
		JexImage scaled = makeText("Hello", font(), c.backingScaleFactor, c.verticalScale, c.rotation);
		ASSERT_TRUE(scaled);
		EXPECT_EQ(c.width, scaled->pixelsWide) << c.backingScaleFactor << " " << c.verticalScale << " " << c.rotation;
		EXPECT_EQ(c.height, scaled->pixelsHigh) << c.backingScaleFactor << " " << c.verticalScale << " " << c.rotation;
	}
}

TEST(JexImageText, InkIsInTheFontsColourPremultipliedOnAClearBackground)
{
	// Colour channels are multiplied by alpha before they are stored. White at half alpha
	// therefore reads 128 in all four channels, where unmultiplied colour would read 255, 255,
	// 255, 128.
	struct Case {
		JexColor color;
		unsigned char expected[4];
	} cases[] = {
	    {{0, 0.5f, 1, 1}, {0, 128, 255, 255}},
	    {{1, 1, 1, 0.5f}, {128, 128, 128, 128}},
	};
	for (const Case &c : cases) {
		// One image serves both checks: the block gives solid ink near the right edge, and the H a
		// gap near the left one.
		Pixels pixels(makeText("H\xe2\x96\x88", font(nullptr, JexHorizontalAlignment_Left, c.color)));
		// The middle of the full block is covered whole.
		const unsigned char *middle = pixels.at(pixels.width - 8, pixels.height / 2);
		// 0.5 * 255 is 127.5, so a difference of 1 is allowed for rounding either way.
		for (int channel = 0; channel < 4; ++channel)
			EXPECT_NEAR(c.expected[channel], middle[channel], 1) << channel;
		// Between the H's stems there is nothing above the bar.
		EXPECT_EQ(0, pixels.at(7, 6)[3]);
	}
}

TEST(JexImageText, FirstLineIsAtTheTopUprightAndTurnedCounterclockwise)
{
	EXPECT_TRUE(Pixels(makeText("Hello\nworld")).borderIsClear());

	// The upper half block inks the top of its line.
	Pixels upper(makeText("\xe2\x96\x80"));
	// The centre is counted from the top, so an image drawn upside down would put it past 0.6 of
	// the height instead.
	EXPECT_LT(upper.inkCentre().y, upper.height * 0.4);

	// A dot over a full block: the block's line is below, or to the right once turned by 90°.
	Pixels upright(makeText(".\n\xe2\x96\x88"));
	// The dot has so little ink that the centre lies close to the middle of the block, in the
	// lower line.
	EXPECT_GT(upright.inkCentre().y, upright.height * 0.6);
	Pixels turned(makeText(".\n\xe2\x96\x88", font(), 1, 1, float(M_PI / 2)));
	EXPECT_GT(turned.width, turned.height);
	// A counterclockwise quarter turn carries the lower line to the right; a clockwise one would
	// carry it to the left and bring the centre under 0.4.
	EXPECT_GT(turned.inkCentre().x, turned.width * 0.6);
	EXPECT_NEAR(turned.height * 0.5, turned.inkCentre().y, 2);
}

TEST(JexImageText, WrapsBetweenWordsThenInsideThem)
{
	Layout one("aaa");
	// One line gives ceil(20.95) + 2 = 23 pixels and three give ceil(62.86) + 2 = 65, so the image
	// height tells how many lines there are.
	double lines1 = std::ceil(one->lineHeight) + 2, lines3 = std::ceil(3 * one->lineHeight) + 2;
	struct Case {
		const char *text;
		// One unit is 512 points, so 50 / 512 stands for 50 points, which leaves one word to a
		// line. With a width of 0 or less nothing fits, yet a line still takes one character:
		// "abc" makes three lines.
		float wrapWidth; // composition units: 1024 points span 2
		double height;
	} cases[] = {
	    {"aaa bbb ccc", noWrap, lines1},
	    {"aaa bbb ccc", 50 / 512.f, lines3},
	    {"abc", 0, lines3},
	    {"abc", -5, lines3},
	};
	for (const Case &c : cases) {
		JexImage image = makeText(c.text, font(), 1, 1, 0, c.wrapWidth);
		ASSERT_TRUE(image);
		EXPECT_EQ(c.height, image->pixelsHigh) << c.text << " " << c.wrapWidth;
	}
	JexImage wrapped = makeText("aaa bbb ccc", font(), 1, 1, 0, 50 / 512.f);
	EXPECT_LT(wrapped->pixelsWide, 50u);
}

TEST(JexImageText, AlignsEachLineWithinTheTextRectangle)
{
	struct Case {
		JexHorizontalAlignment alignment;
		double low, high; // where the short first line's ink centre lies, as a share of the width
	} cases[] = {
	    {JexHorizontalAlignment_Left, 0, 0.2},
	    {JexHorizontalAlignment_Center, 0.45, 0.55},
	    {JexHorizontalAlignment_Right, 0.8, 1},
	};
	for (const Case &c : cases) {
		// The long second line sets the width of the rectangle, and the short first one has room
		// to move in it.
		Pixels pixels(makeText("i\nmmmmmm", font(nullptr, c.alignment)));
		// The image is 44 pixels high, so rows 0 to 21 hold the first line. With the second line's
		// ink included, the centre would be drawn to the middle for any alignment.
		double x = pixels.inkCentre(0, pixels.height / 2).x / pixels.width;
		EXPECT_GT(x, c.low) << c.alignment;
		EXPECT_LT(x, c.high) << c.alignment;
	}
}

TEST(JexImageText, ALineBreakBelongsToTheLineItEnds)
{
	// Counts are in UTF-16 units, not bytes: the two-byte letter in the sixth text counts once,
	// and the four-byte character in the last one counts twice. A "\r\n" pair adds two to the line
	// it ends.
	struct Case {
		const char *text;
		std::vector<uint32_t> lineCharCounts;
	} cases[] = {
	    {"ab\ncd", {3, 2}},        {"ab\n", {3}},        {"\n", {1}},
	    {"ab\n\n", {3, 1}},        {"ab\r\ncd", {4, 2}}, {"h\xc3\xa9llo", {5}},
	    {"\xf0\x9f\x98\x80", {2}},
	};
	for (const Case &c : cases) {
		Layout layout(c.text);
		ASSERT_TRUE(layout.d) << c.text;
		EXPECT_EQ(c.lineCharCounts,
		          std::vector<uint32_t>(layout->lineCharCounts, layout->lineCharCounts + layout->lineCount))
		    << c.text;
		uint32_t total = 0;
		for (uint32_t count : c.lineCharCounts)
			total += count;
		EXPECT_EQ(total, layout->charCount) << c.text;
	}
	// The break has no advance, and a trailing one adds no line to the image.
	Layout broken("ab\ncd");
	// Advances are indexed through the whole text, not line by line: 2 is the break and 3 is the
	// "c".
	EXPECT_EQ(0, broken->charAdvances[2]);
	EXPECT_GT(broken->charAdvances[3], 0);
	EXPECT_EQ(makeText("ab")->pixelsHigh, makeText("ab\n")->pixelsHigh);
	// Text that gives no characters yields null rather than a layout without lines.
	EXPECT_EQ(nullptr, JexImage_getTextImageData("", font(), false, 1, 1, 0));
	EXPECT_EQ(nullptr, JexImage_getTextImageData("\xff", font(), false, 1, 1, 0));
}

TEST(JexImageText, LineSpacingMovesTheLinesButNotTheLineHeight)
{
	Layout single("a\nb", font()), doubled("a\nb", font(nullptr, JexHorizontalAlignment_Left, {1, 1, 1, 1}, 2));
	EXPECT_EQ(single->lineHeight, doubled->lineHeight);
	EXPECT_NEAR(2 * single->lineHeight, single->bounds.size.y, 1e-4);
	// The second line starts two line heights below the first and ends with its own single height:
	// 2 + 1 = 3 line heights, or about 62.86 pixels.
	EXPECT_NEAR(3 * single->lineHeight, doubled->bounds.size.y, 1e-4);
	EXPECT_TRUE(JexRectangle_areEqual(single->lineBounds[1], doubled->lineBounds[1]));
	EXPECT_EQ(std::ceil(3 * single->lineHeight) + 2, doubled->height);
}

TEST(JexImageText, TrailingWhiteSpaceCountsOnlyWhenAsked)
{
	JexImageTextData without = JexImage_getTextImageData("ab   ", font(), false, 1, 1, 0);
	JexImageTextData with = JexImage_getTextImageData("ab   ", font(), true, 1, 1, 0);
	Layout bare("ab");
	EXPECT_NEAR(bare->bounds.size.x, without->bounds.size.x, 1e-4);
	// Even when trailing spaces are left out of the bounds, their advances are in the array, so
	// the difference is three times the advance at index 2.
	EXPECT_NEAR(without->bounds.size.x + without->charAdvances[2] * 3, with->bounds.size.x, 1e-3);
	// Neither data holds a reference yet, so each needs a retain before the release that frees it.
	JexRetain(without);
	JexRelease(without);
	JexRetain(with);
	JexRelease(with);
}

TEST(JexImageText, FindsFontsByPostScriptNameFullNameAndFamily)
{
	double regular = Layout("Hello")->bounds.size.x;
	double bold = Layout("Hello", font("DejaVuSans-Bold"))->bounds.size.x;
	EXPECT_GT(bold, regular + 2);
	EXPECT_EQ(bold, Layout("Hello", font("DejaVu Sans Bold"))->bounds.size.x);
	EXPECT_EQ(regular, Layout("Hello", font("DejaVu Sans"))->bounds.size.x);
	// An unknown name and an empty one fall back to the face used for a null name, instead of
	// giving no text.
	EXPECT_EQ(regular, Layout("Hello", font("No Such Font"))->bounds.size.x);
	EXPECT_EQ(regular, Layout("Hello", font(""))->bounds.size.x);
	// In a fixed-width face the two narrow letters advance as far as each other, which shows that
	// the named family was found.
	Layout mono("il", font("DejaVu Sans Mono"));
	EXPECT_EQ(mono->charAdvances[0], mono->charAdvances[1]);
}

TEST(JexImageText, MeasuresInCompositionUnits)
{
	Layout hello("Hello", font(), 2);
	JexRectangle pixels = JexImage_getTextRectangle("Hello", font(), 2, 1, 0, noWrap, false);
	EXPECT_NEAR(hello->bounds.size.x, pixels.size.x, 1e-4);
	EXPECT_NEAR(hello->bounds.size.y, pixels.size.y, 1e-4);
	JexPoint2d size = JexImageText_getTextSize("Hello", font(), 1920, 2);
	// Pixels are divided by the scale of 2 and by 512 points a unit. "Hello" is about 89.28 pixels
	// wide here, which gives 89.28 * 2 / 2048 = 0.087. The 1920 has no part in this figure; it
	// counts in the vertical scale below, 1920 / 2 / 1024 = 0.9375.
	EXPECT_NEAR(pixels.size.x * 2 / (2 * 1024.0), size.x, 1e-6);
	EXPECT_NEAR(pixels.size.y * 2 / (2 * 1024.0), size.y, 1e-6);
	EXPECT_NEAR(36 * dejaVuLineHeight * 2 / (2 * 1024.0), JexImageText_getLineHeight(font(), 1920, 2), 1e-6);
	EXPECT_DOUBLE_EQ(1920 / 2.0 / 1024, JexImageText_getVerticalScale(1920, 2));
	JexRectangle turned = JexImage_getTextRectangle("Hello", font(), 1, 1, M_PI / 2, noWrap, false);
	EXPECT_NEAR(Layout("Hello")->bounds.size.x, turned.size.y, 1e-3);
	// No layout is made for empty text, but measuring it still gives a rectangle of size zero.
	JexRectangle none = JexImage_getTextRectangle("", font(), 1, 1, 0, noWrap, false);
	EXPECT_EQ(0, none.size.x);
	EXPECT_EQ(0, JexImageText_getTextSize("", font(), 1920, 2).x);
}

TEST(JexImageText, TextDataIsFreedWithItsArrays)
{
	size_t baseline = JexHeap_countLiveBlocks("i");
	JexImageTextData d = JexImage_getTextImageData("ab\ncd", font(), false, 1, 1, 0);
	EXPECT_EQ(baseline + 1, JexHeap_countLiveBlocks("i"));
	JexRetain(d);
	JexRelease(d);
	EXPECT_EQ(baseline, JexHeap_countLiveBlocks("i"));
	// Drawing lays out into a text data of its own and frees it.
	ASSERT_TRUE(makeText("a fresh text to draw"));
	// No other test here draws this text, so a cached image can't stand in for the layout that is
	// being counted.
	EXPECT_EQ(baseline, JexHeap_countLiveBlocks("i"));
}

// Two lines, "ab" and "cd", left-aligned, measured in pixels.
class JexImageTextData : public testing::Test {
protected:
	// Members are initialised in order of declaration, so layout must come before d, which borrows
	// its pointer. Indexes run a 0, b 1, break 2, c 3, d 4, and 5 is the end of the text. The
	// fixture has the same name as the data type, hence the leading :: on the next line.
	Layout layout{"ab\ncd"};
	::JexImageTextData d = layout.d;
};

TEST_F(JexImageTextData, FindsTheLineOfACharacter)
{
	struct Case {
		uint32_t index, line, start;
	} cases[] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 3}, {5, 1, 3}, {99, 1, 3}};
	for (const Case &c : cases) {
		// 77 is none of the expected starts, so a call that left it unwritten would fail.
		uint32_t start = 77;
		EXPECT_EQ(c.line, JexImageTextData_getLineWithCharIndex(d, c.index, &start)) << c.index;
		EXPECT_EQ(c.start, start) << c.index;
	}
	EXPECT_EQ(0u, JexImageTextData_getCharIndexForLine(d, 0));
	EXPECT_EQ(3u, JexImageTextData_getCharIndexForLine(d, 1));
	// A line past the last one gives the character count, 5.
	EXPECT_EQ(5u, JexImageTextData_getCharIndexForLine(d, 7));
}

TEST_F(JexImageTextData, PlacesLinesAndCarets)
{
	JexPoint2d first = JexImageTextData_getPositionForLineIndex(d, 0);
	JexPoint2d second = JexImageTextData_getPositionForLineIndex(d, 1);
	// A line's position is its lower left corner, measured from the centre of the box with y
	// pointing up. With a height of 44 the second line is at -22 and the first at 20.95 - 22 =
	// -1.05.
	EXPECT_FLOAT_EQ(float(-d->width / 2), first.x);
	EXPECT_FLOAT_EQ(float(-d->height / 2), second.y);
	EXPECT_FLOAT_EQ(float(d->lineHeight - d->height / 2), first.y);

	uint32_t line = 9;
	JexPoint2d caret = JexImageTextData_getPositionForCharIndex(d, 2, &line);
	EXPECT_EQ(0u, line);
	EXPECT_FLOAT_EQ(float(first.x + d->charAdvances[0] + d->charAdvances[1]), caret.x);
	EXPECT_EQ(first.y, caret.y);
	JexPoint2d end = JexImageTextData_getPositionForCharIndex(d, 5, nullptr);
	JexPoint2d beyond = JexImageTextData_getPositionForCharIndex(d, 500, &line);
	EXPECT_EQ(1u, line);
	EXPECT_TRUE(JexPoint2d_areEqual(end, beyond));

	uint32_t count = 0;
	JexRectangle row = JexImageTextData_layoutRowAtIndex(d, 1, &count);
	// From index 1 the row runs to the end of its line: the "b" and the break.
	EXPECT_EQ(2u, count);
	EXPECT_FLOAT_EQ(float(d->lineHeight), row.size.y);
	JexImageTextData_layoutRowAtIndex(d, 500, &count);
	EXPECT_EQ(0u, count);
}

TEST_F(JexImageTextData, HighlightsOneRectanglePerLine)
{
	uint32_t count = 9;
	JexRectangle *none = JexImageTextData_getRectsForHighlight(d, 1, 0, &count);
	EXPECT_EQ(0u, count);
	// The array is the caller's to free, also when the count is 0.
	free(none);

	// Characters 1 to 3 are "b", the break and "c". They lie on two lines, and the break adds
	// nothing to the first rectangle's width.
	JexRectangle *across = JexImageTextData_getRectsForHighlight(d, 1, 3, &count);
	ASSERT_EQ(2u, count);
	JexPoint2d caret = JexImageTextData_getPositionForCharIndex(d, 1, nullptr);
	EXPECT_NEAR(caret.x, across[0].center.x - across[0].size.x / 2, 1e-4);
	EXPECT_NEAR(d->charAdvances[1], across[0].size.x, 1e-4);
	EXPECT_NEAR(JexImageTextData_getPositionForLineIndex(d, 1).x, across[1].center.x - across[1].size.x / 2, 1e-4);
	EXPECT_NEAR(d->charAdvances[3], across[1].size.x, 1e-4);
	EXPECT_FLOAT_EQ(float(d->lineHeight), across[1].size.y);
	free(across);

	JexRectangle *lineBreak = JexImageTextData_getRectsForHighlight(d, 2, 1, &count);
	ASSERT_EQ(1u, count);
	// A break has no advance, so a highlight of nothing else gets a width of 0.01 instead of 0.
	EXPECT_FLOAT_EQ(0.01f, lineBreak[0].size.x);
	free(lineBreak);
}

TEST_F(JexImageTextData, FindsTheNearestCharacterToAPoint)
{
	d->anchor = 5; // centred: points are text-centred
	JexPoint2d first = JexImageTextData_getPositionForLineIndex(d, 0);
	JexPoint2d second = JexImageTextData_getPositionForLineIndex(d, 1);
	// Half a line height above the lower edge is the middle of the line, well away from its
	// neighbour.
	float inFirst = float(first.y + d->lineHeight / 2), inSecond = float(second.y + d->lineHeight / 2);
	float a = float(d->charAdvances[0]);
	// The middle of a character decides: 0.4 of the way through "a" gives 0, and 0.6 gives 1. Far
	// to the right of the first line the answer stops at 2, because 3 would already be on the next
	// line. A point below the text is taken to the last line.
	struct Case {
		JexPoint2d point;
		uint32_t index;
	} cases[] = {
	    {{-1000, inFirst}, 0},
	    {{float(first.x + a * 0.4), inFirst}, 0},
	    {{float(first.x + a * 0.6), inFirst}, 1},
	    {{1000, inFirst}, 2}, // the line's break
	    {{-1000, inSecond}, 3},
	    {{1000, inSecond}, 5}, // the end of the text, never more
	    {{1000, -1000}, 5},
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.index, JexImageTextData_getNearestCharToPoint(d, c.point)) << c.point.x << ", " << c.point.y;

	// Anchored at its left edge, x = 0 is the left edge of the text.
	d->anchor = 4;
	// Read as text-centred, the same x would lie near the middle of the line and not at its first
	// character.
	EXPECT_EQ(0u, JexImageTextData_getNearestCharToPoint(d, JexPoint2d_make(0.5f, inFirst)));
}

TEST_F(JexImageTextData, ConvertsToCompositionUnits)
{
	// The conversion overwrites the data in place, so the pixel values have to be copied first.
	double lineHeight = d->lineHeight, width = d->width, height = d->height, advance = d->charAdvances[0];
	JexRectangle transformed = d->transformedBounds;
	JexImageTextData_convertToJexCoordinates(d, 1920, 2);
	// This is 1 / 1024, which turns the line height of 20.95 pixels into about 0.0205.
	double factor = 2 / (2 * 1024.0);
	EXPECT_NEAR(lineHeight * factor, d->lineHeight, 1e-9);
	EXPECT_NEAR(width * factor, d->width, 1e-9);
	EXPECT_NEAR(height * factor, d->height, 1e-9);
	EXPECT_NEAR(advance * factor, d->charAdvances[0], 1e-6);
	EXPECT_NEAR(lineHeight * factor, d->lineBounds[0].size.y, 1e-6);
	// The transformed bounds are left out of the conversion and stay in pixels.
	EXPECT_TRUE(JexRectangle_areEqual(transformed, d->transformedBounds));
}

} // namespace
