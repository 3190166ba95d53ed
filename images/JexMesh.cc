/*
 * Keeps a mesh's data in two forms, separate CPU arrays and a pair of pooled GL buffers, and makes
 * either one from the other when it is asked for. Uploading packs the vertex arrays one after
 * another into a combined buffer; downloading cuts them out again by the stored offsets. Positions
 * sit at offset 0, so a zero offset for another array means that the buffer doesn't hold it. A
 * mesh owns its CPU arrays and one pool reference on each buffer, which lets copies share the GL
 * data. A locked set of live meshes backs the conversion from JSON.
 */
#include "JexMesh.h"

#include "JexGlPool.h"
#include "JexHeap.h"
#include "JexJsonText.h"
#include "JexLog.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

extern "C" {
const char *JexMesh__moduleDetails =
    "{ \"title\" : \"Mesh\", \"description\" : \"A 3D shape represented by a set of vertices with associated normals "
    "and other per-vertex data.\", \"keywords\" : [ \"mesh\", \"vertex\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexColor\", \"JexPoint2d\", \"JexPoint3d\", \"JexPoint4d\", \"JexList_JexColor\", "
    "\"JexList_JexPoint2d\", \"JexList_JexPoint3d\", \"JexText\", \"JexTransform\", \"JexGlContext\", "
    "\"JexGlPool\" ] }";
}

namespace {

// Bytes a vertex of each per-vertex array, and of an element.
constexpr unsigned long positionBytes = 12, normalBytes = 12, textureCoordinateBytes = 8, colorBytes = 16,
                        elementBytes = 4;

// Indexed by the numeric value of JexMesh_ElementAssemblyMethod, so the rows must stay in the
// enum's order.
const struct {
	const char *name;
	GLenum mode;
} methods[] = {
    {"individualTriangles", GL_TRIANGLES}, {"triangleStrip", GL_TRIANGLE_STRIP}, {"triangleFan", GL_TRIANGLE_FAN},
    {"individualLines", GL_LINES},         {"lineStrip", GL_LINE_STRIP},         {"points", GL_POINTS},
};
constexpr int methodCount = sizeof methods / sizeof methods[0];

// Every mesh made and not yet freed, shared stock meshes included (the heap doesn't count those
// as live blocks): what a {"pointer"} reader may accept.
struct LiveMeshes {
	std::mutex lock;
	std::unordered_set<const void *> meshes;
};

LiveMeshes &liveMeshes()
{
	// Allocated once and not deleted, so the set still exists for a mesh that is freed during
	// exit, after static objects have been destroyed.
	static auto *live = new LiveMeshes;
	return *live;
}

// A zero-filled record culling back faces, known to the {"pointer"} readers; the caller
// registers it with the heap.
JexMesh newRecord()
{
	auto mesh = static_cast<JexMesh>(calloc(1, sizeof(_JexMesh)));
	mesh->faceCulling = JexMesh_CullBackfaces;
	LiveMeshes &live = liveMeshes();
	std::lock_guard<std::mutex> guard(live.lock);
	live.meshes.insert(mesh);
	return mesh;
}

JexMesh makeRecord()
{
	JexMesh mesh = newRecord();
	// Hands the heap JexMesh_free as the function to destroy the mesh with, so the arrays and GL
	// references go along with the record.
	JexRegisterF(mesh, JexMesh_free, __FILE__, __LINE__, __func__, "m");
	return mesh;
}

template <typename T>
T *copyOf(const T *array, unsigned long bytes)
{
	// An absent array stays absent in the copy, which lets isMissingCpuData still recognise it as
	// something to download.
	if (!array)
		return nullptr;
	auto *copy = static_cast<T *>(malloc(bytes));
	memcpy(copy, array, bytes);
	return copy;
}

void releaseGlCopy(JexMesh mesh)
{
	// The pool is given each buffer's size along with its name, so the sizes must still be intact
	// here and are cleared afterwards. The zeroed combinedBuffer is what lets JexMesh_upload run
	// again; the offsets are left for layOut to rewrite.
	JexGlPool_release(JexGlPool_ArrayBuffer, mesh->combinedBufferSize, mesh->combinedBuffer);
	JexGlPool_release(JexGlPool_ElementArrayBuffer, mesh->elementBufferSize, mesh->elementBuffer);
	mesh->combinedBuffer = mesh->combinedBufferSize = mesh->elementBuffer = mesh->elementBufferSize = 0;
}

// The combined buffer's layout from the CPU arrays present; false (with a log line) when the
// buffers would not fit the 32-bit sizes GL buffers are made with here.
bool layOut(JexMesh mesh)
{
	// The sums are done in unsigned long, so they don't wrap before the 32-bit check. Example: 3
	// vertices with normals and colours but no texture coordinates put positions at 0, normals at
	// 36 and colours at 72, for a size of 72 + 48 = 120, and leave textureCoordinateOffset at 0.
	unsigned long n = mesh->vertexCount, size = n * positionBytes;
	auto place = [&](const float *array, unsigned long bytesPerVertex) -> uintptr_t {
		if (!array)
			return 0;
		uintptr_t offset = size;
		size += n * bytesPerVertex;
		return offset;
	};
	mesh->normalOffset = place(mesh->normals, normalBytes);
	mesh->textureCoordinateOffset = place(mesh->textureCoordinates, textureCoordinateBytes);
	mesh->colorOffset = place(mesh->colors, colorBytes);
	unsigned long elementSize = static_cast<unsigned long>(mesh->elementCount) * elementBytes;
	// A vertex with all four arrays takes 48 bytes, so 100,000,000 of them need 4,800,000,000
	// bytes and are refused, the limit being 4,294,967,295.
	bool fits = size <= UINT32_MAX && elementSize <= UINT32_MAX;
	if (!fits) {
		JEX_LOG("Error: The mesh (%lu vertices, %lu elements) is too large to upload.", n,
		        static_cast<unsigned long>(mesh->elementCount));
		return false;
	}
	mesh->combinedBufferSize = static_cast<unsigned int>(size);
	return true;
}

} // namespace

