// What the system measures of meshes: element and primitive counts by assembly method, bounds
// under a matrix, and the summary.

#include "JexLog.h"
#include "JexMesh.h"
#include "JexText.h"
#include "JexTransform.h"

#include <cstdlib>

namespace {

// The element count, or the vertex count when the mesh has no elements.
unsigned long usedCount(const JexMesh mesh)
{
	// An element count of 0 means the vertices are drawn in order, so their number stands in for
	// it.
	return mesh->elementCount ? mesh->elementCount : mesh->vertexCount;
}

// How the summary names the primitives of each method.
struct Wording {
	// Text between the vertex count and the primitive count: four vertices in a triangle strip
	// read "4 vertices in a strip of 2 triangles".
	const char *joiner;
	const char *noun;
};

Wording wordingFor(JexMesh_ElementAssemblyMethod method)
{
	switch (method) {
	case JexMesh_IndividualTriangles: return {", ", "triangle"};
	case JexMesh_TriangleStrip: return {" in a strip of ", "triangle"};
	case JexMesh_TriangleFan: return {" in a fan of ", "triangle"};
	case JexMesh_IndividualLines: return {", ", "line"};
	case JexMesh_LineStrip: return {" in a strip of ", "line"};
	case JexMesh_Points: return {", ", "point"};
	}
	// Reached by a value outside the enumeration, which the 32-bit type can hold.
	return {" (unknown element assembly method)", ""};
}

const char *mark(bool present)
{
	return present ? "✓" : "◻";
}

char *firstPositionText(const JexMesh mesh)
{
	// The positions may be held by the GL copy alone. The summary then leaves this line out
	// instead of downloading them. An allocated empty string is returned so that the caller can
	// free the result either way.
	if (!mesh->positions)
		return JexText_format("%s", "");
	char *point = JexPoint3d_getSummary({mesh->positions[0], mesh->positions[1], mesh->positions[2]});
	char *text = JexText_format("<div>with first position (%s)</div>", point);
	free(point);
	return text;
}

} // namespace

