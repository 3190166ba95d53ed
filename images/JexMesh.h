#pragma once
// The mesh: per-vertex positions with optional normals, texture coordinates and colours,
// optional element indices, how the elements assemble into primitives, a point or line size and
// a face-culling setting. A mesh exists as CPU arrays and as a GL copy (one combined vertex
// buffer and one element buffer from the GL pool): makers upload at once, and readers of CPU
// arrays download what only the GL copy holds.
//
// The combined buffer holds, tightly packed vertex after vertex, the positions (12 bytes a
// vertex) at offset 0, then the normals (12), texture coordinates (8) and colours (16) that the
// mesh has; an absent block takes no space and its offset is 0. The element buffer holds 32-bit
// indices.

#include "JexBox.h"
#include "JexColor.h"
#include "JexInteger.h"
#include "JexPoint2d.h"
#include "JexPoint3d.h"

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexMesh_IndividualTriangles,
	JexMesh_TriangleStrip,
	JexMesh_TriangleFan,
	JexMesh_IndividualLines,
	JexMesh_LineStrip,
	JexMesh_Points,
} JexMesh_ElementAssemblyMethod;

typedef enum : int32_t {
	JexMesh_CullNone,
	JexMesh_CullBackfaces,
	JexMesh_CullFrontfaces,
} JexMesh_FaceCulling;

struct _JexMesh {
	unsigned int vertexCount;
	float *positions;          // 3 floats a vertex; NULL while only the GL copy holds them
	float *normals;            // 3 floats a vertex, optional
	float *textureCoordinates; // 2 floats a vertex, optional
	float *colors;             // 4 floats a vertex, optional
	unsigned int elementCount; // 0: the vertices in order
	unsigned int *elements;
	JexMesh_ElementAssemblyMethod elementAssemblyMethod;
	double primitiveSize; // point size or line width; 0 when not set
	JexMesh_FaceCulling faceCulling;
	unsigned int combinedBuffer; // 0: not uploaded
	unsigned int combinedBufferSize;
	uintptr_t normalOffset; // bytes into the combined buffer; 0: none there
	uintptr_t textureCoordinateOffset;
	uintptr_t colorOffset;
	unsigned int elementBuffer;
	unsigned int elementBufferSize;
};
typedef struct _JexMesh *JexMesh;

typedef const struct JexList_JexPoint2d_struct *JexList_JexPoint2d;
typedef const struct JexList_JexPoint3d_struct *JexList_JexPoint3d;

