#pragma once
// The make-text-layer node class: a text layer of its inputs, carrying the scene-object id that
// the node took when its instance began.

#include "JexAnchor.h"
#include "JexFont.h"
#include "JexLayer.h"
#include "JexPoint2d.h"
#include "JexReal.h"
#include "JexText.h"

#include <stdint.h>

extern "C" {

extern const char *jex_layer_make_text2__moduleDetails;

// The next scene-object id: every layer this node makes carries it.
uint64_t jex_layer_make_text2__nodeInstanceInit(void);
// A new text layer, stored unretained: the font's colour faded by opacity, centred at center and
// turned by rotation (degrees) about z.
void jex_layer_make_text2__nodeInstanceEvent(uint64_t *instance, JexText text, JexAnchor anchor, JexLayer *layer,
                                             JexPoint2d center, JexReal rotation, JexReal wrapWidth, JexReal opacity,
                                             JexFont font);
}
