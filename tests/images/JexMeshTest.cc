/*
 * Builds meshes from CPU arrays, which go up to GL as one combined vertex buffer and one element
 * buffer, then wraps those buffers in a second mesh that has to download them. Comparing the
 * downloaded arrays with the ones put in checks upload, layout and download together. A new mesh
 * carries no claim, so the tests retain each one they keep and release it when done. Download
 * counts come from swapping the GL function table, failures are read from the captured log, and
 * leaks show as a change in the number of live heap blocks.
 */
#include "JexMesh.h"

#include "../gl/JexGlTestSupport.h"
#include "JexGlPool.h"
#include "JexHeap.h"
#include "JexImage.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using JexGlTest::LogCapture;

// Counts buffer read-backs while it lives.
class BufferReadCounter {
public:
	// GL is given the address of the member table, so the table must stay in place until the
	// destructor puts the previous one back. Only one entry differs from the default, so other GL
	// calls work as before.
	BufferReadCounter()
	{
		table = *JexGlFunctions_getDefault();
		table.GetBufferSubData = counting;
		// The count is shared by all counters, so it restarts here; two alive at once would mix
		// their numbers.
		reads() = 0;
		previous = JexGlContext_setFunctions(&table);
	}
	~BufferReadCounter() { JexGlContext_setFunctions(previous); }
	int count() const { return reads(); }

private:
	// Static because the table holds a plain function pointer, which can't carry an object, and
	// atomic because several threads may read buffers at once.
	static std::atomic<int> &reads()
	{
		static std::atomic<int> r{0};
		return r;
	}
	static void counting(GLenum target, GLintptr offset, GLsizeiptr size, void *data)
	{
		++reads();
		// Goes through the default table, since the installed one would lead straight back to this
		// function.
		JexGlFunctions_getDefault()->GetBufferSubData(target, offset, size, data);
	}
	JexGlFunctions table;
	const JexGlFunctions *previous;
};

// Steps of 0.5 from a chosen start: series(3, 1) is 1, 1.5, 2. A different start for each
// attribute makes swapped arrays show up as a mismatch.
std::vector<float> series(size_t count, float start)
{
	std::vector<float> values(count);
	for (size_t i = 0; i < count; ++i)
		values[i] = start + 0.5f * static_cast<float>(i);
	return values;
}

// An empty expectation means the pointer must be null, not merely that there is nothing to
// compare. Otherwise the bytes must match exactly, and the caller vouches that the array is as
// long as the expected one, since only its pointer arrives here.
template <typename T>
void expectArray(const T *actual, const std::vector<T> &expected, const char *what)
{
	if (expected.empty()) {
		EXPECT_EQ(actual, nullptr) << what;
		return;
	}
	ASSERT_NE(actual, nullptr) << what;
	EXPECT_EQ(0, memcmp(actual, expected.data(), expected.size() * sizeof(T))) << what;
}

// A second mesh around the first one's GL copy, which has no CPU arrays until it downloads them.
JexMesh gpuTwin(JexMesh mesh)
{
	unsigned int vertexCount, combined, elementCount, elements;
	uintptr_t normalOffset, textureCoordinateOffset, colorOffset;
	JexMesh_getGPUBuffers(mesh, &vertexCount, &combined, &normalOffset, &textureCoordinateOffset, &colorOffset,
	                      &elementCount, &elements);
	// The twin uses the same two GL buffers as the source, so each needs a claim of its own; the
	// source can then be released while the twin still has to read them.
	JexGlPool_retain(combined);
	JexGlPool_retain(elements);
	return JexMesh_makeFromGPUBuffers(vertexCount, combined, mesh->combinedBufferSize, normalOffset,
	                                  textureCoordinateOffset, colorOffset, elementCount, elements,
	                                  JexMesh_getElementBufferSize(mesh), JexMesh_getElementAssemblyMethod(mesh));
}

