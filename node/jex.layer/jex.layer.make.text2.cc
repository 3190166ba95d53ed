/*
 * Builds a fresh text layer on each event, places it with a transform, and stamps it with the id
 * taken at instance init.
 */
#include "jex.layer.make.text2.h"

#include "JexSceneObject.h"
#include "JexSceneText.h"
#include "JexTransform.h"

#include <cmath>

extern "C" {

const char *jex_layer_make_text2__moduleDetails =
    "{\"title\":\"Make Text Layer\",\"version\":\"2.0.0\",\"keywords\":[\"font\",\"glyph\",\"line\",\"string\","
    "\"typeface\",\"instructions\"],\"dependencies\":[\"JexSceneText\"],\"node\":{\"exampleCompositions\":["
    "\"ShowText.jex\"]}}";

uint64_t jex_layer_make_text2__nodeInstanceInit(void)
{
	return JexSceneObject_getNextId();
}

void jex_layer_make_text2__nodeInstanceEvent(uint64_t *instance, JexText text, JexAnchor anchor, JexLayer *layer,
                                             JexPoint2d center, JexReal rotation, JexReal wrapWidth, JexReal opacity,
                                             JexFont font)
{
	// The font came by value, so the caller's stays unchanged. Alpha 0.8 at opacity 0.5 gives 0.4.
	font.color.a *= static_cast<float>(opacity);
	JexLayer textLayer = JexSceneText_make(text, font, true, wrapWidth, anchor);
	// Degrees to radians: 90 becomes about 1.571.
	float radians = static_cast<float>(rotation * M_PI / 180);
	JexSceneObject_setTransform(textLayer, JexTransform_makeEuler(JexPoint3d{center.x, center.y, 0},
	                                                              JexPoint3d{0, 0, radians}, JexPoint3d{1, 1, 1}));
	// The same id each time marks successive layers as one object.
	JexLayer_setId(textLayer, *instance);
	*layer = textLayer;
}
}
