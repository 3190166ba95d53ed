#pragma once
// Text laid out with a font and drawn into images, or measured only. Images come from the
// process's text-image cache (JexImageTextCache): the same text, font and rendering parameters
// are drawn once, and the image is borrowed from the cache. Rendering parameters: the backing
// scale factor (pixels per point; the point size is multiplied by it), the vertical scale (how
// much the text is stretched vertically, 1 = not), the rotation (radians, counterclockwise in
// the image) and the wrap width (composition units, where JexGraphicsWindowDefaultWidth points
// span 2; infinity: no wrapping).
//
// Positions and counts of characters are in UTF-16 code units, 0-based.

#include "JexFont.h"
#include "JexHorizontalAlignment.h"
#include "JexImage.h"
#include "JexPoint2d.h"
#include "JexRectangle.h"
#include "JexText.h"

#include <stdint.h>

// The geometry of one layout. Right after a layout width, height, lineHeight, bounds, lineBounds,
// lineWidths, lineXOrigins and charAdvances are in pixels; JexImageTextData_convertToJexCoordinates
// turns most of them into composition units. Layout space has y growing from the first line
// towards the last; the text transform scales y by the vertical scale, then rotates by minus the
// rotation.
struct _JexImageTextData {
	double width;                     // of the text image: ceil(transformedBounds width) + 2
	double height;                    // the same from transformedBounds height
	double lineHeight;                // ascent + descent + leading of the scaled font
	JexRectangle bounds;              // the text rectangle, in layout space
	JexRectangle transformedBounds;   // the box of bounds under the text transform
	JexPoint2d transformedCorners[4]; // bounds' corners transformed, less transformedBounds' minimum
	uint32_t lineCount;
	uint32_t *lineCharCounts; // lineCount
	JexRectangle *lineBounds; // lineCount, each line's rectangle under the text transform
	double *lineWidths;       // lineCount, each line's ink width
	double *lineXOrigins;     // lineCount, each line's ink x from the line's origin
	double *charAdvances;     // charCount
	uint32_t charCount;
	JexHorizontalAlignment horizontalAlignment;
	uint32_t anchor; // JexAnchor bits, set by whoever places the text; 0 when made
};
typedef struct _JexImageTextData *JexImageTextData;

extern "C" {

extern const char *JexImageText__moduleDetails;

// The image of the text, borrowed from the cache (retain it to keep it); corners, when given,
// receive its transformedCorners in pixels. NULL for empty text, a point size or vertical scale
// below 0.00001, or when the image can't be made.
JexImage JexImage_makeText(JexText text, JexFont font, float backingScaleFactor, float verticalScale, float rotation,
                           float wrapWidth, JexPoint2d *corners);
// The unwrapped layout's geometry, unretained; NULL when the text has no characters.
JexImageTextData JexImage_getTextImageData(JexText text, JexFont font, bool includeTrailingWhiteSpace,
                                           double backingScaleFactor, double verticalScale, double rotation);
// The size in pixels of the text's image (through the cache), centred at (0, 0); the default
// rectangle when no image is made. isWrapped changes nothing: the layout never counts trailing
// white space.
JexRectangle JexImage_getTextRectangle(JexText text, JexFont font, double backingScaleFactor, double verticalScale,
                                       double rotation, float wrapWidth, bool isWrapped);
// The unwrapped, unrotated, unstretched size in composition units; (0, 0) for empty text.
JexPoint2d JexImageText_getTextSize(JexText text, JexFont font, float screenWidth, double backingScaleFactor);
// The font's line height in composition units.
double JexImageText_getLineHeight(JexFont font, double screenWidth, double backingScaleFactor);
double JexImageText_getVerticalScale(double screenWidth, double backingScaleFactor);

JexImageTextData JexImageTextData_make(void);
void JexImageTextData_free(void *data);

// Queries of a layout. Text-centred coordinates: the origin is the centre of the text image,
// y grows upwards, the first line is at the top and rows are lineHeight apart with the last
// one resting on the bottom edge. A line's position is the lower-left point of its row. Units
// are the record's. Character indices run to charCount, the end of the text.

// Converts the layout from pixels into composition units, in place (transformedBounds,
// transformedCorners, lineWidths and lineXOrigins stay in pixels).
void JexImageTextData_convertToJexCoordinates(JexImageTextData data, double screenWidth, double backingScaleFactor);
// A line past the last has no width of its own.
JexPoint2d JexImageTextData_getPositionForLineIndex(JexImageTextData data, uint32_t lineIndex);
// The line holding the character (the last line for the end of the text and beyond), and in
// lineStart, when given, the index of that line's first character.
uint32_t JexImageTextData_getLineWithCharIndex(JexImageTextData data, uint32_t charIndex, uint32_t *lineStart);
// The caret point before the character (indices past the end give the end).
JexPoint2d JexImageTextData_getPositionForCharIndex(JexImageTextData data, uint32_t charIndex, uint32_t *lineIndex);
uint32_t JexImageTextData_getCharIndexForLine(JexImageTextData data, uint32_t lineIndex);
// The row from the caret before the character to the end of its line; count receives the
// characters from there to the end of the line. The default rectangle for a layout without lines.
JexRectangle JexImageTextData_layoutRowAtIndex(JexImageTextData data, uint32_t charIndex, uint32_t *count);
// One rectangle per line that the range touches, each a row tall and at least 0.01 wide; a
// plain allocation the caller frees, with count rectangles.
JexRectangle *JexImageTextData_getRectsForHighlight(JexImageTextData data, uint32_t startIndex, uint32_t length,
                                                    uint32_t *count);
// The character nearest to the point, given relative to the text's anchor.
uint32_t JexImageTextData_getNearestCharToPoint(JexImageTextData data, JexPoint2d point);
}
