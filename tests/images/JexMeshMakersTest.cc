/*
 * Makes stock, point-list and plane meshes and compares their contents with geometry written out
 * by hand, mostly by reading the GL buffers back. Held keeps a mesh for one scope, readGlCopy
 * splits the downloaded buffer into its attributes, and meshOf and gpuTwin build meshes with blank
 * vertices or without CPU arrays. Several tests count live "m" blocks before and after, so the
 * meshes they hold must be gone by the second count. The stock mesh race has to stay the first
 * test, since a later one would find the shared meshes already made.
 */
#include "JexMesh.h"

#include "../gl/JexGlTestSupport.h"
#include "JexGlPool.h"
#include "JexHeap.h"
#include "JexList_JexColor.h"
#include "JexList_JexPoint2d.h"
#include "JexList_JexPoint3d.h"
#include "JexTransform.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using JexGlTest::LogCapture;

// What the mesh's GL copy holds, read back from the buffers themselves.
struct GlCopy {
	// Floats are packed with no gaps: 3 a vertex for positions and normals, 2 for texture
	// coordinates, 4 for colours. An empty vector means that the mesh has no such attribute.
	std::vector<float> positions, normals, textureCoordinates, colors;
	std::vector<unsigned int> elements;
};

// Asks the mesh for its buffers and offsets, downloads the combined buffer in one piece inside the
// GL context, and cuts it into attributes afterwards on the CPU.
GlCopy readGlCopy(JexMesh mesh)
{
	unsigned int vertexCount = 0, combined = 0, elementCount = 0, elementBuffer = 0;
	uintptr_t normalOffset = 0, textureCoordinateOffset = 0, colorOffset = 0;
	JexMesh_getGPUBuffers(mesh, &vertexCount, &combined, &normalOffset, &textureCoordinateOffset, &colorOffset,
	                      &elementCount, &elementBuffer);
	std::vector<unsigned char> bytes(mesh->combinedBufferSize);
	GlCopy copy;
	// GL writes straight into this storage, so it must have its full size before the download.
	copy.elements.resize(elementCount);
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindBuffer(GL_ARRAY_BUFFER, combined);
		gl.GetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
		// Unbinding leaves the context without a trace of this read for whatever uses it next.
		gl.BindBuffer(GL_ARRAY_BUFFER, 0);
		gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
		// Elements are 4-byte unsigned integers, so the size in bytes is four times their count.
		gl.GetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(elementCount * 4),
		                    copy.elements.data());
		gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	});
	// Attributes lie in separate blocks, not interleaved: for a quad the positions fill bytes 0 to
	// 47, four vertices of three floats. An absent attribute gives an empty vector and its offset
	// is not used.
	auto block = [&](bool present, uintptr_t offset, size_t floatsPerVertex) {
		std::vector<float> values(present ? vertexCount * floatsPerVertex : 0);
		if (present)
			memcpy(values.data(), bytes.data() + offset, values.size() * sizeof(float));
		return values;
	};
	copy.positions = block(true, 0, 3);
	// The positions take up the start of the buffer, so no other block can begin at 0. That lets
	// an offset of 0 mean "absent", and the offset serves as its own presence flag.
	copy.normals = block(normalOffset, normalOffset, 3);
	copy.textureCoordinates = block(textureCoordinateOffset, textureCoordinateOffset, 2);
	copy.colors = block(colorOffset, colorOffset, 4);
	return copy;
}

void expectFloats(const std::vector<float> &actual, const std::vector<float> &expected, const char *what)
{
	// A failed ASSERT returns from this helper only. It keeps the loop from indexing past the
	// shorter vector, while the calling test carries on.
	ASSERT_EQ(actual.size(), expected.size()) << what;
	for (size_t i = 0; i < actual.size(); ++i)
		EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " [" << i << "]";
}

