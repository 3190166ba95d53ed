#pragma once
// The node of the scene graph: one reference-counted record that is, by its kind, an empty
// placeholder, a group of child objects, a mesh drawn with a shader, a camera, a light or a text.
// Layers are scene objects too. Objects are mutable and shared: every holder of an object sees
// changes made to it, and meshes, shaders, names and texts are shared between objects, never
// copied. NULL is the missing object, and every operation accepts it.

#include "JexBlendMode.h"
#include "JexBox.h"
#include "JexColor.h"
#include "JexCubemap.h"
#include "JexFont.h"
#include "JexImage.h"
#include "JexMesh.h"
#include "JexPoint3d.h"
#include "JexShader.h"
#include "JexText.h"
#include "JexTransform.h"

#include <json-c/json.h>

#include <functional>
#include <stdint.h>

typedef enum : uint32_t {
	JexSceneObjectSubType_Empty,
	JexSceneObjectSubType_Group,
	JexSceneObjectSubType_Mesh,
	JexSceneObjectSubType_PerspectiveCamera,
	JexSceneObjectSubType_StereoCamera,
	JexSceneObjectSubType_OrthographicCamera,
	JexSceneObjectSubType_FisheyeCamera,
	JexSceneObjectSubType_AmbientLight,
	JexSceneObjectSubType_PointLight,
	JexSceneObjectSubType_Spotlight,
	JexSceneObjectSubType_Text,
} JexSceneObjectSubType;

typedef const struct JexList_JexSceneObject_struct *JexList_JexSceneObject;
typedef const struct JexList_JexText_struct *JexList_JexText;

// Each kind's fields have storage of their own, so an operation that reaches for another kind's
// fields can't overwrite what the object holds (a text set on a group leaves its children alone).
struct _JexSceneObject {
	JexSceneObjectSubType type;
	uint64_t id; // 0: no id
	JexText name;
	JexTransform transform; // relative to the parent
	JexMesh mesh;
	JexShader shader;
	bool isRealSize;           // drawn at the image's pixel size rather than by the transform's scale
	bool preservePhysicalSize; // with isRealSize: the image keeps its size on high-density displays
	JexBlendMode blendMode;

	// Group.
	JexList_JexSceneObject childObjects;

	// Cameras.
	float cameraFieldOfView; // degrees
	float cameraWidth;       // scene units (orthographic)
	float cameraDistanceMin;
	float cameraDistanceMax;
	float cameraConfocalDistance; // stereo
	float cameraIntraocularDistance;
	float cameraVignetteWidth; // fisheye
	float cameraVignetteSharpness;

	// Lights.
	JexColor lightColor;
	float lightBrightness;
	float lightRange;
	float lightCone; // radians
	float lightSharpness;

	// Text.
	JexText text;
	JexFont textFont;
	bool textScaleWithScene;
	float textWrapWidth; // scene units; +infinity: no wrapping

	// While the object is being freed: the next object of its thread waiting to be freed.
	struct _JexSceneObject *nextToFree;
};
typedef struct _JexSceneObject *JexSceneObject;

// The block of a visit: (object, its world matrix) → false stops the walk.
typedef std::function<bool(JexSceneObject object, float modelviewMatrix[16])> JexSceneObject_visitBlock;
// The block of an apply: (object, its world matrix).
typedef std::function<void(JexSceneObject object, float modelviewMatrix[16])> JexSceneObject_applyBlock;

