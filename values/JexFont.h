#pragma once
// How text is drawn: which font, at what size, underlined or not, in which colour, aligned how,
// and with what character and line spacing (1 = normal). A record passed by value whose only
// heap member is its name: JexFont_retain and JexFont_release retain and release the name, and
// copying the record copies the pointer without retaining it.

#include "JexBoolean.h"
#include "JexColor.h"
#include "JexHorizontalAlignment.h"
#include "JexReal.h"
#include "JexText.h"

#include <json-c/json.h>

struct JexFont {
	JexText fontName; // NULL when no font is chosen
	JexReal pointSize;
	JexBoolean underline;
	JexColor color;
	JexHorizontalAlignment alignment;
	JexReal characterSpacing;
	JexReal lineSpacing;
};

extern "C" {

extern const char *JexFont__moduleDetails;

// Nothing is retained.
JexFont JexFont_make(JexText fontName, JexReal pointSize, JexBoolean underline, JexColor color,
                     JexHorizontalAlignment alignment, JexReal characterSpacing, JexReal lineSpacing);
// No name, 18 points, white, centred, spacings 1.
JexFont JexFont_makeDefault(void);
// Each member by its type's reader; missing JSON gives no name, 0 points, white, left-aligned,
// spacings 1, which is not the default font.
JexFont JexFont_makeFromJson(json_object *js);
json_object *JexFont_getJson(JexFont value);
char *JexFont_getSummary(JexFont value);
bool JexFont_areEqual(JexFont a, JexFont b);
bool JexFont_isLessThan(JexFont a, JexFont b);
JexFont JexFont_makeFromString(const char *text);
char *JexFont_getString(JexFont value);
void JexFont_retain(JexFont value);
void JexFont_release(JexFont value);
}
