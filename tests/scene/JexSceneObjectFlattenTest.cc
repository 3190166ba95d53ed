/*
 * Checks what JexSceneObject_flatten makes of small trees of meshes. The helpers turn plain float
 * and index vectors into meshes and wrap them as scene objects; each test then flattens a tree and
 * reads the result back through MeshArrays or the mesh getters. Between them the tests pin down
 * the transforms applied to vertices, the rewriting of indices, the split by primitive kind, and
 * the inputs that give null.
 */
#include "JexSceneObject.h"

#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace JexSceneObjectTest;

// A mesh of the given positions (three floats each), with +z normals when asked, and elements.
JexMesh meshOf(JexMesh_ElementAssemblyMethod method, const std::vector<float> &positions,
               const std::vector<unsigned int> &elements = {}, bool withNormals = false,
               const std::vector<float> &textureCoordinates = {})
{
	// Three floats make a vertex, so nine positions give n = 3; an empty element list gives m = 0,
	// a mesh drawn in vertex order.
	auto n = static_cast<unsigned int>(positions.size() / 3);
	auto m = static_cast<unsigned int>(elements.size());
	float *p, *normals, *uv;
	unsigned int *e;
	// Normals and texture coordinates are allocated whether wanted or not; the unwanted array is
	// freed below and passed on as null, which marks the mesh as having none.
	JexMesh_allocateCPUBuffers(n, &p, &normals, &uv, nullptr, m, &e);
	memcpy(p, positions.data(), positions.size() * sizeof(float));
	for (unsigned int i = 0; i < n; ++i) {
		normals[3 * i] = normals[3 * i + 1] = 0;
		normals[3 * i + 2] = 1;
	}
	if (!withNormals) {
		free(normals);
		normals = nullptr;
	}
	if (textureCoordinates.empty()) {
		free(uv);
		uv = nullptr;
	} else
		memcpy(uv, textureCoordinates.data(), textureCoordinates.size() * sizeof(float));
	// With no elements both pointers may be null, and memcpy must not be given null even for zero
	// bytes.
	if (m)
		memcpy(e, elements.data(), m * sizeof(unsigned int));
	return JexMesh_makeFromCPUBuffers(n, p, normals, uv, nullptr, m, e, method);
}

// n vertices along the x axis.
std::vector<float> row(unsigned int n)
{
	// The points lie on one line, so triangles made of them have no area; that is enough for tests
	// of indices and counts, and x tells which vertex is which.
	std::vector<float> positions;
	for (unsigned int i = 0; i < n; ++i)
		positions.insert(positions.end(), {static_cast<float>(i), 0, 0});
	return positions;
}

JexSceneObject object(JexMesh mesh, JexTransform transform = JexTransform_makeIdentity())
{
	return JexSceneObject_makeMesh(mesh, nullptr, transform);
}

// i counts from one, as the list does: child(two, 1) is the first child.
JexSceneObject child(JexSceneObject group, uint64_t i)
{
	return JexListGetValue_JexSceneObject(JexSceneObject_getChildObjects(group), i);
}