std::vector<float> repeated(std::vector<float> value, size_t count)
{
	// For example, {0, 0, 1} repeated 4 times gives the 12 floats of a flat quad's normals.
	std::vector<float> values;
	for (size_t i = 0; i < count; ++i)
		values.insert(values.end(), value.begin(), value.end());
	return values;
}

// Point i is (i, 10 + i), so a dropped or misplaced point shows in both coordinates. The list is
// returned without a reference, and the caller retains and releases it.
JexList_JexPoint2d points2d(size_t count)
{
	JexList_JexPoint2d list = JexListCreate_JexPoint2d();
	for (size_t i = 0; i < count; ++i)
		JexListAppendValue_JexPoint2d(list, {static_cast<float>(i), 10 + static_cast<float>(i)});
	return list;
}

JexList_JexColor colorList(std::vector<JexColor> colors)
{
	// As with points2d, the caller has to retain the list.
	JexList_JexColor list = JexListCreate_JexColor();
	for (JexColor color : colors)
		JexListAppendValue_JexColor(list, color);
	return list;
}

// Retains the mesh for the test's scope, so it goes at the end of it.
struct Held {
	// A newly made mesh has no reference of the caller's yet. The retain here and the release in
	// the destructor form a pair, after which a mesh that nobody else holds is freed.
	explicit Held(JexMesh m) : mesh(m) { JexMesh_retain(mesh); }
	~Held() { JexMesh_release(mesh); }
	JexMesh mesh;
};

// First, so that the threads race for the first making of each shared mesh.
TEST(JexMeshMakers, StockMeshesAreMadeOnceAcrossThreadsAndNeverCountAsLiveBlocks)
{
	size_t before = JexHeap_countLiveBlocks("m");
	// The order matters below, because the results are matched to their makers by index.
	JexMesh (*makers[])() = {JexMesh_makeQuad, JexMesh_makeQuadWithoutNormals, JexMesh_makeEquilateralTriangle,
	                         JexMesh_makeCube};
	const int threadCount = 8;
	// Each thread writes only its own row and the rows are read after the joins, so the array
	// needs no lock.
	JexMesh made[threadCount][4];
	std::vector<std::thread> threads;
	for (int t = 0; t < threadCount; ++t)
		threads.emplace_back([&, t] {
			// Thread t begins with maker t % 4. Eight threads on four makers thus give two threads
			// that start with the same one, and the rest follow in turn.
			for (int m = 0; m < 4; ++m)
				made[t][m] = makers[(m + t) % 4]();
		});
	for (std::thread &thread : threads)
		thread.join();
	for (int m = 0; m < 4; ++m) {
		JexMesh mesh = makers[m]();
		ASSERT_NE(mesh, nullptr);
		// This undoes the rotation to find the step at which thread t called maker m. For maker 1
		// and thread 3 it is (1 - 3 + 4) % 4 = 2, and step 2 of that thread did call (2 + 3) % 4 =
		// 1.
		for (int t = 0; t < threadCount; ++t)
			EXPECT_EQ(made[t][(m - t % 4 + 4) % 4], mesh) << "maker " << m << ", thread " << t;
		// The text form of a stock mesh leads back to the shared mesh itself and not to an equal
		// copy.
		EXPECT_EQ(JexMesh_makeFromString(takeText(JexMesh_getString(mesh)).c_str()), mesh);
		// For an ordinary mesh this pair would end its life; a stock mesh must survive it and
		// still be handed out by its maker.
		JexMesh_retain(mesh);
		JexMesh_release(mesh);
		EXPECT_EQ(makers[m](), mesh);
		EXPECT_EQ(JexMesh_getFaceCulling(mesh), JexMesh_CullBackfaces);
	}
	EXPECT_EQ(JexHeap_countLiveBlocks("m"), before);
}

