/*
 * Builds, copies, edits and frees the nodes of the scene graph. New nodes start in makeOfType as
 * zeroed records registered with the heap, and the makers then fill in what their kind needs.
 * Meshes, shaders, names, texts, fonts and child lists are shared by reference, so they are stored
 * with a retain, while numbers and transforms are assigned directly. When the last reference to a
 * node goes, JexSceneObject_free puts it in a queue kept per thread and releases what it holds.
 * Nothing here locks a node, so threads that share one must coordinate their changes themselves.
 */
#include "JexSceneObject.h"

#include "JexCubemap.h"
#include "JexHeap.h"
#include "JexList_JexSceneObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

const char *JexSceneObject__moduleDetails =
    "{ \"title\" : \"Scene Object\", \"description\" : \"A 3D Object: visible (mesh), or virtual (group, light, "
    "camera).\", \"version\" : \"1.0.0\", \"dependencies\" : [ \"csgjs\", \"JexBlendMode\", "
    "\"JexBoolean\", \"JexCubemap\", \"JexFont\", \"JexMesh\", \"JexMeshUtility\", \"JexPoint3d\", \"JexShader\", "
    "\"JexText\", \"JexTransform\", \"JexList_JexImage\", \"JexList_JexSceneObject\" ] }";

namespace {

// Pi / 180, so 90 degrees becomes about 1.5708, the value of halfPi.
const float degreesToRadians = 0.017453292f;
const float halfPi = 1.5707964f;
const float pi = 3.1415927f;

// The zeroed record gives null references, id 0 and 0 for the numbers, so a maker need not touch
// the fields its kind doesn't use. Registering JexSceneObject_free ties the record to reference
// counting; it must not be freed directly, or the references it holds would never be released.
JexSceneObject makeOfType(JexSceneObjectSubType type)
{
	auto object = static_cast<JexSceneObject>(calloc(1, sizeof(_JexSceneObject)));
	JexRegisterF(object, JexSceneObject_free, __FILE__, __LINE__, __func__, "so");
	object->type = type;
	// A zeroed transform would have a scale of 0 and collapse the object to a point. Makers that
	// set no transform, such as those for texts and ambient lights, rely on this identity.
	object->transform = JexTransform_makeIdentity();
	return object;
}

// Retains the new value before it releases the old, so storing the value held is harmless.
template <typename T>
void replaceReference(T &field, T value)
{
	JexRetain(value);
	JexRelease(field);
	field = value;
}

// The rotation is in radians here; values in degrees must go through radiansFromDegrees first. The
// scale is fixed at 1.
JexTransform eulerTransform(JexPoint3d translation, JexPoint3d rotation)
{
	return JexTransform_makeEuler(translation, rotation, JexPoint3d{1, 1, 1});
}

JexPoint3d radiansFromDegrees(JexPoint3d degrees)
{
	return JexPoint3d{degrees.x * degreesToRadians, degrees.y * degreesToRadians, degrees.z * degreesToRadians};
}

// The upper bound first, and NaN-ignoring, so NaN gives 1.
float clampSharpness(float sharpness)
{
	// For NaN the inner call gives 1 and the outer keeps it; with the two calls swapped, NaN would
	// end as 0. Ordinary values are clamped: 1.7 gives 1 and −0.2 gives 0.
	return fmaxf(fminf(sharpness, 1.f), 0.f);
}

// The size becomes the x and y scale of the transform, so the mesh itself is never rebuilt: width
// 2 and height 1 give the scale (2, 1, 1). The rotation arrives in degrees and is converted here,
// so callers must pass it on unconverted.
JexSceneObject makeQuadFromMesh(JexMesh quad, JexShader shader, JexPoint3d center, JexPoint3d rotation, double width,
                                double height)
{
	JexTransform transform = JexTransform_makeEuler(
	    center, radiansFromDegrees(rotation), JexPoint3d{static_cast<float>(width), static_cast<float>(height), 1});
	return JexSceneObject_makeMesh(quad, shader, transform);
}

// A camera sees what lies between distanceMin and distanceMax in front of it.
JexSceneObject makeCamera(JexSceneObjectSubType type, JexText name, JexTransform transform, float distanceMin,
                          float distanceMax)
{
	// Settings peculiar to one camera kind, such as the field of view or the vignette, stay 0 here
	// until the calling maker fills them in.
	JexSceneObject camera = makeOfType(type);
	JexSceneObject_setName(camera, name);
	camera->transform = transform;
	camera->cameraDistanceMin = distanceMin;
	camera->cameraDistanceMax = distanceMax;
	return camera;
}

// Range, cone and sharpness stay 0 and the transform stays the identity. The point light and
// spotlight makers overwrite what they need afterwards; an ambient light keeps these defaults.
JexSceneObject makeLight(JexSceneObjectSubType type, const char *name, JexColor color, float brightness)
{
	JexSceneObject light = makeOfType(type);
	JexSceneObject_setName(light, JexText_make(name));
	light->lightColor = color;
	light->lightBrightness = brightness;
	return light;
}

// An image of 1920 by 1080 pixels shown 2 wide becomes 1080 × 2 / 1920 = 1.125 high. The casts
// keep the division from truncating. The image must not be null, which both callers check
// beforehand.
double heightKeepingAspect(JexImage image, double width)
{
	return static_cast<double>(image->pixelsHigh) * width / static_cast<double>(image->pixelsWide);
}

// Places one face on a cube of edge 1 centred on the origin: half an edge out from the centre,
// then turned to face outwards. The rotations are already in radians, so they go to eulerTransform
// without conversion.
struct CubeFace {
	JexPoint3d translation;
	JexPoint3d rotation;
};

// Front, left, right, back, top, bottom.
const CubeFace cubeFaces[6] = {
    {{0, 0, 0.5f}, {0, 0, 0}},   {{-0.5f, 0, 0}, {0, -halfPi, 0}}, {{0.5f, 0, 0}, {0, halfPi, 0}},
    {{0, 0, -0.5f}, {0, pi, 0}}, {{0, 0.5f, 0}, {-halfPi, 0, 0}},  {{0, -0.5f, 0}, {halfPi, 0, 0}},
};

// Index i picks a mesh, a shader and an entry of cubeFaces together, so both arrays must follow
// the order of that table. The caller's transform goes on the group, so the faces keep their
// unit-cube placement and the cube moves and scales as a whole. A null shader becomes the default
// shader in JexSceneObject_makeMesh.
JexSceneObject makeCubeOfFaces(JexTransform transform, const JexMesh meshes[6], const JexShader shaders[6])
{
	JexList_JexSceneObject faces = JexListCreate_JexSceneObject();
	for (int i = 0; i < 6; ++i)
		JexListAppendValue_JexSceneObject(
		    faces, JexSceneObject_makeMesh(meshes[i], shaders[i],
		                                   eulerTransform(cubeFaces[i].translation, cubeFaces[i].rotation)));
	return JexSceneObject_makeGroup(faces, transform);
}

// Keeps a count between 2 and 512: zero and negative counts become 2, and 1000 becomes 512. A
// plane needs two vertices along a side to have any extent.
int64_t clampPlaneVertexCount(int64_t count)
{
	return std::max<int64_t>(std::min<int64_t>(count, 512), 2);
}

} // namespace

