/*
 * Builds text objects and works out how far their drawn image must move to honour their anchor.
 * The anchor isn't stored separately: it is encoded in the position of the quad's first vertex
 * when the object is made and decoded from there later. The code that shifts the quad and the code
 * that decodes it must therefore change together. The offset comes from the measured corners of
 * the laid-out text, scaled to composition units.
 */
#include "JexSceneText.h"

#include "JexHeap.h"
#include "JexImageText.h"
#include "JexMesh.h"

#include <algorithm>
#include <cmath>

const char *JexSceneText__moduleDetails =
    "{ \"title\" : \"JexSceneText\", \"dependencies\" : [ \"JexImageText\", \"JexSceneObject\", \"JexFont\", "
    "\"JexMesh\" ] }";

namespace {

// The low two bits hold the horizontal part and the next two the vertical part, each 0, 1 or 2;
// the centre is 1 | 1 << 2.
const JexAnchor centered = 5;

// How far the quad moves so that the anchor point lies at the local origin.
JexPoint2d anchorShift(JexAnchor anchor)
{
	// The fourth entry only keeps the masked index within the array. Anchor 0 shifts by (0.5,
	// -0.5), which takes the first vertex from (-0.5, -0.5) to (0, -1).
	const float horizontal[4] = {0.5f, 0, -0.5f, 0};
	const float vertical[4] = {-0.5f, 0, 0.5f, 0};
	return JexPoint2d{horizontal[anchor & 3], vertical[(anchor >> 2) & 3]};
}

JexMesh makeAnchoredQuad(JexAnchor anchor)
{
	const float quadPositions[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
	const float quadTextureCoordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};
	// Both triangles run counterclockwise and share the diagonal between vertices 1 and 2.
	const unsigned int quadElements[6] = {2, 0, 1, 1, 3, 2};
	float *positions, *textureCoordinates;
	unsigned int *elements;
	JexMesh_allocateCPUBuffers(4, &positions, nullptr, &textureCoordinates, nullptr, 6, &elements);
	std::copy(quadPositions, quadPositions + 12, positions);
	std::copy(quadTextureCoordinates, quadTextureCoordinates + 8, textureCoordinates);
	std::copy(quadElements, quadElements + 6, elements);
	JexPoint2d shift = anchorShift(anchor);
	for (int vertex = 0; vertex < 4; ++vertex) {
		positions[vertex * 3] += shift.x;
		positions[vertex * 3 + 1] += shift.y;
	}
	return JexMesh_makeFromCPUBuffers(4, positions, nullptr, textureCoordinates, nullptr, 6, elements,
	                                  JexMesh_IndividualTriangles);
}

// The offset of the anchor point from the text's corners c (composition units, y down), the
// text's width w and height h.
JexPoint2d offsetFromCorners(JexAnchor anchor, const JexPoint2d c[4], double w, double h)
{
	auto half = [](float a, float b) { return (a + b) / 2; };
	auto point = [](double x, double y) { return JexPoint2d{static_cast<float>(x), static_cast<float>(y)}; };
	// The corners run around the text, so neighbouring entries form an edge, and side anchors use
	// the midpoint of one. The y values are negated to turn y down into y up. The centre must be
	// handled by the caller, as it would fall into the default case.
	switch (anchor) {
	case 0: return point(c[0].x, -c[0].y);
	case 1: return point(half(c[0].x, c[1].x) + w / 2, -half(c[0].y, c[1].y));
	case 2: return point(c[1].x + w, -c[1].y);
	case 4: return point(half(c[0].x, c[3].x), -(half(c[0].y, c[3].y) + h / 2));
	case 6: return point(half(c[1].x, c[2].x) + w, -(half(c[1].y, c[2].y) + h / 2));
	case 8: return point(c[3].x, -(c[3].y + h));
	case 9: return point(half(c[2].x, c[3].x) + w / 2, -(half(c[2].y, c[3].y) + h));
	default: return point(c[2].x + w, -(c[2].y + h));
	}
}

} // namespace

JexSceneObject JexSceneText_make(JexText text, JexFont font, JexBoolean scaleWithScene, JexReal wrapWidth,
                                 JexAnchor anchor)
{
	JexSceneObject object = JexSceneObject_makeText(text, font, scaleWithScene != 0, static_cast<float>(wrapWidth));
	JexSceneObject_setMesh(object, makeAnchoredQuad(anchor));
	return object;
}

JexAnchor JexSceneText_getAnchor(JexSceneObject object)
{
	unsigned int vertexCount = 0;
	float *positions = nullptr;
	JexMesh_getCPUBuffers(JexSceneObject_getMesh(object), &vertexCount, &positions, nullptr, nullptr, nullptr, nullptr,
	                      nullptr);
	if (!vertexCount || !positions)
		return centered;
	// Reverses anchorShift: a first vertex at (-1, 0) gives 2 and 2, hence anchor 10. Any value
	// that matches neither comparison also counts as 2.
	JexAnchor horizontal = JexReal_areEqual(positions[0], 0) ? 0 : JexReal_areEqual(positions[0], -0.5) ? 1 : 2;
	JexAnchor vertical = JexReal_areEqual(positions[1], -1) ? 0 : JexReal_areEqual(positions[1], -0.5) ? 1 : 2;
	return horizontal | vertical << 2;
}

JexPoint2d JexSceneText_getAnchorOffset(JexSceneObject object, int viewportWidth, int backingScaleFactor,
                                        float verticalScale, float rotation)
{
	JexAnchor anchor = JexSceneText_getAnchor(object);
	if (anchor == centered)
		return JexPoint2d{0, 0};
	JexImageTextData data =
	    JexImage_getTextImageData(JexSceneObject_getText(object), JexSceneObject_getTextFont(object), false,
	                              backingScaleFactor, verticalScale, rotation);
	if (!data)
		return JexPoint2d{0, 0};
	JexRetain(data);
	JexPoint2d c[4];
	// The viewport is 2 units wide, so in one of 1000 pixels a corner at 100 becomes -0.2. Height
	// uses the same factor, which keeps proportions.
	double toComposition = -2. / viewportWidth;
	for (int i = 0; i < 4; ++i)
		c[i] = JexPoint2d{static_cast<float>(data->transformedCorners[i].x * toComposition),
		                  static_cast<float>(data->transformedCorners[i].y * toComposition)};
	JexRelease(data);
	// Opposite corners are compared on both diagonals because rotation can make one of them
	// vertical. A square turned by 45 degrees has one diagonal of zero width and the other of full
	// width.
	double w = std::max(fabs(static_cast<double>(c[2].x) - c[0].x), fabs(static_cast<double>(c[3].x) - c[1].x));
	double h = std::max(fabs(static_cast<double>(c[2].y) - c[0].y), fabs(static_cast<double>(c[3].y) - c[1].y));
	return offsetFromCorners(anchor, c, w, h);
}
