#pragma once
// Text scene objects. A text object's mesh is a unit quad shifted so that the anchor point lies at
// the object's origin; its first vertex therefore tells the anchor, and the renderer and the layer
// geometry read it back from there.

#include "JexAnchor.h"
#include "JexBoolean.h"
#include "JexFont.h"
#include "JexPoint2d.h"
#include "JexReal.h"
#include "JexSceneObject.h"
#include "JexText.h"

extern "C" {

extern const char *JexSceneText__moduleDetails;

// A new, unretained text object; the wrap width is in scene units (infinity: no wrapping).
JexSceneObject JexSceneText_make(JexText text, JexFont font, JexBoolean scaleWithScene, JexReal wrapWidth,
                                 JexAnchor anchor);
// The anchor the object was made with; centred without a mesh.
JexAnchor JexSceneText_getAnchor(JexSceneObject object);
// How far the drawn text moves so that its anchor point, not its centre, sits at the object's
// position, in composition units. Measured on the unwrapped layout.
JexPoint2d JexSceneText_getAnchorOffset(JexSceneObject object, int viewportWidth, int backingScaleFactor,
                                        float verticalScale, float rotation);
}