uint64_t JexSceneObject_getNextId(void)
{
	// The increment is a single atomic step that returns the new value, so two threads can't get
	// the same id. Starting from 0 makes the first id 1 and leaves 0 to mean no id. The makers
	// don't call this; an id is assigned with JexSceneObject_setId.
	static std::atomic<uint64_t> id{0};
	return ++id;
}

JexSceneObject JexSceneObject_makeEmpty(void)
{
	return makeOfType(JexSceneObjectSubType_Empty);
}

JexSceneObject JexSceneObject_makeGroup(JexList_JexSceneObject childObjects, JexTransform transform)
{
	JexSceneObject group = makeOfType(JexSceneObjectSubType_Group);
	// The setter ignores objects that aren't groups, so the type has to be in place first, as
	// makeOfType ensures. The group holds the caller's list itself, not a copy, so later changes
	// to that list show in the group.
	JexSceneObject_setChildObjects(group, childObjects);
	group->transform = transform;
	return group;
}

JexSceneObject JexSceneObject_makeMesh(JexMesh mesh, JexShader shader, JexTransform transform)
{
	JexSceneObject object = makeOfType(JexSceneObjectSubType_Mesh);
	JexSceneObject_setMesh(object, mesh);
	// The default shader is filled in here just for an object that has a mesh. Passing null to
	// JexSceneObject_setShader later stores null and brings no default back.
	JexSceneObject_setShader(object, mesh && !shader ? JexShader_makeDefaultShader() : shader);
	object->transform = transform;
	return object;
}