TEST(JexMeshMakers, StockMeshGeometry)
{
	// Corners go bottom left, bottom right, top left, top right. The elements 2, 0, 1 and 1, 3, 2
	// both run counterclockwise seen from +z, the side the normals point to.
	const std::vector<float> quadPositions = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
	const std::vector<float> cornerCoordinates = {0, 0, 1, 0, 0, 1, 1, 1};
	for (bool withNormals : {true, false}) {
		GlCopy quad = readGlCopy(withNormals ? JexMesh_makeQuad() : JexMesh_makeQuadWithoutNormals());
		expectFloats(quad.positions, quadPositions, "quad positions");
		expectFloats(quad.normals, withNormals ? repeated({0, 0, 1}, 4) : std::vector<float>{}, "quad normals");
		expectFloats(quad.textureCoordinates, cornerCoordinates, "quad texture coordinates");
		EXPECT_TRUE(quad.colors.empty());
		EXPECT_EQ(quad.elements, (std::vector<unsigned int>{2, 0, 1, 1, 3, 2}));
	}

	JexMesh triangleMesh = JexMesh_makeEquilateralTriangle();
	EXPECT_EQ(JexMesh_getElementAssemblyMethod(triangleMesh), JexMesh_TriangleStrip);
	GlCopy triangle = readGlCopy(triangleMesh);
	// 0.57735 is 1 / √3 and 0.288675 is half of it, which gives sides of length 1 and a centroid
	// at the origin: 0.57735 - 2 * 0.288675 = 0.
	expectFloats(triangle.positions, {0, 0.57735f, 0, -0.5f, -0.288675f, 0, 0.5f, -0.288675f, 0}, "triangle positions");
	expectFloats(triangle.normals, repeated({0, 0, 1}, 3), "triangle normals");
	expectFloats(triangle.textureCoordinates, {0.5f, 1, 0, 0, 1, 0}, "triangle texture coordinates");
	EXPECT_EQ(triangle.elements, (std::vector<unsigned int>{0, 1, 2}));

	JexMesh cubeMesh = JexMesh_makeCube();
	EXPECT_EQ(JexMesh_getElementAssemblyMethod(cubeMesh), JexMesh_IndividualTriangles);
	GlCopy cube = readGlCopy(cubeMesh);
	// A cube has 8 corners, but each is stored once for each of the three faces it touches, as
	// their normals differ: 6 * 4 = 24 vertices. Two triangles a face make 6 * 6 = 36 elements.
	ASSERT_EQ(cube.positions.size(), 24u * 3);
	ASSERT_EQ(cube.elements.size(), 36u);
	const float faceNormals[6][3] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
	for (unsigned int f = 0; f < 6; ++f) {
		SCOPED_TRACE("face " + std::to_string(f));
		// Face f owns the four vertices from 4 * f on, in the quad's corner order.
		for (unsigned int v = 4 * f; v < 4 * f + 4; ++v) {
			const float *p = &cube.positions[3 * v], *n = &cube.normals[3 * v];
			EXPECT_EQ(std::vector<float>(n, n + 3), std::vector<float>(faceNormals[f], faceNormals[f] + 3));
			// Every corner lies on the face its normal points out of.
			EXPECT_EQ(p[0] * n[0] + p[1] * n[1] + p[2] * n[2], 0.5f);
			EXPECT_EQ(cube.textureCoordinates[2 * v], cornerCoordinates[2 * (v - 4 * f)]);
			EXPECT_EQ(cube.textureCoordinates[2 * v + 1], cornerCoordinates[2 * (v - 4 * f) + 1]);
		}
		// These are the quad's elements moved on by 4 * f; face 1 has 6, 4, 5, 5, 7, 6.
		EXPECT_EQ(std::vector<unsigned int>(cube.elements.begin() + 6 * f, cube.elements.begin() + 6 * f + 6),
		          (std::vector<unsigned int>{4 * f + 2, 4 * f, 4 * f + 1, 4 * f + 1, 4 * f + 3, 4 * f + 2}));
	}
	// Floats 12 to 23 are vertices 4 to 7. The other checks would accept corners in a different
	// order within the face, so one face is written out in full.
	expectFloats(std::vector<float>(cube.positions.begin() + 12, cube.positions.begin() + 24),
	             {0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f}, "face 1 corners");
}

