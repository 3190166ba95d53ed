// Where a layer lies in a rendering, in composition coordinates: its quad carried through its own
// transform and its ancestors', or, for real-size images and text, sized from the rendering's
// pixels around its transformed origin.

#include "JexRenderedLayers.h"

#include "JexApp.h"
#include "JexHeap.h"
#include "JexImageText.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneText.h"

#include <algorithm>
#include <cmath>

namespace {

// The rendering as the geometry reads it: a record whose dimensions were never given still holds
// those of a new record.
struct Rendering {
	unsigned long pixelsWide = 0;
	unsigned long pixelsHigh = 0;
	float backingScaleFactor = 1;
};

Rendering renderingOf(JexRenderedLayers renderedLayers)
{
	Rendering rendering;
	JexRenderedLayers_getRenderingDimensions(renderedLayers, &rendering.pixelsWide, &rendering.pixelsHigh,
	                                         &rendering.backingScaleFactor);
	return rendering;
}

bool isText(JexSceneObject object)
{
	return JexSceneObject_getType(object) == JexSceneObjectSubType_Text && JexSceneObject_getText(object);
}

bool keepsTextSize(JexSceneObject object)
{
	return isText(object) && !JexSceneObject_shouldTextScaleWithScene(object);
}

float objectScale(JexSceneObject object)
{
	return JexSceneObject_getShader(object)->objectScale;
}

void objectMatrix(JexSceneObject object, float matrix[16])
{
	JexTransform_getMatrix(JexSceneObject_getTransform(object), matrix);
}

// A1·…·An·M: the object's matrix first, then each ancestor's from the parent up to the root.
void worldMatrix(JexList_JexSceneObject ancestors, const float own[16], float world[16])
{
	JexTransform_copyMatrix4x4(own, world);
	for (uint64_t i = JexListGetCount_JexSceneObject(ancestors); i >= 1; --i) {
		float ancestor[16];
		objectMatrix(JexListGetValue_JexSceneObject(ancestors, i), ancestor);
		JexTransform_multiplyMatrices4x4(world, ancestor, world);
	}
}

void scaleCorners(JexPoint3d corners[4], float scale)
{
	for (int i = 0; i < 4; ++i) {
		corners[i].x *= scale;
		corners[i].y *= scale;
	}
}

void output(const JexPoint3d &center, const JexPoint3d corners[4], JexPoint2d *centerOut, JexPoint2d cornersOut[4])
{
	*centerOut = JexPoint2d{center.x, center.y};
	for (int i = 0; i < 4; ++i)
		cornersOut[i] = JexPoint2d{corners[i].x, corners[i].y};
}

// The factors by which a text object's corners are sized from the rendering, and the shift of its
// centre to the anchor.
void textFactors(JexRenderedLayers renderedLayers, const float matrix[16], JexSceneObject object, double &kx,
                 double &ky, JexPoint3d &center)
{
	bool scalesWithScene = JexSceneObject_shouldTextScaleWithScene(object);
	float verticalScale = 1, rotation = 0, horizontal = 1;
	if (scalesWithScene) {
		JexTransform transform = JexTransform_makeFromMatrix4x4(matrix);
		verticalScale = transform.scale.y / transform.scale.x;
		rotation = JexTransform_getEuler(transform).z;
		horizontal = transform.scale.x;
	}
	JexPoint2d size = JexRenderedLayers_getTextSize(renderedLayers, JexSceneObject_getText(object),
	                                                JexSceneObject_getTextFont(object), scalesWithScene, true,
	                                                verticalScale, rotation, JexSceneObject_getTextWrapWidth(object));
	Rendering rendering = renderingOf(renderedLayers);
	double viewportWidth = scalesWithScene ? JexGraphicsWindowDefaultWidth * rendering.backingScaleFactor
	                                       : static_cast<double>(rendering.pixelsWide);
	JexPoint2d offset =
	    JexSceneText_getAnchorOffset(object, static_cast<int>(viewportWidth),
	                                 static_cast<int>(rendering.backingScaleFactor), verticalScale, rotation);
	center.x += offset.x;
	center.y += offset.y;
	kx = horizontal * size.x;
	ky = size.y;
}

// The factors of a real-size image: its pixel width as a share of the rendering's.
bool imageFactors(JexRenderedLayers renderedLayers, JexSceneObject object, double &kx, double &ky)
{
	JexImage image = JexShader_getUniform_JexImage(JexSceneObject_getShader(object), "texture");
	if (!image)
		return false;
	Rendering rendering = renderingOf(renderedLayers);
	double width = 2.0 * image->pixelsWide / rendering.pixelsWide;
	double height = image->pixelsHigh * width / image->pixelsWide;
	double factor =
	    JexSceneObject_shouldPreservePhysicalSize(object) ? rendering.backingScaleFactor / image->scaleFactor : 1;
	kx = width * factor;
	ky = height * factor;
	return true;
}

// Through the inverse of the forward world matrix, so a point carried forward comes back where
// it began whatever the transforms are, sheared products included.
JexPoint3d carriedBack(JexList_JexSceneObject ancestors, const float own[16], JexPoint2d point)
{
	float world[16], inverse[16];
	worldMatrix(ancestors, own, world);
	JexTransform_invertGeneralMatrix4x4(world, inverse);
	return JexTransform_transformPoint(inverse, JexPoint3d{point.x, point.y, 0});
}

JexRectangle nanRectangle()
{
	return JexRectangle{{NAN, NAN}, {NAN, NAN}};
}

} // namespace