// The mesh has no normals, so it suits shaders that do no lighting, as in
// JexSceneObject_makeImage. Lit shaders need JexSceneObject_makeQuadWithNormals.
JexSceneObject JexSceneObject_makeQuad(JexShader shader, JexPoint3d center, JexPoint3d rotation, double width,
                                       double height)
{
	return makeQuadFromMesh(JexMesh_makeQuadWithoutNormals(), shader, center, rotation, width, height);
}

JexSceneObject JexSceneObject_makeQuadWithNormals(JexShader shader, JexPoint3d center, JexPoint3d rotation,
                                                  double width, double height)
{
	return makeQuadFromMesh(JexMesh_makeQuad(), shader, center, rotation, width, height);
}

JexSceneObject JexSceneObject_makeImage(JexImage image, JexPoint3d center, JexPoint3d rotation, double width,
                                        double alpha)
{
	// This check has to come first, because heightKeepingAspect reads the image's pixel size.
	if (!image)
		return nullptr;
	return JexSceneObject_makeQuad(JexShader_makeUnlitImageShader(image, alpha), center, rotation, width,
	                               heightKeepingAspect(image, width));
}

JexSceneObject JexSceneObject_makeLitImage(JexImage image, JexPoint3d center, JexPoint3d rotation, double width,
                                           double alpha, JexColor highlightColor, double shininess)
{
	if (!image)
		return nullptr;
	return JexSceneObject_makeQuadWithNormals(JexShader_makeLitImageShader(image, alpha, highlightColor, shininess),
	                                          center, rotation, width, heightKeepingAspect(image, width));
}

JexSceneObject JexSceneObject_makeCube(JexTransform transform, JexShader frontShader, JexShader leftShader,
                                       JexShader rightShader, JexShader backShader, JexShader topShader,
                                       JexShader bottomShader)
{
	// One quad serves all six faces; they differ in transform and shader alone.
	JexMesh quad = JexMesh_makeQuad();
	const JexMesh meshes[6] = {quad, quad, quad, quad, quad, quad};
	const JexShader shaders[6] = {frontShader, leftShader, rightShader, backShader, topShader, bottomShader};
	return makeCubeOfFaces(transform, meshes, shaders);
}

JexSceneObject JexSceneObject_makeCubeMulti(JexTransform transform, int64_t columns, int64_t rows, int64_t slices,
                                            JexShader frontShader, JexShader leftShader, JexShader rightShader,
                                            JexShader backShader, JexShader topShader, JexShader bottomShader)
{
	// Columns run along x, rows along y and slices along z. Faces that meet at an edge thus have
	// equal counts along it: 3 columns, 4 rows and 5 slices give a 3 by 4 front, a 5 by 4 left
	// side and a 3 by 5 top.
	columns = clampPlaneVertexCount(columns);
	rows = clampPlaneVertexCount(rows);
	slices = clampPlaneVertexCount(slices);
	// Each plane is shared by its two opposite faces.
	JexMesh frontBack = JexMesh_makePlane(columns, rows);
	JexMesh leftRight = JexMesh_makePlane(slices, rows);
	JexMesh topBottom = JexMesh_makePlane(columns, slices);
	const JexMesh meshes[6] = {frontBack, leftRight, leftRight, frontBack, topBottom, topBottom};
	const JexShader shaders[6] = {frontShader, leftShader, rightShader, backShader, topShader, bottomShader};
	return makeCubeOfFaces(transform, meshes, shaders);
}

JexSceneObject JexSceneObject_makeCube1(JexTransform transform, JexShader shader)
{
	// A single object with one shader for all sides. For a shader per side, use
	// JexSceneObject_makeCube, which builds a group.
	return JexSceneObject_makeMesh(JexMesh_makeCube(), shader, transform);
}

JexSceneObject JexSceneObject_makeCube_JexShader(JexTransform transform, JexShader shader)
{
	return JexSceneObject_makeCube1(transform, shader);
}

JexSceneObject JexSceneObject_makeCube_JexImage(JexTransform transform, JexImage image)
{
	return JexSceneObject_makeCube1(transform, JexShader_make_JexImage(image));
}

JexSceneObject JexSceneObject_makeCube_JexColor(JexTransform transform, JexColor color)
{
	return JexSceneObject_makeCube1(transform, JexShader_make_JexColor(color));
}

