#pragma once
// How a tree of layers was last rendered and where: its root scene object, the rendering's size
// in pixels and backing scale factor, the window that shows it and the interactions over it. A
// graphics window sends a fresh one, naming only itself, through its updated-window trigger;
// whoever keeps one brings it up to date from each newer one with JexRenderedLayers_update.

#include "JexInteraction.h"
#include "JexSceneObject.h"
#include "JexWindowReference.h"

#include <json-c/json.h>

#include <stdint.h>

typedef struct JexRenderedLayersRecord *JexRenderedLayers;

extern "C" {

extern const char *JexRenderedLayers__moduleDetails;

// Makers: registered with the heap, unretained.
JexRenderedLayers JexRenderedLayers_makeEmpty(void);
JexRenderedLayers JexRenderedLayers_make(JexSceneObject rootSceneObject, unsigned long pixelsWide,
                                         unsigned long pixelsHigh, float backingScaleFactor,
                                         JexList_JexInteraction interactions);
JexRenderedLayers JexRenderedLayers_makeWithWindow(JexSceneObject rootSceneObject, unsigned long pixelsWide,
                                                   unsigned long pixelsHigh, float backingScaleFactor,
                                                   JexWindowReference window, JexList_JexInteraction interactions);

// The setters retain the new value and release the old one.
void JexRenderedLayers_setRootSceneObject(JexRenderedLayers renderedLayers, JexSceneObject rootSceneObject);
void JexRenderedLayers_setInteractions(JexRenderedLayers renderedLayers, JexList_JexInteraction interactions);
void JexRenderedLayers_setWindow(JexRenderedLayers renderedLayers, JexWindowReference window);
// Borrowed.
JexSceneObject JexRenderedLayers_getRootSceneObject(JexRenderedLayers renderedLayers);
JexList_JexInteraction JexRenderedLayers_getInteractions(JexRenderedLayers renderedLayers);
void JexRenderedLayers_setRenderingDimensions(JexRenderedLayers renderedLayers, unsigned long pixelsWide,
                                              unsigned long pixelsHigh, float backingScaleFactor);
// False, outputs untouched, until the dimensions (or the window, borrowed) have been given.
bool JexRenderedLayers_getRenderingDimensions(JexRenderedLayers renderedLayers, unsigned long *pixelsWide,
                                              unsigned long *pixelsHigh, float *backingScaleFactor);
bool JexRenderedLayers_getWindow(JexRenderedLayers renderedLayers, JexWindowReference *window);

// True when the newer one names a window the held one doesn't have.
bool JexRenderedLayers_windowChanged(JexRenderedLayers renderedLayers, JexRenderedLayers newerRenderedLayers);
// Takes the newer one's interactions, root (when it has one) and window (when it has one), and the
// rendering dimensions from the window itself; the flag tells whether those changed.
void JexRenderedLayers_update(JexRenderedLayers renderedLayers, JexRenderedLayers newerRenderedLayers,
                              bool *renderingDimensionsChanged);

// The first object in pre-order with that name (or id); the list receives its ancestors, root
// first.
bool JexRenderedLayers_findLayer(JexRenderedLayers renderedLayers, JexText layerName,
                                 JexList_JexSceneObject ancestorObjects, JexSceneObject *foundObject);
bool JexRenderedLayers_findLayerId(JexRenderedLayers renderedLayers, uint64_t layerId,
                                   JexList_JexSceneObject ancestorObjects, JexSceneObject *foundObject);

JexRenderedLayers JexRenderedLayers_makeFromJson(json_object *js);
json_object *JexRenderedLayers_getJson(JexRenderedLayers renderedLayers);
// A plain allocated text the caller frees.
char *JexRenderedLayers_getSummary(JexRenderedLayers renderedLayers);
JexRenderedLayers JexRenderedLayers_makeFromString(const char *text);
char *JexRenderedLayers_getString(JexRenderedLayers renderedLayers);
void JexRenderedLayers_retain(JexRenderedLayers renderedLayers);
void JexRenderedLayers_release(JexRenderedLayers renderedLayers);
// Where a layer lies in the rendering, in composition coordinates: x from −1 to 1 across the
// rendering, y from −pixelsHigh/pixelsWide to pixelsHigh/pixelsWide. Corners go bottom-left,
// bottom-right, top-left, top-right; ancestor lists run from the root to the parent; matrices are
// column-major. Real-size image layers and text layers are sized from the rendering's pixels.
bool JexRenderedLayers_getLayerCorners(JexSceneObject object, JexPoint3d corners[4]);
JexPoint3d JexRenderedLayers_getQuadCenter(const JexPoint3d corners[4]);
// Carries the centre, and the corners when given (NULL: none), through the object's own matrix
// (when included) and its ancestors'; real-size objects and text that keeps its size carry only
// the centre.
void JexRenderedLayers_applyTransforms(JexRenderedLayers renderedLayers, JexList_JexSceneObject ancestorObjects,
                                       JexSceneObject object, JexPoint3d *center, JexPoint3d *corners,
                                       bool includeObjectTransform);
// With useBounds, the quad bounding the object and its descendants. On failure the corners are NaN.
bool JexRenderedLayers_getTransformedLayer(JexRenderedLayers renderedLayers, JexList_JexSceneObject ancestorObjects,
                                           JexSceneObject object, JexPoint2d *center, JexPoint2d corners[4],
                                           bool useBounds);
// The object's quad under the matrix that maps its space to composition coordinates.
bool JexRenderedLayers_getTransformedLayer2(JexRenderedLayers renderedLayers, const float matrix[16],
                                            JexSceneObject object, JexPoint2d *center, JexPoint2d corners[4]);
JexPoint2d JexRenderedLayers_getTextSize(JexRenderedLayers renderedLayers, JexText text, JexFont font,
                                         bool scaleWithScene, bool isWrapped, float verticalScale, float rotation,
                                         float wrapWidth);
// NaN in centre and size when any corner is NaN.
JexRectangle JexRenderedLayers_getBoundingBox(const JexPoint2d corners[4]);
bool JexRenderedLayers_getRectRecursive(JexRenderedLayers renderedLayers, const float parentMatrix[16],
                                        JexSceneObject object, JexRectangle *rectangle, bool hasRectangle);
// The bounds of the object and its descendants, with its own transform but not its ancestors'.
bool JexRenderedLayers_getRect(JexRenderedLayers renderedLayers, JexSceneObject object, JexRectangle *rectangle);
bool JexRenderedLayers_getTransformedPoint(JexRenderedLayers renderedLayers, JexList_JexSceneObject ancestorObjects,
                                           JexSceneObject object, JexPoint2d *transformedPoint, JexPoint2d point);
// From composition coordinates into the object's space before its own transform, divided by the
// object scale.
bool JexRenderedLayers_getInverseTransformedPoint(JexRenderedLayers renderedLayers,
                                                  JexList_JexSceneObject ancestorObjects, JexSceneObject object,
                                                  JexPoint2d *transformedPoint, JexPoint2d point);
// From composition coordinates into the space of the layer's own transform (its parent's space).
bool JexRenderedLayers_getInverseTransformedPointLayer(JexRenderedLayers renderedLayers, uint64_t layerId,
                                                       JexPoint2d *transformedPoint, JexPoint2d point);

// Hit tests in composition coordinates; a layer holds a point when its quad or a descendant's does.
// Points on an edge are inside.
bool JexRenderedLayers_isPointInQuad(const JexPoint2d corners[4], JexPoint2d point);
bool JexRenderedLayers_isPointInLayerRecursive(JexRenderedLayers renderedLayers, const float parentMatrix[16],
                                               JexSceneObject object, JexPoint2d point);
bool JexRenderedLayers_isPointInLayer(JexRenderedLayers renderedLayers, JexText layerName, JexPoint2d point);
bool JexRenderedLayers_isPointInLayerId(JexRenderedLayers renderedLayers, uint64_t layerId, JexPoint2d point);
// Whether any of the interactions happened over the layer, was pressed, was a release, a click.
void JexRenderedLayers_getEventsInLayer(JexRenderedLayers renderedLayers, uint64_t layerId, bool *isHovering,
                                        bool *isPressed, bool *wasReleased, bool *wasClicked);
}