extern "C" void JexMesh_upload(JexMesh mesh)
{
	// The order of the tests matters: layOut rewrites the offsets from the CPU arrays, so it must
	// not run for a mesh that already has a buffer, whose offsets may have come from the caller.
	// It also means that new CPU data reaches GL only after the old copy has been released, as
	// JexMesh_setCPUBuffers does.
	if (!mesh || mesh->combinedBuffer || !layOut(mesh))
		return;
	JexGlContext_perform([mesh](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		// The element buffer binding belongs to the bound vertex array object. Working in a
		// temporary one keeps the binding made below from changing the one that was current, which
		// is restored at the end.
		GLint previousVertexArray = 0;
		gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVertexArray);
		GLuint vertexArray = 0;
		gl.GenVertexArrays(1, &vertexArray);
		gl.BindVertexArray(vertexArray);

		unsigned long n = mesh->vertexCount;
		// At least one byte is asked for, so a null result means failure even for an empty mesh.
		auto *staging =
		    static_cast<unsigned char *>(calloc(1, mesh->combinedBufferSize ? mesh->combinedBufferSize : 1));
		if (!staging) {
			JEX_LOG("Error: No memory to upload the mesh's %u bytes.", mesh->combinedBufferSize);
			// combinedBuffer is still 0 at this point, so a later upload tries again.
			gl.BindVertexArray(static_cast<GLuint>(previousVertexArray));
			gl.DeleteVertexArrays(1, &vertexArray);
			return;
		}
		// The null check matters: an absent array has offset 0, where the positions are.
		auto put = [&](const float *array, uintptr_t offset, unsigned long bytesPerVertex) {
			if (array)
				memcpy(staging + offset, array, n * bytesPerVertex);
		};
		put(mesh->positions, 0, positionBytes);
		put(mesh->normals, mesh->normalOffset, normalBytes);
		put(mesh->textureCoordinates, mesh->textureCoordinateOffset, textureCoordinateBytes);
		put(mesh->colors, mesh->colorOffset, colorBytes);
		// The retain is this mesh's own reference, given back by releaseGlCopy. BufferSubData
		// writes into storage that already exists, so the buffer must come from the pool with room
		// for this size.
		mesh->combinedBuffer = JexGlPool_use(context, JexGlPool_ArrayBuffer, mesh->combinedBufferSize);
		JexGlPool_retain(mesh->combinedBuffer);
		gl.BindBuffer(GL_ARRAY_BUFFER, mesh->combinedBuffer);
		gl.BufferSubData(GL_ARRAY_BUFFER, 0, mesh->combinedBufferSize, staging);
		free(staging);

		// The product fits 32 bits because layOut has already checked it.
		mesh->elementBufferSize = static_cast<unsigned int>(mesh->elementCount * elementBytes);
		mesh->elementBuffer = JexGlPool_use(context, JexGlPool_ElementArrayBuffer, mesh->elementBufferSize);
		JexGlPool_retain(mesh->elementBuffer);
		gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->elementBuffer);
		if (mesh->elements)
			gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, mesh->elementBufferSize, mesh->elements);

		// The array buffer binding isn't part of a vertex array object, so it is reset separately;
		// the element binding goes away with the temporary object.
		gl.BindBuffer(GL_ARRAY_BUFFER, 0);
		gl.BindVertexArray(static_cast<GLuint>(previousVertexArray));
		gl.DeleteVertexArrays(1, &vertexArray);
	});
}