// A missing cubemap shows the image shader's missing image on every face.
JexSceneObject JexSceneObject_makeCube_JexCubemap(JexTransform transform, JexCubemap cubemap)
{
	// The getters are listed in the order of cubeFaces, which is also the order of the shader
	// parameters below. Changing one order without the others would put images on the wrong faces.
	JexImage (*const faces[6])(JexCubemap) = {JexCubemap_getFront, JexCubemap_getLeft, JexCubemap_getRight,
	                                          JexCubemap_getBack,  JexCubemap_getTop,  JexCubemap_getBottom};
	JexShader shaders[6];
	for (int i = 0; i < 6; ++i)
		shaders[i] = JexShader_make_JexImage(cubemap ? faces[i](cubemap) : nullptr);
	// 2 is the least that clampPlaneVertexCount allows, so the faces are as coarse as possible.
	return JexSceneObject_makeCubeMulti(transform, 2, 2, 2, shaders[0], shaders[1], shaders[2], shaders[3], shaders[4],
	                                    shaders[5]);
}

JexSceneObject JexSceneObject_makeText(JexText text, JexFont font, bool scaleWithScene, float wrapWidth)
{
	JexSceneObject object = makeOfType(JexSceneObjectSubType_Text);
	JexSceneObject_setText(object, text);
	// The font field of a new object is still null, so there is no old font to release, as there
	// is in JexSceneObject_setTextFont.
	JexFont_retain(font);
	object->textFont = font;
	object->textScaleWithScene = scaleWithScene;
	object->textWrapWidth = wrapWidth;
	return object;
}

JexSceneObject JexSceneObject_makePerspectiveCamera(JexText name, JexTransform transform, float fieldOfView,
                                                    float distanceMin, float distanceMax)
{
	JexSceneObject camera =
	    makeCamera(JexSceneObjectSubType_PerspectiveCamera, name, transform, distanceMin, distanceMax);
	camera->cameraFieldOfView = fieldOfView;
	return camera;
}

JexSceneObject JexSceneObject_makeStereoCamera(JexText name, JexTransform transform, double fieldOfView,
                                               double distanceMin, double distanceMax, double confocalDistance,
                                               double intraocularDistance)
{
	// The settings arrive as doubles but are stored as floats, so about seven significant digits
	// remain.
	JexSceneObject camera = makeCamera(JexSceneObjectSubType_StereoCamera, name, transform, distanceMin, distanceMax);
	camera->cameraFieldOfView = fieldOfView;
	camera->cameraConfocalDistance = confocalDistance;
	camera->cameraIntraocularDistance = intraocularDistance;
	return camera;
}

JexSceneObject JexSceneObject_makeOrthographicCamera(JexText name, JexTransform transform, float width,
                                                     float distanceMin, float distanceMax)
{
	JexSceneObject camera =
	    makeCamera(JexSceneObjectSubType_OrthographicCamera, name, transform, distanceMin, distanceMax);
	// An orthographic view is sized by its width in scene units; the field of view stays 0.
	camera->cameraWidth = width;
	return camera;
}

JexSceneObject JexSceneObject_makeFisheyeCamera(JexText name, JexTransform transform, double fieldOfView,
                                                double vignetteWidth, double vignetteSharpness)
{
	// The visible range is fixed at 0 to 1000; a caller who needs another sets it afterwards with
	// the camera distance setters.
	JexSceneObject camera = makeCamera(JexSceneObjectSubType_FisheyeCamera, name, transform, 0, 1000);
	camera->cameraFieldOfView = fieldOfView;
	camera->cameraVignetteWidth = vignetteWidth;
	camera->cameraVignetteSharpness = vignetteSharpness;
	return camera;
}

JexSceneObject JexSceneObject_makeDefaultCamera(void)
{
	// The plane z = 0 lies at distance 1, within the range of 0.1 to 10, so the camera sees z from
	// 0.9 down to −9. Half the width seen at distance 1 is tan 45° = 1.
	return JexSceneObject_makePerspectiveCamera(JexText_make("default camera"),
	                                            eulerTransform(JexPoint3d{0, 0, 1}, JexPoint3d{0, 0, 0}), 90, 0.1f, 10);
}

JexSceneObject JexSceneObject_makeAmbientLight(JexColor color, float brightness)
{
	return makeLight(JexSceneObjectSubType_AmbientLight, "Ambient Light", color, brightness);
}

