// Solid geometry on scene objects: each tree is flattened into one triangle mesh in world
// coordinates, turned into a BSP model, combined, and the result made a mesh object again. The
// inputs are converted in parallel; the combination runs on the calling thread.

#include "JexSceneObject.h"

#include "JexDispatch.h"
#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "csgjs.h"

#include <cmath>
#include <vector>

namespace {

// The distance below which a point counts as lying on a plane: 10^-5 at full quality, 1 at none.
float convertQualityToEpsilon(float quality)
{
	double exponent = 0;
	if (quality >= 1)
		exponent = 5;
	else if (quality > 0)
		exponent = 5.0 * quality;
	return static_cast<float>(pow(10.0, -exponent));
}

csgjs_model modelFromTriangles(JexMesh mesh)
{
	unsigned int vertexCount = 0, elementCount = 0;
	float *positions = nullptr, *normals = nullptr, *textureCoordinates = nullptr;
	unsigned int *elements = nullptr;
	JexMesh_getCPUBuffers(mesh, &vertexCount, &positions, &normals, &textureCoordinates, nullptr, &elementCount,
	                      &elements);
	csgjs_model model;
	if (!positions)
		return model;
	model.vertices.resize(vertexCount);
	for (unsigned int i = 0; i < vertexCount; ++i) {
		csgjs_vertex &v = model.vertices[i];
		v.pos = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
		if (normals)
			v.normal = {normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]};
		if (textureCoordinates)
			v.uv = {textureCoordinates[2 * i], textureCoordinates[2 * i + 1], 0};
	}
	model.indices.assign(elements, elements + (elements ? elementCount : 0));
	return model;
}

// The empty model for anything but a tree that flattens to a single triangle mesh.
csgjs_model JexSceneObject_getCsgjsModel(JexSceneObject object)
{
	JexSceneObject flattened = JexSceneObject_flatten(object);
	if (!flattened)
		return csgjs_model();
	JexRetain(flattened);
	JexMesh mesh = JexSceneObject_getMesh(flattened);
	csgjs_model model;
	if (mesh && JexMesh_getElementAssemblyMethod(mesh) == JexMesh_IndividualTriangles)
		model = modelFromTriangles(mesh);
	JexRelease(flattened);
	return model;
}

JexSceneObject JexSceneObject_makeFromCsgjsModel(const csgjs_model &model)
{
	auto vertexCount = static_cast<unsigned int>(model.vertices.size());
	auto elementCount = static_cast<unsigned int>(model.indices.size());
	float *positions, *normals, *textureCoordinates;
	unsigned int *elements;
	JexMesh_allocateCPUBuffers(vertexCount, &positions, &normals, &textureCoordinates, nullptr, elementCount,
	                           &elements);
	for (unsigned int i = 0; i < vertexCount; ++i) {
		const csgjs_vertex &v = model.vertices[i];
		float *p = positions + 3 * i, *n = normals + 3 * i, *t = textureCoordinates + 2 * i;
		p[0] = v.pos.x, p[1] = v.pos.y, p[2] = v.pos.z;
		n[0] = v.normal.x, n[1] = v.normal.y, n[2] = v.normal.z;
		t[0] = v.uv.x, t[1] = v.uv.y;
	}
	for (unsigned int i = 0; i < elementCount; ++i)
		elements[i] = static_cast<unsigned int>(model.indices[i]);
	JexMesh mesh = JexMesh_makeFromCPUBuffers(vertexCount, positions, normals, textureCoordinates, nullptr,
	                                          elementCount, elements, JexMesh_IndividualTriangles);
	return JexSceneObject_makeMesh(mesh, nullptr, JexTransform_makeIdentity());
}

typedef csgjs_model (*ModelOperation)(const csgjs_model &a, const csgjs_model &b, float epsilon);

// Converts every element at once on a queue of the call's own, then folds from the left:
// ((A op B) op C) …
JexSceneObject combineList(JexList_JexSceneObject objects, float quality, const char *label, ModelOperation operation)
{
	float epsilon = convertQualityToEpsilon(quality);
	uint64_t count = JexListGetCount_JexSceneObject(objects);
	if (count == 0)
		return nullptr;
	if (count == 1)
		return JexListGetValue_JexSceneObject(objects, 1);

	std::vector<csgjs_model> models(count);
	JexDispatchQueue *queue = JexDispatchQueue_create(label, JexDispatchQueueAttribute_concurrent);
	for (uint64_t i = 0; i < count; ++i)
		JexDispatch_async(queue, [objects, i, &models] {
			models[i] = JexSceneObject_getCsgjsModel(JexListGetValue_JexSceneObject(objects, i + 1));
		});
	JexDispatch_barrierSync(queue, [] {});
	JexDispatchQueue_release(queue);

	csgjs_model accumulator = models[0];
	for (uint64_t i = 1; i < count; ++i)
		accumulator = operation(accumulator, models[i], epsilon);
	return JexSceneObject_makeFromCsgjsModel(accumulator);
}

} // namespace

JexSceneObject JexSceneObject_union(JexList_JexSceneObject objects, float quality)
{
	return combineList(objects, quality, "org.jex.sceneobject.union", csgjs_union);
}

JexSceneObject JexSceneObject_intersect(JexList_JexSceneObject objects, float quality)
{
	return combineList(objects, quality, "org.jex.sceneobject.intersect", csgjs_intersection);
}

JexSceneObject JexSceneObject_subtract(JexSceneObject a, JexSceneObject b, float quality)
{
	float epsilon = convertQualityToEpsilon(quality);
	JexDispatchSemaphore *converted = JexDispatchSemaphore_create(0);
	csgjs_model modelA;
	// The task holds the semaphore of its own, so signalling never races the caller's release.
	JexDispatchSemaphore_retain(converted);
	JexDispatch_async(JexDispatch_getGlobalQueue(), [a, &modelA, converted] {
		modelA = JexSceneObject_getCsgjsModel(a);
		JexDispatchSemaphore_signal(converted);
		JexDispatchSemaphore_release(converted);
	});
	csgjs_model modelB = JexSceneObject_getCsgjsModel(b);
	JexDispatchSemaphore_wait(converted, JexDispatchTime_forever);
	JexDispatchSemaphore_release(converted);
	return JexSceneObject_makeFromCsgjsModel(csgjs_difference(modelA, modelB, epsilon));
}