namespace {

// Threads reading one GPU-only mesh may find its arrays while another downloads them: an array is
// published once it is whole, and looked at with acquire so that what it holds is seen too.
template <typename T>
T *published(T *const &array)
{
	// atomic_ref needs a non-const object, hence the cast; the array pointer is only loaded. The
	// acquire pairs with the release store in publish.
	return std::atomic_ref<T *>(const_cast<T *&>(array)).load(std::memory_order_acquire);
}

template <typename T>
void publish(T *&array, T *whole)
{
	std::atomic_ref<T *>(array).store(whole, std::memory_order_release);
}

bool isMissingCpuData(const JexMesh mesh)
{
	// Positions have no offset to tell whether the buffer holds them, so their absence alone
	// counts as missing. The other vertex arrays count only when a nonzero offset says they can be
	// fetched, and elements only when there is a buffer and a nonzero count.
	return !published(mesh->positions) || (!published(mesh->normals) && mesh->normalOffset) ||
	       (!published(mesh->textureCoordinates) && mesh->textureCoordinateOffset) ||
	       (!published(mesh->colors) && mesh->colorOffset) ||
	       (!published(mesh->elements) && mesh->elementBuffer && mesh->elementCount);
}

// A block of the combined buffer, copied out when it lies within the buffer (the sizes and
// offsets of a mesh made from GPU buffers are the caller's word).
float *copyBlock(const unsigned char *combined, unsigned long combinedSize, uintptr_t offset, unsigned long bytes)
{
	// Checking the offset first keeps the subtraction from wrapping. In a 120-byte buffer, 48
	// bytes at offset 72 just fit, while at offset 80 only 40 remain and the block is refused.
	if (offset > combinedSize || bytes > combinedSize - offset) {
		JEX_LOG("Error: The mesh's combined buffer (%lu bytes) has no %lu bytes at offset %lu.", combinedSize, bytes,
		        static_cast<unsigned long>(offset));
		return nullptr;
	}
	// An empty block still gets an allocation, so its pointer isn't null and the array no longer
	// looks missing.
	auto *block = static_cast<float *>(malloc(bytes ? bytes : 1));
	memcpy(block, combined + offset, bytes);
	return block;
}

void download(JexMesh mesh)
{
	// Settles the common cases without waiting for the GL context: no GL copy to read from, or
	// nothing left to fetch.
	if (!mesh->combinedBuffer || !isMissingCpuData(mesh))
		return;
	JexGlContext_perform([mesh](CGLContextObj context) {
		// Another thread may have downloaded them while this one waited for the context.
		if (!isMissingCpuData(mesh))
			return;
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		unsigned long size = mesh->combinedBufferSize, n = mesh->vertexCount;
		auto *combined = static_cast<unsigned char *>(malloc(size ? size : 1));
		gl.BindBuffer(GL_ARRAY_BUFFER, mesh->combinedBuffer);
		gl.GetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), combined);
		gl.BindBuffer(GL_ARRAY_BUFFER, 0);
		// A block that copyBlock refuses is published as null, so that array stays missing and the
		// next request tries it again.
		if (!mesh->positions)
			publish(mesh->positions, copyBlock(combined, size, 0, n * positionBytes));
		if (!mesh->normals && mesh->normalOffset)
			publish(mesh->normals, copyBlock(combined, size, mesh->normalOffset, n * normalBytes));
		if (!mesh->textureCoordinates && mesh->textureCoordinateOffset)
			publish(mesh->textureCoordinates,
			        copyBlock(combined, size, mesh->textureCoordinateOffset, n * textureCoordinateBytes));
		if (!mesh->colors && mesh->colorOffset)
			publish(mesh->colors, copyBlock(combined, size, mesh->colorOffset, n * colorBytes));
		free(combined);

		if (!mesh->elements && mesh->elementBuffer && mesh->elementCount) {
			unsigned long bytes = static_cast<unsigned long>(mesh->elementCount) * elementBytes;
			// The caller gave the size and the count separately, so they are compared before
			// reading: 100 elements need 400 bytes. On a mismatch elements stays null, while the
			// vertex arrays published above remain.
			if (mesh->elementBufferSize < bytes) {
				JEX_LOG("Error: The mesh's element buffer (%u bytes) is too small for its %u elements.",
				        mesh->elementBufferSize, mesh->elementCount);
				return;
			}
			auto *elements = static_cast<unsigned int *>(malloc(bytes));
			gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->elementBuffer);
			gl.GetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), elements);
			gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
			publish(mesh->elements, elements);
		}
	});
}

