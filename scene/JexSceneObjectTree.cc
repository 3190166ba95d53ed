// Operations over a whole tree of scene objects: walks, searches, lights, bounds and the edits
// that reach every object.

#include "JexSceneObject.h"

#include "JexHeap.h"
#include "JexList_JexColor.h"
#include "JexList_JexSceneObject.h"

#include <cmath>
#include <cstring>
#include <list>

namespace {

// One work item of the visit: siblings (borrowed) and their parent's world matrix.
struct JexSceneObject_treeState {
	int64_t objectCount;
	// Points into a group's child list, or at the local root in JexSceneObject_visit, so it must
	// stay valid until this item has been worked through.
	JexSceneObject *objects;
	float modelviewMatrix[16];
};

void identityMatrix(float matrix[16])
{
	JexTransform_getMatrix(JexTransform_makeIdentity(), matrix);
}

// The world matrix: the parent's world matrix times the object's own (which applies first).
void worldMatrix(const JexSceneObject object, const float parentMatrix[16], float matrix[16])
{
	float local[16];
	JexTransform_getMatrix(object->transform, local);
	JexTransform_multiplyMatrices4x4(local, parentMatrix, matrix);
}

// A range test, so it holds only while the camera subtypes stay next to each other in the enum,
// with the perspective one first and the fisheye one last.
bool isCamera(JexSceneObjectSubType type)
{
	return type >= JexSceneObjectSubType_PerspectiveCamera && type <= JexSceneObjectSubType_FisheyeCamera;
}

// The depth-first search that the name, id and kind searches share.
bool findMatching(JexSceneObject object, const std::function<bool(JexSceneObject)> &matches,
                  JexList_JexSceneObject ancestors, JexSceneObject *foundObject)
{
	if (!object)
		return false;
	// The object is tested before its children, so a match near the root wins over one below it in
	// the same branch.
	if (matches(object)) {
		*foundObject = object;
		return true;
	}
	if (object->type != JexSceneObjectSubType_Group)
		return false;
	// Only groups still being searched are on the list. On success they stay there: for a match M
	// in group H in root group G, the caller gets G, H appended, without M itself.
	JexListAppendValue_JexSceneObject(ancestors, object);
	uint64_t count = JexListGetCount_JexSceneObject(object->childObjects);
	// List indexes start at 1, so the last one is count itself.
	for (uint64_t i = 1; i <= count; ++i)
		if (findMatching(JexListGetValue_JexSceneObject(object->childObjects, i), matches, ancestors, foundObject))
			return true;
	// Nothing matched below this group, so it must come off again before the search moves on to a
	// sibling, or the path would contain a dead branch.
	JexListRemoveLastValue_JexSceneObject(ancestors);
	return false;
}

// Boxes are stored as centre and size, so each axis is turned into edges, merged and turned back.
// Centre 0, size 2 and centre 3, size 2 have the edges -1 to 1 and 2 to 4, which gives centre 1.5,
// size 5.
JexBox mergeBoxes(JexBox a, JexBox b)
{
	// fmin and fmax ignore a NaN operand.
	auto merge = [](float ca, float sa, float cb, float sb, float &center, float &size) {
		float low = static_cast<float>(fmin(ca - sa / 2.0, cb - sb / 2.0));
		float high = static_cast<float>(fmax(ca + sa / 2.0, cb + sb / 2.0));
		center = (low + high) * 0.5f;
		size = high - low;
	};
	JexBox box;
	merge(a.center.x, a.size.x, b.center.x, b.size.x, box.center.x, box.size.x);
	merge(a.center.y, a.size.y, b.center.y, b.size.y, box.center.y, box.size.y);
	merge(a.center.z, a.size.z, b.center.z, b.size.z, box.center.z, box.size.z);
	return box;
}

// Puts the parents' transforms into the light's own, so the light can be used outside the tree.
// Working on a copy leaves the tree's light with its local transform.
JexSceneObject worldSpaceCopy(JexSceneObject light, const float matrix[16])
{
	JexSceneObject copy = JexSceneObject_copy(light);
	copy->transform = JexTransform_makeFromMatrix4x4(matrix);
	return copy;
}

// Overwrites the ambient values but appends to the point lights.
void addDefaultLighting(JexColor *ambientColor, float *ambientBrightness, JexList_JexSceneObject pointLights)
{
	struct DefaultLight {
		float brightness;
		JexPoint3d position;
		float sharpness;
	};
	const DefaultLight lights[3] = {
	    {0.7f, {-1, 1, 1}, 0.5f},
	    {0.2f, {0.5f, 0, 1}, 0},
	    {0.15f, {1, 0.75f, -0.5f}, 0},
	};
	const JexColor white{1, 1, 1, 1};
	*ambientColor = white;
	*ambientBrightness = 0.05f;
	for (const DefaultLight &light : lights)
		JexListAppendValue_JexSceneObject(
		    pointLights, JexSceneObject_makePointLight(white, light.brightness, light.position, 5, light.sharpness));
}

} // namespace

