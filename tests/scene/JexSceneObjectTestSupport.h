#pragma once
// What the scene-object and layer suites share: holding heap values for a test's length, small
// trees, and point checks.

#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneObject.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace JexSceneObjectTest {

// Holds one reference on a heap value from construction to the end of the scope.
class Held {
public:
	explicit Held(const void *value) : value(value) { JexRetain(value); }
	~Held() { JexRelease(value); }
	Held(const Held &) = delete;
	Held &operator=(const Held &) = delete;
	operator JexSceneObject() const { return static_cast<JexSceneObject>(const_cast<void *>(value)); }
	JexList_JexSceneObject list() const { return static_cast<JexList_JexSceneObject>(value); }
	const void *get() const { return value; }

private:
	const void *value;
};

// A new, unretained group of the children with the given id.
inline JexSceneObject group(std::initializer_list<JexSceneObject> children, uint64_t id = 0,
                            JexTransform transform = JexTransform_makeIdentity())
{
	JexList_JexSceneObject list = JexListCreate_JexSceneObject();
	for (JexSceneObject child : children)
		JexListAppendValue_JexSceneObject(list, child);
	JexSceneObject object = JexSceneObject_makeGroup(list, transform);
	JexSceneObject_setId(object, id);
	return object;
}

inline JexSceneObject named(JexSceneObject object, const char *name)
{
	JexSceneObject_setName(object, JexText_make(name));
	return object;
}

inline JexTransform translation(float x, float y, float z)
{
	return JexTransform_makeEuler(JexPoint3d{x, y, z}, JexPoint3d{0, 0, 0}, JexPoint3d{1, 1, 1});
}

inline void expectPoint(JexPoint3d point, float x, float y, float z)
{
	EXPECT_NEAR(point.x, x, 1e-5);
	EXPECT_NEAR(point.y, y, 1e-5);
	EXPECT_NEAR(point.z, z, 1e-5);
}

// What a scene object's mesh holds in its CPU arrays, read in place: the mesh keeps them.
struct MeshArrays {
	unsigned int vertexCount = 0, elementCount = 0;
	float *positions = nullptr, *normals = nullptr, *textureCoordinates = nullptr, *colors = nullptr;
	unsigned int *elements = nullptr;

	explicit MeshArrays(JexSceneObject object)
	{
		JexMesh_getCPUBuffers(JexSceneObject_getMesh(object), &vertexCount, &positions, &normals, &textureCoordinates,
		                      &colors, &elementCount, &elements);
	}
	std::vector<unsigned int> indices() const { return {elements, elements + elementCount}; }
	JexPoint3d position(unsigned int i) const { return {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}; }
	JexPoint3d normal(unsigned int i) const { return {normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]}; }
};

} // namespace JexSceneObjectTest