TEST(JexMesh, EveryAttributeAndElementKindRoundTripsThroughGl)
{
	// Only the difference from this count matters, so blocks left alive by earlier tests don't
	// disturb the check at the end.
	size_t before = JexHeap_countLiveBlocks("m");
	const unsigned int n = 5;
	// The bits of attributes choose the optional arrays: 1 for normals, 2 for texture coordinates,
	// 4 for colours. A value of 5 gives normals and colours without texture coordinates.
	for (int attributes = 0; attributes < 8; ++attributes)
		for (int method = 0; method <= JexMesh_Points; ++method)
			for (bool withElements : {false, true}) {
				SCOPED_TRACE("attributes " + std::to_string(attributes) + ", method " + std::to_string(method) +
				             (withElements ? ", elements" : ", no elements"));
				std::vector<float> positions = series(n * 3, 1);
				std::vector<float> normals = attributes & 1 ? series(n * 3, -2) : std::vector<float>{};
				std::vector<float> textureCoordinates = attributes & 2 ? series(n * 2, 7) : std::vector<float>{};
				std::vector<float> colors = attributes & 4 ? series(n * 4, 0.25f) : std::vector<float>{};
				std::vector<unsigned int> elements =
				    withElements ? std::vector<unsigned int>{4, 0, 3, 1, 2, 2} : std::vector<unsigned int>{};
				JexMesh mesh = JexMesh_makeFromCPUBuffers(
				    n, owned(positions), owned(normals), owned(textureCoordinates), owned(colors),
				    static_cast<unsigned int>(elements.size()), owned(elements), JexMesh_ElementAssemblyMethod(method));
				JexMesh_retain(mesh);
				// Four bytes for each float. With all attributes, 5 vertices of 3 + 3 + 2 + 4
				// floats make 240 bytes.
				EXPECT_EQ(mesh->combinedBufferSize,
				          4 * (positions.size() + normals.size() + textureCoordinates.size() + colors.size()));
				JexMesh twin = gpuTwin(mesh);
				JexMesh_retain(twin);
				// The source goes before anything is downloaded, so the values below can only come
				// from the GL buffers that the twin keeps alive.
				JexMesh_release(mesh);

				unsigned int vertexCount = 0, elementCount = 0;
				float *p = nullptr, *nm = nullptr, *t = nullptr, *c = nullptr;
				unsigned int *e = nullptr;
				JexMesh_getCPUBuffers(twin, &vertexCount, &p, &nm, &t, &c, &elementCount, &e);
				EXPECT_EQ(vertexCount, n);
				EXPECT_EQ(elementCount, elements.size());
				expectArray(p, positions, "positions");
				expectArray(nm, normals, "normals");
				expectArray(t, textureCoordinates, "texture coordinates");
				expectArray(c, colors, "colours");
				expectArray(e, elements, "elements");
				EXPECT_EQ(JexMesh_getElementAssemblyMethod(twin), method);
				{
					// Installed after the first download, so it sees only what the second request
					// causes. The null arguments are outputs the caller doesn't want.
					BufferReadCounter counter;
					JexMesh_getCPUBuffers(twin, nullptr, &p, nullptr, nullptr, nullptr, nullptr, nullptr);
					EXPECT_EQ(counter.count(), 0) << "asking again downloads nothing";
				}
				JexMesh_release(twin);
			}
	EXPECT_EQ(JexHeap_countLiveBlocks("m"), before);
}

// Positions come first, then normals, texture coordinates and colours, each starting where the one
// before ends. An absent attribute takes no room and reports offset 0, which therefore can't be
// told from a real offset without knowing that the array is missing.
TEST(JexMesh, CombinedBufferLayout)
{
	JexMesh small = JexMesh_makeFromCPUBuffers(3, owned(series(9, 0)), nullptr, nullptr, owned(series(12, 0)), 0,
	                                           nullptr, JexMesh_IndividualTriangles);
	// Three vertices: 9 position floats take 36 bytes and 12 colour floats take 48, so the colours
	// start at 36 and the whole is 84.
	EXPECT_EQ(small->combinedBufferSize, 84u);
	EXPECT_EQ(small->colorOffset, 36u);
	EXPECT_EQ(small->normalOffset, 0u);
	EXPECT_EQ(small->textureCoordinateOffset, 0u);
	JexMesh full = JexMesh_makeFromCPUBuffers(
	    4, owned(series(12, 0)), owned(series(12, 0)), owned(series(8, 0)), owned(series(16, 0)), 6,
	    owned(std::vector<unsigned int>{0, 1, 2, 2, 1, 3}), JexMesh_IndividualTriangles);
	// Four vertices: 48 bytes of positions, 48 of normals, 32 of texture coordinates and 64 of
	// colours, giving starts at 48, 96 and 128 and an end at 192.
	EXPECT_EQ(full->normalOffset, 48u);
	EXPECT_EQ(full->textureCoordinateOffset, 96u);
	EXPECT_EQ(full->colorOffset, 128u);
	EXPECT_EQ(full->combinedBufferSize, 192u);
	EXPECT_EQ(JexMesh_getElementBufferSize(full), 24u);
	JexMesh_retain(small);
	JexMesh_release(small);
	JexMesh_retain(full);
	JexMesh_release(full);
}