// Walks without recursion, using the list as a stack. A whole run of siblings is visited before
// any of their children, and the last group's children come first: a root holding A (with a1) and
// B (with b1) is visited as root, A, B, b1, a1. This differs from the order of findMatching and
// JexSceneObject_applyInternal.
void JexSceneObject_visit(const JexSceneObject object, const JexSceneObject_visitBlock &function)
{
	if (!object)
		return;
	// Lets the root be treated as an array of one sibling.
	JexSceneObject root = object;
	std::list<JexSceneObject_treeState> work;
	work.push_back(JexSceneObject_treeState{1, &root, {}});
	identityMatrix(work.front().modelviewMatrix);
	while (!work.empty()) {
		// Copied, because pop_front destroys the list's own item.
		JexSceneObject_treeState state = work.front();
		work.pop_front();
		for (int64_t i = 0; i < state.objectCount; ++i) {
			JexSceneObject current = state.objects[i];
			if (!current)
				continue;
			JexSceneObject_treeState children{};
			worldMatrix(current, state.modelviewMatrix, children.modelviewMatrix);
			// A false return ends the whole walk, not just this branch. The matrix handed over is
			// the one the children inherit, so a callback that writes to it moves everything
			// below.
			if (!function(current, children.modelviewMatrix))
				return;
			children.objectCount = static_cast<int64_t>(JexListGetCount_JexSceneObject(current->childObjects));
			if (current->type == JexSceneObjectSubType_Group && children.objectCount > 0) {
				// The array is borrowed and read later, so callbacks must not resize or free a
				// child list that is still waiting on the stack.
				children.objects = JexListGetData_JexSceneObject(current->childObjects);
				work.push_front(children);
			}
		}
	}
}

// Unlike the visit, this recurses depth first and can't be stopped early.
void JexSceneObject_applyInternal(JexSceneObject object, const JexSceneObject_applyBlock &function,
                                  const float modelviewMatrix[16])
{
	if (!object)
		return;
	float matrix[16];
	// Computed before the callback runs, so a transform the callback changes on this object
	// doesn't reach the matrices of its descendants in this pass.
	worldMatrix(object, modelviewMatrix, matrix);
	function(object, matrix);
	if (object->type != JexSceneObjectSubType_Group || !object->childObjects)
		return;
	// Read after the callback, so children it added to this object are covered too.
	uint64_t count = JexListGetCount_JexSceneObject(object->childObjects);
	for (uint64_t i = 1; i <= count; ++i) {
		JexSceneObject child = JexListGetValue_JexSceneObject(object->childObjects, i);
		JexSceneObject_applyInternal(child, function, matrix);
		JexListSetValue_JexSceneObject(object->childObjects, child, i, false);
	}
}

void JexSceneObject_apply(JexSceneObject object, const JexSceneObject_applyBlock &function)
{
	float identity[16];
	identityMatrix(identity);
	JexSceneObject_applyInternal(object, function, identity);
}

// Needs the whole name to be equal, whereas the camera search accepts a part of it.
bool JexSceneObject_find(JexSceneObject object, JexText nameToMatch, JexList_JexSceneObject ancestors,
                         JexSceneObject *foundObject)
{
	return findMatching(
	    object, [nameToMatch](JexSceneObject o) { return JexText_areEqual(o->name, nameToMatch); }, ancestors,
	    foundObject);
}

bool JexSceneObject_findById(JexSceneObject object, uint64_t idToMatch, JexList_JexSceneObject ancestors,
                             JexSceneObject *foundObject)
{
	return findMatching(
	    object, [idToMatch](JexSceneObject o) { return o->id == idToMatch; }, ancestors, foundObject);
}