TEST(JexSceneObjectFlatten, NestedGroupsGiveOneMeshInWorldCoordinates)
{
	// The triangle is moved by its own transform, turned by the inner group and scaled and moved
	// by the outer; the second mesh sits beside it in the same group.
	JexTransform outer = JexTransform_makeEuler({0, 0, 5}, {0, 0, 0}, {2, 2, 2});
	// A quarter turn about z takes (x, y) to (-y, x), which keeps the expected coordinates whole
	// numbers.
	JexTransform inner = JexTransform_makeEuler({0, 0, 0}, {0, 0, static_cast<float>(M_PI / 2)}, {1, 1, 1});
	JexMesh triangle = meshOf(JexMesh_IndividualTriangles, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, true);
	JexMesh_setFaceCulling(triangle, JexMesh_CullNone);
	JexMesh pair = meshOf(JexMesh_IndividualTriangles, row(6));
	// The two meshes get different culling so that the check below can tell whose setting was
	// kept.
	JexMesh_setFaceCulling(pair, JexMesh_CullFrontfaces);
	Held tree(group({group({object(triangle, translation(1, 0, 0)), object(pair)}, 0, inner)}, 0, outer));

	Held flat(JexSceneObject_flatten(tree));
	ASSERT_EQ(JexSceneObject_getType(flat), JexSceneObjectSubType_Mesh);
	EXPECT_TRUE(JexTransform_isIdentity(JexSceneObject_getTransform(flat)));
	// Both source objects had a null shader, yet the flattened one carries the default.
	EXPECT_EQ(JexSceneObject_getShader(flat), JexShader_makeDefaultShader());
	JexMesh mesh = JexSceneObject_getMesh(flat);
	EXPECT_EQ(JexMesh_getElementAssemblyMethod(mesh), JexMesh_IndividualTriangles);
	EXPECT_EQ(JexMesh_getFaceCulling(mesh), JexMesh_CullFrontfaces) << "the last triangle mesh visited wins";

	MeshArrays a(flat);
	ASSERT_EQ(a.vertexCount, 9u);
	// Vertex 0 goes from (0, 0, 0) to (1, 0, 0) by its own transform, to (0, 1, 0) by the turn, to
	// (0, 2, 0) by the scale and to (0, 2, 5) by the outer move. Doing the steps in another order
	// would give another point.
	expectPoint(a.position(0), 0, 2, 5);
	expectPoint(a.position(1), 0, 4, 5);
	expectPoint(a.position(2), -2, 2, 5);
	expectPoint(a.position(3), 0, 0, 5);
	// This is the second mesh's last vertex, which has no move of its own: (5, 0, 0) turns to (0,
	// 5, 0) and ends at (0, 10, 5).
	expectPoint(a.position(8), 0, 10, 5);
	// The normals are carried by the scale too and not made unit again; the second mesh had none.
	expectPoint(a.normal(0), 0, 0, 2);
	expectPoint(a.normal(3), 0, 0, 0);
	EXPECT_EQ(a.textureCoordinates, nullptr);
	EXPECT_EQ(a.colors, nullptr);
	// The second mesh's indices are shifted by the three vertices placed before it, so its 0 to 5
	// become 3 to 8.
	EXPECT_EQ(a.indices(), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Every second strip triangle has its first two corners swapped to keep the winding: vertices 1,
// 2, 3 come out as 2, 1, 3. Vertices or elements left over after the last whole primitive are
// dropped, so seven vertices of individual triangles give six indices.
TEST(JexSceneObjectFlatten, StripsFansAndLineStripsBecomeIndividualPrimitives)
{
	struct Case {
		JexMesh_ElementAssemblyMethod method;
		unsigned int vertices;
		std::vector<unsigned int> elements;
		std::vector<unsigned int> expected;
	} cases[] = {
	    {JexMesh_TriangleStrip, 5, {}, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
	    {JexMesh_TriangleStrip, 5, {4, 3, 2, 1, 0}, {4, 3, 2, 2, 3, 1, 2, 1, 0}},
	    {JexMesh_TriangleFan, 5, {}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
	    {JexMesh_TriangleFan, 4, {3, 2, 1, 0}, {3, 2, 1, 3, 1, 0}},
	    {JexMesh_IndividualTriangles, 7, {}, {0, 1, 2, 3, 4, 5}},
	    {JexMesh_IndividualTriangles, 3, {2, 1, 0, 0, 1, 2, 1}, {2, 1, 0, 0, 1, 2}},
	    {JexMesh_LineStrip, 4, {}, {0, 1, 1, 2, 2, 3}},
	    {JexMesh_IndividualLines, 5, {}, {0, 1, 2, 3}},
	    {JexMesh_Points, 3, {2, 0}, {2, 0}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(::testing::Message() << "method " << c.method << ", " << c.elements.size() << " elements");
		Held flat(JexSceneObject_flatten(object(meshOf(c.method, row(c.vertices), c.elements))));
		ASSERT_EQ(JexSceneObject_getType(flat), JexSceneObjectSubType_Mesh);
		EXPECT_EQ(MeshArrays(flat).indices(), c.expected);
		// Vertices are copied even when no index uses them: the points case draws 2 and 0 but
		// keeps all three.
		EXPECT_EQ(MeshArrays(flat).vertexCount, c.vertices);
	}
}

TEST(JexSceneObjectFlatten, KindsGoToMeshesOfTheirOwnInOrderTrianglesLinesPoints)
{
	JexMesh points = meshOf(JexMesh_Points, row(2));
	JexMesh_setPrimitiveSize(points, 4);
	JexMesh lines = meshOf(JexMesh_LineStrip, row(3));
	JexMesh_setPrimitiveSize(lines, 3);
	JexMesh triangles = meshOf(JexMesh_IndividualTriangles, row(3));

	// The points come first in the tree, yet the triangles must come first in the result.
	Held two(JexSceneObject_flatten(group({object(points), object(triangles)})));
	ASSERT_EQ(JexSceneObject_getType(two), JexSceneObjectSubType_Group);
	EXPECT_TRUE(JexTransform_isIdentity(JexSceneObject_getTransform(two)));
	ASSERT_EQ(JexListGetCount_JexSceneObject(JexSceneObject_getChildObjects(two)), 2u);
	EXPECT_EQ(JexMesh_getElementAssemblyMethod(JexSceneObject_getMesh(child(two, 1))), JexMesh_IndividualTriangles);
	EXPECT_EQ(JexMesh_getElementAssemblyMethod(JexSceneObject_getMesh(child(two, 2))), JexMesh_Points);

	Held three(JexSceneObject_flatten(group({object(points), object(lines), object(triangles)})));
	ASSERT_EQ(JexListGetCount_JexSceneObject(JexSceneObject_getChildObjects(three)), 3u);
	JexMesh lineMesh = JexSceneObject_getMesh(child(three, 2));
	EXPECT_EQ(JexMesh_getElementAssemblyMethod(lineMesh), JexMesh_IndividualLines);
	EXPECT_EQ(JexMesh_getPrimitiveSize(lineMesh), 3);
	// The indices start at 0 although points were visited earlier, because each kind has a vertex
	// array of its own.
	EXPECT_EQ(MeshArrays(child(three, 2)).indices(), (std::vector<unsigned int>{0, 1, 1, 2}));
	EXPECT_EQ(JexMesh_getPrimitiveSize(JexSceneObject_getMesh(child(three, 3))), 4);
}

TEST(JexSceneObjectFlatten, TextureCoordinatesComeWithTheFirstMeshThatHasThem)
{
	JexMesh bare = meshOf(JexMesh_IndividualTriangles, row(3));
	JexMesh textured = meshOf(JexMesh_IndividualTriangles, row(3), {}, false, {0.5f, 1, 0.25f, 0, 1, 1});
	Held flat(JexSceneObject_flatten(group({object(bare), object(textured)})));
	MeshArrays a(flat);
	ASSERT_NE(a.textureCoordinates, nullptr);
	// Two floats for each of six vertices make twelve; the bare mesh's three vertices are filled
	// with zeros.
	EXPECT_EQ(std::vector<float>(a.textureCoordinates, a.textureCoordinates + 12),
	          (std::vector<float>{0, 0, 0, 0, 0, 0, 0.5f, 1, 0.25f, 0, 1, 1}));
}

TEST(JexSceneObjectFlatten, NothingToDrawGivesNull)
{
	EXPECT_EQ(JexSceneObject_flatten(nullptr), nullptr);
	Held lightsAndCameras(
	    group({JexSceneObject_makeDefaultCamera(), JexSceneObject_makeAmbientLight(JexColor{1, 1, 1, 1}, 1),
	           JexSceneObject_makeEmpty()}));
	EXPECT_EQ(JexSceneObject_flatten(lightsAndCameras), nullptr);
	// A strip of two vertices holds no triangle and a line strip of one holds no line, so no index
	// is produced.
	Held tooShort(group({object(meshOf(JexMesh_TriangleStrip, row(2))), object(meshOf(JexMesh_LineStrip, row(1)))}));
	EXPECT_EQ(JexSceneObject_flatten(tooShort), nullptr);
}

TEST(JexSceneObjectFlatten, TotalsBeyondThirtyTwoBitsGiveNullInsteadOfOverrunningTheArrays)
{
	// One mesh of 2^22 points drawn 1024 times adds up to 2^32 vertices, one more than a mesh holds.
	JexMesh points = meshOf(JexMesh_Points, std::vector<float>(3u << 22, 0));
	// The 1024 objects share one mesh, so its positions take 48 MiB once rather than once per
	// child. A 32-bit sum of the counts would wrap round to 0.
	JexList_JexSceneObject children = JexListCreate_JexSceneObject();
	for (int i = 0; i < 1024; ++i)
		JexListAppendValue_JexSceneObject(children, object(points));
	Held tree(JexSceneObject_makeGroup(children, JexTransform_makeIdentity()));
	EXPECT_EQ(JexSceneObject_flatten(tree), nullptr);
}

} // namespace