extern "C" {

extern const char *JexMesh__moduleDetails;

// Uninitialised arrays (C allocator) for each non-NULL pointer, for the makers to take over;
// *elements is NULL when elementCount is 0.
void JexMesh_allocateCPUBuffers(unsigned int vertexCount, float **positions, float **normals,
                                float **textureCoordinates, float **colors, unsigned int elementCount,
                                unsigned int **elements);
// A mesh that takes the arrays over and uploads them; positions are required when vertexCount
// is above 0 (without them the arrays are freed and the result is NULL).
JexMesh JexMesh_makeFromCPUBuffers(unsigned int vertexCount, float *positions, float *normals,
                                   float *textureCoordinates, float *colors, unsigned int elementCount,
                                   unsigned int *elements, JexMesh_ElementAssemblyMethod elementAssemblyMethod);
// A zero-filled record culling back faces, registered as a heap singleton (never freed), for
// the shared meshes that are filled and uploaded once.
JexMesh JexMesh_makeSingletonInternal(void);
// A mesh around existing pool buffers laid out as above, taking over the caller's pool
// reference on each.
JexMesh JexMesh_makeFromGPUBuffers(unsigned int vertexCount, unsigned int combinedBuffer,
                                   unsigned int combinedBufferSize, uintptr_t normalOffset,
                                   uintptr_t textureCoordinateOffset, uintptr_t colorOffset, unsigned int elementCount,
                                   unsigned int elementBuffer, unsigned int elementBufferSize,
                                   JexMesh_ElementAssemblyMethod elementAssemblyMethod);
// Its own copies of the CPU arrays, and the same GL copy with one more pool reference on each
// buffer.
JexMesh JexMesh_copy(const JexMesh mesh);
// The same without any CPU array.
JexMesh JexMesh_copyShallow(const JexMesh mesh);

// Downloads what is missing, then stores into each non-NULL pointer. The arrays stay the mesh's.
void JexMesh_getCPUBuffers(const JexMesh mesh, unsigned int *vertexCount, float **positions, float **normals,
                           float **textureCoordinates, float **colors, unsigned int *elementCount,
                           unsigned int **elements);
// Takes the arrays (freeing any array of the mesh's own they replace) and uploads them again.
void JexMesh_setCPUBuffers(JexMesh mesh, unsigned int vertexCount, float *positions, float *normals,
                           float *textureCoordinates, float *colors, unsigned int elementCount, unsigned int *elements);
// Makes the GL copy from the CPU arrays; nothing happens once the mesh has one.
void JexMesh_upload(JexMesh mesh);
// Uploads when the mesh has no GL copy yet, then stores into each non-NULL pointer.
void JexMesh_getGPUBuffers(const JexMesh mesh, unsigned int *vertexCount, unsigned int *combinedBuffer,
                           uintptr_t *normalOffset, uintptr_t *textureCoordinateOffset, uintptr_t *colorOffset,
                           unsigned int *elementCount, unsigned int *elementBuffer);
unsigned int JexMesh_getElementBufferSize(const JexMesh mesh);
// The texture coordinates are forgotten; their bytes stay in the combined buffer, unoffered.
void JexMesh_removeTextureCoordinates(JexMesh mesh);

JexMesh_ElementAssemblyMethod JexMesh_getElementAssemblyMethod(const JexMesh mesh);
JexMesh_FaceCulling JexMesh_getFaceCulling(const JexMesh mesh);
void JexMesh_setFaceCulling(JexMesh mesh, const JexMesh_FaceCulling faceCulling);
// GL_BACK, GL_FRONT, or 0 for none.
unsigned int JexMesh_getFaceCullingGL(const JexMesh mesh);
double JexMesh_getPrimitiveSize(const JexMesh mesh);
void JexMesh_setPrimitiveSize(JexMesh mesh, double primitiveSize);
bool JexMesh_isPopulated(const JexMesh mesh);
// The GL draw mode; GL_TRIANGLES for an unknown method, 0 for NULL.
unsigned int JexMesh_getGlMode(const JexMesh mesh);
JexMesh_ElementAssemblyMethod JexMesh_elementAssemblyMethodFromCString(const char *elementAssemblyMethodString);
// A static string; "" for a value outside the methods.
const char *JexMesh_cStringForElementAssemblyMethod(JexMesh_ElementAssemblyMethod elementAssemblyMethod);

// Meshes from lists of positions, (x, y, 0) from 2D points: one vertex per position up to the
// last whole primitive, normals (0, 0, 1), and the colours (premultiplied) spread evenly from
// the first vertex to the last. NULL when the positions don't make one whole primitive.
JexMesh JexMesh_make_JexPoint2d(JexList_JexPoint2d positions, JexList_JexColor colors,
                                JexMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize);
JexMesh JexMesh_make_JexPoint3d(JexList_JexPoint3d positions, JexList_JexColor colors,
                                JexMesh_ElementAssemblyMethod elementAssemblyMethod, double primitiveSize);
// A new grid of columns × rows vertices spanning -0.5 to 0.5 in x and y, as individual
// triangles; NULL (with a log line) unless both are at least 2 and its buffers fit 32-bit sizes.
JexMesh JexMesh_makePlane(JexInteger columns, JexInteger rows);
// Shared meshes, made once per process and never freed; callers must not change them.
JexMesh JexMesh_makeQuad(void);
JexMesh JexMesh_makeQuadWithoutNormals(void);
JexMesh JexMesh_makeEquilateralTriangle(void);
JexMesh JexMesh_makeCube(void);

// count trimmed to whole primitives of the method; an unknown method is logged and gives 0.
unsigned long JexMesh_getCompleteElementCountInternal(unsigned long count,
                                                      JexMesh_ElementAssemblyMethod elementAssemblyMethod);
// The counts below are of the elements, or of the vertices when the mesh has no elements.
unsigned long JexMesh_getCompleteElementCount(const JexMesh mesh);
// The number of separate triangles, lines or points.
unsigned long JexMesh_getSplitPrimitiveCount(const JexMesh mesh);
// The number of vertices once strips and fans are split into separate primitives.
unsigned long JexMesh_getSplitVertexCount(const JexMesh mesh);
// The box spanning the positions mapped by the column-major 4×4 matrix; the zero box for NULL,
// a mesh without vertices, or a mesh whose positions can't be had.
JexBox JexMesh_bounds(const JexMesh mesh, const float matrix[16]);
// An HTML summary, a plain allocated string the caller frees.
char *JexMesh_getSummary(const JexMesh mesh);

// The in-process form {"pointer": address}; a reader accepts only the address of a live mesh
// made in this process.
JexMesh JexMesh_makeFromJson(struct json_object *js);
struct json_object *JexMesh_getJson(const JexMesh mesh);
struct json_object *JexMesh_getInterprocessJson(const JexMesh mesh);
JexMesh JexMesh_makeFromString(const char *string);
char *JexMesh_getString(const JexMesh mesh);
char *JexMesh_getInterprocessString(const JexMesh mesh);
void JexMesh_retain(JexMesh mesh);
void JexMesh_release(JexMesh mesh);
// The heap's deallocator of meshes.
void JexMesh_free(void *mesh);
}
