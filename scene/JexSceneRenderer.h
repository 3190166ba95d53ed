#pragma once
// The scene renderer: draws a tree of scene objects through a camera, with lights, depth sorting
// and multisampling, into a new image or a pooled surface for another process. The renderer is
// handed a root object and a viewport size; the root is swapped in by the next render, which
// builds its render lists and vertex arrays once and reuses them until the next root.

#include "JexBoolean.h"
#include "JexColor.h"
#include "JexDispatch.h"
#include "JexGlContext.h"
#include "JexImage.h"
#include "JexImageColorDepth.h"
#include "JexIoSurfacePool.h"
#include "JexMultisample.h"
#include "JexSceneObject.h"
#include "JexShader.h"
#include "JexText.h"

#include <stdint.h>

#include <map>
#include <utility>
#include <vector>

// What the renderer keeps for one drawn object.
struct JexSceneRendererInternal_object {
	GLuint vertexArray;
	uint32_t overrideIsRealSize; // draw at real size whatever the object says
	JexShader overrideShader;    // used instead of the object's own; one reference held, or NULL
};

// A render-list entry, and the work item of the walk that builds the lists.
struct JexSceneRenderer_TreeRenderState {
	JexSceneObject sceneObject; // borrowed from the root tree
	JexSceneRendererInternal_object sceneObjectInternal;
	float modelviewMatrix[16]; // the object's world matrix (in a work item: its parent's, until taken)
};

// The GL state the renderer last set; every draw starts from the defaults and leaves them behind.
struct JexSceneRenderer_GlState {
	bool depthMask;
	bool depthTest;
	bool cullFace;
	GLenum cullFaceMode;
	GLenum blendSourceRGB;
	GLenum blendDestinationRGB;
	GLenum blendSourceAlpha;
	GLenum blendDestinationAlpha;
	GLenum blendEquationRGB;
	GLenum blendEquationAlpha;
	bool sampleAlphaToCoverage;
	bool sampleAlphaToOne;
};

// Depth writes on, depth test off, back faces culled, premultiplied "over" blending, no
// sample-alpha modes.
extern const JexSceneRenderer_GlState JexSceneRenderer_defaultGlState;

struct JexSceneRendererInternal {
	JexDispatchSemaphore *semaphore; // serialises the setters, the projection and the drawing
	uint32_t viewportWidth;
	uint32_t viewportHeight;
	float backingScaleFactor; // pixels per point, for text and real-size drawing

	JexSceneObject pendingRootSceneObject; // one reference held
	bool pendingRootSceneObjectValid;
	bool pendingRootSceneObjectUpdated; // not swapped in yet
	JexSceneObject rootSceneObject;     // one reference held
	bool rootSceneObjectValid;

	JexShader textShader; // shared by every text object; NULL until first needed
	std::vector<JexSceneRenderer_TreeRenderState> opaqueObjects;
	std::vector<JexSceneRenderer_TreeRenderState> transparentObjects;
	bool useDepthBuffer; // the current render has a depth texture: the lists are sorted
	// Identities only, no references: emptied while the tree holding them is still retained.
	std::map<std::pair<JexMesh, JexShader>, GLuint> meshShaderItems;

	JexShader vignetteShader;
	JexSceneObject vignetteQuad;
	JexSceneRendererInternal_object vignetteObject; // its vertex array is its own, not cached

	float projectionMatrix[16];
	float cameraMatrixInverse[16];
	JexText cameraName;          // one reference held; NULL selects any camera
	JexSceneObject camera;       // one reference held; never NULL
	float cameraWorldMatrix[16]; // where the camera stands in the tree; the tree keeps its own transform
	JexBoolean useLeftCamera;    // stereo cameras: the left eye, else the right

	JexColor ambientColor;
	float ambientBrightness;
	JexList_JexSceneObject pointLights; // world-space copies; one reference held on each list
	JexList_JexSceneObject spotLights;

	int32_t rendererID;
	JexSceneRenderer_GlState glState;
	GLuint renderbuffers[2]; // multisampled colour, multisampled depth
	GLuint framebuffers[2];  // render target, resolve target
};

typedef struct JexSceneRendererInternal *JexSceneRenderer;