JexSceneObject JexSceneObject_makePointLight(JexColor color, float brightness, JexPoint3d position, float range,
                                             float sharpness)
{
	JexSceneObject light = makeLight(JexSceneObjectSubType_PointLight, "Point Light", color, brightness);
	light->lightRange = range;
	light->lightSharpness = clampSharpness(sharpness);
	// A point light has a position but no direction, so the rotation stays 0.
	light->transform = eulerTransform(position, JexPoint3d{0, 0, 0});
	return light;
}

JexSceneObject JexSceneObject_makeSpotlight(JexColor color, float brightness, JexTransform transform, float cone,
                                            float range, float sharpness)
{
	JexSceneObject light = makeLight(JexSceneObjectSubType_Spotlight, "Spot Light", color, brightness);
	// Stored as given, so the cone must already be in radians, unlike the rotation passed to the
	// quad makers.
	light->lightCone = cone;
	light->lightRange = range;
	light->lightSharpness = clampSharpness(sharpness);
	light->transform = transform;
	return light;
}

// Recurses through groups, one call deeper per level of nesting. An object that occurs twice in
// the tree becomes two separate copies, so a later change to one no longer shows in the other.
JexSceneObject JexSceneObject_copy(const JexSceneObject object)
{
	if (!object)
		return nullptr;
	JexSceneObject copy = makeOfType(object->type);
	// The copy shares its original's id, so an id is not unique across a tree and its copy.
	copy->id = object->id;
	// The setters give the copy references of its own. With plain assignments, both objects would
	// release the same single reference when freed.
	JexSceneObject_setName(copy, object->name);
	copy->transform = object->transform;
	JexSceneObject_setMesh(copy, object->mesh);
	JexSceneObject_setShader(copy, object->shader);
	copy->isRealSize = object->isRealSize;
	copy->preservePhysicalSize = object->preservePhysicalSize;
	copy->blendMode = object->blendMode;
	// Copies what belongs to the present kind. Values left from an earlier kind, before a
	// JexSceneObject_setType, stay behind in the original. Empty and mesh objects need nothing
	// beyond the common fields above.
	switch (object->type) {
	case JexSceneObjectSubType_Group:
		// The copy gets a new list, so adding or removing children in one tree leaves the other
		// alone. A group without a list stays without one.
		if (object->childObjects) {
			JexList_JexSceneObject children = JexListCreate_JexSceneObject();
			JexListForeach_JexSceneObject(object->childObjects, [children](const JexSceneObject child) {
				JexListAppendValue_JexSceneObject(children, JexSceneObject_copy(child));
				return true;
			});
			JexSceneObject_setChildObjects(copy, children);
		}
		break;
	case JexSceneObjectSubType_PerspectiveCamera:
	case JexSceneObjectSubType_StereoCamera:
	case JexSceneObjectSubType_OrthographicCamera:
	case JexSceneObjectSubType_FisheyeCamera:
		// All camera settings are copied whatever the camera kind, so they survive if the copy is
		// switched to another kind of camera.
		copy->cameraFieldOfView = object->cameraFieldOfView;
		copy->cameraWidth = object->cameraWidth;
		copy->cameraDistanceMin = object->cameraDistanceMin;
		copy->cameraDistanceMax = object->cameraDistanceMax;
		copy->cameraConfocalDistance = object->cameraConfocalDistance;
		copy->cameraIntraocularDistance = object->cameraIntraocularDistance;
		copy->cameraVignetteWidth = object->cameraVignetteWidth;
		copy->cameraVignetteSharpness = object->cameraVignetteSharpness;
		break;
	case JexSceneObjectSubType_AmbientLight:
	case JexSceneObjectSubType_PointLight:
	case JexSceneObjectSubType_Spotlight:
		copy->lightColor = object->lightColor;
		copy->lightBrightness = object->lightBrightness;
		copy->lightRange = object->lightRange;
		copy->lightCone = object->lightCone;
		copy->lightSharpness = object->lightSharpness;
		break;
	case JexSceneObjectSubType_Text:
		JexSceneObject_setText(copy, object->text);
		JexSceneObject_setTextFont(copy, object->textFont);
		copy->textScaleWithScene = object->textScaleWithScene;
		copy->textWrapWidth = object->textWrapWidth;
		break;
	default: break;
	}
	return copy;
}

