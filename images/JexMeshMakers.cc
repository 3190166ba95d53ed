// The meshes the system builds for itself: from lists of points and colours, grid planes, and the
// shared stock meshes.

#include "JexList_JexColor.h"
#include "JexList_JexPoint2d.h"
#include "JexList_JexPoint3d.h"
#include "JexLog.h"
#include "JexMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

// Positions from list element j, for j below the vertex count.
template <typename PositionAt>
JexMesh makeFromPositions(unsigned long positionCount, PositionAt positionAt, JexList_JexColor colors,
                          JexMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize)
{
	// Trimming comes first, so seven points as individual triangles make six vertices and the
	// seventh is dropped. Returning on zero happens before the allocation, which leaves nothing to
	// free.
	auto n = static_cast<unsigned int>(JexMesh_getCompleteElementCountInternal(positionCount, elementAssemblyMethod));
	if (!n)
		return nullptr;
	unsigned long colorCount = JexListGetCount_JexColor(colors);
	float *positions, *normals, *vertexColors = nullptr;
	// The colour array is requested only for a non-empty colour list. Otherwise vertexColors stays
	// null, which the loop tests and which gives a mesh without a colour block.
	JexMesh_allocateCPUBuffers(n, &positions, &normals, nullptr, colorCount ? &vertexColors : nullptr, 0, nullptr);
	// With a single vertex e is 1 rather than 0, so the division in the loop gives 0 and that
	// vertex takes the first colour.
	float e = n > 1 ? static_cast<float>(n - 1) : 1.f, lastColor = static_cast<float>(colorCount - 1);
	for (unsigned int j = 0; j < n; ++j) {
		JexPoint3d p = positionAt(j);
		float *position = positions + 3 * j, *normal = normals + 3 * j;
		position[0] = p.x, position[1] = p.y, position[2] = p.z;
		normal[0] = 0, normal[1] = 0, normal[2] = 1;
		if (!vertexColors)
			continue;
		// Picks the nearest colour without blending. Five vertices and three colours give 0, 0.5,
		// 1, 1.5 and 2, which roundf turns into 0, 1, 1, 2 and 2. The list getter counts from 1,
		// hence the added 1.
		auto index = static_cast<unsigned long>(roundf(static_cast<float>(j) / e * lastColor));
		JexColor c = JexListGetValue_JexColor(colors, index + 1);
		float *color = vertexColors + 4 * j;
		// Premultiplies by alpha: (1, 0.5, 0, 0.5) is stored as (0.5, 0.25, 0, 0.5).
		color[0] = c.r * c.a, color[1] = c.g * c.a, color[2] = c.b * c.a, color[3] = c.a;
	}
	// The mesh takes over the arrays here, so this function must not free them.
	JexMesh mesh =
	    JexMesh_makeFromCPUBuffers(n, positions, normals, nullptr, vertexColors, 0, nullptr, elementAssemblyMethod);
	JexMesh_setPrimitiveSize(mesh, primitiveSize);
	return mesh;
}

// One vertex as the stock tables write it. makeStock splits these records into the separate arrays
// that a mesh keeps.
struct Vertex {
	float position[3];
	float normal[3];
	float textureCoordinate[2];
};

// A shared mesh of these vertices and elements, uploaded and retained once.
JexMesh makeStock(std::span<const Vertex> vertices, std::span<const unsigned int> elements, bool withNormals,
                  JexMesh_ElementAssemblyMethod elementAssemblyMethod)
{
	JexMesh mesh = JexMesh_makeSingletonInternal();
	auto n = static_cast<unsigned int>(vertices.size());
	// Allocates straight into the fields of the record. Without normals that field keeps the null
	// of the zero-filled record, so the upload sees a mesh that has none.
	JexMesh_allocateCPUBuffers(n, &mesh->positions, withNormals ? &mesh->normals : nullptr, &mesh->textureCoordinates,
	                           nullptr, static_cast<unsigned int>(elements.size()), &mesh->elements);
	for (unsigned int i = 0; i < n; ++i) {
		memcpy(mesh->positions + 3 * i, vertices[i].position, sizeof vertices[i].position);
		if (withNormals)
			memcpy(mesh->normals + 3 * i, vertices[i].normal, sizeof vertices[i].normal);
		memcpy(mesh->textureCoordinates + 2 * i, vertices[i].textureCoordinate, sizeof vertices[i].textureCoordinate);
	}
	std::copy(elements.begin(), elements.end(), mesh->elements);
	// The counts and the method must be in place before the upload, which works from the mesh's
	// own fields.
	mesh->vertexCount = n;
	mesh->elementCount = static_cast<unsigned int>(elements.size());
	mesh->elementAssemblyMethod = elementAssemblyMethod;
	JexMesh_upload(mesh);
	JexMesh_retain(mesh);
	return mesh;
}