TEST(JexMesh, RemovedTextureCoordinatesStayRemoved)
{
	JexMesh mesh = JexMesh_makeFromCPUBuffers(2, owned(series(6, 0)), nullptr, owned(series(4, 0)), nullptr, 0, nullptr,
	                                          JexMesh_Points);
	JexMesh_retain(mesh);
	JexMesh twin = gpuTwin(mesh);
	JexMesh_retain(twin);
	// Removed before the first download, while the shared GL buffer still holds them: the later
	// download must not bring them back.
	JexMesh_removeTextureCoordinates(twin);
	// Starts as something other than null, so the check passes only if the call really writes
	// null.
	float *t = reinterpret_cast<float *>(1);
	JexMesh_getCPUBuffers(twin, nullptr, nullptr, nullptr, &t, nullptr, nullptr, nullptr);
	EXPECT_EQ(t, nullptr);
	JexMesh_release(twin);
	JexMesh_release(mesh);
}

TEST(JexMesh, CopiesOutliveTheirSource)
{
	std::vector<float> colors = series(12, 0.1f);
	JexMesh source = JexMesh_makeFromCPUBuffers(3, owned(series(9, 0)), nullptr, nullptr, owned(colors), 3,
	                                            owned(std::vector<unsigned int>{0, 1, 2}), JexMesh_TriangleFan);
	JexMesh_setPrimitiveSize(source, 3.5);
	JexMesh_setFaceCulling(source, JexMesh_CullFrontfaces);
	JexMesh_retain(source);
	// The full copy gets CPU arrays of its own, while the shallow one starts without any and has
	// to fetch them from GL when asked. Both take over the settings made above.
	JexMesh copy = JexMesh_copy(source), shallow = JexMesh_copyShallow(source);
	JexMesh_retain(copy);
	JexMesh_retain(shallow);
	EXPECT_NE(copy->colors, source->colors);
	expectArray(copy->colors, colors, "copied colours");
	EXPECT_EQ(shallow->colors, nullptr);
	EXPECT_EQ(JexMesh_getPrimitiveSize(copy), 3.5);
	EXPECT_EQ(JexMesh_getFaceCullingGL(shallow), static_cast<unsigned>(GL_FRONT));
	// From here the shallow copy alone must keep the GL buffers it reads from; if it had merely
	// borrowed them, the download below would fail.
	JexMesh_release(source);
	float *c = nullptr;
	JexMesh_getCPUBuffers(shallow, nullptr, nullptr, nullptr, nullptr, &c, nullptr, nullptr);
	expectArray(c, colors, "colours downloaded after the source went");
	JexMesh_release(copy);
	JexMesh_release(shallow);
	EXPECT_EQ(JexMesh_copy(nullptr), nullptr);
}

TEST(JexMesh, ThreadsReadingOneGpuOnlyMeshShareOneDownload)
{
	std::vector<float> positions = series(12, 3), colors = series(16, 0.5f);
	std::vector<unsigned int> elements{3, 2, 1, 0};
	JexMesh mesh = JexMesh_makeFromCPUBuffers(4, owned(positions), nullptr, nullptr, owned(colors), 4, owned(elements),
	                                          JexMesh_Points);
	JexMesh_retain(mesh);
	JexMesh twin = gpuTwin(mesh);
	JexMesh_retain(twin);
	// Must be in place before the first reader starts and stay until the last has joined, or some
	// downloads would go uncounted.
	BufferReadCounter counter;
	struct Seen {
		float *positions = nullptr, *colors = nullptr;
		unsigned int *elements = nullptr;
	} seen[4];
	std::vector<std::thread> readers;
	// Each thread writes to its own Seen, so the mesh is the only thing they share.
	for (Seen &each : seen)
		readers.emplace_back([&twin, &each] {
			JexMesh_getCPUBuffers(twin, nullptr, &each.positions, nullptr, nullptr, &each.colors, nullptr,
			                      &each.elements);
		});
	for (std::thread &reader : readers)
		reader.join();
	// Four readers that each downloaded for themselves would give 8 reads: two buffers each. Two
	// means that one did the work and the rest used its result.
	EXPECT_EQ(counter.count(), 2) << "the combined buffer and the elements, read once";
	for (const Seen &each : seen) {
		// Equal pointers show that the arrays belong to the mesh and aren't copied for each
		// caller.
		EXPECT_EQ(each.positions, seen[0].positions);
		EXPECT_EQ(each.elements, seen[0].elements);
		expectArray(each.positions, positions, "positions");
		expectArray(each.colors, colors, "colours");
		expectArray(each.elements, elements, "elements");
	}
	JexMesh_release(twin);
	JexMesh_release(mesh);
}