// A mesh of the same counts, settings and GL copy (one more pool reference on each buffer).
JexMesh copySharingGlCopy(const JexMesh mesh)
{
	// The new record starts without CPU arrays; a deep copy adds them afterwards, and otherwise
	// they are downloaded on demand.
	JexMesh copy = makeRecord();
	copy->vertexCount = mesh->vertexCount;
	copy->elementCount = mesh->elementCount;
	copy->elementAssemblyMethod = mesh->elementAssemblyMethod;
	copy->primitiveSize = mesh->primitiveSize;
	copy->faceCulling = mesh->faceCulling;
	copy->combinedBuffer = mesh->combinedBuffer;
	copy->combinedBufferSize = mesh->combinedBufferSize;
	copy->normalOffset = mesh->normalOffset;
	copy->textureCoordinateOffset = mesh->textureCoordinateOffset;
	copy->colorOffset = mesh->colorOffset;
	copy->elementBuffer = mesh->elementBuffer;
	copy->elementBufferSize = mesh->elementBufferSize;
	// Each mesh releases its buffers on its own, so sharing needs a reference per mesh. Giving one
	// of them new CPU data then drops that mesh's reference and leaves the other's buffers as they
	// were.
	JexGlPool_retain(copy->combinedBuffer);
	JexGlPool_retain(copy->elementBuffer);
	return copy;
}

} // namespace

