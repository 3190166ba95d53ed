/*
 * Builds 2D layers as scene objects and measures the rectangles they cover. The makers turn a 2D
 * centre and a rotation about z into 3D values, build an image object or a shader quad from them
 * and name it; the shadow makers then join two such layers through the group makers. Measuring
 * walks an object and its children recursively, carrying each child's rectangle into the space of
 * its parent. Setting an anchor depends on that measurement, taken while the layer's own transform
 * is out of the way.
 */
#include "JexLayer.h"

#include "JexApp.h"
#include "JexHeap.h"
#include "JexImageBlur.h"
#include "JexImageMapColors.h"
#include "JexImageText.h"
#include "JexJsonText.h"
#include "JexList_JexColor.h"
#include "JexList_JexLayer.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneText.h"

#include <cmath>
#include <cstdlib>

const char *JexLayer__moduleDetails = "{ \"title\" : \"Layer\", \"description\" : \"A 2D Layer: visible (image), or "
                                      "virtual (group).\", \"version\" : \"1.0.0\" }";

namespace {

JexPoint3d inPlane(JexPoint2d point)
{
	return JexPoint3d{point.x, point.y, 0};
}

// Takes degrees; a caller that holds radians converts first, as JexLayer_makeWithTransform does.
JexPoint3d aboutZ(double degrees)
{
	return JexPoint3d{0, 0, static_cast<float>(degrees)};
}

// Names the given object in place and returns the same handle, so a maker can wrap its last call
// in it.
JexLayer named(JexLayer layer, JexText name)
{
	JexSceneObject_setName(layer, name);
	return layer;
}

JexLayer makeQuad(JexText name, JexShader shader, JexPoint2d center, double rotation, double width, double height)
{
	return named(JexSceneObject_makeQuad(shader, inPlane(center), aboutZ(rotation), width, height), name);
}

// NaN in the centre's x is the mark of "covers nothing". A size of zero would not do as the mark,
// because a real layer can have zero size at a known place.
JexRectangle emptyRectangle(void)
{
	return JexRectangle{{NAN, NAN}, {0, 0}};
}

// Takes the rectangle in the object's own space and gives it in the space the matrix leads to.
JexRectangle transformed(const float matrix[16], JexPoint2d center, JexPoint2d size)
{
	return JexTransform_transformRectangle(matrix, JexRectangle{center, size});
}

// The arrays belong to the mesh, so they are read here and not freed. A missing mesh array or a
// count of zero gives the origin.
JexPoint2d firstVertex(JexMesh mesh)
{
	unsigned int vertexCount = 0;
	float *positions = nullptr;
	JexMesh_getCPUBuffers(mesh, &vertexCount, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
	return vertexCount && positions ? JexPoint2d{positions[0], positions[1]} : JexPoint2d{0, 0};
}

// Measures text in pixels and converts to composition units. The visible area is 2 units wide, so
// pixels are multiplied by 2 and divided by the viewport width: 200 pixels in a viewport 1000 wide
// make 0.4 units. Heights are divided by the width too, which keeps the text's proportions.
JexRectangle textRectangle(JexSceneObject object, int64_t viewportWidth, float backingScaleFactor)
{
	const double defaultWidth = JexGraphicsWindowDefaultWidth;
	// Text that scales with the scene is measured against the default window width instead of the
	// real viewport, so its size in units stays the same when the viewport changes.
	if (object->textScaleWithScene)
		viewportWidth = static_cast<int64_t>(static_cast<float>(defaultWidth) * backingScaleFactor);
	// With no viewport width there is nothing to divide by or wrap to: the text is measured
	// unwrapped against the default width, and only the translation is applied, not the rotation
	// or scale.
	if (viewportWidth <= 0) {
		JexRectangle measured =
		    JexImage_getTextRectangle(object->text, object->textFont, backingScaleFactor, 1, 0, INFINITY, false);
		JexPoint2d size{static_cast<float>(measured.size.x * 2 / defaultWidth),
		                static_cast<float>(measured.size.y * 2 / defaultWidth)};
		return JexRectangle{{object->transform.translation.x, object->transform.translation.y}, size};
	}
	JexRectangle measured = JexImage_getTextRectangle(object->text, object->textFont, backingScaleFactor, 1, 0,
	                                                  object->textWrapWidth, false);
	JexPoint2d size{static_cast<float>(measured.size.x * 2. / viewportWidth),
	                static_cast<float>(measured.size.y * 2. / viewportWidth)};
	JexPoint2d center = measured.center;
	// The anchor's offset is a fraction of the text's size, so it is multiplied by the size before
	// it shifts the centre. The shift happens before the transform, and so turns and scales with
	// the object.
	if (object->mesh) {
		JexPoint2d offset = JexAnchor_getOffset(JexSceneText_getAnchor(object));
		center.x += offset.x * size.x;
		center.y += offset.y * size.y;
	}
	float matrix[16];
	JexTransform_getMatrix(object->transform, matrix);
	return transformed(matrix, center, size);
}

// The matrix that places the object's shader quad: real-size images cover whole viewport pixels.
void shaderMatrix(JexSceneObject object, int64_t viewportWidth, int64_t viewportHeight, float backingScaleFactor,
                  float matrix[16])
{
	JexImage image = JexShader_getUniform_JexImage(object->shader, "texture");
	// Without a texture, or with one that isn't drawn at real size, the object's own transform
	// already gives the quad's size.
	if (!image || !object->isRealSize) {
		JexTransform_getMatrix(object->transform, matrix);
		return;
	}
	// The size comes from the image's pixels and the viewport here, and only the x and y of the
	// translation are passed on; the transform's rotation and scale play no part. The mesh's first
	// vertex tells the function how the quad lies around its origin.
	JexTransform_getBillboardMatrix(
	    static_cast<JexInteger>(image->pixelsWide), static_cast<JexInteger>(image->pixelsHigh), image->scaleFactor,
	    object->preservePhysicalSize, object->transform.translation.x, object->transform.translation.y, viewportWidth,
	    viewportHeight, backingScaleFactor, firstVertex(object->mesh), matrix);
}

// The shadow: the image painted in the colour, keeping its alpha, and blurred past its edges.
// Retained; NULL when it can't be drawn.
JexImage shadowImage(JexImage image, JexColor color, double blurRadius)
{
	// The list holds one colour and lives only for this call: it is retained here and released at
	// the end, after the painted image has been made from it.
	JexList_JexColor colors = JexListCreate_JexColor();
	JexRetain(colors);
	JexListAppendValue_JexColor(colors, color);
	JexImage painted = JexImage_mapColors(image, colors, 1.0);
	JexRetain(painted);
	JexImageBlur blur = JexImageBlur_make();
	JexRetain(blur);
	// A blur too small to see gives the painted image itself: keep it before letting go.
	JexImage blurred = JexImageBlur_blur(blur, painted, nullptr, JexImageBlurType_Gaussian, true, blurRadius, 1.0);
	JexRetain(blurred);
	JexRelease(blur);
	JexRelease(painted);
	JexRelease(colors);
	return blurred;
}

void setSizeFlags(JexLayer layer, bool isRealSize, bool preservePhysicalSize)
{
	JexSceneObject_setRealSize(layer, isRealSize);
	JexSceneObject_setPreservePhysicalSize(layer, preservePhysicalSize);
}

// A group of the shadow (drawn first, so below) and the layer; the shadow's offset turns with the
// layer and is measured in layer widths.
JexLayer makeWithShadow(JexText name, JexImage image, JexPoint2d center, double rotation, double width, double alpha,
                        bool isRealSize, bool preservePhysicalSize, JexColor shadowColor, double shadowBlur,
                        double shadowAngle, double shadowDistance)
{
	// Stops early because the image's pixel width is needed below as a divisor.
	if (!image)
		return nullptr;
	float radians = static_cast<float>(rotation * M_PI / 180);
	// The layer's width is used as the scale on both axes, so a point in this space is measured in
	// layer widths. With width 0.5, a shadow distance of 0.1 becomes 0.05 composition units. The
	// 2D transform takes radians, unlike the layer makers, which get the rotation in degrees.
	JexTransform2d placement =
	    JexTransform2d_make(center, radians, JexPoint2d{static_cast<float>(width), static_cast<float>(width)});
	float matrix[16];
	JexTransform_getMatrix(JexTransform_makeFrom2d(placement), matrix);
	JexPoint3d mainCenter = JexTransform_transformPoint(matrix, JexPoint3d{0, 0, 0});
	JexLayer main = JexLayer_make(name, image, JexPoint2d{mainCenter.x, mainCenter.y}, rotation, width, alpha);
	// Both layers get the same flags, so that shadow and image are sized by the same rule.
	setSizeFlags(main, isRealSize, preservePhysicalSize);

	JexImage shadow = shadowImage(image, shadowColor, shadowBlur);
	float angle = static_cast<float>(shadowAngle * M_PI / 180);
	JexPoint3d offset{static_cast<float>(shadowDistance * cos(angle)), static_cast<float>(shadowDistance * sin(angle)),
	                  0};
	// Passing the offset through the layer's matrix is what turns it: at shadow angle 0 and a
	// layer rotation of 90 degrees, the shadow lies along the y axis instead of x.
	JexPoint3d shadowCenter = JexTransform_transformPoint(matrix, offset);
	// Blurring past the edges can make the shadow image wider than its source, so the layer widens
	// by the same ratio and the shape inside keeps its scale. A 100 pixel image with a 120 pixel
	// shadow and a width of 0.5 gives a shadow width of 0.6.
	double shadowWidth =
	    shadow ? width * static_cast<double>(shadow->pixelsWide) / static_cast<double>(image->pixelsWide) : width;
	JexLayer shadowLayer =
	    JexLayer_make(nullptr, shadow, JexPoint2d{shadowCenter.x, shadowCenter.y}, rotation, shadowWidth, alpha);
	setSizeFlags(shadowLayer, isRealSize, preservePhysicalSize);
	// The group's transform is the identity, because both centres have already been placed in
	// composition space.
	JexLayer group = JexLayer_makeGroup2(shadowLayer, main, JexTransform2d_makeIdentity());
	// Balances the reference that shadowImage returned, and must come after the shadow layer has
	// been made from the image.
	JexRelease(shadow);
	return group;
}

} // namespace

JexLayer JexLayer_makeEmpty(void)
{
	return JexSceneObject_makeEmpty();
}

JexLayer JexLayer_make(JexText name, JexImage image, JexPoint2d center, double rotation, double width, double alpha)
{
	return named(JexSceneObject_makeImage(image, inPlane(center), aboutZ(rotation), width, alpha), name);
}

// The transform's rotation is in radians and is turned into degrees by 57.29578, so 1.5708 becomes
// about 90. The width of 2 given to the image maker is only a start: the scale set next replaces
// it, and with it the height taken from the aspect ratio.
JexLayer JexLayer_makeWithTransform(JexText name, JexImage image, double alpha, JexTransform2d transform)
{
	JexLayer layer = JexSceneObject_makeImage(image, inPlane(transform.translation),
	                                          aboutZ(transform.rotation * 57.29578f), 2, alpha);
	JexSceneObject_setScale(layer, JexPoint3d{transform.scale.x, transform.scale.y, 1});
	return named(layer, name);
}

// Rotation and width are passed as 0 since the real-size flag makes the image's pixels decide the
// size; shaderMatrix shows the same rule when measuring.
JexLayer JexLayer_makeRealSize(JexText name, JexImage image, JexPoint2d center, double alpha,
                               JexBoolean preservePhysicalSize)
{
	JexLayer layer = JexLayer_make(name, image, center, 0, 0, alpha);
	JexSceneObject_setRealSize(layer, true);
	JexSceneObject_setPreservePhysicalSize(layer, preservePhysicalSize != 0);
	return layer;
}

JexLayer JexLayer_makeColor(JexText name, JexColor color, JexPoint2d center, double rotation, double width,
                            double height)
{
	return makeQuad(name, JexShader_makeUnlitColorShader(color), center, rotation, width, height);
}

// Width and height are those of the visible oval: asking for 0.4 by 0.2 builds a quad of 0.8 by
// 0.4.
JexLayer JexLayer_makeOval(JexText name, JexColor color, JexPoint2d center, double rotation, double width,
                           double height, double sharpness)
{
	// The circle fills half of its quad.
	return makeQuad(name, JexShader_makeUnlitCircleShader(color, sharpness), center, rotation, width * 2, height * 2);
}

JexLayer JexLayer_makeCheckmark(JexText name, JexColor fillColor, JexColor outlineColor, double outlineThickness,
                                JexPoint2d center, double rotation, double width, double height)
{
	JexShader shader =
	    JexShader_makeUnlitCheckmarkShader(fillColor, outlineColor, static_cast<float>(outlineThickness));
	return makeQuad(name, shader, center, rotation, width, height);
}

// As with the oval, the quad is twice the requested size. The shader gets the aspect ratio, for
// example 2 for 0.6 by 0.3, which doubling both sides doesn't change. The height must not be zero,
// as it is the divisor.
JexLayer JexLayer_makeRoundedRectangle(JexText name, JexColor color, JexPoint2d center, double rotation, double width,
                                       double height, double sharpness, double roundness)
{
	JexShader shader = JexShader_makeUnlitRoundedRectangleShader(color, sharpness, roundness, width / height);
	return makeQuad(name, shader, center, rotation, width * 2, height * 2);
}

JexLayer JexLayer_makeLinearGradient(JexText name, JexList_JexColor colors, JexPoint2d start, JexPoint2d end,
                                     JexPoint2d center, double rotation, double width, double height,
                                     double noiseAmount)
{
	JexShader shader = JexShader_makeLinearGradientShader();
	JexShader_setLinearGradientShaderValues(shader, colors, start, end, 1.0, noiseAmount);
	return makeQuad(name, shader, center, rotation, width, height);
}

// The shader is given the layer's width and height as well as the radius, while the quad takes the
// same two values for its size; both must agree.
JexLayer JexLayer_makeRadialGradient(JexText name, JexList_JexColor colors, JexPoint2d gradientCenter, double radius,
                                     JexPoint2d center, double rotation, double width, double height,
                                     double noiseAmount)
{
	JexShader shader = JexShader_makeRadialGradientShader();
	JexShader_setRadialGradientShaderValues(shader, colors, gradientCenter, radius, width, height, noiseAmount);
	return makeQuad(name, shader, center, rotation, width, height);
}

JexLayer JexLayer_makeWithShadow(JexText name, JexImage image, JexPoint2d center, double rotation, double width,
                                 double alpha, JexColor shadowColor, double shadowBlur, double shadowAngle,
                                 double shadowDistance)
{
	return makeWithShadow(name, image, center, rotation, width, alpha, false, false, shadowColor, shadowBlur,
	                      shadowAngle, shadowDistance);
}

// Passes rotation 0 and width 1, so the shadow's distance is in composition units here. The
// real-size flag, not that width, then sets the drawn size.
JexLayer JexLayer_makeRealSizeWithShadow(JexText name, JexImage image, JexPoint2d center, double alpha,
                                         JexBoolean preservePhysicalSize, JexColor shadowColor, double shadowBlur,
                                         double shadowAngle, double shadowDistance)
{
	return makeWithShadow(name, image, center, 0, 1, alpha, true, preservePhysicalSize != 0, shadowColor, shadowBlur,
	                      shadowAngle, shadowDistance);
}

// The group is made with an empty list and filled afterwards, which relies on the group holding
// this very list. Layer lists are copied item by item because the group needs a list of scene
// objects. List indices start at 1, so the loop runs from 1 up to and including the count.
JexLayer JexLayer_makeGroup(JexList_JexLayer childLayers, JexTransform2d transform)
{
	JexList_JexSceneObject children = JexListCreate_JexSceneObject();
	JexLayer group = JexSceneObject_makeGroup(children, JexTransform_makeFrom2d(transform));
	uint64_t count = JexListGetCount_JexLayer(childLayers);
	for (uint64_t i = 1; i <= count; ++i)
		JexListAppendValue_JexSceneObject(children, JexListGetValue_JexLayer(childLayers, i));
	return group;
}

// The list is only a carrier: makeGroup copies its items into a list of its own, so it can be
// released before returning. The first layer is drawn first and so lies below the second.
JexLayer JexLayer_makeGroup2(JexLayer layer1, JexLayer layer2, JexTransform2d transform)
{
	JexList_JexLayer layers = JexListCreate_JexLayer();
	JexRetain(layers);
	JexListAppendValue_JexLayer(layers, layer1);
	JexListAppendValue_JexLayer(layers, layer2);
	JexLayer group = JexLayer_makeGroup(layers, transform);
	JexRelease(layers);
	return group;
}

JexLayer JexLayer_makeGroup3(JexLayer layer1, JexLayer layer2, JexLayer layer3, JexTransform2d transform)
{
	JexList_JexLayer layers = JexListCreate_JexLayer();
	JexRetain(layers);
	JexListAppendValue_JexLayer(layers, layer1);
	JexListAppendValue_JexLayer(layers, layer2);
	JexListAppendValue_JexLayer(layers, layer3);
	JexLayer group = JexLayer_makeGroup(layers, transform);
	JexRelease(layers);
	return group;
}

// Changing the returned list doesn't change the layer, since it is a fresh list; the layers in it
// are the same handles as the children.
JexList_JexLayer JexLayer_getChildLayers(JexLayer layer)
{
	JexList_JexSceneObject children = JexSceneObject_getChildObjects(layer);
	if (JexListGetCount_JexSceneObject(children) == 0)
		return nullptr;
	JexList_JexLayer layers = JexListCreate_JexLayer();
	// Returning true lets the iteration go on to the next child.
	JexListForeach_JexSceneObject(children, [layers](const JexSceneObject child) {
		JexListAppendValue_JexLayer(layers, child);
		return true;
	});
	return layers;
}

uint64_t JexLayer_getId(JexLayer layer)
{
	return JexSceneObject_getId(layer);
}

void JexLayer_setId(JexLayer layer, uint64_t id)
{
	JexSceneObject_setId(layer, id);
}

bool JexLayer_isPopulated(JexLayer layer)
{
	return JexSceneObject_isPopulated(layer);
}

void JexLayer_retain(JexLayer layer)
{
	JexRetain(layer);
}

void JexLayer_release(JexLayer layer)
{
	JexRelease(layer);
}

JexLayer JexLayer_makeFromJson(struct json_object *js)
{
	return JexSceneObject_makeFromJson(js);
}

struct json_object *JexLayer_getJson(const JexLayer layer)
{
	return JexSceneObject_getJson(layer);
}

char *JexLayer_getSummary(const JexLayer layer)
{
	return JexSceneObject_getSummary(layer);
}

JexLayer JexLayer_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexLayer_makeFromJson);
}