JexMesh makeQuad(bool withNormals)
{
	const Vertex vertices[] = {{{-0.5f, -0.5f, 0}, {0, 0, 1}, {0, 0}},
	                           {{0.5f, -0.5f, 0}, {0, 0, 1}, {1, 0}},
	                           {{-0.5f, 0.5f, 0}, {0, 0, 1}, {0, 1}},
	                           {{0.5f, 0.5f, 0}, {0, 0, 1}, {1, 1}}};
	// Both triangles run counterclockwise seen from +z, the front side under GL's default winding.
	// The record culls back faces, so reversing the order would hide the quad from that side.
	const unsigned int elements[] = {2, 0, 1, 1, 3, 2};
	return makeStock(vertices, elements, withNormals, JexMesh_IndividualTriangles);
}

// Vertex i at the angle 2πi/3 + π/2 on the circle of radius 1/√3.
Vertex triangleVertex(int i, float s, float t)
{
	auto angle = static_cast<float>(2 * M_PI * i / 3 + M_PI / 2);
	// The side of an equilateral triangle is √3 times this radius, so the sides have length 1. The
	// vertices come out near (0, 0.577), (-0.5, -0.289) and (0.5, -0.289), counterclockwise from
	// the top.
	float radius = 1 / sqrtf(3);
	return {{cosf(angle) * radius, sinf(angle) * radius, 0}, {0, 0, 1}, {s, t}};
}

JexMesh makeTriangle()
{
	const Vertex vertices[] = {triangleVertex(0, 0.5f, 1), triangleVertex(1, 0, 0), triangleVertex(2, 1, 0)};
	// A strip of three elements is exactly one triangle.
	const unsigned int elements[] = {0, 1, 2};
	return makeStock(vertices, elements, true, JexMesh_TriangleStrip);
}

JexMesh makeCube()
{
	// Per face: its normal, then its four vertices, which take the texture coordinates (0, 0),
	// (1, 0), (0, 1), (1, 1) in that order.
	const float h = 0.5f;
	// Seen from outside, each face lists its corners as bottom left, bottom right, top left, top
	// right in its own orientation. This order makes the shared element pattern below wind
	// counterclockwise on all six faces, so a reordered row would be culled from outside.
	const float faces[6][5][3] = {
	    {{0, 0, 1}, {-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}},
	    {{1, 0, 0}, {h, -h, h}, {h, -h, -h}, {h, h, h}, {h, h, -h}},
	    {{0, -1, 0}, {-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}},
	    {{-1, 0, 0}, {-h, -h, -h}, {-h, -h, h}, {-h, h, -h}, {-h, h, h}},
	    {{0, 1, 0}, {-h, h, h}, {h, h, h}, {-h, h, -h}, {h, h, -h}},
	    {{0, 0, -1}, {h, -h, -h}, {-h, -h, -h}, {h, h, -h}, {-h, h, -h}},
	};
	// Faces don't share vertices, because a cube corner needs a different normal on each of its
	// three faces: 6 × 4 vertices and 6 × 6 elements.
	Vertex vertices[24];
	unsigned int elements[36];
	for (unsigned int f = 0; f < 6; ++f) {
		for (unsigned int corner = 0; corner < 4; ++corner) {
			Vertex &vertex = vertices[4 * f + corner];
			std::copy_n(faces[f][1 + corner], 3, vertex.position);
			std::copy_n(faces[f][0], 3, vertex.normal);
			// The low bit of the corner is s and the high bit is t, so corner 2 gets (0, 1).
			vertex.textureCoordinate[0] = static_cast<float>(corner & 1);
			vertex.textureCoordinate[1] = static_cast<float>(corner >> 1);
		}
		// The quad's element pattern shifted by four vertices a face; face 1 gives 6, 4, 5, 5, 7,
		// 6.
		const unsigned int faceElements[] = {4 * f + 2, 4 * f, 4 * f + 1, 4 * f + 1, 4 * f + 3, 4 * f + 2};
		std::copy(std::begin(faceElements), std::end(faceElements), elements + 6 * f);
	}
	return makeStock(vertices, elements, true, JexMesh_IndividualTriangles);
}