// Does nothing for an object that isn't a group, and the caller isn't told. Passing null for the
// list drops the children.
void JexSceneObject_setChildObjects(JexSceneObject object, JexList_JexSceneObject childObjects)
{
	if (object && object->type == JexSceneObjectSubType_Group)
		replaceReference(object->childObjects, childObjects);
}

void JexSceneObject_setTextFont(JexSceneObject object, JexFont font)
{
	if (!object)
		return;
	// Fonts are counted with functions of their own, so replaceReference doesn't fit. The order
	// matters for the same reason: releasing first could free the font when it is set to itself.
	JexFont_retain(font);
	JexFont_release(object->textFont);
	object->textFont = font;
}

// Sets a field of an object; a missing object is left alone.
#define JEX_SCENE_OBJECT_SETTER(type, name, field)                                                                     \
	void name(JexSceneObject object, type value)                                                                       \
	{                                                                                                                  \
		if (object)                                                                                                    \
			object->field = value;                                                                                     \
	}

// Sets a field holding a reference, retaining the new value and releasing the old.
#define JEX_SCENE_OBJECT_REFERENCE_SETTER(type, name, field)                                                           \
	void name(JexSceneObject object, type value)                                                                       \
	{                                                                                                                  \
		if (object)                                                                                                    \
			replaceReference(object->field, value);                                                                    \
	}

// Each line defines one function. Setting transform.translation or transform.scale leaves the rest
// of the transform alone. JexSceneObject_setType changes the kind and nothing else, so the old
// kind's values stay stored, and the camera setters write their fields whatever the kind is.
JEX_SCENE_OBJECT_REFERENCE_SETTER(JexMesh, JexSceneObject_setMesh, mesh)
JEX_SCENE_OBJECT_REFERENCE_SETTER(JexShader, JexSceneObject_setShader, shader)
JEX_SCENE_OBJECT_REFERENCE_SETTER(JexText, JexSceneObject_setName, name)
JEX_SCENE_OBJECT_REFERENCE_SETTER(JexText, JexSceneObject_setText, text)
JEX_SCENE_OBJECT_SETTER(JexTransform, JexSceneObject_setTransform, transform)
JEX_SCENE_OBJECT_SETTER(JexSceneObjectSubType, JexSceneObject_setType, type)
JEX_SCENE_OBJECT_SETTER(uint64_t, JexSceneObject_setId, id)
JEX_SCENE_OBJECT_SETTER(JexPoint3d, JexSceneObject_setTranslation, transform.translation)
JEX_SCENE_OBJECT_SETTER(JexPoint3d, JexSceneObject_setScale, transform.scale)
JEX_SCENE_OBJECT_SETTER(bool, JexSceneObject_setRealSize, isRealSize)
JEX_SCENE_OBJECT_SETTER(bool, JexSceneObject_setPreservePhysicalSize, preservePhysicalSize)
JEX_SCENE_OBJECT_SETTER(float, JexSceneObject_setCameraFieldOfView, cameraFieldOfView)
JEX_SCENE_OBJECT_SETTER(float, JexSceneObject_setCameraDistanceMin, cameraDistanceMin)
JEX_SCENE_OBJECT_SETTER(float, JexSceneObject_setCameraDistanceMax, cameraDistanceMax)

#undef JEX_SCENE_OBJECT_REFERENCE_SETTER
#undef JEX_SCENE_OBJECT_SETTER

// The value of a field, or the given default for a missing object.
#define JEX_SCENE_OBJECT_GETTER(type, name, field, missing)                                                            \
	type name(const JexSceneObject object)                                                                             \
	{                                                                                                                  \
		return object ? object->field : (missing);                                                                     \
	}