bool JexRenderedLayers_getLayerCorners(JexSceneObject object, JexPoint3d corners[4])
{
	JexMesh mesh = JexSceneObject_getMesh(object);
	unsigned int vertexCount = 0;
	float *positions = nullptr;
	JexMesh_getCPUBuffers(mesh, &vertexCount, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
	if (!mesh || vertexCount < 4 || !positions)
		return false;
	for (int i = 0; i < 4; ++i)
		corners[i] = JexPoint3d{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
	return true;
}

JexPoint3d JexRenderedLayers_getQuadCenter(const JexPoint3d corners[4])
{
	return JexPoint3d{(corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4,
	                  (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4, corners[0].z * 0.25f};
}

void JexRenderedLayers_applyTransforms(JexRenderedLayers, JexList_JexSceneObject ancestorObjects, JexSceneObject object,
                                       JexPoint3d *center, JexPoint3d *corners, bool includeObjectTransform)
{
	// Such objects are sized from the rendering, so only their position follows the tree.
	bool centerOnly = JexSceneObject_isRealSize(object) || keepsTextSize(object);
	auto apply = [&](const float matrix[16]) {
		*center = JexTransform_transformPoint(matrix, *center);
		if (!centerOnly && corners)
			for (int i = 0; i < 4; ++i)
				corners[i] = JexTransform_transformPoint(matrix, corners[i]);
	};
	float matrix[16];
	if (includeObjectTransform) {
		objectMatrix(object, matrix);
		apply(matrix);
	}
	for (uint64_t i = JexListGetCount_JexSceneObject(ancestorObjects); i >= 1; --i) {
		objectMatrix(JexListGetValue_JexSceneObject(ancestorObjects, i), matrix);
		apply(matrix);
	}
}

bool JexRenderedLayers_getTransformedLayer(JexRenderedLayers renderedLayers, JexList_JexSceneObject ancestorObjects,
                                           JexSceneObject object, JexPoint2d *center, JexPoint2d corners[4],
                                           bool useBounds)
{
	for (int i = 0; i < 4; ++i)
		corners[i] = JexPoint2d{NAN, NAN};
	JexPoint3d quad[4];
	if (useBounds) {
		JexRectangle r;
		if (!JexRenderedLayers_getRect(renderedLayers, object, &r))
			return false;
		float left = r.center.x - r.size.x / 2, right = r.center.x + r.size.x / 2;
		float bottom = r.center.y - r.size.y / 2, top = r.center.y + r.size.y / 2;
		quad[0] = {left, bottom, 0};
		quad[1] = {right, bottom, 0};
		quad[2] = {left, top, 0};
		quad[3] = {right, top, 0};
	} else if (!JexRenderedLayers_getLayerCorners(object, quad))
		return false;
	if (!isText(object) && !useBounds && JexSceneObject_getShader(object))
		scaleCorners(quad, objectScale(object));
	JexPoint3d middle = JexRenderedLayers_getQuadCenter(quad);
	// The bounds already hold the object's own transform.
	JexRenderedLayers_applyTransforms(renderedLayers, ancestorObjects, object, &middle, quad, !useBounds);
	output(middle, quad, center, corners);
	return true;
}

bool JexRenderedLayers_getTransformedLayer2(JexRenderedLayers renderedLayers, const float matrix[16],
                                            JexSceneObject object, JexPoint2d *center, JexPoint2d corners[4])
{
	JexPoint3d quad[4];
	if (!JexRenderedLayers_getLayerCorners(object, quad))
		return false;
	bool text = isText(object);
	if (!JexSceneObject_getShader(object) && !text)
		return false;
	if (!text)
		scaleCorners(quad, objectScale(object));
	JexPoint3d middle = JexTransform_transformPoint(matrix, JexPoint3d{0, 0, 0});
	if (!text && !JexSceneObject_isRealSize(object)) {
		for (int i = 0; i < 4; ++i)
			quad[i] = JexTransform_transformPoint(matrix, quad[i]);
		output(middle, quad, center, corners);
		return true;
	}
	double kx, ky;
	if (text)
		textFactors(renderedLayers, matrix, object, kx, ky, middle);
	else if (!imageFactors(renderedLayers, object, kx, ky))
		return false;
	for (int i = 0; i < 4; ++i)
		quad[i] = JexPoint3d{static_cast<float>(kx * quad[i].x + middle.x),
		                     static_cast<float>(ky * quad[i].y + middle.y), quad[i].z};
	output(middle, quad, center, corners);
	return true;
}

JexPoint2d JexRenderedLayers_getTextSize(JexRenderedLayers renderedLayers, JexText text, JexFont font,
                                         bool scaleWithScene, bool isWrapped, float verticalScale, float rotation,
                                         float wrapWidth)
{
	Rendering rendering = renderingOf(renderedLayers);
	if (!scaleWithScene && (!rendering.pixelsWide || !rendering.pixelsHigh))
		return JexPoint2d{0, 0};
	JexRectangle measured = JexImage_getTextRectangle(text, font, rendering.backingScaleFactor, verticalScale, rotation,
	                                                  wrapWidth, isWrapped);
	double viewportWidth = scaleWithScene ? JexGraphicsWindowDefaultWidth * rendering.backingScaleFactor
	                                      : static_cast<double>(rendering.pixelsWide);
	double width = measured.size.x / viewportWidth * 2;
	double height = measured.size.y / measured.size.x * width;
	return JexPoint2d{static_cast<float>(width), static_cast<float>(height)};
}

JexRectangle JexRenderedLayers_getBoundingBox(const JexPoint2d corners[4])
{
	double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
	for (int i = 0; i < 4; ++i) {
		if (std::isnan(corners[i].x) || std::isnan(corners[i].y))
			return nanRectangle();
		minX = std::min<double>(minX, corners[i].x);
		maxX = std::max<double>(maxX, corners[i].x);
		minY = std::min<double>(minY, corners[i].y);
		maxY = std::max<double>(maxY, corners[i].y);
	}
	return JexRectangle{
	    {static_cast<float>(minX + (maxX - minX) * 0.5), static_cast<float>(minY + (maxY - minY) * 0.5)},
	    {static_cast<float>(maxX - minX), static_cast<float>(maxY - minY)}};
}

bool JexRenderedLayers_getRectRecursive(JexRenderedLayers renderedLayers, const float parentMatrix[16],
                                        JexSceneObject object, JexRectangle *rectangle, bool hasRectangle)
{
	float own[16], matrix[16];
	objectMatrix(object, own);
	JexTransform_multiplyMatrices4x4(own, parentMatrix, matrix);
	JexPoint2d center, corners[4];
	if (JexRenderedLayers_getTransformedLayer2(renderedLayers, matrix, object, &center, corners)) {
		JexRectangle box = JexRenderedLayers_getBoundingBox(corners);
		*rectangle = hasRectangle ? JexRectangle_union(*rectangle, box) : box;
		hasRectangle = true;
	}
	JexList_JexSceneObject children = JexSceneObject_getChildObjects(object);
	uint64_t count = JexListGetCount_JexSceneObject(children);
	for (uint64_t i = 1; i <= count; ++i)
		if (JexRenderedLayers_getRectRecursive(renderedLayers, matrix, JexListGetValue_JexSceneObject(children, i),
		                                       rectangle, hasRectangle))
			hasRectangle = true;
	return hasRectangle;
}

bool JexRenderedLayers_getRect(JexRenderedLayers renderedLayers, JexSceneObject object, JexRectangle *rectangle)
{
	float identity[16];
	JexTransform_getMatrix(JexTransform_makeIdentity(), identity);
	JexRectangle found;
	if (!JexRenderedLayers_getRectRecursive(renderedLayers, identity, object, &found, false))
		return false;
	*rectangle = found;
	return true;
}

bool JexRenderedLayers_getTransformedPoint(JexRenderedLayers renderedLayers, JexList_JexSceneObject ancestorObjects,
                                           JexSceneObject object, JexPoint2d *transformedPoint, JexPoint2d point)
{
	if (!JexSceneObject_getShader(object))
		return false;
	float scale = objectScale(object);
	JexPoint3d p{point.x * scale, point.y * scale, 0};
	JexRenderedLayers_applyTransforms(renderedLayers, ancestorObjects, object, &p, nullptr, true);
	*transformedPoint = JexPoint2d{p.x, p.y};
	return true;
}

bool JexRenderedLayers_getInverseTransformedPoint(JexRenderedLayers, JexList_JexSceneObject ancestorObjects,
                                                  JexSceneObject object, JexPoint2d *transformedPoint, JexPoint2d point)
{
	float own[16];
	objectMatrix(object, own);
	JexPoint3d p = carriedBack(ancestorObjects, own, point);
	if (JexSceneObject_getShader(object)) {
		p.x /= objectScale(object);
		p.y /= objectScale(object);
	}
	*transformedPoint = JexPoint2d{p.x, p.y};
	return true;
}

bool JexRenderedLayers_getInverseTransformedPointLayer(JexRenderedLayers renderedLayers, uint64_t layerId,
                                                       JexPoint2d *transformedPoint, JexPoint2d point)
{
	JexList_JexSceneObject ancestors = JexListCreate_JexSceneObject();
	JexRetain(ancestors);
	JexSceneObject layer = nullptr;
	bool found = JexRenderedLayers_findLayerId(renderedLayers, layerId, ancestors, &layer);
	if (found) {
		float identity[16];
		JexTransform_getMatrix(JexTransform_makeIdentity(), identity);
		JexPoint3d p = carriedBack(ancestors, identity, point);
		*transformedPoint = JexPoint2d{p.x, p.y};
	}
	JexRelease(ancestors);
	return found;
}