// Whether a plane of columns × rows is a grid whose buffer sizes fit the mesh's 32-bit fields:
// 32 bytes a vertex in the combined buffer and 4 bytes an element.
bool planeFits(JexInteger columns, JexInteger rows)
{
	// Rejecting small, negative and over-wide values first makes the unsigned casts below exact.
	if (columns < 2 || rows < 2 || columns > UINT32_MAX || rows > UINT32_MAX)
		return false;
	auto c = static_cast<uint64_t>(columns), r = static_cast<uint64_t>(rows);
	// Two 32-bit factors can't overflow a 64-bit product. The element product, with its extra
	// factor of 6, is evaluated only after the first test has bounded the vertex count.
	return c * r <= UINT32_MAX / 32 && (c - 1) * (r - 1) * 6 <= UINT32_MAX / 4;
}

} // namespace

extern "C" {

JexMesh JexMesh_make_JexPoint2d(JexList_JexPoint2d positions, JexList_JexColor colors,
                                JexMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize)
{
	// Vertex indices start at 0 and list positions at 1, hence j + 1.
	auto positionAt = [positions](unsigned int j) {
		JexPoint2d p = JexListGetValue_JexPoint2d(positions, j + 1);
		return JexPoint3d{p.x, p.y, 0};
	};
	return makeFromPositions(JexListGetCount_JexPoint2d(positions), positionAt, colors, elementAssemblyMethod,
	                         primitiveSize);
}

JexMesh JexMesh_make_JexPoint3d(JexList_JexPoint3d positions, JexList_JexColor colors,
                                JexMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize)
{
	auto positionAt = [positions](unsigned int j) { return JexListGetValue_JexPoint3d(positions, j + 1); };
	return makeFromPositions(JexListGetCount_JexPoint3d(positions), positionAt, colors, elementAssemblyMethod,
	                         primitiveSize);
}

JexMesh JexMesh_makePlane(JexInteger columns, JexInteger rows)
{
	if (!planeFits(columns, rows)) {
		JEX_LOG("Error: A plane needs at least 2 columns and 2 rows, and buffers within 4 GB; asked for %lld columns "
		        "and %lld rows.",
		        static_cast<long long>(columns), static_cast<long long>(rows));
		return nullptr;
	}
	auto width = static_cast<unsigned int>(columns), height = static_cast<unsigned int>(rows);
	// planeFits has bounded both products, so they don't wrap in 32 bits. A plane of 3 × 2
	// vertices has 6 vertices and 2 × 1 cells, which makes 12 elements.
	unsigned int vertexCount = width * height, elementCount = (width - 1) * (height - 1) * 6;
	float *positions, *normals, *textureCoordinates;
	unsigned int *elements;
	JexMesh_allocateCPUBuffers(vertexCount, &positions, &normals, &textureCoordinates, nullptr, elementCount,
	                           &elements);
	unsigned int *element = elements;
	for (unsigned int r = 0; r < height; ++r)
		for (unsigned int c = 0; c < width; ++c) {
			unsigned int i = r * width + c;
			// At least two columns are guaranteed here, so the divisor isn't 0. Three columns land
			// at -0.5, 0 and 0.5.
			float x = static_cast<float>(c) / static_cast<float>(width - 1) - 0.5f;
			float y = static_cast<float>(r) / static_cast<float>(height - 1) - 0.5f;
			float *position = positions + 3 * i, *normal = normals + 3 * i, *st = textureCoordinates + 2 * i;
			position[0] = x, position[1] = y, position[2] = 0;
			normal[0] = 0, normal[1] = 0, normal[2] = 1;
			st[0] = x + 0.5f, st[1] = y + 0.5f;
			// Each vertex outside the last column and last row starts one cell, as its lower left
			// corner. With a width of 3, vertex 0 gives 3, 0, 1, 1, 4, 3. The cells together write
			// exactly elementCount entries.
			if (c < width - 1 && r < height - 1)
				for (unsigned int e : {i + width, i, i + 1, i + 1, i + width + 1, i + width})
					*element++ = e;
		}
	return JexMesh_makeFromCPUBuffers(vertexCount, positions, normals, textureCoordinates, nullptr, elementCount,
	                                  elements, JexMesh_IndividualTriangles);
}

JexMesh JexMesh_makeQuad(void)
{
	// The static is initialised on the first call, so the GL upload happens then; later calls
	// return the same mesh.
	static JexMesh quad = makeQuad(true);
	return quad;
}

JexMesh JexMesh_makeQuadWithoutNormals(void)
{
	// A separate static from the quad with normals, since the two have different combined buffers.
	static JexMesh quad = makeQuad(false);
	return quad;
}

JexMesh JexMesh_makeEquilateralTriangle(void)
{
	static JexMesh triangle = makeTriangle();
	return triangle;
}

JexMesh JexMesh_makeCube(void)
{
	static JexMesh cube = makeCube();
	return cube;
}
}