char *JexLayer_getString(const JexLayer layer)
{
	return JexJsonText::takeString(JexLayer_getJson(layer));
}

// Changes the layer it is given, both transform and name, whenever it returns a group. From then
// on the caller should place the returned group, which carries the former transform, rather than
// the layer.
JexLayer JexLayer_setAnchor(JexLayer layer, JexAnchor anchor, int64_t viewportWidth, int64_t viewportHeight,
                            float backingScaleFactor)
{
	if (!layer || JexAnchor_areEqual(anchor, JexAnchor_makeCentered()))
		return layer;
	// The layer keeps only the anchor's offset; its rotation and scale move to the new group.
	JexTransform transform = layer->transform;
	// The layer must be at the identity before it is measured, so that the bounds are in its own
	// space and the former rotation and scale don't count twice once the group applies them.
	layer->transform = JexTransform_makeIdentity();
	JexRectangle bounds = JexLayer_getBoundingRectangle(layer, viewportWidth, viewportHeight, backingScaleFactor);
	JexPoint2d offset = bounds.center;
	JexHorizontalAlignment horizontal = JexAnchor_getHorizontal(anchor);
	JexVerticalAlignment vertical = JexAnchor_getVertical(anchor);
	// Moves the layer so that the chosen edge lands on the group's origin. A layer of 0.4 by 0.2
	// centred on 0 with a top left anchor moves by (0.2, -0.1): it then covers x from 0 to 0.4 and
	// y from -0.2 to 0. A centred axis gets no edge shift.
	if (horizontal == JexHorizontalAlignment_Left)
		offset.x += bounds.size.x * 0.5f;
	else if (horizontal == JexHorizontalAlignment_Right)
		offset.x += bounds.size.x * -0.5f;
	if (vertical == JexVerticalAlignment_Top)
		offset.y += bounds.size.y * -0.5f;
	else if (vertical == JexVerticalAlignment_Bottom)
		offset.y += bounds.size.y * 0.5f;
	JexSceneObject_translate(layer, JexPoint3d{offset.x, offset.y, 0});

	transform.translation =
	    JexPoint3d{transform.translation.x - bounds.center.x, transform.translation.y - bounds.center.y, 0};
	JexList_JexSceneObject children = JexListCreate_JexSceneObject();
	JexLayer group = JexSceneObject_makeGroup(children, transform);
	// The group takes the layer's name before the layer is renamed, so a lookup by the old name
	// finds the group. A layer "Title" becomes "Title (Child)"; without a name it becomes "
	// (Child)".
	JexSceneObject_setName(group, layer->name);
	char *childName = JexText_format("%s (Child)", group->name ? group->name : "");
	JexSceneObject_setName(layer, JexText_make(childName));
	free(childName);
	JexListAppendValue_JexSceneObject(children, layer);
	return group;
}