TEST(JexMeshMakers, PointListMeshesKeepWholePrimitivesAndSpreadPremultipliedColours)
{
	// The inner braces end the lives of the Held meshes before the count at the bottom is taken.
	size_t before = JexHeap_countLiveBlocks("m");
	{
		JexList_JexPoint2d seven = points2d(7);
		// Several meshes are made from this list, so the test holds a reference until the last of
		// them exists.
		JexList_JexPoint2d_retain(seven);
		Held mesh(JexMesh_make_JexPoint2d(seven, nullptr, JexMesh_IndividualTriangles, 2.5));
		ASSERT_NE(mesh.mesh, nullptr);
		GlCopy copy = readGlCopy(mesh.mesh);
		// Separate triangles need whole groups of three, so the seventh point is dropped.
		expectFloats(copy.positions, {0, 10, 0, 1, 11, 0, 2, 12, 0, 3, 13, 0, 4, 14, 0, 5, 15, 0}, "6 of 7 points");
		expectFloats(copy.normals, repeated({0, 0, 1}, 6), "normals");
		EXPECT_TRUE(copy.textureCoordinates.empty());
		EXPECT_TRUE(copy.colors.empty());
		EXPECT_TRUE(copy.elements.empty());
		EXPECT_EQ(JexMesh_getPrimitiveSize(mesh.mesh), 2.5);
		Held fan(JexMesh_make_JexPoint2d(seven, nullptr, JexMesh_TriangleFan, 1));
		// In a fan each point after the second completes another triangle, so nothing is left
		// over.
		EXPECT_EQ(readGlCopy(fan.mesh).positions.size(), 7u * 3);
		JexList_JexPoint2d_release(seven);

		JexList_JexPoint2d two = points2d(2);
		JexList_JexPoint2d_retain(two);
		// Two points can't form a triangle, and the maker gives null rather than a mesh without
		// vertices. The same two points are enough for a line strip.
		EXPECT_EQ(JexMesh_make_JexPoint2d(two, nullptr, JexMesh_IndividualTriangles, 1), nullptr);
		EXPECT_EQ(JexMesh_make_JexPoint2d(two, nullptr, JexMesh_TriangleStrip, 1), nullptr);
		EXPECT_EQ(JexMesh_make_JexPoint2d(nullptr, nullptr, JexMesh_Points, 1), nullptr);
		Held line(JexMesh_make_JexPoint2d(two, nullptr, JexMesh_LineStrip, 1));
		EXPECT_NE(line.mesh, nullptr);
		JexList_JexPoint2d_release(two);
	}
	{
		JexList_JexPoint3d positions = JexListCreate_JexPoint3d();
		JexList_JexPoint3d_retain(positions);
		// The coordinates of a point differ from one another, so swapped axes would be noticed.
		for (float i : {1.f, 2.f, 3.f})
			JexListAppendValue_JexPoint3d(positions, {i, -i, 2 * i});
		// There are fewer colours than vertices on purpose, so that they have to be spread over
		// the points.
		JexList_JexColor colors = colorList({{1, 0, 0, 0.5f}, {0, 1, 1, 1}});
		JexList_JexColor_retain(colors);
		Held mesh(JexMesh_make_JexPoint3d(positions, colors, JexMesh_Points, 4));
		GlCopy copy = readGlCopy(mesh.mesh);
		expectFloats(copy.positions, {1, -1, 2, 2, -2, 4, 3, -3, 6}, "3D positions");
		// Index roundf(j / 2 × 1): 0, 1 (a half rounds away from zero), 1; the first premultiplied.
		expectFloats(copy.colors, {0.5f, 0, 0, 0.5f, 0, 1, 1, 1, 0, 1, 1, 1}, "spread colours");

		// The spread divides by the vertex count less one, which is 0 for a single point, so this
		// case needs an answer of its own: the first colour, premultiplied by its alpha of 0.5.
		JexList_JexPoint3d one = JexListCreateWithCount_JexPoint3d(1, {7, 8, 9});
		JexList_JexPoint3d_retain(one);
		Held single(JexMesh_make_JexPoint3d(one, colors, JexMesh_Points, 1));
		expectFloats(readGlCopy(single.mesh).colors, {0.5f, 0, 0, 0.5f}, "a single vertex takes the first colour");
		JexList_JexPoint3d_release(one);
		JexList_JexColor_release(colors);
		JexList_JexPoint3d_release(positions);
	}
	EXPECT_EQ(JexHeap_countLiveBlocks("m"), before);
}