extern "C" {

unsigned long JexMesh_getCompleteElementCountInternal(unsigned long count,
                                                      JexMesh_ElementAssemblyMethod elementAssemblyMethod)
{
	// Separate primitives lose an incomplete tail: 8 elements make 6 for triangles, and 5 make 4
	// for lines. In strips and fans each element after the first primitive completes another, so
	// they are kept whole once they reach the minimum.
	switch (elementAssemblyMethod) {
	case JexMesh_IndividualTriangles: return count - count % 3;
	case JexMesh_TriangleStrip:
	case JexMesh_TriangleFan: return count >= 3 ? count : 0;
	case JexMesh_IndividualLines: return count - count % 2;
	case JexMesh_LineStrip: return count >= 2 ? count : 0;
	case JexMesh_Points: return count;
	}
	JEX_LOG("Error: Unknown submesh element assembly method: %d", static_cast<int>(elementAssemblyMethod));
	return 0;
}

unsigned long JexMesh_getCompleteElementCount(const JexMesh mesh)
{
	return mesh ? JexMesh_getCompleteElementCountInternal(usedCount(mesh), mesh->elementAssemblyMethod) : 0;
}

unsigned long JexMesh_getSplitPrimitiveCount(const JexMesh mesh)
{
	if (!mesh)
		return 0;
	unsigned long n = usedCount(mesh);
	switch (mesh->elementAssemblyMethod) {
	case JexMesh_IndividualTriangles: return n / 3;
	case JexMesh_TriangleStrip:
	// The first triangle takes three elements and each further one a single element, so 5 elements
	// make 3 triangles. The test keeps the unsigned subtraction from wrapping.
	case JexMesh_TriangleFan: return n > 2 ? n - 2 : 0;
	case JexMesh_IndividualLines: return n / 2;
	case JexMesh_LineStrip: return n > 1 ? n - 1 : 0;
	case JexMesh_Points: return n;
	}
	return 0;
}

unsigned long JexMesh_getSplitVertexCount(const JexMesh mesh)
{
	if (!mesh)
		return 0;
	unsigned long n = usedCount(mesh);
	// Besides being the answer for an empty mesh, this keeps the line strip's 2 * n - 2 from
	// wrapping below zero.
	if (!n)
		return 0;
	switch (mesh->elementAssemblyMethod) {
	case JexMesh_IndividualTriangles:
	case JexMesh_IndividualLines:
	case JexMesh_Points: return n;
	case JexMesh_TriangleStrip:
	// Three vertices for each of the n - 2 triangles: a strip of 5 splits into 9 vertices.
	case JexMesh_TriangleFan: return n > 2 ? 3 * n - 6 : 0;
	// Two vertices for each of the n - 1 lines: 4 give 6, and a lone vertex gives 0.
	case JexMesh_LineStrip: return 2 * n - 2;
	}
	return 0;
}

JexBox JexMesh_bounds(const JexMesh mesh, const float matrix[16])
{
	JexBox box = {{0, 0, 0}, {0, 0, 0}};
	if (!mesh || !mesh->vertexCount)
		return box;
	if (!matrix) {
		JEX_LOG("Error: The bounds of a mesh need a matrix.");
		return box;
	}
	float *positions = nullptr;
	// Downloads the positions if only the GL copy has them. The array still belongs to the mesh,
	// so it isn't freed here.
	JexMesh_getCPUBuffers(mesh, nullptr, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
	if (!positions)
		return box;
	// Starting from the first mapped vertex, not from zero, keeps the origin out of a box that
	// doesn't contain it.
	JexPoint3d minimum = JexTransform_transformPoint(matrix, {positions[0], positions[1], positions[2]});
	JexPoint3d maximum = minimum;
	// Vertices are mapped one by one, whether or not an element uses them. Mapping the corners of
	// an unrotated box instead could give a larger result under rotation.
	for (unsigned int i = 1; i < mesh->vertexCount; ++i) {
		const float *p = positions + 3 * i;
		JexPoint3d q = JexTransform_transformPoint(matrix, {p[0], p[1], p[2]});
		// Strict comparisons, so NaN coordinates after the first vertex leave the box alone.
		if (q.x < minimum.x)
			minimum.x = q.x;
		if (q.y < minimum.y)
			minimum.y = q.y;
		if (q.z < minimum.z)
			minimum.z = q.z;
		if (q.x > maximum.x)
			maximum.x = q.x;
		if (q.y > maximum.y)
			maximum.y = q.y;
		if (q.z > maximum.z)
			maximum.z = q.z;
	}
	box.center = {(minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2, (minimum.z + maximum.z) / 2};
	box.size = {maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z};
	return box;
}

char *JexMesh_getSummary(const JexMesh mesh)
{
	if (!mesh)
		return JexText_format("%s", "Empty mesh");
	if (!mesh->vertexCount)
		return JexText_format("%s", "Mesh without any vertices");
	Wording wording = wordingFor(mesh->elementAssemblyMethod);
	unsigned long primitives = JexMesh_getSplitPrimitiveCount(mesh);
	char *firstPosition = firstPositionText(mesh);
	// A non-zero offset is enough to show an optional block in the GL copy, because the positions
	// occupy offset 0. The positions themselves are recognised by the buffer's existence.
	char *summary = JexText_format(
	    "<div>%u %s%s%lu %s%s</div>%s<div>%s positions</div><div>%s normals</div><div>%s texture "
	    "coordinates</div><div>%s vertex colors</div>",
	    mesh->vertexCount, mesh->vertexCount == 1 ? "vertex" : "vertices", wording.joiner, primitives, wording.noun,
	    primitives == 1 ? "" : "s", firstPosition, mark(mesh->positions || mesh->combinedBuffer),
	    mark(mesh->normals || mesh->normalOffset), mark(mesh->textureCoordinates || mesh->textureCoordinateOffset),
	    mark(mesh->colors || mesh->colorOffset));
	// The format call has already written this text into the summary, so the piece can go.
	free(firstPosition);
	return summary;
}
}