TEST(JexMesh, EditedArraysHandedBackAreUploadedAgain)
{
	JexMesh mesh = JexMesh_makeFromCPUBuffers(2, owned(series(6, 0)), nullptr, nullptr, nullptr, 0, nullptr,
	                                          JexMesh_IndividualLines);
	JexMesh_retain(mesh);
	unsigned int count;
	float *positions;
	JexMesh_getCPUBuffers(mesh, &count, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
	// Changes the mesh's own array in place, which GL doesn't notice. The value was 2 before, from
	// 0 + 0.5 * 4.
	positions[4] = 42;
	// Hands back the very pointer the mesh already holds, so it must be kept rather than freed as
	// an old array, and its contents uploaded again.
	JexMesh_setCPUBuffers(mesh, count, positions, nullptr, nullptr, nullptr, 0, nullptr);
	EXPECT_EQ(mesh->positions, positions);
	// Made only after the arrays were set, so that it wraps the buffers holding the edited values.
	JexMesh twin = gpuTwin(mesh);
	JexMesh_retain(twin);
	float *downloaded = nullptr;
	JexMesh_getCPUBuffers(twin, nullptr, &downloaded, nullptr, nullptr, nullptr, nullptr, nullptr);
	ASSERT_NE(downloaded, nullptr);
	EXPECT_EQ(downloaded[4], 42);
	JexMesh_release(twin);
	JexMesh_release(mesh);
}

// Two vertices of positions fill 24 bytes. Colours for them need 2 * 4 * 4 = 32 bytes, which from
// offset 16 would end at 48, and 3 elements need 12 bytes where the size given is 0. Each array is
// judged separately, so the positions still arrive.
TEST(JexMesh, GpuBufferLayoutsThatDontFitAreNotReadPast)
{
	JexMesh mesh =
	    JexMesh_makeFromCPUBuffers(2, owned(series(6, 0)), nullptr, nullptr, nullptr, 0, nullptr, JexMesh_Points);
	JexMesh_retain(mesh);
	JexGlPool_retain(mesh->combinedBuffer);
	JexGlPool_retain(mesh->elementBuffer);
	// Colours claimed at an offset past the buffer's 24 bytes, and elements the buffer can't hold.
	JexMesh broken =
	    JexMesh_makeFromGPUBuffers(2, mesh->combinedBuffer, 24, 0, 0, 16, 3, mesh->elementBuffer, 0, JexMesh_Points);
	JexMesh_retain(broken);
	LogCapture log;
	// The positions start as null and the other two as non-null, so each expectation below needs
	// the call to have written its output.
	float *p = nullptr, *c = reinterpret_cast<float *>(1);
	unsigned int *e = reinterpret_cast<unsigned int *>(1);
	JexMesh_getCPUBuffers(broken, nullptr, &p, nullptr, nullptr, &c, nullptr, &e);
	EXPECT_NE(p, nullptr);
	EXPECT_EQ(c, nullptr);
	EXPECT_EQ(e, nullptr);
	EXPECT_TRUE(log.contains("has no 32 bytes at offset 16"));
	EXPECT_TRUE(log.contains("too small for its 3 elements"));
	JexMesh_release(broken);
	JexMesh_release(mesh);

	EXPECT_EQ(JexMesh_makeFromCPUBuffers(3, nullptr, owned(series(9, 0)), nullptr, nullptr, 0, nullptr, JexMesh_Points),
	          nullptr);
	EXPECT_TRUE(log.contains("needs their positions"));
}

// Buffers past 4 GB can't be made with the 32-bit sizes used here: the mesh is refused before
// any array is read (the arrays given are far smaller than the counts claim, so a read would
// be seen by the sanitizers).
TEST(JexMesh, MeshesTooLargeToUploadAreRefusedBeforeAnyRead)
{
	LogCapture log;
	// Positions alone would take 300000000 * 12 = 3.6 billion bytes, which still fits in 32 bits;
	// the normals double that to 7.2 billion, which doesn't.
	JexMesh mesh =
	    JexMesh_makeFromCPUBuffers(300000000, static_cast<float *>(calloc(1, 16)), static_cast<float *>(calloc(1, 16)),
	                               nullptr, nullptr, 0, nullptr, JexMesh_Points);
	// The mesh itself is still made and has to be released as usual; it just has no combined
	// buffer.
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->combinedBuffer, 0u);
	EXPECT_TRUE(log.contains("is too large to upload"));
	JexMesh_retain(mesh);
	JexMesh_release(mesh);
}