extern "C" {

extern const char *JexSceneObject__moduleDetails;

// A new id from the one process-wide counter: 1 first, never the same twice, from any thread.
uint64_t JexSceneObject_getNextId(void);

// Makers: new, unretained objects with id 0. Angles given to makers are in degrees unless named
// otherwise; transforms hold radians.
JexSceneObject JexSceneObject_makeEmpty(void);
JexSceneObject JexSceneObject_makeGroup(JexList_JexSceneObject childObjects, JexTransform transform);
// A mesh without a shader is drawn with the shared default shader.
JexSceneObject JexSceneObject_makeMesh(JexMesh mesh, JexShader shader, JexTransform transform);
JexSceneObject JexSceneObject_makeQuad(JexShader shader, JexPoint3d center, JexPoint3d rotation, double width,
                                       double height);
JexSceneObject JexSceneObject_makeQuadWithNormals(JexShader shader, JexPoint3d center, JexPoint3d rotation,
                                                  double width, double height);
// The height keeps the image's aspect ratio; NULL for a NULL image.
JexSceneObject JexSceneObject_makeImage(JexImage image, JexPoint3d center, JexPoint3d rotation, double width,
                                        double alpha);
JexSceneObject JexSceneObject_makeLitImage(JexImage image, JexPoint3d center, JexPoint3d rotation, double width,
                                           double alpha, JexColor highlightColor, double shininess);
// A group of six faces: front, left, right, back, top, bottom.
JexSceneObject JexSceneObject_makeCube(JexTransform transform, JexShader frontShader, JexShader leftShader,
                                       JexShader rightShader, JexShader backShader, JexShader topShader,
                                       JexShader bottomShader);
JexSceneObject JexSceneObject_makeCubeMulti(JexTransform transform, int64_t columns, int64_t rows, int64_t slices,
                                            JexShader frontShader, JexShader leftShader, JexShader rightShader,
                                            JexShader backShader, JexShader topShader, JexShader bottomShader);
// One object drawing the shared cube mesh.
JexSceneObject JexSceneObject_makeCube1(JexTransform transform, JexShader shader);
JexSceneObject JexSceneObject_makeCube_JexShader(JexTransform transform, JexShader shader);
JexSceneObject JexSceneObject_makeCube_JexImage(JexTransform transform, JexImage image);
JexSceneObject JexSceneObject_makeCube_JexColor(JexTransform transform, JexColor color);
JexSceneObject JexSceneObject_makeCube_JexCubemap(JexTransform transform, JexCubemap cubemap);
// No mesh yet: the scene text adds the anchored quad, the caller the transform.
JexSceneObject JexSceneObject_makeText(JexText text, JexFont font, bool scaleWithScene, float wrapWidth);
JexSceneObject JexSceneObject_makePerspectiveCamera(JexText name, JexTransform transform, float fieldOfView,
                                                    float distanceMin, float distanceMax);
JexSceneObject JexSceneObject_makeStereoCamera(JexText name, JexTransform transform, double fieldOfView,
                                               double distanceMin, double distanceMax, double confocalDistance,
                                               double intraocularDistance);
JexSceneObject JexSceneObject_makeOrthographicCamera(JexText name, JexTransform transform, float width,
                                                     float distanceMin, float distanceMax);
JexSceneObject JexSceneObject_makeFisheyeCamera(JexText name, JexTransform transform, double fieldOfView,
                                                double vignetteWidth, double vignetteSharpness);
// Seen from z = 1 with a 90° field of view, the plane z = 0 spans x from −1 to 1.
JexSceneObject JexSceneObject_makeDefaultCamera(void);
JexSceneObject JexSceneObject_makeAmbientLight(JexColor color, float brightness);
JexSceneObject JexSceneObject_makePointLight(JexColor color, float brightness, JexPoint3d position, float range,
                                             float sharpness);
JexSceneObject JexSceneObject_makeSpotlight(JexColor color, float brightness, JexTransform transform, float cone,
                                            float range, float sharpness);

// A new tree of the same structure: new objects with the same ids, sharing meshes, shaders, names
// and texts with the originals.
JexSceneObject JexSceneObject_copy(const JexSceneObject object);

// Setters; object-valued ones retain the new value before they release the old one.
void JexSceneObject_setChildObjects(JexSceneObject object, JexList_JexSceneObject childObjects); // groups only
void JexSceneObject_setMesh(JexSceneObject object, JexMesh mesh);
void JexSceneObject_setShader(JexSceneObject object, JexShader shader);
void JexSceneObject_setName(JexSceneObject object, JexText name);
void JexSceneObject_setText(JexSceneObject object, JexText text);
void JexSceneObject_setTextFont(JexSceneObject object, JexFont font);
void JexSceneObject_setTransform(JexSceneObject object, JexTransform transform);
void JexSceneObject_setType(JexSceneObject object, JexSceneObjectSubType type);
void JexSceneObject_setId(JexSceneObject object, uint64_t id);
void JexSceneObject_setTranslation(JexSceneObject object, JexPoint3d translation);
void JexSceneObject_setScale(JexSceneObject object, JexPoint3d scale);
void JexSceneObject_setRealSize(JexSceneObject object, bool isRealSize);
void JexSceneObject_setPreservePhysicalSize(JexSceneObject object, bool shouldPreservePhysicalSize);
void JexSceneObject_setCameraFieldOfView(JexSceneObject object, float fieldOfView);
void JexSceneObject_setCameraDistanceMin(JexSceneObject object, float distanceMin);
void JexSceneObject_setCameraDistanceMax(JexSceneObject object, float distanceMax);

// Getters; values are borrowed.
JexSceneObjectSubType JexSceneObject_getType(const JexSceneObject object);
uint64_t JexSceneObject_getId(const JexSceneObject object);
JexText JexSceneObject_getName(const JexSceneObject object);
JexMesh JexSceneObject_getMesh(const JexSceneObject object);
JexShader JexSceneObject_getShader(const JexSceneObject object);
JexBlendMode JexSceneObject_getBlendMode(const JexSceneObject object);
bool JexSceneObject_isRealSize(const JexSceneObject object);
bool JexSceneObject_shouldPreservePhysicalSize(const JexSceneObject object);
JexTransform JexSceneObject_getTransform(const JexSceneObject object);
JexPoint3d JexSceneObject_getTranslation(const JexSceneObject object);
JexList_JexSceneObject JexSceneObject_getChildObjects(const JexSceneObject object); // groups only
JexText JexSceneObject_getText(const JexSceneObject object);
JexFont JexSceneObject_getTextFont(const JexSceneObject object);
bool JexSceneObject_shouldTextScaleWithScene(const JexSceneObject object);
float JexSceneObject_getTextWrapWidth(const JexSceneObject object);
// The camera and light getters don't look at the kind.
float JexSceneObject_getCameraFieldOfView(const JexSceneObject object);
float JexSceneObject_getCameraWidth(const JexSceneObject object);
float JexSceneObject_getCameraDistanceMin(const JexSceneObject object);
float JexSceneObject_getCameraDistanceMax(const JexSceneObject object);
float JexSceneObject_getCameraConfocalDistance(const JexSceneObject object);
float JexSceneObject_getCameraIntraocularDistance(const JexSceneObject object);
float JexSceneObject_getCameraVignetteWidth(const JexSceneObject object);
float JexSceneObject_getCameraVignetteSharpness(const JexSceneObject object);
JexColor JexSceneObject_getLightColor(const JexSceneObject object);
float JexSceneObject_getLightBrightness(const JexSceneObject object);
float JexSceneObject_getLightRange(const JexSceneObject object);
float JexSceneObject_getLightCone(const JexSceneObject object);
float JexSceneObject_getLightSharpness(const JexSceneObject object);

void JexSceneObject_free(void *object);
void JexSceneObject_retain(JexSceneObject object);
void JexSceneObject_release(JexSceneObject object);

// Walks. The visit is iterative: all siblings before any of their children, the last group's
// children first. Apply, the searches and the statistics go depth first, in pre-order.
void JexSceneObject_visit(const JexSceneObject object, const JexSceneObject_visitBlock &function);
void JexSceneObject_apply(JexSceneObject object, const JexSceneObject_applyBlock &function);
void JexSceneObject_applyInternal(JexSceneObject object, const JexSceneObject_applyBlock &function,
                                  const float modelviewMatrix[16]);

// Searches: on success ancestors holds the groups on the path from the root to the found object
// (borrowed in found); on failure ancestors is as it was.
bool JexSceneObject_find(JexSceneObject object, JexText nameToMatch, JexList_JexSceneObject ancestors,
                         JexSceneObject *foundObject);
bool JexSceneObject_findById(JexSceneObject object, uint64_t idToMatch, JexList_JexSceneObject ancestors,
                             JexSceneObject *foundObject);
bool JexSceneObject_findWithType(JexSceneObject object, JexSceneObjectSubType typeToMatch,
                                 JexList_JexSceneObject ancestors, JexSceneObject *foundObject);
// The first camera in visit order whose name contains the filter (NULL: any camera). The tree is
// left as it was: a camera's world transform is the finder's to keep, never written back, or
// every later search would compose the parents' transforms again.
bool JexSceneObject_findCamera(JexSceneObject object, JexText nameToMatch, JexSceneObject *foundCamera);
// The same, with the found camera's world matrix (its ancestors' transforms and its own).
bool JexSceneObject_findCameraWithWorldMatrix(JexSceneObject object, JexText nameToMatch, JexSceneObject *foundCamera,
                                              float worldMatrix[16]);
// The lights in world space (copies, in new unretained lists the caller owns); a scene without
// lights gets the default lighting.
void JexSceneObject_findLights(JexSceneObject object, JexColor *ambientColor, float *ambientBrightness,
                               JexList_JexSceneObject *pointLights, JexList_JexSceneObject *spotLights);

JexBox JexSceneObject_bounds(const JexSceneObject object);
bool JexSceneObject_meshBounds(const JexSceneObject object, JexBox *bounds, const float matrix[16]);
unsigned long JexSceneObject_getVertexCount(const JexSceneObject object);
unsigned long JexSceneObject_getElementCount(const JexSceneObject object);
void JexSceneObject_center(JexSceneObject object);
void JexSceneObject_normalize(JexSceneObject object);
bool JexSceneObject_isPopulated(const JexSceneObject object);

// The tree merged into world coordinates: one mesh object per kind of primitive (triangles, lines,
// points), grouped when there are several; a new unretained object, NULL without primitives.
JexSceneObject JexSceneObject_flatten(const JexSceneObject object);
// Solid geometry of the trees' triangle surfaces, in world coordinates. Quality from 0 to 1 sets
// how close to a plane a point must lie to count as on it (1: closest). Union and intersection
// give NULL for an empty list and a list's only element itself; otherwise, like the difference, a
// new unretained mesh object drawn with the default shader.
JexSceneObject JexSceneObject_union(JexList_JexSceneObject objects, float quality);
JexSceneObject JexSceneObject_intersect(JexList_JexSceneObject objects, float quality);
JexSceneObject JexSceneObject_subtract(JexSceneObject a, JexSceneObject b, float quality);

void JexSceneObject_transform(JexSceneObject object, JexTransform transform);
void JexSceneObject_translate(JexSceneObject object, JexPoint3d translation);
void JexSceneObject_scale(JexSceneObject object, JexPoint3d scale);

void JexSceneObject_setFaceCulling(JexSceneObject object, JexMesh_FaceCulling faceCulling);
void JexSceneObject_setBlendMode(JexSceneObject object, JexBlendMode blendMode);

// Forms. The JSON form names meshes and shaders by address, so it means something only inside
// this process while they live.
JexSceneObject JexSceneObject_makeFromJson(struct json_object *js);
struct json_object *JexSceneObject_getJson(const JexSceneObject object);
JexSceneObject JexSceneObject_makeFromString(const char *string);
char *JexSceneObject_getString(const JexSceneObject object);
char *JexSceneObject_getSummary(const JexSceneObject object);
// The distinct names of the shaders in the tree, in visit order of first appearance; a new
// unretained list.
JexList_JexText JexSceneObject_findShaderNames(const JexSceneObject object);
void JexSceneObject_getStatistics(const JexSceneObject object, unsigned long *descendantCount,
                                  unsigned long *totalVertexCount, unsigned long *totalElementCount);
void JexSceneObject_dump(const JexSceneObject object);
void JexSceneObject_dump_internal(const JexSceneObject object, unsigned int indentation);
const char *JexSceneObject_cStringForType(JexSceneObjectSubType type);
}
