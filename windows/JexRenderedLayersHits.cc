// Whether a point in composition coordinates lies on a layer or one of its descendants, and which
// of the rendering's interactions happened over a layer.

#include "JexRenderedLayers.h"

#include "JexHeap.h"
#include "JexList_JexInteraction.h"
#include "JexList_JexSceneObject.h"

#include <functional>

namespace {

// Inclusive, so points on an edge are inside; a zero-area triangle gives NaN and holds nothing.
bool isPointInTriangle(JexPoint2d p0, JexPoint2d p1, JexPoint2d p2, JexPoint2d p)
{
	// The area is signed: it is negative when the corners run the other way round, and k then
	// flips the sign of s and t back, so either winding works.
	float area = 0.5f * (-p1.y * p2.x + p0.y * (p2.x - p1.x) + p0.x * (p1.y - p2.y) + p1.x * p2.y);
	double k = 1 / (2.0 * area);
	// s and t are the shares of the way from p0 towards p1 and towards p2. For (0,0), (1,0), (0,1)
	// the area is 0.5 and k is 1: the point (0.25, 0.25) gives s = t = 0.25 and is inside, while
	// (1, 1) gives s + t = 2 and is outside.
	auto s = static_cast<float>(k * (p0.y * p2.x - p0.x * p2.y + (p2.y - p0.y) * p.x + (p0.x - p2.x) * p.y));
	auto t = static_cast<float>(k * (p0.x * p1.y - p0.y * p1.x + (p0.y - p1.y) * p.x + (p1.x - p0.x) * p.y));
	return s >= 0 && t >= 0 && s + t <= 1;
}

bool isInRange(JexRenderedLayers renderedLayers, JexPoint2d point)
{
	if (point.x < -1 || point.x > 1)
		return false;
	unsigned long pixelsWide = 0, pixelsHigh = 0;
	float backingScaleFactor = 1;
	JexRenderedLayers_getRenderingDimensions(renderedLayers, &pixelsWide, &pixelsHigh, &backingScaleFactor);
	// Composition x spans -1 to 1, and y is scaled by the same unit: 1920x1080 gives 0.5625, so y
	// = 0.6 is out of range. The casts come before the division, as whole numbers would give 0
	// here.
	auto aspect = static_cast<float>(static_cast<double>(pixelsHigh) / static_cast<double>(pixelsWide));
	return !(point.y < -aspect || point.y > aspect);
}

// Fills the list with the ancestors of the layer and sets found, or returns false when there is no
// such layer.
typedef std::function<bool(JexList_JexSceneObject ancestors, JexSceneObject *found)> FindLayer;

bool isPointInFoundLayer(JexRenderedLayers renderedLayers, JexPoint2d point, const FindLayer &find)
{
	if (!isInRange(renderedLayers, point))
		return false;
	// Created after the range test, so the early return has nothing to release; from here both
	// outcomes reach the one release below.
	JexList_JexSceneObject ancestors = JexListCreate_JexSceneObject();
	JexRetain(ancestors);
	JexSceneObject layer = nullptr;
	bool inside = false;
	if (find(ancestors, &layer)) {
		float matrix[16];
		JexTransform_getMatrix(JexTransform_makeIdentity(), matrix);
		uint64_t count = JexListGetCount_JexSceneObject(ancestors);
		// List positions start at 1. Each entry is multiplied in as the child of those before it,
		// so find has to list the outermost ancestor first.
		for (uint64_t i = 1; i <= count; ++i) {
			float ancestor[16];
			JexTransform_getMatrix(JexSceneObject_getTransform(JexListGetValue_JexSceneObject(ancestors, i)), ancestor);
			// P·A: the ancestor nearer the layer applies first.
			JexTransform_multiplyMatrices4x4(ancestor, matrix, matrix);
		}
		// The matrix holds the ancestors only. The recursive test multiplies in the layer's own
		// transform, which would count twice if find listed the layer as well.
		inside = JexRenderedLayers_isPointInLayerRecursive(renderedLayers, matrix, layer, point);
	}
	JexRelease(ancestors);
	return inside;
}

} // namespace

bool JexRenderedLayers_isPointInQuad(const JexPoint2d corners[4], JexPoint2d point)
{
	// The triangles share the diagonal from corner 1 to corner 2, so corners 0 and 3 must be
	// opposite each other, as in (-1,-1), (1,-1), (-1,1), (1,1). Corners listed around the outline
	// would not cover the quad.
	return isPointInTriangle(corners[0], corners[1], corners[2], point) ||
	       isPointInTriangle(corners[3], corners[2], corners[1], point);
}

bool JexRenderedLayers_isPointInLayerRecursive(JexRenderedLayers renderedLayers, const float parentMatrix[16],
                                               JexSceneObject object, JexPoint2d point)
{
	float own[16], matrix[16];
	JexTransform_getMatrix(JexSceneObject_getTransform(object), own);
	JexTransform_multiplyMatrices4x4(own, parentMatrix, matrix);
	JexPoint2d center, corners[4];
	// An object that yields no corners is not a miss: its children are still tested, with its
	// transform included in theirs.
	if (JexRenderedLayers_getTransformedLayer2(renderedLayers, matrix, object, &center, corners) &&
	    JexRenderedLayers_isPointInQuad(corners, point))
		return true;
	JexList_JexSceneObject children = JexSceneObject_getChildObjects(object);
	uint64_t count = JexListGetCount_JexSceneObject(children);
	for (uint64_t i = 1; i <= count; ++i)
		if (JexRenderedLayers_isPointInLayerRecursive(renderedLayers, matrix,
		                                              JexListGetValue_JexSceneObject(children, i), point))
			return true;
	return false;
}

bool JexRenderedLayers_isPointInLayer(JexRenderedLayers renderedLayers, JexText layerName, JexPoint2d point)
{
	return isPointInFoundLayer(renderedLayers, point, [&](JexList_JexSceneObject ancestors, JexSceneObject *found) {
		return JexRenderedLayers_findLayer(renderedLayers, layerName, ancestors, found);
	});
}

bool JexRenderedLayers_isPointInLayerId(JexRenderedLayers renderedLayers, uint64_t layerId, JexPoint2d point)
{
	return isPointInFoundLayer(renderedLayers, point, [&](JexList_JexSceneObject ancestors, JexSceneObject *found) {
		return JexRenderedLayers_findLayerId(renderedLayers, layerId, ancestors, found);
	});
}

void JexRenderedLayers_getEventsInLayer(JexRenderedLayers renderedLayers, uint64_t layerId, bool *isHovering,
                                        bool *isPressed, bool *wasReleased, bool *wasClicked)
{
	*isHovering = *isPressed = *wasReleased = *wasClicked = false;
	JexList_JexInteraction interactions = JexRenderedLayers_getInteractions(renderedLayers);
	uint64_t count = JexListGetCount_JexInteraction(interactions);
	for (uint64_t i = 1; i <= count; ++i) {
		JexInteraction interaction = JexListGetValue_JexInteraction(interactions, i);
		// Each interaction looks the layer up afresh, and the flags only ever go from false to
		// true, so they sum up the whole list: a release and a click over the layer set both
		// flags.
		if (!JexRenderedLayers_isPointInLayerId(renderedLayers, layerId, interaction.position))
			continue;
		*isHovering = true;
		if (interaction.isPressed)
			*isPressed = true;
		if (interaction.type == JexInteractionType_Release)
			*wasReleased = true;
		else if (interaction.type == JexInteractionType_Click)
			*wasClicked = true;
	}
}
