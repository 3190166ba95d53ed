// Flattening: a whole tree merged into at most three meshes in world coordinates, one per kind of
// primitive, with strips and fans re-indexed into individual primitives.

#include "JexSceneObject.h"

#include "JexList_JexSceneObject.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The values index FlattenState::kinds, indicesPerPrimitive and outputMethod alike, so both tables
// must keep this order. KindCount is the number of slots, not a kind. When a tree yields several
// meshes, they become a group's children in this order too.
enum Kind { Triangles, Lines, Points, KindCount };

const unsigned int indicesPerPrimitive[KindCount] = {3, 2, 1};
const JexMesh_ElementAssemblyMethod outputMethod[KindCount] = {JexMesh_IndividualTriangles, JexMesh_IndividualLines,
                                                               JexMesh_Points};

// -1 for a method outside the list: such meshes take no part.
int kindOf(JexMesh_ElementAssemblyMethod method)
{
	switch (method) {
	case JexMesh_IndividualTriangles:
	case JexMesh_TriangleStrip:
	case JexMesh_TriangleFan: return Triangles;
	case JexMesh_IndividualLines:
	case JexMesh_LineStrip: return Lines;
	case JexMesh_Points: return Points;
	}
	return -1;
}

// One output mesh in the making. The counting pass fills the totals; only then are the arrays
// allocated and written through the two cursors, vertexOffset and elementPosition. The totals are
// 64 bits wide so that fitsInMesh can see a sum beyond 32 bits instead of a wrapped one.
struct KindState {
	uint64_t vertexTotal = 0;
	uint64_t primitiveTotal = 0;
	JexMesh_FaceCulling faceCulling = JexMesh_CullBackfaces;
	double primitiveSize = 0;
	float *positions = nullptr;
	float *normals = nullptr;
	float *textureCoordinates = nullptr;
	unsigned int *elements = nullptr;
	unsigned int vertexOffset = 0;
	unsigned int elementPosition = 0;

	// Primitives are counted, not indices: 5 triangles need 5 * 3 = 15 elements, 5 lines need 10.
	uint64_t elementTotal(int kind) const { return primitiveTotal * indicesPerPrimitive[kind]; }
};

struct FlattenState {
	KindState kinds[KindCount];
	// Shared by the kinds: one textured mesh anywhere makes each output mesh keep its texture
	// coordinates, with zeros for vertices that had none.
	bool hasTextureCoordinates = false;
};

// Adds one mesh to the totals of its kind. An output mesh has room for only one culling mode or
// primitive size, so the mesh visited last decides it for its whole kind. The vertices count even
// if the mesh yields no primitive, because fill copies them all the same.
void count(FlattenState &state, JexMesh mesh)
{
	int kind = kindOf(JexMesh_getElementAssemblyMethod(mesh));
	if (kind < 0)
		return;
	KindState &k = state.kinds[kind];
	k.vertexTotal += mesh->vertexCount;
	k.primitiveTotal += JexMesh_getSplitPrimitiveCount(mesh);
	if (kind == Triangles)
		k.faceCulling = JexMesh_getFaceCulling(mesh);
	else
		k.primitiveSize = JexMesh_getPrimitiveSize(mesh);
}

// The output meshes count vertices and elements in 32 bits; a tree that reuses one mesh many
// times can add up to more than that, and arrays sized from a wrapped total would be overrun.
bool fitsInMesh(const FlattenState &state)
{
	// Elements can overflow where primitives don't: 1,500,000,000 triangles fit in 32 bits, but
	// their 4,500,000,000 indices don't.
	for (int kind = 0; kind < KindCount; ++kind)
		if (state.kinds[kind].vertexTotal > UINT32_MAX || state.kinds[kind].elementTotal(kind) > UINT32_MAX)
			return false;
	return true;
}

// Narrows the totals to 32 bits, so it may run only after fitsInMesh has accepted them.
void allocate(KindState &k, int kind)
{
	JexMesh_allocateCPUBuffers(static_cast<unsigned int>(k.vertexTotal), &k.positions, &k.normals,
	                           &k.textureCoordinates, nullptr, static_cast<unsigned int>(k.elementTotal(kind)),
	                           &k.elements);
}