bool JexSceneObject_findWithType(JexSceneObject object, JexSceneObjectSubType typeToMatch,
                                 JexList_JexSceneObject ancestors, JexSceneObject *foundObject)
{
	return findMatching(
	    object, [typeToMatch](JexSceneObject o) { return o->type == typeToMatch; }, ancestors, foundObject);
}

bool JexSceneObject_findCamera(JexSceneObject object, JexText nameToMatch, JexSceneObject *foundCamera)
{
	// Scratch space for the matrix, which this caller doesn't need.
	float worldMatrix[16];
	return JexSceneObject_findCameraWithWorldMatrix(object, nameToMatch, foundCamera, worldMatrix);
}

// Takes the first match in the order of JexSceneObject_visit. Without a match, both outputs are
// left untouched.
bool JexSceneObject_findCameraWithWorldMatrix(JexSceneObject object, JexText nameToMatch, JexSceneObject *foundCamera,
                                              float worldMatrix[16])
{
	bool found = false;
	JexSceneObject_visit(object, [&](JexSceneObject current, float matrix[16]) {
		if (!isCamera(current->type))
			return true;
		// A null name accepts any camera, even a nameless one. An empty name accepts any camera
		// that has a name, since strstr finds an empty string everywhere. Otherwise a part is
		// enough: "Cam" matches "LeftCam".
		if (nameToMatch && (!current->name || !strstr(current->name, nameToMatch)))
			return true;
		*foundCamera = current;
		JexTransform_copyMatrix4x4(matrix, worldMatrix);
		found = true;
		return false;
	});
	return found;
}

// Both lists are created here and handed over without a retain, so keeping them is up to the
// caller.
void JexSceneObject_findLights(JexSceneObject object, JexColor *ambientColor, float *ambientBrightness,
                               JexList_JexSceneObject *pointLights, JexList_JexSceneObject *spotLights)
{
	*ambientBrightness = 0;
	*pointLights = JexListCreate_JexSceneObject();
	*spotLights = JexListCreate_JexSceneObject();
	JexList_JexColor ambientColors = JexListCreate_JexColor();
	JexRetain(ambientColors);
	// Any kind of light counts, so a scene with just an ambient light gets no default point
	// lights.
	bool foundLight = false;
	JexSceneObject_visit(object, [&](JexSceneObject current, float matrix[16]) {
		switch (current->type) {
		case JexSceneObjectSubType_AmbientLight:
			// Colours are averaged but brightnesses add up: ambient lights of 0.25 and 0.5 give
			// 0.75 in their average colour.
			JexListAppendValue_JexColor(ambientColors, current->lightColor);
			*ambientBrightness += current->lightBrightness;
			foundLight = true;
			break;
		case JexSceneObjectSubType_PointLight:
			JexListAppendValue_JexSceneObject(*pointLights, worldSpaceCopy(current, matrix));
			foundLight = true;
			break;
		case JexSceneObjectSubType_Spotlight:
			JexListAppendValue_JexSceneObject(*spotLights, worldSpaceCopy(current, matrix));
			foundLight = true;
			break;
		default: break;
		}
		return true;
	});
	if (foundLight)
		*ambientColor = JexColor_average(ambientColors);
	else
		addDefaultLighting(ambientColor, ambientBrightness, *pointLights);
	JexRelease(ambientColors);
}