TEST(JexMesh, SettingsAndNames)
{
	EXPECT_EQ(JexMesh_getGlMode(nullptr), 0u);
	EXPECT_EQ(JexMesh_getFaceCullingGL(nullptr), 0u);
	EXPECT_EQ(JexMesh_getElementBufferSize(nullptr), 0u);
	EXPECT_FALSE(JexMesh_isPopulated(nullptr));
	JexMesh mesh =
	    JexMesh_makeFromCPUBuffers(1, owned(series(3, 0)), nullptr, nullptr, nullptr, 0, nullptr, JexMesh_Points);
	JexMesh_retain(mesh);
	EXPECT_TRUE(JexMesh_isPopulated(mesh));
	EXPECT_EQ(JexMesh_getFaceCulling(mesh), JexMesh_CullBackfaces);
	EXPECT_EQ(JexMesh_getFaceCullingGL(mesh), static_cast<unsigned>(GL_BACK));
	EXPECT_EQ(JexMesh_getGlMode(mesh), static_cast<unsigned>(GL_POINTS));
	// Set directly to a value outside the enumeration, for which the GL mode falls back to
	// triangles.
	mesh->elementAssemblyMethod = JexMesh_ElementAssemblyMethod(9);
	EXPECT_EQ(JexMesh_getGlMode(mesh), static_cast<unsigned>(GL_TRIANGLES));
	JexMesh_setFaceCulling(mesh, JexMesh_CullNone);
	EXPECT_EQ(JexMesh_getFaceCullingGL(mesh), 0u);
	JexMesh_release(mesh);
	// The order must follow the enumeration, because the loop uses the index as the method.
	const char *names[] = {"individualTriangles", "triangleStrip", "triangleFan",
	                       "individualLines",     "lineStrip",     "points"};
	for (int method = 0; method < 6; ++method) {
		EXPECT_STREQ(JexMesh_cStringForElementAssemblyMethod(JexMesh_ElementAssemblyMethod(method)), names[method]);
		EXPECT_EQ(JexMesh_elementAssemblyMethodFromCString(names[method]), method);
	}
	// Names are matched with their case, and an unknown one gives individual triangles. In the
	// other direction an unknown method gives an empty string.
	EXPECT_EQ(JexMesh_elementAssemblyMethodFromCString("Points"), JexMesh_IndividualTriangles);
	EXPECT_STREQ(JexMesh_cStringForElementAssemblyMethod(JexMesh_ElementAssemblyMethod(6)), "");
}

TEST(JexMesh, PointerFormAcceptsOnlyLiveMeshesOfThisProcess)
{
	EXPECT_EQ(JexMesh_getJson(nullptr), nullptr);
	EXPECT_EQ(JexMesh_makeFromString("{\"pointer\": 0}"), nullptr);
	JexMesh mesh = JexMesh_makeFromCPUBuffers(0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, JexMesh_Points);
	JexMesh_retain(mesh);
	char *text = JexMesh_getString(mesh);
	char *interprocess = JexMesh_getInterprocessString(mesh);
	EXPECT_STREQ(text, interprocess);
	// The text leads back to the same mesh and adds no claim to it: the single release below is
	// enough to free it.
	EXPECT_EQ(JexMesh_makeFromString(text), mesh);
	JexMesh_release(mesh);
	EXPECT_EQ(JexMesh_makeFromString(text), nullptr) << "a freed mesh";
	free(text);
	free(interprocess);

	// An image's text names a live object too, so being alive isn't enough; the kind of object
	// must be checked as well.
	JexImage image =
	    JexImage_makeFromBuffer(calloc(1, 4), GL_BGRA, 1, 1, JexImageColorDepth_8, [](void *p) { free(p); });
	JexImage_retain(image);
	char *imageText = JexImage_getString(image);
	EXPECT_EQ(JexMesh_makeFromString(imageText), nullptr) << "an image is no mesh";
	free(imageText);
	JexImage_release(image);
}

} // namespace