JexRectangle JexLayer_getBoundingRectangle(JexLayer layer, int64_t viewportWidth, int64_t viewportHeight,
                                           float backingScaleFactor)
{
	return JexLayer_getBoundingRectangleWithSceneObject(layer, viewportWidth, viewportHeight, backingScaleFactor);
}

// Returns the rectangle in the space of the object's parent, as the object's own matrix has been
// applied. It calls itself for each child, so a group covers the union of what its children cover,
// and NULL or an empty group gives the NaN rectangle.
JexRectangle JexLayer_getBoundingRectangleWithSceneObject(JexSceneObject object, int64_t viewportWidth,
                                                          int64_t viewportHeight, float backingScaleFactor)
{
	JexRectangle bounds = emptyRectangle();
	if (!object)
		return bounds;
	if (object->type == JexSceneObjectSubType_Text)
		bounds = textRectangle(object, viewportWidth, backingScaleFactor);
	float matrix[16];
	if (object->shader) {
		shaderMatrix(object, viewportWidth, viewportHeight, backingScaleFactor, matrix);
		// The shader's quad is one unit wide before its matrix, and objectScale is the part of it
		// that counts. With a scale of 0.5 on an unrotated quad 0.8 wide, the bounds are 0.4 wide.
		float k = object->shader->objectScale;
		bounds = transformed(matrix, JexPoint2d{0, 0}, JexPoint2d{k, k});
	} else
		JexTransform_getMatrix(object->transform, matrix);
	// The matrix must be filled in by now, since each child's rectangle comes back in this
	// object's space and still needs it.
	JexListForeach_JexSceneObject(JexSceneObject_getChildObjects(object), [&](const JexSceneObject child) {
		JexRectangle own =
		    JexLayer_getBoundingRectangleWithSceneObject(child, viewportWidth, viewportHeight, backingScaleFactor);
		JexRectangle childBounds = JexTransform_transformRectangle(matrix, own);
		// A child that covers nothing is left out, or its NaN would enter the union. The first
		// child with a real rectangle replaces the NaN start value instead of being joined with
		// it.
		if (std::isnan(childBounds.center.x))
			return true;
		bounds = std::isnan(bounds.center.x) ? childBounds : JexRectangle_union(bounds, childBounds);
		return true;
	});
	return bounds;
}
