/*
 * Computes bounds, normals and texture coordinates for a mesh and rebuilds its vertex arrays where
 * needed. Each operation reads the mesh's CPU arrays, works on vectors of its own, and hands
 * C-allocated copies back for the mesh to take over. Spherical mapping depends on order: it
 * inserts a seam of copied vertices, reads the mesh again, computes the coordinates, and then
 * tidies up unused vertices. Cubic mapping picks a projection plane from the normals, so those
 * must exist first.
 */
#include "JexMeshUtility.h"

#include "JexLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
const char *JexMeshUtility__moduleDetails =
    "{ \"title\" : \"JexMeshUtility\", \"dependencies\" : [ \"JexList_JexPoint4d\", \"JexList_JexInteger\" ] }";
}

namespace {

// The mesh's CPU arrays as JexMesh_getCPUBuffers gives them; they stay the mesh's.
struct Arrays {
	// The order of the fields matters: the seam and clean-up functions fill this struct by
	// position in braces.
	unsigned int vertexCount = 0;
	float *positions = nullptr;
	float *normals = nullptr;
	float *textureCoordinates = nullptr;
	float *colors = nullptr;
	unsigned int elementCount = 0;
	unsigned int *elements = nullptr;

	// Positions that can't be brought back from GL count as no vertices.
	bool hasVertices() const { return vertexCount && positions; }
	bool hasElements() const { return elementCount && elements; }
	JexPoint3d position(unsigned int i) const { return point(positions, i); }
	JexPoint3d normal(unsigned int i) const { return point(normals, i); }
	static JexPoint3d point(const float *array, unsigned int i)
	{
		return {array[3 * i], array[3 * i + 1], array[3 * i + 2]};
	}
	// Whole triangles whose three elements name vertices of the mesh.
	template <typename F>
	void forEachTriangle(F f) const
	{
		// Leftover elements after the last whole triangle are ignored: with 7 elements the loop
		// runs at 0 and 3. Triangles with an index out of range are skipped, so the callback can
		// index vertex arrays freely.
		if (!elements)
			return;
		for (unsigned long i = 0; i + 2 < elementCount; i += 3) {
			unsigned int a = elements[i], b = elements[i + 1], c = elements[i + 2];
			if (a < vertexCount && b < vertexCount && c < vertexCount)
				f(a, b, c);
		}
	}
};

// The pointers are those of the mesh at this moment. After any function that hands new arrays to
// the mesh, read it again rather than go on using an older result.
Arrays read(const JexMesh mesh)
{
	Arrays a;
	JexMesh_getCPUBuffers(mesh, &a.vertexCount, &a.positions, &a.normals, &a.textureCoordinates, &a.colors,
	                      &a.elementCount, &a.elements);
	return a;
}

// Arrays the caller didn't replace go back as the same pointers that read gave.
void handBack(JexMesh mesh, const Arrays &a)
{
	JexMesh_setCPUBuffers(mesh, a.vertexCount, a.positions, a.normals, a.textureCoordinates, a.colors, a.elementCount,
	                      a.elements);
}

// A C-allocated copy for the mesh to take over; NULL for no values.
template <typename T>
T *handOver(const std::vector<T> &values)
{
	// An absent array stays absent this way: a mesh without normals leaves the vector empty and
	// gets NULL back, not an empty allocation.
	if (values.empty())
		return nullptr;
	auto *array = static_cast<T *>(malloc(values.size() * sizeof(T)));
	memcpy(array, values.data(), values.size() * sizeof(T));
	return array;
}

JexPoint3d operator-(JexPoint3d a, JexPoint3d b)
{
	return {a.x - b.x, a.y - b.y, a.z - b.z};
}

JexPoint3d operator+(JexPoint3d a, JexPoint3d b)
{
	return {a.x + b.x, a.y + b.y, a.z + b.z};
}

JexPoint3d divided(JexPoint3d a, JexPoint3d b)
{
	return {a.x / b.x, a.y / b.y, a.z / b.z};
}

float dot(JexPoint3d a, JexPoint3d b)
{
	return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The sort order of element indices, ascending over the whole unsigned range.
int compare(const void *a, const void *b)
{
	unsigned int x = *static_cast<const unsigned int *>(a), y = *static_cast<const unsigned int *>(b);
	// Comparing instead of subtracting avoids wrap-around: 0 against 4294967295 gives -1 as it
	// should.
	return (x > y) - (x < y);
}

// The middle of the bounding box, not the average of the vertices, so crowded vertices on one side
// don't pull it over.
bool centre(const JexMesh mesh, JexPoint3d *centre)
{
	JexPoint3d min, max;
	if (!JexMeshUtility_bounds(mesh, &min, &max))
		return false;
	*centre = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
	return true;
}

// The pair of r's coordinates that a best plane projects onto.
void cubicPair(int plane, JexPoint3d r, float *uv)
{
	// Leaves out the axis the plane faces. Opposite planes share a case, so both sides of a box
	// get the same coordinates for the same place.
	switch (plane) {
	case 0:
	case 3: uv[0] = r.z, uv[1] = r.y; return;
	case 1:
	case 4: uv[0] = r.x, uv[1] = r.z; return;
	default: uv[0] = r.x, uv[1] = r.y; return;
	}
}

// Each vertex's place within the bounds, 0 to 1 per axis; false when the mesh has no vertices
// or no normals to choose a projection with.
bool relativePositions(const JexMesh mesh, const Arrays &a, std::vector<JexPoint3d> *relative)
{
	JexPoint3d min, max;
	if (!a.hasVertices() || !a.normals || !JexMeshUtility_bounds(mesh, &min, &max))
		return false;
	JexPoint3d size = max - min;
	relative->resize(a.vertexCount);
	// With x bounds from -1 to 3, a vertex at x = 0 gets (0 + 1) / 4 = 0.25.
	for (unsigned int i = 0; i < a.vertexCount; ++i)
		(*relative)[i] = divided(a.position(i) - min, size);
	return true;
}

// Takes the arrays by value, so replacing the pointer here leaves the caller's copy as it was.
void setTextureCoordinates(JexMesh mesh, Arrays a, const std::vector<float> &textureCoordinates)
{
	a.textureCoordinates = handOver(textureCoordinates);
	handBack(mesh, a);
}

// Appends vertex v of a to the arrays, with the normal and texture coordinate a has.
void appendVertex(const Arrays &a, unsigned int v, std::vector<float> &positions, std::vector<float> &normals,
                  std::vector<float> &textureCoordinates)
{
	positions.insert(positions.end(), a.positions + 3ul * v, a.positions + 3ul * v + 3);
	if (a.normals)
		normals.insert(normals.end(), a.normals + 3ul * v, a.normals + 3ul * v + 3);
	if (a.textureCoordinates)
		textureCoordinates.insert(textureCoordinates.end(), a.textureCoordinates + 2ul * v,
		                          a.textureCoordinates + 2ul * v + 2);
}

} // namespace

extern "C" {

// Numbers the planes 0, 1, 2 for +x, +y, +z and 3, 4, 5 for the negative directions. The
// comparisons are strict, so a tie for the largest falls through to z: (1, 1, 0) gives 2, while
// (-1, 0.2, 0) gives 3.
int JexMeshUtility_calculateBestPlane(JexPoint3d direction)
{
	float ax = std::fabs(direction.x), ay = std::fabs(direction.y), az = std::fabs(direction.z);
	if (ax > ay && ax > az)
		return direction.x < 0 ? 3 : 0;
	if (ay > ax && ay > az)
		return direction.y < 0 ? 4 : 1;
	return direction.z < 0 ? 5 : 2;
}

// When it returns false, min and max are left untouched, so callers must check the result before
// using them.
bool JexMeshUtility_bounds(const JexMesh mesh, JexPoint3d *min, JexPoint3d *max)
{
	Arrays a = read(mesh);
	if (!a.hasVertices())
		return false;
	JexPoint3d low = a.position(0), high = low;
	for (unsigned int i = 1; i < a.vertexCount; ++i) {
		JexPoint3d p = a.position(i);
		low = {fminf(low.x, p.x), fminf(low.y, p.y), fminf(low.z, p.z)};
		high = {fmaxf(high.x, p.x), fmaxf(high.y, p.y), fmaxf(high.z, p.z)};
	}
	*min = low;
	*max = high;
	return true;
}

// Gives each vertex the average of the unit normals of the triangles that use it, so large and
// small triangles weigh the same. The average is not scaled back to length 1: faces along x and y
// give (0.5, 0.5, 0). The direction follows the winding of the triangle's corners.
void JexMeshUtility_calculateNormals(JexMesh mesh)
{
	if (JexMesh_getElementAssemblyMethod(mesh) != JexMesh_IndividualTriangles) {
		JEX_LOG("JexMeshUtility_calculateNormals() requires element assembly method JexMesh_IndividualTriangles.");
		return;
	}
	Arrays a = read(mesh);
	if (!a.hasVertices())
		return;
	std::vector<JexPoint3d> sums(a.vertexCount, JexPoint3d{0, 0, 0});
	std::vector<unsigned int> uses(a.vertexCount, 0);
	auto addFace = [&](unsigned int i, unsigned int j, unsigned int k) {
		JexPoint3d p = a.position(i);
		JexPoint3d face = JexPoint3d_normalize(JexPoint3d_crossProduct(a.position(j) - p, a.position(k) - p));
		for (unsigned int v : {i, j, k}) {
			sums[v] = sums[v] + face;
			++uses[v];
		}
	};
	// Without elements, each three vertices in a row form a triangle.
	if (a.elementCount)
		a.forEachTriangle(addFace);
	else
		for (unsigned int i = 0; i + 2 < a.vertexCount; i += 3)
			addFace(i, i + 1, i + 2);

	std::vector<float> normals(3ul * a.vertexCount, 0);
	for (unsigned int v = 0; v < a.vertexCount; ++v) {
		// A vertex in no triangle keeps the normal (0, 0, 0), which also avoids dividing by zero.
		if (!uses[v])
			continue;
		float count = static_cast<float>(uses[v]);
		normals[3ul * v] = sums[v].x / count;
		normals[3ul * v + 1] = sums[v].y / count;
		normals[3ul * v + 2] = sums[v].z / count;
	}
	a.normals = handOver(normals);
	handBack(mesh, a);
}

void JexMeshUtility_calculateSphericalUVs(JexMesh mesh)
{
	// The count is taken before the seam is inserted. Copies are appended at the end, so any index
	// from this count on is known to be a copy.
	unsigned int unseamedCount = read(mesh).vertexCount;
	if (JexMesh_getElementAssemblyMethod(mesh) == JexMesh_IndividualTriangles)
		JexMeshUtility_insertSeam(mesh);
	Arrays a = read(mesh);
	JexPoint3d c;
	if (!a.hasVertices() || !centre(mesh, &c))
		return;
	std::vector<float> uvs(2ul * a.vertexCount);
	float uMin = 0, uMax = 0, vMin = 0, vMax = 0;
	for (unsigned int i = 0; i < a.vertexCount; ++i) {
		JexPoint3d d = JexPoint3d_normalize(a.position(i) - c);
		// Straight along +x the angle is 0 and u is 0.5. Behind the centre u jumps: just below z =
		// 0 it is near 1, at or above it near 0. Taking 1 from the copies brings them near 0 as
		// well. In v, straight up gives 1 and straight down 0.
		float u = 1 - (atan2f(d.z, d.x) / 6.2831855f + 0.5f);
		float v = 1 - (asinf(d.y) / -3.1415927f + 0.5f);
		// The seam's copies stand for the far side of the wrap, one turn back, so the triangles
		// that cross it run continuously in u instead of across the whole texture.
		if (i >= unseamedCount)
			u -= 1;
		uMin = i ? fminf(uMin, u) : u;
		uMax = i ? fmaxf(uMax, u) : u;
		vMin = i ? fminf(vMin, v) : v;
		vMax = i ? fmaxf(vMax, v) : v;
		uvs[2ul * i] = u;
		uvs[2ul * i + 1] = v;
	}
	// Stretches the values found to fill 0 to 1 on both axes, which also lifts the copies'
	// negative u back into range.
	float uScale = 1 / (uMax - uMin), vScale = 1 / (vMax - vMin);
	for (unsigned int i = 0; i < a.vertexCount; ++i) {
		uvs[2ul * i] = (uvs[2ul * i] - uMin) * uScale;
		uvs[2ul * i + 1] = (uvs[2ul * i + 1] - vMin) * vScale;
	}
	// The coordinates go in before the clean-up, which carries them along with the vertices it
	// keeps and renumbers the elements.
	setTextureCoordinates(mesh, a, uvs);
	// A corner that ends two crossing edges was copied twice and uses only its second copy.
	if (a.vertexCount > unseamedCount)
		JexMeshUtility_removeUnusedVertices(mesh);
}

// Splits the mesh along the half plane behind its centre, where the angle around y wraps. On an
// edge that crosses it, the corner on the z < 0 side is swapped for a new copy in that triangle
// only. Existing vertices keep their indices, while the vertex colours are not carried over.
void JexMeshUtility_insertSeam(JexMesh mesh)
{
	Arrays a = read(mesh);
	JexPoint3d c;
	if (!a.hasVertices() || !a.hasElements() || !centre(mesh, &c))
		return;
	unsigned long n = a.vertexCount;
	std::vector<float> positions(a.positions, a.positions + 3 * n);
	std::vector<float> normals, textureCoordinates;
	if (a.normals)
		normals.assign(a.normals, a.normals + 3 * n);
	if (a.textureCoordinates)
		textureCoordinates.assign(a.textureCoordinates, a.textureCoordinates + 2 * n);
	std::vector<unsigned int> elements(a.elements, a.elements + a.elementCount);

	auto copyVertex = [&](unsigned int v) -> unsigned int {
		appendVertex(a, v, positions, normals, textureCoordinates);
		return static_cast<unsigned int>(positions.size() / 3 - 1);
	};
	// At a pole the angle around y has no meaning, so an edge that ends there is no sign of a
	// crossing.
	auto isPole = [](JexPoint3d d) {
		return JexPoint3d_areEqual(d, JexPoint3d{0, 1, 0}) || JexPoint3d_areEqual(d, JexPoint3d{0, -1, 0});
	};
	// Behind the centre (x < 0) on the z < 0 side.
	auto behindBelow = [](JexPoint3d d) { return dot(d, JexPoint3d{-1, 0, 0}) > 0 && dot(d, JexPoint3d{0, 0, 1}) < 0; };
	auto above = [](JexPoint3d d) { return dot(d, JexPoint3d{0, 0, 1}) >= 0; };

	for (unsigned long i = 0; i + 2 < a.elementCount; i += 3) {
		const unsigned int *t = a.elements + i;
		if (t[0] >= n || t[1] >= n || t[2] >= n) {
			JEX_LOG("Triangle indices are referencing out of bounds vertices. (%u, %u, %u)  Vertex Count: %u", t[0],
			        t[1], t[2], a.vertexCount);
			// Such a triangle is logged and its elements stay in the list unchanged.
			continue;
		}
		for (unsigned int j = 0; j < 3; ++j) {
			unsigned int k = (j + 1) % 3;
			JexPoint3d da = JexPoint3d_normalize(a.position(t[j]) - c);
			JexPoint3d db = JexPoint3d_normalize(a.position(t[k]) - c);
			if (isPole(da) || isPole(db))
				continue;
			// At most one of the two tests holds, since one end needs z < 0 and the other z >= 0.
			// They read the original elements, not the edited ones, so a corner on two crossing
			// edges is copied twice and the later copy wins.
			if (behindBelow(da) && above(db))
				elements[i + j] = copyVertex(t[j]);
			if (behindBelow(db) && above(da))
				elements[i + k] = copyVertex(t[k]);
		}
	}
	Arrays grown{static_cast<unsigned int>(positions.size() / 3),
	             handOver(positions),
	             handOver(normals),
	             handOver(textureCoordinates),
	             nullptr,
	             a.elementCount,
	             handOver(elements)};
	handBack(mesh, grown);
}

void JexMeshUtility_removeUnusedVertices(JexMesh mesh)
{
	Arrays a = read(mesh);
	if (!a.hasVertices() || !a.hasElements())
		return;
	// Sorting a copy leaves the triangles' own order alone while the gaps between used indices are
	// found.
	std::vector<unsigned int> sorted(a.elements, a.elements + a.elementCount);
	qsort(sorted.data(), sorted.size(), sizeof(unsigned int), compare);

	std::vector<unsigned int> elements;
	std::copy_if(a.elements, a.elements + a.elementCount, std::back_inserter(elements),
	             [&](unsigned int e) { return e < a.vertexCount; });

	std::vector<unsigned int> unused; // ascending
	unsigned int candidate = 0;
	for (unsigned int e : sorted) {
		// In ascending order, everything after the first index out of range is out of range too.
		if (e >= a.vertexCount)
			break;
		// Everything between the last used index and this one is a gap. Used indices 0, 2, 5 give
		// the unused 1, 3, 4; a repeated index adds nothing, as the candidate is already past it.
		for (; candidate < e; ++candidate)
			unused.push_back(candidate);
		candidate = e + 1;
	}
	// Each index drops by the number of unused ones below it: with 1, 3, 4 unused, 5 becomes 2 and
	// 2 becomes 1. The binary search needs the list in ascending order.
	for (unsigned int &e : elements)
		e -= static_cast<unsigned int>(std::lower_bound(unused.begin(), unused.end(), e) - unused.begin());

	std::vector<float> positions, normals, textureCoordinates;
	// Both the list and the loop ascend, so one pass with a single iterator is enough. Skipping
	// the same indices as above keeps the vertices in step with the renumbered elements.
	auto next = unused.begin();
	for (unsigned int v = 0; v < a.vertexCount; ++v) {
		if (next != unused.end() && *next == v) {
			++next;
			continue;
		}
		appendVertex(a, v, positions, normals, textureCoordinates);
	}
	Arrays kept{static_cast<unsigned int>(positions.size() / 3),
	            handOver(positions),
	            handOver(normals),
	            handOver(textureCoordinates),
	            nullptr,
	            static_cast<unsigned int>(elements.size()),
	            handOver(elements)};
	handBack(mesh, kept);
}

// Chooses the plane for each vertex by its own normal, so the corners of one triangle can end up
// projected onto different planes.
void JexMeshUtility_calculateCubicUVs(JexMesh mesh)
{
	Arrays a = read(mesh);
	std::vector<JexPoint3d> relative;
	if (!relativePositions(mesh, a, &relative))
		return;
	std::vector<float> uvs(2ul * a.vertexCount);
	for (unsigned int i = 0; i < a.vertexCount; ++i)
		cubicPair(JexMeshUtility_calculateBestPlane(a.normal(i)), relative[i], &uvs[2ul * i]);
	setTextureCoordinates(mesh, a, uvs);
}

// Chooses one plane for the whole triangle from the average of its corners' normals. A vertex
// shared by triangles with different planes keeps the coordinates of the last one.
void JexMeshUtility_calculateCubicUVsPerTriangle(JexMesh mesh)
{
	Arrays a = read(mesh);
	std::vector<JexPoint3d> relative;
	if (!a.hasElements() || !relativePositions(mesh, a, &relative))
		return;
	std::vector<float> uvs(2ul * a.vertexCount, 0);
	// Starts from the present coordinates, so vertices that no triangle uses keep theirs; without
	// any they get zero.
	if (a.textureCoordinates)
		uvs.assign(a.textureCoordinates, a.textureCoordinates + 2ul * a.vertexCount);
	a.forEachTriangle([&](unsigned int i, unsigned int j, unsigned int k) {
		JexPoint3d sum = a.normal(i) + a.normal(j) + a.normal(k);
		int plane = JexMeshUtility_calculateBestPlane({sum.x / 3, sum.y / 3, sum.z / 3});
		for (unsigned int v : {i, j, k})
			cubicPair(plane, relative[v], &uvs[2ul * v]);
	});
	setTextureCoordinates(mesh, a, uvs);
}
}