TEST(JexMeshMakers, PlanesAreNewGridsOfTwoTrianglesPerCell)
{
	size_t before = JexHeap_countLiveBlocks("m");
	{
		// The arguments count vertices along each side, not cells, so 2 by 2 is a single cell with
		// the same geometry as the stock quad.
		Held plane(JexMesh_makePlane(2, 2));
		GlCopy copy = readGlCopy(plane.mesh);
		expectFloats(copy.positions, {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0}, "positions");
		expectFloats(copy.normals, repeated({0, 0, 1}, 4), "normals");
		expectFloats(copy.textureCoordinates, {0, 0, 1, 0, 0, 1, 1, 1}, "texture coordinates");
		EXPECT_TRUE(copy.colors.empty());
		EXPECT_EQ(copy.elements, (std::vector<unsigned int>{2, 0, 1, 1, 3, 2}));
		Held again(JexMesh_makePlane(2, 2));
		// Planes are not shared: the same arguments give a second mesh.
		EXPECT_NE(again.mesh, plane.mesh);

		Held wide(JexMesh_makePlane(3, 2));
		GlCopy grid = readGlCopy(wide.mesh);
		expectFloats(grid.positions,
		             {-0.5f, -0.5f, 0, 0, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0},
		             "3 × 2 positions");
		// Three columns make two cells. The first uses vertices 0, 1, 3 and 4, the second 1, 2, 4
		// and 5, each with the quad's order of corners.
		EXPECT_EQ(grid.elements, (std::vector<unsigned int>{3, 0, 1, 1, 4, 3, 4, 1, 2, 2, 5, 4}));
		EXPECT_EQ(JexMesh_getElementAssemblyMethod(wide.mesh), JexMesh_IndividualTriangles);
	}
	LogCapture log;
	// The large sizes probe overflow. 4 * 2^32 is 2^34, which is 0 in its low 32 bits. 4096 *
	// 32768 is 2^27 vertices, and at 8 floats or 32 bytes each they come to 2^32 bytes, one more
	// than 32 bits can express.
	for (auto [columns, rows] : {std::pair<JexInteger, JexInteger>{1, 2},
	                             {2, 1},
	                             {0, 5},
	                             {-3, -3},
	                             {1 << 20, 1 << 20},
	                             {4, JexInteger(1) << 32},
	                             {4096, 32768}}) {
		EXPECT_EQ(JexMesh_makePlane(columns, rows), nullptr) << columns << " × " << rows;
		// Sizes that are too large are reported with the same message as those that are too small.
		EXPECT_TRUE(log.contains("Error: A plane needs at least 2 columns and 2 rows"));
	}
	EXPECT_EQ(JexHeap_countLiveBlocks("m"), before);
}

// A mesh of vertexCount positions (0, 0, 0) and elementCount elements 0.
JexMesh meshOf(unsigned int vertexCount, unsigned int elementCount, JexMesh_ElementAssemblyMethod method)
{
	// Twelve bytes hold one position. The extra vertex keeps calloc from being asked for zero
	// bytes, where it may return null. The mesh takes over both arrays, so nothing is freed here,
	// and a mesh without elements gets a null element array.
	return JexMesh_makeFromCPUBuffers(
	    vertexCount, static_cast<float *>(calloc(vertexCount + 1, 12)), nullptr, nullptr, nullptr, elementCount,
	    elementCount ? static_cast<unsigned int *>(calloc(elementCount, 4)) : nullptr, method);
}