void transformVertices(KindState &k, const float m[16], unsigned int n, const float *positions, const float *normals,
                       const float *textureCoordinates)
{
	for (unsigned int i = 0; i < n; ++i) {
		unsigned long o = k.vertexOffset + i;
		const float *p = positions + 3 * i;
		float *out = k.positions + 3 * o;
		// The matrix is stored by columns, with the translation in m[12] to m[14]: with an
		// identity upper part and m[12] = 5, the point (1, 2, 3) becomes (6, 2, 3).
		out[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
		out[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
		out[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];

		// Normals are carried by the upper 3×3 only and stay as scaled: no renormalising.
		float *normal = k.normals + 3 * o;
		// The merged mesh has a normal for each vertex, so a mesh without normals must write zeros
		// to fill its share of the array.
		normal[0] = normal[1] = normal[2] = 0;
		if (normals) {
			const float *v = normals + 3 * i;
			normal[0] = m[0] * v[0] + m[4] * v[1] + m[8] * v[2];
			normal[1] = m[1] * v[0] + m[5] * v[1] + m[9] * v[2];
			normal[2] = m[2] * v[0] + m[6] * v[1] + m[10] * v[2];
		}

		float *uv = k.textureCoordinates + 2 * o;
		uv[0] = textureCoordinates ? textureCoordinates[2 * i] : 0;
		uv[1] = textureCoordinates ? textureCoordinates[2 * i + 1] : 0;
	}
}

// Appends the mesh's primitives as individual ones, each index shifted by the mesh's first
// output vertex. Fills exactly the slots the counting pass reserved for the mesh.
void appendElements(KindState &k, JexMesh_ElementAssemblyMethod method, unsigned int n, unsigned int m,
                    const unsigned int *elements)
{
	unsigned int c = k.vertexOffset;
	unsigned int total = m ? m : n;
	// With no elements (m is 0) the vertices are taken in their stored order. Either way the index
	// is shifted, since the mesh's vertex 0 sits at vertexOffset in the merged arrays.
	auto e = [&](unsigned int index) { return (m ? elements[index] : index) + c; };
	auto put = [&](unsigned int index) { k.elements[k.elementPosition++] = index; };
	switch (method) {
	case JexMesh_IndividualTriangles:
		// The integer division drops an incomplete last triangle: 8 indices give 6.
		for (unsigned int i = 0; i < total / 3 * 3; ++i)
			put(e(i));
		break;
	case JexMesh_TriangleStrip:
		for (unsigned int i = 2; i < total; ++i) {
			// Every other triangle of a strip winds the other way; swapping its first two
			// keeps all of them facing one side.
			put(e(i % 2 ? i - 1 : i - 2));
			// Elements 0, 1, 2, 3 give the triangles (0, 1, 2) and (2, 1, 3).
			put(e(i % 2 ? i - 2 : i - 1));
			put(e(i));
		}
		break;
	case JexMesh_TriangleFan:
		// Each triangle shares the first element: 5 elements give (0, 1, 2), (0, 2, 3) and (0, 3,
		// 4). Fewer than 3 give nothing.
		for (unsigned int i = 2; i < total; ++i) {
			put(e(0));
			put(e(i - 1));
			put(e(i));
		}
		break;
	case JexMesh_IndividualLines:
		for (unsigned int i = 0; i < total / 2 * 2; ++i)
			put(e(i));
		break;
	case JexMesh_LineStrip:
		for (unsigned int i = 1; i < total; ++i) {
			put(e(i - 1));
			put(e(i));
		}
		break;
	case JexMesh_Points:
		for (unsigned int i = 0; i < total; ++i)
			put(e(i));
		break;
	}
}

void fill(FlattenState &state, JexMesh mesh, const float matrix[16])
{
	unsigned int n = 0, m = 0;
	float *positions = nullptr, *normals = nullptr, *textureCoordinates = nullptr;
	unsigned int *elements = nullptr;
	JexMesh_getCPUBuffers(mesh, &n, &positions, &normals, &textureCoordinates, nullptr, &m, &elements);
	if (textureCoordinates)
		state.hasTextureCoordinates = true;
	JexMesh_ElementAssemblyMethod method = JexMesh_getElementAssemblyMethod(mesh);
	int kind = kindOf(method);
	// A kind without primitives was given no arrays, so there is nowhere to write its vertices.
	if (kind < 0 || !state.kinds[kind].primitiveTotal)
		return;
	KindState &k = state.kinds[kind];
	if (positions)
		transformVertices(k, matrix, n, positions, normals, textureCoordinates);
	appendElements(k, method, n, m, elements);
	// Moves on only after both calls above, which use the offset as this mesh's first output
	// vertex. After a mesh of 4 vertices, the next one's index 0 becomes 4.
	k.vertexOffset += n;
}

JexMesh makeMesh(KindState &k, int kind, bool hasTextureCoordinates)
{
	// The array was allocated before it was known whether any mesh has texture coordinates. If
	// none has, it is freed here and the mesh is made without it.
	if (!hasTextureCoordinates) {
		free(k.textureCoordinates);
		k.textureCoordinates = nullptr;
	}
	JexMesh mesh = JexMesh_makeFromCPUBuffers(
	    static_cast<unsigned int>(k.vertexTotal), k.positions, k.normals, k.textureCoordinates, nullptr,
	    static_cast<unsigned int>(k.elementTotal(kind)), k.elements, outputMethod[kind]);
	if (kind == Triangles)
		JexMesh_setFaceCulling(mesh, k.faceCulling);
	else
		JexMesh_setPrimitiveSize(mesh, k.primitiveSize);
	return mesh;
}

} // namespace

JexSceneObject JexSceneObject_flatten(const JexSceneObject object)
{
	if (!object)
		return nullptr;
	FlattenState state;
	// First pass: only sizes matter, so the matrix is ignored. Returning true keeps the walk going
	// through the whole tree.
	JexSceneObject_visit(object, [&](JexSceneObject current, float[16]) {
		if (current->mesh)
			count(state, current->mesh);
		return true;
	});
	const KindState *kinds = state.kinds;
	if (!kinds[Triangles].primitiveTotal && !kinds[Lines].primitiveTotal && !kinds[Points].primitiveTotal)
		return nullptr;
	if (!fitsInMesh(state))
		return nullptr;
	for (int kind = 0; kind < KindCount; ++kind)
		if (state.kinds[kind].primitiveTotal)
			allocate(state.kinds[kind], kind);

	// Second pass: it must meet the same meshes as the first, because the arrays have exactly the
	// counted size.
	JexSceneObject_visit(object, [&](JexSceneObject current, float matrix[16]) {
		if (current->mesh)
			fill(state, current->mesh, matrix);
		return true;
	});

	JexMesh meshes[KindCount];
	int meshCount = 0;
	for (int kind = 0; kind < KindCount; ++kind)
		if (state.kinds[kind].primitiveTotal)
			meshes[meshCount++] = makeMesh(state.kinds[kind], kind, state.hasTextureCoordinates);
	// A single kind comes back as a bare mesh object, not as a group of one. The solid operations
	// depend on that: they read the mesh of the flattened object itself. The transform is the
	// identity because the positions are already in world coordinates.
	if (meshCount == 1)
		return JexSceneObject_makeMesh(meshes[0], nullptr, JexTransform_makeIdentity());
	JexList_JexSceneObject children = JexListCreate_JexSceneObject();
	for (int i = 0; i < meshCount; ++i)
		JexListAppendValue_JexSceneObject(children,
		                                  JexSceneObject_makeMesh(meshes[i], nullptr, JexTransform_makeIdentity()));
	JexSceneObject group = JexSceneObject_makeEmpty();
	JexSceneObject_setType(group, JexSceneObjectSubType_Group);
	JexSceneObject_setChildObjects(group, children);
	return group;
}
