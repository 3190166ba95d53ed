#pragma once
// The 2D face of the scene graph: a layer is a scene object lying in the plane z = 0, placed by a
// 2D centre, a rotation about z in degrees and a width in composition units (the rendered area
// spans x from −1 to 1). It is the same handle as JexSceneObject, with the same count, and every
// scene-object operation applies to it.

#include "JexAnchor.h"
#include "JexColor.h"
#include "JexImage.h"
#include "JexPoint2d.h"
#include "JexRectangle.h"
#include "JexSceneObject.h"
#include "JexText.h"
#include "JexTransform2d.h"

#include <json-c/json.h>

#include <stdint.h>

typedef JexSceneObject JexLayer;
typedef const struct JexList_JexLayer_struct *JexList_JexLayer;

extern "C" {

extern const char *JexLayer__moduleDetails;

// Makers: new, unretained layers with id 0; NULL when the image is NULL. Rotations are in degrees.
JexLayer JexLayer_makeEmpty(void);
// The height keeps the image's aspect ratio.
JexLayer JexLayer_make(JexText name, JexImage image, JexPoint2d center, double rotation, double width, double alpha);
// The layer spans the transform's scale, whatever the image's aspect ratio.
JexLayer JexLayer_makeWithTransform(JexText name, JexImage image, double alpha, JexTransform2d transform);
// Drawn at the image's pixel size.
JexLayer JexLayer_makeRealSize(JexText name, JexImage image, JexPoint2d center, double alpha,
                               JexBoolean preservePhysicalSize);
JexLayer JexLayer_makeColor(JexText name, JexColor color, JexPoint2d center, double rotation, double width,
                            double height);
JexLayer JexLayer_makeOval(JexText name, JexColor color, JexPoint2d center, double rotation, double width,
                           double height, double sharpness);
JexLayer JexLayer_makeCheckmark(JexText name, JexColor fillColor, JexColor outlineColor, double outlineThickness,
                                JexPoint2d center, double rotation, double width, double height);
JexLayer JexLayer_makeRoundedRectangle(JexText name, JexColor color, JexPoint2d center, double rotation, double width,
                                       double height, double sharpness, double roundness);
JexLayer JexLayer_makeLinearGradient(JexText name, JexList_JexColor colors, JexPoint2d start, JexPoint2d end,
                                     JexPoint2d center, double rotation, double width, double height,
                                     double noiseAmount);
JexLayer JexLayer_makeRadialGradient(JexText name, JexList_JexColor colors, JexPoint2d gradientCenter, double radius,
                                     JexPoint2d center, double rotation, double width, double height,
                                     double noiseAmount);

// A group of two layers: the image's shadow (first, so drawn below) and the image layer. The
// shadow's offset (distance in layer widths, angle in degrees) turns with the layer.
JexLayer JexLayer_makeWithShadow(JexText name, JexImage image, JexPoint2d center, double rotation, double width,
                                 double alpha, JexColor shadowColor, double shadowBlur, double shadowAngle,
                                 double shadowDistance);
JexLayer JexLayer_makeRealSizeWithShadow(JexText name, JexImage image, JexPoint2d center, double alpha,
                                         JexBoolean preservePhysicalSize, JexColor shadowColor, double shadowBlur,
                                         double shadowAngle, double shadowDistance);

// A group of the layers in list order (each retained by the group's child list); the given list
// is neither kept nor changed.
JexLayer JexLayer_makeGroup(JexList_JexLayer childLayers, JexTransform2d transform);
JexLayer JexLayer_makeGroup2(JexLayer layer1, JexLayer layer2, JexTransform2d transform);
JexLayer JexLayer_makeGroup3(JexLayer layer1, JexLayer layer2, JexLayer layer3, JexTransform2d transform);
// A new list of the children, or NULL when the layer has none.
JexList_JexLayer JexLayer_getChildLayers(JexLayer layer);

uint64_t JexLayer_getId(JexLayer layer);
void JexLayer_setId(JexLayer layer, uint64_t id);
bool JexLayer_isPopulated(JexLayer layer);
void JexLayer_retain(JexLayer layer);
void JexLayer_release(JexLayer layer);

JexLayer JexLayer_makeFromJson(struct json_object *js);
struct json_object *JexLayer_getJson(const JexLayer layer);
char *JexLayer_getSummary(const JexLayer layer);
JexLayer JexLayer_makeFromString(const char *string);
char *JexLayer_getString(const JexLayer layer);

// Puts the anchor point of the layer's rectangle at the layer's position: the centred anchor
// returns the layer itself; any other returns a new group holding the layer. Viewport sizes are in
// pixels (0: no viewport).
JexLayer JexLayer_setAnchor(JexLayer layer, JexAnchor anchor, int64_t viewportWidth, int64_t viewportHeight,
                            float backingScaleFactor);
// Centre x NaN: the layer covers nothing.
JexRectangle JexLayer_getBoundingRectangle(JexLayer layer, int64_t viewportWidth, int64_t viewportHeight,
                                           float backingScaleFactor);
JexRectangle JexLayer_getBoundingRectangleWithSceneObject(JexSceneObject object, int64_t viewportWidth,
                                                          int64_t viewportHeight, float backingScaleFactor);
}