TEST(JexMeshMakers, CountsByAssemblyMethod)
{
	// Five ends leave one without a partner, so four are complete.
	EXPECT_EQ(JexMesh_getCompleteElementCountInternal(5, JexMesh_IndividualLines), 4u);
	EXPECT_EQ(JexMesh_getCompleteElementCountInternal(2, JexMesh_TriangleStrip), 0u);
	EXPECT_EQ(JexMesh_getCompleteElementCountInternal(7, JexMesh_IndividualTriangles), 6u);
	{
		LogCapture log;
		// A method outside the known ones is reported in the log and counts as nothing complete.
		EXPECT_EQ(JexMesh_getCompleteElementCountInternal(7, JexMesh_ElementAssemblyMethod(9)), 0u);
		EXPECT_TRUE(log.contains("Error: Unknown submesh element assembly method: 9"));
	}

	struct Case {
		unsigned int n;
		JexMesh_ElementAssemblyMethod method;
		unsigned long complete, primitives, splitVertices;
	};
	// Strips and fans share vertices, so splitting them multiplies: 5 in a triangle strip are 3
	// triangles and 9 vertices. Separate primitives have nothing to split and keep their raw
	// count, leftovers included: 7 stays 7 although only 6 are complete.
	const Case cases[] = {
	    {7, JexMesh_IndividualTriangles, 6, 2, 7},
	    {1, JexMesh_TriangleStrip, 0, 0, 0},
	    {2, JexMesh_TriangleStrip, 0, 0, 0},
	    {5, JexMesh_TriangleStrip, 5, 3, 9},
	    {6, JexMesh_TriangleFan, 6, 4, 12},
	    {5, JexMesh_IndividualLines, 4, 2, 5},
	    {1, JexMesh_LineStrip, 0, 0, 0},
	    {4, JexMesh_LineStrip, 4, 3, 6},
	    {3, JexMesh_Points, 3, 3, 3},
	};
	// Each case must come out the same from vertices and from elements. The second mesh has just 2
	// vertices, so wherever n is not 2, a count taken from the wrong number would show.
	for (const Case &c : cases)
		for (bool byElements : {false, true}) {
			SCOPED_TRACE("n " + std::to_string(c.n) + ", method " + std::to_string(c.method) +
			             (byElements ? ", elements" : ", vertices"));
			// Elements, when there are any, count in place of the vertices.
			Held mesh(byElements ? meshOf(2, c.n, c.method) : meshOf(c.n, 0, c.method));
			EXPECT_EQ(JexMesh_getCompleteElementCount(mesh.mesh), c.complete);
			EXPECT_EQ(JexMesh_getSplitPrimitiveCount(mesh.mesh), c.primitives);
			EXPECT_EQ(JexMesh_getSplitVertexCount(mesh.mesh), c.splitVertices);
		}
	Held empty(meshOf(0, 0, JexMesh_Points));
	EXPECT_EQ(JexMesh_getSplitVertexCount(empty.mesh), 0u);
	// Unlike an empty mesh this one has vertices, but without a known method they form no
	// primitives.
	Held unknown(meshOf(4, 0, JexMesh_ElementAssemblyMethod(7)));
	EXPECT_EQ(JexMesh_getSplitPrimitiveCount(unknown.mesh), 0u);
	EXPECT_EQ(JexMesh_getSplitVertexCount(unknown.mesh), 0u);
	EXPECT_EQ(JexMesh_getCompleteElementCount(nullptr), 0u);
	EXPECT_EQ(JexMesh_getSplitPrimitiveCount(nullptr), 0u);
	EXPECT_EQ(JexMesh_getSplitVertexCount(nullptr), 0u);
}