// Counts the object's own mesh only, not those of its children; null or no mesh gives 0.
unsigned long JexSceneObject_getVertexCount(const JexSceneObject object)
{
	unsigned int count = 0;
	if (object && object->mesh)
		JexMesh_getCPUBuffers(object->mesh, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
	return count;
}

unsigned long JexSceneObject_getElementCount(const JexSceneObject object)
{
	unsigned int count = 0;
	if (object && object->mesh)
		JexMesh_getCPUBuffers(object->mesh, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr);
	return count;
}

// Covers this object alone, in the space the matrix leads to. When it returns false, the bounds
// are not written.
bool JexSceneObject_meshBounds(const JexSceneObject object, JexBox *bounds, const float matrix[16])
{
	if (!object || JexSceneObject_getVertexCount(object) == 0)
		return false;
	// These count as a point at their world position, with no extent and no shader scale.
	if (object->isRealSize || object->type == JexSceneObjectSubType_Text) {
		*bounds = JexBox{{matrix[12], matrix[13], matrix[14]}, {0, 0, 0}};
		return true;
	}
	*bounds = JexMesh_bounds(object->mesh, matrix);
	// Grows the box about its centre, which stays put: a side of 2 with a scale of 1.5 becomes 3.
	if (object->shader) {
		bounds->size.x *= object->shader->objectScale;
		bounds->size.y *= object->shader->objectScale;
		bounds->size.z *= object->shader->objectScale;
	}
	return true;
}

// The walk starts from the identity, so the object's own transform is included. A tree without
// vertices gives a zero box at the origin.
JexBox JexSceneObject_bounds(const JexSceneObject object)
{
	JexBox result{{0, 0, 0}, {0, 0, 0}};
	bool found = false;
	JexSceneObject_visit(object, [&](JexSceneObject current, float matrix[16]) {
		JexBox box;
		if (JexSceneObject_meshBounds(current, &box, matrix)) {
			// The first box replaces the initial one instead of merging with it, or the origin
			// would always be included: a lone box with centre 10, size 2 would come out as centre
			// 5.5, size 11.
			result = found ? mergeBoxes(result, box) : box;
			found = true;
		}
		return true;
	});
	return result;
}

// The bounds already include the object's own transform, so their centre is in the same space as
// its translation and can be subtracted directly. With translation 1 and centre 3, the translation
// becomes -2 and the centre 0.
void JexSceneObject_center(JexSceneObject object)
{
	if (!object)
		return;
	JexBox bounds = JexSceneObject_bounds(object);
	object->transform.translation.x -= bounds.center.x;
	object->transform.translation.y -= bounds.center.y;
	object->transform.translation.z -= bounds.center.z;
}

void JexSceneObject_normalize(JexSceneObject object)
{
	if (!object)
		return;
	JexBox bounds = JexSceneObject_bounds(object);
	float largest = fmaxf(fmaxf(bounds.size.x, bounds.size.y), bounds.size.z);
	// Without any extent, as for a single text object, there is nothing to scale by, and the
	// division below would blow up.
	if (fabsf(largest) < 0.00001f)
		return;
	float factor = 1 / largest;
	JexTransform &t = object->transform;
	t.scale = JexPoint3d{t.scale.x * factor, t.scale.y * factor, t.scale.z * factor};
	// The translation shrinks along with the scale, so the object is scaled about the origin: size
	// 4 at centre 8 becomes size 1 at centre 2, and a centred object stays centred.
	t.translation = JexPoint3d{t.translation.x * factor, t.translation.y * factor, t.translation.z * factor};
}

bool JexSceneObject_isPopulated(const JexSceneObject object)
{
	return object && object->type != JexSceneObjectSubType_Empty;
}

void JexSceneObject_transform(JexSceneObject object, JexTransform transform)
{
	if (object)
		object->transform = JexTransform_composite(object->transform, transform);
}

// Moves in the parent's space, so the object's own scale and rotation don't affect the distance.
void JexSceneObject_translate(JexSceneObject object, JexPoint3d translation)
{
	if (!object)
		return;
	JexPoint3d &t = object->transform.translation;
	t = JexPoint3d{t.x + translation.x, t.y + translation.y, t.z + translation.z};
}

// Multiplies the scale alone; unlike JexSceneObject_normalize, it leaves the translation as it is.
void JexSceneObject_scale(JexSceneObject object, JexPoint3d scale)
{
	if (!object)
		return;
	JexPoint3d &s = object->transform.scale;
	s = JexPoint3d{s.x * scale.x, s.y * scale.y, s.z * scale.z};
}

void JexSceneObject_setFaceCulling(JexSceneObject object, JexMesh_FaceCulling faceCulling)
{
	// A shallow copy per object, so meshes shared with objects outside the tree keep theirs.
	JexSceneObject_apply(object, [faceCulling](JexSceneObject current, float *) {
		JexMesh mesh = JexMesh_copyShallow(current->mesh);
		JexMesh_setFaceCulling(mesh, faceCulling);
		JexSceneObject_setMesh(current, mesh);
	});
}

void JexSceneObject_setBlendMode(JexSceneObject object, JexBlendMode blendMode)
{
	// Written to the object itself, so an object that also stands in another tree changes there
	// too.
	JexSceneObject_apply(object, [blendMode](JexSceneObject current, float *) { current->blendMode = blendMode; });
}