extern "C" {

extern const char *JexSceneRenderer__moduleDetails;

// A new renderer (unretained) with the default camera and no root; the backing scale factor is
// pixels per point, used to size text and real-size images.
JexSceneRenderer JexSceneRenderer_make(float backingScaleFactor);
// Hands over the tree to draw (NULL: draw nothing); the next render swaps it in.
void JexSceneRenderer_setRootSceneObject(JexSceneRenderer renderer, JexSceneObject object);
// The root being drawn (borrowed) and whether a root has been swapped in yet.
JexSceneObject JexSceneRenderer_getRootSceneObject(JexSceneRenderer renderer, bool *isValid);
// Selects the camera whose name contains the text (NULL: any camera) and the eye of stereo
// cameras; takes effect at the next camera choice.
void JexSceneRenderer_setCameraName(JexSceneRenderer renderer, JexText name, JexBoolean useLeftCamera);
// Sets the render size in pixels and chooses the camera and its matrices again.
void JexSceneRenderer_regenerateProjectionMatrix(JexSceneRenderer renderer, uint32_t width, uint32_t height);

// Renders into new images (unretained) of the viewport's size; *depthImage gets a depth image
// when depthImage is not NULL (with invertDepthImage, nearer surfaces store larger values and the
// background 0). NULL outputs on failure.
void JexSceneRenderer_renderToImage(JexSceneRenderer renderer, JexImage *image, JexImageColorDepth imageColorDepth,
                                    JexMultisample multisample, JexImage *depthImage, bool invertDepthImage);
// Renders into a pooled surface, which the caller gives back to the pool; NULL on failure. With
// includeDepth the scene is depth-tested and sorted as with a depth image, which is then dropped.
JexIoSurface JexSceneRenderer_renderToIOSurface(JexSceneRenderer renderer, JexImageColorDepth imageColorDepth,
                                                JexMultisample multisample, bool includeDepth);
}

// The renderer's own steps, shared between its source files. The ones taking a context run inside
// JexGlContext_perform; the drawing ones with the renderer's semaphore held.
void JexSceneRenderer_destroy(void *renderer);
void JexSceneRenderer_findCameraOrDefault(JexSceneRenderer renderer);
// Where the camera in use stands in the tree's space.
JexPoint3d JexSceneRenderer_getCameraPosition(JexSceneRenderer renderer);
void JexSceneRenderer_regenerateProjectionMatrixInternal(JexSceneRenderer renderer);
void JexSceneRenderer_generateFisheyeProjectionMatrix(JexSceneRenderer renderer, JexSceneObject camera,
                                                      float aspectRatio);
bool JexSceneRenderer_renderInternal(JexSceneRenderer renderer, CGLContextObj context, GLuint *colorTexture,
                                     GLenum textureTarget, GLenum internalFormat, JexMultisample multisample,
                                     GLuint *depthTexture, bool invertDepth);
void JexSceneRenderer_draw(JexSceneRenderer renderer, CGLContextObj context);
bool JexSceneRenderer_uploadSceneObject(JexSceneRenderer renderer, JexSceneObject object,
                                        JexSceneRendererInternal_object *objectInternal, CGLContextObj context,
                                        bool cache);
void JexSceneRenderer_uploadSceneObjects(JexSceneRenderer renderer, CGLContextObj context);
void JexSceneRenderer_drawSceneObjects(JexSceneRenderer renderer, CGLContextObj context,
                                       std::vector<JexSceneRenderer_TreeRenderState> &renderList);
void JexSceneRenderer_drawSceneObject(JexSceneObject object, JexSceneRendererInternal_object *objectInternal,
                                      const float projectionMatrix[16], float modelviewMatrix[16],
                                      JexSceneRenderer renderer, CGLContextObj context);
void JexSceneRenderer_setCapability(const JexGlFunctions &gl, GLenum capability, bool enabled);
void JexSceneRenderer_addUniformSuffix(char *nameAfterPrefix, int index, const char *suffix);
void JexSceneRenderer_checkDataBounds(CGLContextObj context, JexMesh mesh, GLint attributeLocation);
void JexSceneRenderer_cleanupRenderLists(JexSceneRenderer renderer);
void JexSceneRenderer_cleanupMeshShaderItems(JexSceneRenderer renderer, CGLContextObj context);
void JexSceneRenderer_initVignette(JexSceneRenderer renderer, CGLContextObj context);
void JexSceneRenderer_drawVignette(JexSceneRenderer renderer, CGLContextObj context);
// The renderer ID of the context's current renderer.
int32_t JexSceneRenderer_getCurrentRendererId(CGLContextObj context);