void expectBox(JexBox box, JexPoint3d center, JexPoint3d size)
{
	// Centre and size are checked apart, so a wrong box reports both values at once.
	EXPECT_TRUE(JexPoint3d_areEqual(box.center, center))
	    << takeText(JexPoint3d_getSummary(box.center)) << " for " << takeText(JexPoint3d_getSummary(center));
	EXPECT_TRUE(JexPoint3d_areEqual(box.size, size))
	    << takeText(JexPoint3d_getSummary(box.size)) << " for " << takeText(JexPoint3d_getSummary(size));
}

// A second mesh around the first one's GL copy, without CPU arrays until it downloads them.
JexMesh gpuTwin(JexMesh mesh)
{
	// No release here answers these retains: the new mesh takes the references over, while the
	// first mesh keeps its own. Either can then be freed before the other.
	JexGlPool_retain(mesh->combinedBuffer);
	JexGlPool_retain(mesh->elementBuffer);
	return JexMesh_makeFromGPUBuffers(mesh->vertexCount, mesh->combinedBuffer, mesh->combinedBufferSize,
	                                  mesh->normalOffset, mesh->textureCoordinateOffset, mesh->colorOffset,
	                                  mesh->elementCount, mesh->elementBuffer, mesh->elementBufferSize,
	                                  mesh->elementAssemblyMethod);
}

TEST(JexMeshMakers, BoundsUnderAMatrix)
{
	float identity[16], scaledAndMoved[16];
	JexTransform_getMatrix(JexTransform_makeIdentity(), identity);
	JexTransform_getMatrix(JexTransform_makeEuler({1, 2, 3}, {0, 0, 0}, {2, 2, 2}), scaledAndMoved);
	expectBox(JexMesh_bounds(JexMesh_makeCube(), identity), {0, 0, 0}, {1, 1, 1});
	// Without a rotation the unit cube just doubles in size and moves its centre to (1, 2, 3).
	expectBox(JexMesh_bounds(JexMesh_makeCube(), scaledAndMoved), {1, 2, 3}, {2, 2, 2});
	expectBox(JexMesh_bounds(nullptr, identity), {0, 0, 0}, {0, 0, 0});
	Held empty(meshOf(0, 0, JexMesh_Points));
	expectBox(JexMesh_bounds(empty.mesh, identity), {0, 0, 0}, {0, 0, 0});

	// Only the GL copy holds these positions: the bounds download them.
	JexList_JexPoint3d positions = JexListCreate_JexPoint3d();
	JexList_JexPoint3d_retain(positions);
	// The NaN point in second place must not affect the box, as comparisons with NaN are false.
	// The other three span x 1 to 3, y -1 to 5 and z -2 to 4, which gives the centre (2, 2, 1) and
	// the size (2, 6, 6).
	for (JexPoint3d p : std::vector<JexPoint3d>{{1, 5, -2}, {NAN, NAN, NAN}, {3, -1, 0}, {2, 2, 4}})
		JexListAppendValue_JexPoint3d(positions, p);
	Held points(JexMesh_make_JexPoint3d(positions, nullptr, JexMesh_Points, 1));
	Held twin(gpuTwin(points.mesh));
	// This must be checked before the bounds are asked for, since that call fills in the CPU
	// positions.
	EXPECT_EQ(twin.mesh->positions, nullptr);
	expectBox(JexMesh_bounds(twin.mesh, identity), {2, 2, 1}, {2, 6, 6});
	EXPECT_NE(twin.mesh->positions, nullptr);

	// A NaN first vertex starts the box, and nothing after it compares past NaN.
	JexListExchangeValues_JexPoint3d(positions, 1, 2);
	// List positions count from 1, so the exchange above has put the NaN point first.
	Held nanFirst(JexMesh_make_JexPoint3d(positions, nullptr, JexMesh_Points, 1));
	JexBox box = JexMesh_bounds(nanFirst.mesh, identity);
	EXPECT_TRUE(std::isnan(box.center.x) && std::isnan(box.size.z));
	JexList_JexPoint3d_release(positions);

	LogCapture log;
	// A missing matrix gives the zero box and a log message, even though the mesh itself has
	// bounds.
	expectBox(JexMesh_bounds(JexMesh_makeCube(), nullptr), {0, 0, 0}, {0, 0, 0});
	EXPECT_TRUE(log.contains("need a matrix"));
}