JEX_SCENE_OBJECT_GETTER(JexSceneObjectSubType, JexSceneObject_getType, type, JexSceneObjectSubType_Empty)
JEX_SCENE_OBJECT_GETTER(uint64_t, JexSceneObject_getId, id, 0)
JEX_SCENE_OBJECT_GETTER(JexText, JexSceneObject_getName, name, nullptr)
JEX_SCENE_OBJECT_GETTER(JexMesh, JexSceneObject_getMesh, mesh, nullptr)
JEX_SCENE_OBJECT_GETTER(JexShader, JexSceneObject_getShader, shader, nullptr)
JEX_SCENE_OBJECT_GETTER(JexBlendMode, JexSceneObject_getBlendMode, blendMode, JexBlendMode_Normal)
JEX_SCENE_OBJECT_GETTER(bool, JexSceneObject_isRealSize, isRealSize, false)
JEX_SCENE_OBJECT_GETTER(bool, JexSceneObject_shouldPreservePhysicalSize, preservePhysicalSize, false)
JEX_SCENE_OBJECT_GETTER(JexTransform, JexSceneObject_getTransform, transform, JexTransform_makeIdentity())
JEX_SCENE_OBJECT_GETTER(JexPoint3d, JexSceneObject_getTranslation, transform.translation, (JexPoint3d{0, 0, 0}))
JEX_SCENE_OBJECT_GETTER(JexText, JexSceneObject_getText, text, nullptr)
JEX_SCENE_OBJECT_GETTER(JexFont, JexSceneObject_getTextFont, textFont, JexFont_makeDefault())
JEX_SCENE_OBJECT_GETTER(bool, JexSceneObject_shouldTextScaleWithScene, textScaleWithScene, false)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getTextWrapWidth, textWrapWidth, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraFieldOfView, cameraFieldOfView, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraWidth, cameraWidth, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraDistanceMin, cameraDistanceMin, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraDistanceMax, cameraDistanceMax, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraConfocalDistance, cameraConfocalDistance, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraIntraocularDistance, cameraIntraocularDistance, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraVignetteWidth, cameraVignetteWidth, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getCameraVignetteSharpness, cameraVignetteSharpness, 0)
JEX_SCENE_OBJECT_GETTER(JexColor, JexSceneObject_getLightColor, lightColor, (JexColor{0, 0, 0, 0}))
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getLightBrightness, lightBrightness, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getLightRange, lightRange, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getLightCone, lightCone, 0)
JEX_SCENE_OBJECT_GETTER(float, JexSceneObject_getLightSharpness, lightSharpness, 0)

#undef JEX_SCENE_OBJECT_GETTER

JexList_JexSceneObject JexSceneObject_getChildObjects(const JexSceneObject object)
{
	// A group whose kind was changed keeps its list but reports null here; the children reappear
	// if it is made a group again.
	return object && object->type == JexSceneObjectSubType_Group ? object->childObjects : nullptr;
}

// Releases everything the record holds, whatever its kind is now (a kind changed with setType
// must not leak what the object held under its old kind), and frees it; its children may come
// to be freed meanwhile.
static void freeOne(JexSceneObject object)
{
	JexRelease(object->name);
	JexRelease(object->mesh);
	JexRelease(object->shader);
	// This can drop the last references to the children. The calls to JexSceneObject_free that
	// follow from it just queue them, because the loop there is already running.
	JexRelease(object->childObjects);
	JexRelease(object->text);
	JexFont_release(object->textFont);
	free(object);
}

// A tree is freed one object after another rather than each inside its parent's freeing, so a
// tree of any depth can be freed without running out of stack: an object whose last reference
// goes while another is being freed on this thread waits its turn. (The waiting objects are
// linked through themselves, so nothing here needs a destructor at thread exit.)
void JexSceneObject_free(void *pointer)
{
	// Both variables belong to the thread, so the queue needs no lock, and a thread frees the
	// objects whose last reference it dropped.
	thread_local JexSceneObject waiting = nullptr;
	thread_local bool freeing = false;
	auto object = static_cast<JexSceneObject>(pointer);
	// Pushes onto the front of the queue. Say freeing group P drops the last references to A and
	// then B: both calls queue their object and return, and once P is gone the loop frees B, then
	// A.
	object->nextToFree = waiting;
	waiting = object;
	// An outer call on this thread is already emptying the queue and will reach this object. Going
	// on here would nest the calls as deep as the tree.
	if (freeing)
		return;
	freeing = true;
	while (waiting) {
		JexSceneObject next = waiting;
		// The object must be unlinked before freeOne: its memory, link included, is gone
		// afterwards, and freeOne may push further objects onto this same queue.
		waiting = next->nextToFree;
		freeOne(next);
	}
	// The queue is empty by now. Without this reset, later calls on this thread would queue their
	// objects and never free them.
	freeing = false;
}

void JexSceneObject_retain(JexSceneObject object)
{
	JexRetain(object);
}

// If this was the last reference, the object is freed before the call returns, unless a free is
// already running on this thread, and so are descendants that nothing else holds. The caller must
// not use the pointer afterwards without another reference.
void JexSceneObject_release(JexSceneObject object)
{
	JexRelease(object);
}