extern "C" {

// Makes uninitialised malloc blocks that a mesh can take over and later free. Null output pointers
// are skipped. For 10 vertices the sizes are 120 bytes for positions, 120 for normals, 80 for
// texture coordinates and 160 for colours; with no elements the element pointer is set to null.
void JexMesh_allocateCPUBuffers(unsigned int vertexCount, float **positions, float **normals,
                                float **textureCoordinates, float **colors, unsigned int elementCount,
                                unsigned int **elements)
{
	unsigned long n = vertexCount;
	if (positions)
		*positions = static_cast<float *>(malloc(n * positionBytes));
	if (normals)
		*normals = static_cast<float *>(malloc(n * normalBytes));
	if (textureCoordinates)
		*textureCoordinates = static_cast<float *>(malloc(n * textureCoordinateBytes));
	if (colors)
		*colors = static_cast<float *>(malloc(n * colorBytes));
	if (elements)
		*elements = elementCount ? static_cast<unsigned int *>(malloc(elementCount * elementBytes)) : nullptr;
}

JexMesh JexMesh_makeFromCPUBuffers(unsigned int vertexCount, float *positions, float *normals,
                                   float *textureCoordinates, float *colors, unsigned int elementCount,
                                   unsigned int *elements, JexMesh_ElementAssemblyMethod elementAssemblyMethod)
{
	// The arrays belong to this function from the call on, even when it refuses them, so the
	// caller must not free or use them after a null result. A mesh without vertices may do without
	// positions.
	if (vertexCount && !positions) {
		JEX_LOG("Error: A mesh of %u vertices needs their positions.", vertexCount);
		free(normals);
		free(textureCoordinates);
		free(colors);
		free(elements);
		return nullptr;
	}
	JexMesh mesh = makeRecord();
	mesh->vertexCount = vertexCount;
	mesh->positions = positions;
	mesh->normals = normals;
	mesh->textureCoordinates = textureCoordinates;
	mesh->colors = colors;
	mesh->elementCount = elementCount;
	mesh->elements = elements;
	mesh->elementAssemblyMethod = elementAssemblyMethod;
	JexMesh_upload(mesh);
	return mesh;
}

JexMesh JexMesh_makeSingletonInternal(void)
{
	// Unlike makeRecord, this registers no free function. The mesh has no vertices yet, so
	// JexMesh_isPopulated is false until it is filled.
	JexMesh mesh = newRecord();
	JexRegisterSingletonF(mesh, __FILE__, __LINE__, __func__, "m");
	return mesh;
}

JexMesh JexMesh_makeFromGPUBuffers(unsigned int vertexCount, unsigned int combinedBuffer,
                                   unsigned int combinedBufferSize, uintptr_t normalOffset,
                                   uintptr_t textureCoordinateOffset, uintptr_t colorOffset, unsigned int elementCount,
                                   unsigned int elementBuffer, unsigned int elementBufferSize,
                                   JexMesh_ElementAssemblyMethod elementAssemblyMethod)
{
	// The buffers aren't retained here, yet JexMesh_free releases each one once, so the caller
	// hands over one pool reference on each. The CPU arrays stay null until JexMesh_getCPUBuffers
	// downloads them.
	JexMesh mesh = makeRecord();
	mesh->vertexCount = vertexCount;
	mesh->combinedBuffer = combinedBuffer;
	mesh->combinedBufferSize = combinedBufferSize;
	mesh->normalOffset = normalOffset;
	mesh->textureCoordinateOffset = textureCoordinateOffset;
	mesh->colorOffset = colorOffset;
	mesh->elementCount = elementCount;
	mesh->elementBuffer = elementBuffer;
	mesh->elementBufferSize = elementBufferSize;
	mesh->elementAssemblyMethod = elementAssemblyMethod;
	return mesh;
}

JexMesh JexMesh_copy(const JexMesh mesh)
{
	if (!mesh)
		return nullptr;
	JexMesh copy = copySharingGlCopy(mesh);
	// Arrays that haven't been downloaded yet stay null in the copy too, which can fetch them
	// later from the shared GL buffers.
	unsigned long n = mesh->vertexCount;
	copy->positions = copyOf(mesh->positions, n * positionBytes);
	copy->normals = copyOf(mesh->normals, n * normalBytes);
	copy->textureCoordinates = copyOf(mesh->textureCoordinates, n * textureCoordinateBytes);
	copy->colors = copyOf(mesh->colors, n * colorBytes);
	copy->elements = copyOf(mesh->elements, static_cast<unsigned long>(mesh->elementCount) * elementBytes);
	return copy;
}

JexMesh JexMesh_copyShallow(const JexMesh mesh)
{
	return mesh ? copySharingGlCopy(mesh) : nullptr;
}

void JexMesh_getCPUBuffers(const JexMesh mesh, unsigned int *vertexCount, float **positions, float **normals,
                           float **textureCoordinates, float **colors, unsigned int *elementCount,
                           unsigned int **elements)
{
	if (!mesh)
		return;
	// The pointers handed out below remain the mesh's own: the caller must not free them, and they
	// last until the mesh replaces, removes or frees its arrays. Editing through them doesn't
	// change the GL copy until they are passed to JexMesh_setCPUBuffers.
	download(mesh);
	if (vertexCount)
		*vertexCount = mesh->vertexCount;
	if (positions)
		*positions = mesh->positions;
	if (normals)
		*normals = mesh->normals;
	if (textureCoordinates)
		*textureCoordinates = mesh->textureCoordinates;
	if (colors)
		*colors = mesh->colors;
	if (elementCount)
		*elementCount = mesh->elementCount;
	if (elements)
		*elements = mesh->elements;
}

void JexMesh_setCPUBuffers(JexMesh mesh, unsigned int vertexCount, float *positions, float *normals,
                           float *textureCoordinates, float *colors, unsigned int elementCount, unsigned int *elements)
{
	if (!mesh)
		return;
	mesh->vertexCount = vertexCount;
	mesh->elementCount = elementCount;
	// Takes ownership of the new array and frees the old one, unless both are the same pointer.
	// That lets a caller edit the arrays from JexMesh_getCPUBuffers in place and pass them back.
	auto take = [](auto *&field, auto *array) {
		if (field != array)
			free(field);
		field = array;
	};
	take(mesh->positions, positions);
	take(mesh->normals, normals);
	take(mesh->textureCoordinates, textureCoordinates);
	take(mesh->colors, colors);
	take(mesh->elements, elements);
	// Must come before the upload, which returns at once while combinedBuffer is set.
	releaseGlCopy(mesh);
	JexMesh_upload(mesh);
}

void JexMesh_getGPUBuffers(const JexMesh mesh, unsigned int *vertexCount, unsigned int *combinedBuffer,
                           uintptr_t *normalOffset, uintptr_t *textureCoordinateOffset, uintptr_t *colorOffset,
                           unsigned int *elementCount, unsigned int *elementBuffer)
{
	if (!mesh)
		return;
	// A mesh that has only CPU arrays gets its GL copy now. The names returned are borrowed, since
	// no reference is added for the caller, and a zero offset means that the attribute is absent.
	JexMesh_upload(mesh);
	if (vertexCount)
		*vertexCount = mesh->vertexCount;
	if (combinedBuffer)
		*combinedBuffer = mesh->combinedBuffer;
	if (normalOffset)
		*normalOffset = mesh->normalOffset;
	if (textureCoordinateOffset)
		*textureCoordinateOffset = mesh->textureCoordinateOffset;
	if (colorOffset)
		*colorOffset = mesh->colorOffset;
	if (elementCount)
		*elementCount = mesh->elementCount;
	if (elementBuffer)
		*elementBuffer = mesh->elementBuffer;
}

unsigned int JexMesh_getElementBufferSize(const JexMesh mesh)
{
	// In bytes: a mesh of 36 elements uploaded here gives 36 * 4 = 144, and one without a GL copy
	// gives 0.
	return mesh ? mesh->elementBufferSize : 0;
}

void JexMesh_removeTextureCoordinates(JexMesh mesh)
{
	if (!mesh)
		return;
	free(mesh->textureCoordinates);
	mesh->textureCoordinates = nullptr;
	// The coordinates' bytes stay in the combined buffer; the zero offset marks them absent, so
	// drawing code and downloads pass them over. Without a GL copy there is nothing to mark,
	// because layOut writes 0 for a null array. Copies keep their own offset.
	if (mesh->combinedBuffer)
		mesh->textureCoordinateOffset = 0;
}

JexMesh_ElementAssemblyMethod JexMesh_getElementAssemblyMethod(const JexMesh mesh)
{
	return mesh ? mesh->elementAssemblyMethod : JexMesh_IndividualTriangles;
}

JexMesh_FaceCulling JexMesh_getFaceCulling(const JexMesh mesh)
{
	return mesh ? mesh->faceCulling : JexMesh_CullNone;
}

void JexMesh_setFaceCulling(JexMesh mesh, const JexMesh_FaceCulling faceCulling)
{
	if (mesh)
		mesh->faceCulling = faceCulling;
}

unsigned int JexMesh_getFaceCullingGL(const JexMesh mesh)
{
	if (!mesh)
		return 0;
	// 0 stands for no culling and isn't a face that glCullFace accepts, so the caller must disable
	// culling instead of passing it on.
	return mesh->faceCulling == JexMesh_CullBackfaces    ? GL_BACK
	       : mesh->faceCulling == JexMesh_CullFrontfaces ? GL_FRONT
	                                                     : 0;
}

double JexMesh_getPrimitiveSize(const JexMesh mesh)
{
	return mesh ? mesh->primitiveSize : 0;
}

void JexMesh_setPrimitiveSize(JexMesh mesh, double primitiveSize)
{
	if (mesh)
		mesh->primitiveSize = primitiveSize;
}

bool JexMesh_isPopulated(const JexMesh mesh)
{
	return mesh && mesh->vertexCount > 0;
}

unsigned int JexMesh_getGlMode(const JexMesh mesh)
{
	if (!mesh)
		return 0;
	int method = mesh->elementAssemblyMethod;
	// The value is range-checked because it indexes the table; one outside it is drawn as separate
	// triangles.
	return method >= 0 && method < methodCount ? methods[method].mode : GL_TRIANGLES;
}

JexMesh_ElementAssemblyMethod JexMesh_elementAssemblyMethodFromCString(const char *elementAssemblyMethodString)
{
	// Names must match exactly, case included: "triangleStrip" is found, while "TriangleStrip" or
	// a null string gives individual triangles.
	if (elementAssemblyMethodString)
		for (int method = 0; method < methodCount; ++method)
			if (strcmp(elementAssemblyMethodString, methods[method].name) == 0)
				return static_cast<JexMesh_ElementAssemblyMethod>(method);
	return JexMesh_IndividualTriangles;
}

const char *JexMesh_cStringForElementAssemblyMethod(JexMesh_ElementAssemblyMethod elementAssemblyMethod)
{
	int method = elementAssemblyMethod;
	return method >= 0 && method < methodCount ? methods[method].name : "";
}

JexMesh JexMesh_makeFromJson(struct json_object *js)
{
	json_object *pointer = nullptr;
	if (!json_object_object_get_ex(js, "pointer", &pointer) || !json_object_is_type(pointer, json_type_int))
		return nullptr;
	// The number is only looked up as an address in the live set and isn't dereferenced here, so
	// an address that belongs to no live mesh gives null. The lookup holds the lock that creation
	// and freeing take, and the mesh is returned without a new reference.
	auto *mesh = reinterpret_cast<JexMesh>(static_cast<intptr_t>(json_object_get_int64(pointer)));
	LiveMeshes &live = liveMeshes();
	std::lock_guard<std::mutex> guard(live.lock);
	return live.meshes.count(mesh) ? mesh : nullptr;
}

struct json_object *JexMesh_getJson(const JexMesh mesh)
{
	if (!mesh)
		return nullptr;
	// The object belongs to the caller and holds the address alone. It doesn't keep the mesh
	// alive, so the mesh must be retained for as long as the JSON is to be read back.
	json_object *js = json_object_new_object();
	json_object_object_add(js, "pointer", json_object_new_int64(reinterpret_cast<intptr_t>(mesh)));
	return js;
}

struct json_object *JexMesh_getInterprocessJson(const JexMesh mesh)
{
	return JexMesh_getJson(mesh);
}

JexMesh JexMesh_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexMesh_makeFromJson);
}

char *JexMesh_getString(const JexMesh mesh)
{
	return JexJsonText::takeString(JexMesh_getJson(mesh));
}

char *JexMesh_getInterprocessString(const JexMesh mesh)
{
	return JexMesh_getString(mesh);
}

void JexMesh_retain(JexMesh mesh)
{
	JexRetain(mesh);
}

void JexMesh_release(JexMesh mesh)
{
	JexRelease(mesh);
}

void JexMesh_free(void *pointer)
{
	auto mesh = static_cast<JexMesh>(pointer);
	{
		// The mesh leaves the live set before any of its memory goes, so JexMesh_makeFromJson can
		// no longer find it. The inner scope drops the lock before the GL buffers are released.
		LiveMeshes &live = liveMeshes();
		std::lock_guard<std::mutex> guard(live.lock);
		live.meshes.erase(mesh);
	}
	free(mesh->positions);
	free(mesh->normals);
	free(mesh->textureCoordinates);
	free(mesh->colors);
	free(mesh->elements);
	// Reads buffer names and sizes from the record, so it must run before the record itself is
	// freed.
	releaseGlCopy(mesh);
	free(mesh);
}
}