TEST(JexMeshMakers, Summaries)
{
	EXPECT_EQ(takeText(JexMesh_getSummary(JexMesh_makeQuad())),
	          "<div>4 vertices, 2 triangles</div><div>with first position (-0.5, -0.5, 0)</div><div>✓ positions</div>"
	          "<div>✓ normals</div><div>✓ texture coordinates</div><div>◻ vertex colors</div>");
	// A null mesh and a mesh with no vertices get different texts.
	EXPECT_EQ(takeText(JexMesh_getSummary(nullptr)), "Empty mesh");
	Held empty(meshOf(0, 0, JexMesh_Points));
	EXPECT_EQ(takeText(JexMesh_getSummary(empty.mesh)), "Mesh without any vertices");

	struct Case {
		unsigned int vertices, elements;
		int method;
		const char *head;
	};
	// The noun follows the number: 1 vertex, 1 triangle, but 0 triangles. With 6 elements the
	// lines are counted from those, 6 / 2 = 3, while the vertex count stays at 2.
	const Case cases[] = {
	    {1, 0, JexMesh_TriangleStrip, "<div>1 vertex in a strip of 0 triangles</div>"},
	    {3, 0, JexMesh_TriangleFan, "<div>3 vertices in a fan of 1 triangle</div>"},
	    {2, 6, JexMesh_IndividualLines, "<div>2 vertices, 3 lines</div>"},
	    {5, 0, JexMesh_LineStrip, "<div>5 vertices in a strip of 4 lines</div>"},
	    {1, 0, JexMesh_Points, "<div>1 vertex, 1 point</div>"},
	    {2, 0, 8, "<div>2 vertices (unknown element assembly method)0 s</div>"},
	};
	for (const Case &c : cases) {
		Held mesh(meshOf(c.vertices, c.elements, JexMesh_ElementAssemblyMethod(c.method)));
		std::string summary = takeText(JexMesh_getSummary(mesh.mesh));
		// A search with rfind from position 0 can match only at the very start, so this tests for
		// a prefix and ignores the attribute list after it.
		EXPECT_EQ(summary.rfind(c.head, 0), 0u) << summary;
	}

	// Without CPU arrays a summary downloads nothing, and the GL copy still counts as present.
	JexList_JexPoint2d points = points2d(2);
	JexList_JexPoint2d_retain(points);
	JexList_JexColor colors = colorList({{1, 1, 1, 1}});
	JexList_JexColor_retain(colors);
	Held lines(JexMesh_make_JexPoint2d(points, colors, JexMesh_IndividualLines, 1));
	// The twin has the same counts and attributes, so its summary may differ only in the line with
	// the first position, which has to be read from the CPU array.
	Held twin(gpuTwin(lines.mesh));
	EXPECT_EQ(takeText(JexMesh_getSummary(lines.mesh)),
	          "<div>2 vertices, 1 line</div><div>with first position (0, 10, 0)</div><div>✓ positions</div>"
	          "<div>✓ normals</div><div>◻ texture coordinates</div><div>✓ vertex colors</div>");
	EXPECT_EQ(takeText(JexMesh_getSummary(twin.mesh)),
	          "<div>2 vertices, 1 line</div><div>✓ positions</div><div>✓ normals</div><div>◻ texture "
	          "coordinates</div><div>✓ vertex colors</div>");
	// Checked after the summary, because a download during that call would have filled this in.
	EXPECT_EQ(twin.mesh->positions, nullptr);
	JexList_JexColor_release(colors);
	JexList_JexPoint2d_release(points);
}

} // namespace
