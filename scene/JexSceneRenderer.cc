// The renderer's record, its cameras and projections, and its render targets.
#include "JexSceneRenderer.h"

#include "JexCglPixelFormat.h"
#include "JexGlTextureFormat.h"
#include "JexGlTexturePool.h"
#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexLog.h"
#include "JexPreferences.h"
#include "JexTransform.h"

#include <cmath>
#include <cstring>

extern "C" {
const char *JexSceneRenderer__moduleDetails =
    "{ \"title\" : \"JexSceneRenderer\", \"dependencies\" : [ \"JexBoolean\", \"JexImage\", \"JexImageColorDepth\", "
    "\"JexImageText\", \"JexSceneObject\", \"JexSceneText\", \"JexText\", \"JexList_JexSceneObject\", "
    "\"JexGlContext\" ] }";
}

namespace {

// The one renderer this build draws with is Mesa's software rasteriser, which stands in for the
// system's generic software renderer.
constexpr int32_t softwareRendererId = 0x20400;

// --- projections

void perspectiveMatrix(float m[16], float aspect, float t, float n, float f)
{
	m[0] = 1 / t;
	m[5] = aspect / t;
	m[10] = (n + f) / (n - f);
	m[11] = -1;
	m[14] = 2 * n * f / (n - f);
	m[15] = 0;
}

// The stereo offsets: both signs + for the left eye, − for the right.
void stereoOffsets(float m[16], JexSceneObject camera, float aspect, float t, float n, bool leftEye)
{
	float sign = leftEye ? 1 : -1;
	float d = JexSceneObject_getCameraIntraocularDistance(camera);
	float c = JexSceneObject_getCameraConfocalDistance(camera);
	float s = sign * (n * d / 2) / c;
	m[8] = 2 * s / (aspect * n * t);
	m[12] = sign * d / 2;
}

void orthographicMatrix(float m[16], float aspect, float h, float n, float f)
{
	m[0] = 1 / h;
	m[5] = aspect / h;
	m[10] = -2 / (f - n);
	m[14] = -(n + f) / (f - n);
	m[15] = 1;
}

// --- force2DDepth

long force2DDepthOnce = 0;
bool force2DDepth = false;

bool rendererIs(const JexGlFunctions &gl, const char *name)
{
	const char *renderer = reinterpret_cast<const char *>(gl.GetString(GL_RENDERER));
	return renderer && !strcmp(renderer, name);
}

void settleForce2DDepth(CGLContextObj context)
{
	JexDispatch_once(&force2DDepthOnce, [context] {
		long long value = 0;
		if (JexPreferences_getInteger(JexPreferences_editorDomain, "force2DDepth", &value))
			force2DDepth = value != 0;
		else {
			const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
			force2DDepth = !rendererIs(gl, "NVIDIA GeForce GT 650M OpenGL Engine") &&
			               !rendererIs(gl, "NVIDIA GeForce 9400M OpenGL Engine");
		}
		if (JexIsDebugEnabled())
			JEX_LOG("force2DDepth = %d", force2DDepth);
	});
}

// --- render targets

// What a render needs in memory, or false (logged) when the context can't hold it.
bool hasMemoryFor(JexSceneRenderer renderer, CGLContextObj context, GLenum internalFormat, int samples, bool withDepth)
{
	unsigned char bytesPerPixel = JexGlTexture_getBytesPerPixel(internalFormat, GL_BGRA);
	// In 64 bits: a large render's bytes would wrap in 32 and pass the check.
	uint64_t pixels = (uint64_t)renderer->viewportWidth * renderer->viewportHeight;
	uint64_t total = pixels * bytesPerPixel;
	if (withDepth)
		total += pixels * JexGlTexture_getBytesPerPixel(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT);
	uint64_t required = total;
	if (samples) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		float factor = rendererIs(gl, "Intel HD Graphics 3000") ? 2.5f : 1;
		required = (uint64_t)((float)total + (float)samples * (float)total * factor);
	}
	unsigned long max = JexGlTexture_getMaximumTextureBytes(context);
	if (!max || required <= max)
		return true;
	JEX_LOG("Not enough graphics memory for a %dx%d (%d bytes/pixel * %d sample) render%s.  Requires %lu MB, have %lu "
	        "MB.",
	        renderer->viewportWidth, renderer->viewportHeight, bytesPerPixel, samples ? samples : 1,
	        withDepth ? " with depth buffer" : "", (unsigned long)(required >> 20), max >> 20);
	return false;
}

// The depth texture's target: 2D when forced, else the colour texture's.
GLenum depthTarget(GLenum textureTarget)
{
	return force2DDepth ? GL_TEXTURE_2D : textureTarget;
}

void attachTextures(const JexGlFunctions &gl, GLenum textureTarget, GLuint colorTexture, const GLuint *depthTexture)
{
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, colorTexture, 0);
	if (depthTexture)
		gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTarget(textureTarget), *depthTexture, 0);
}

// The textures of one render: the colour texture given, or one from the pool, and a new depth
// texture when one is asked for. Sizes go to the pool whole, so a side it can't hold is refused
// rather than cut down to its low 16 bits.
struct Textures {
	GLuint color = 0;
	bool colorFromPool = false;
	GLuint depth = 0;

	bool taken(bool withDepth) const { return color && (!withDepth || depth); }

	// A failed render gives back what it took, so no texture is stranded outside the pool.
	void giveBack(JexSceneRenderer renderer, GLenum internalFormat) const
	{
		uint32_t width = renderer->viewportWidth, height = renderer->viewportHeight;
		if (colorFromPool && color)
			JexGlTexturePool_disuse(JexGlTexturePool_Allocate, GL_TEXTURE_2D, internalFormat, width, height, color);
		if (depth)
			JexGlTexturePool_disuse(JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_DEPTH_COMPONENT, width, height, depth);
	}
};

Textures takeTextures(JexSceneRenderer renderer, CGLContextObj context, GLuint colorTexture, GLenum internalFormat,
                      bool withDepth)
{
	uint32_t width = renderer->viewportWidth, height = renderer->viewportHeight;
	Textures textures;
	textures.color = colorTexture;
	if (!textures.color) {
		textures.color = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_2D, internalFormat, width,
		                                      height, GL_BGRA, nullptr);
		textures.colorFromPool = true;
	}
	if (withDepth)
		textures.depth = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_2D, GL_DEPTH_COMPONENT,
		                                      width, height, GL_DEPTH_COMPONENT, nullptr);
	return textures;
}

void attachRenderbuffers(JexSceneRenderer renderer, const JexGlFunctions &gl, int samples, GLenum internalFormat,
                         bool withDepth)
{
	uint32_t width = renderer->viewportWidth, height = renderer->viewportHeight;
	gl.BindRenderbuffer(GL_RENDERBUFFER, renderer->renderbuffers[0]);
	gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
	gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderer->renderbuffers[0]);
	if (withDepth) {
		gl.BindRenderbuffer(GL_RENDERBUFFER, renderer->renderbuffers[1]);
		gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT, width, height);
		gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderer->renderbuffers[1]);
	}
	gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
}

void setDepthConvention(const JexGlFunctions &gl, bool invertDepth)
{
	gl.ClearDepth(invertDepth ? 0 : 1);
	if (invertDepth)
		gl.DepthRange(1, 0);
	else
		gl.DepthRange(0, 1);
	gl.DepthFunc(invertDepth ? GL_GREATER : GL_LESS);
}

// Copies the multisampled render into the textures through the resolve framebuffer.
void resolve(JexSceneRenderer renderer, const JexGlFunctions &gl, GLenum textureTarget, GLuint colorTexture,
             const GLuint *depthTexture)
{
	uint32_t width = renderer->viewportWidth, height = renderer->viewportHeight;
	gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, renderer->framebuffers[1]);
	gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, colorTexture, 0);
	if (depthTexture)
		gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTarget(textureTarget), *depthTexture, 0);
	gl.BindFramebuffer(GL_READ_FRAMEBUFFER, renderer->framebuffers[0]);
	gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
	gl.DrawBuffer(GL_COLOR_ATTACHMENT0);
	gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
	gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, 0, 0);
	if (depthTexture)
		gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTarget(textureTarget), 0, 0);
	gl.BindFramebuffer(GL_FRAMEBUFFER, renderer->framebuffers[0]);
}

// Leaves the render target with nothing attached, so that no attachment of this render (say a
// multisampled depth buffer) stays behind to make the next render's framebuffer incomplete.
void detachAll(JexSceneRenderer renderer, const JexGlFunctions &gl, GLenum textureTarget)
{
	gl.BindFramebuffer(GL_FRAMEBUFFER, renderer->framebuffers[0]);
	gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
	gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, 0, 0);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTarget(textureTarget), 0, 0);
	gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The state of the shared context that a draw changes. The context comes with GL's own defaults
// (no blending, no culling) and other code draws in it too, so a render puts the context into the
// state its draw assumes on entry (blending on, culling back faces) and afterwards back as it was.
struct ContextState {
	GLboolean blend, cullFace, depthTest, sampleAlphaToCoverage, sampleAlphaToOne;
	GLint depthMask, cullFaceMode, blendSourceRGB, blendDestinationRGB, blendSourceAlpha, blendDestinationAlpha;
	GLint blendEquationRGB, blendEquationAlpha;
};

ContextState readContextState(const JexGlFunctions &gl)
{
	ContextState state;
	state.blend = gl.IsEnabled(GL_BLEND);
	state.cullFace = gl.IsEnabled(GL_CULL_FACE);
	state.depthTest = gl.IsEnabled(GL_DEPTH_TEST);
	state.sampleAlphaToCoverage = gl.IsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE);
	state.sampleAlphaToOne = gl.IsEnabled(GL_SAMPLE_ALPHA_TO_ONE);
	gl.GetIntegerv(GL_DEPTH_WRITEMASK, &state.depthMask);
	gl.GetIntegerv(GL_CULL_FACE_MODE, &state.cullFaceMode);
	gl.GetIntegerv(GL_BLEND_SRC_RGB, &state.blendSourceRGB);
	gl.GetIntegerv(GL_BLEND_DST_RGB, &state.blendDestinationRGB);
	gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &state.blendSourceAlpha);
	gl.GetIntegerv(GL_BLEND_DST_ALPHA, &state.blendDestinationAlpha);
	gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &state.blendEquationRGB);
	gl.GetIntegerv(GL_BLEND_EQUATION_ALPHA, &state.blendEquationAlpha);
	return state;
}

void applyContextState(const JexGlFunctions &gl, const ContextState &state)
{
	JexSceneRenderer_setCapability(gl, GL_BLEND, state.blend);
	JexSceneRenderer_setCapability(gl, GL_CULL_FACE, state.cullFace);
	JexSceneRenderer_setCapability(gl, GL_DEPTH_TEST, state.depthTest);
	JexSceneRenderer_setCapability(gl, GL_SAMPLE_ALPHA_TO_COVERAGE, state.sampleAlphaToCoverage);
	JexSceneRenderer_setCapability(gl, GL_SAMPLE_ALPHA_TO_ONE, state.sampleAlphaToOne);
	gl.DepthMask(state.depthMask ? GL_TRUE : GL_FALSE);
	gl.CullFace(state.cullFaceMode);
	gl.BlendFuncSeparate(state.blendSourceRGB, state.blendDestinationRGB, state.blendSourceAlpha,
	                     state.blendDestinationAlpha);
	gl.BlendEquationSeparate(state.blendEquationRGB, state.blendEquationAlpha);
}

// What every draw assumes on entry and leaves behind, blending on.
ContextState drawDefaults()
{
	const JexSceneRenderer_GlState &d = JexSceneRenderer_defaultGlState;
	return ContextState{GL_TRUE,
	                    d.cullFace,
	                    d.depthTest,
	                    d.sampleAlphaToCoverage,
	                    d.sampleAlphaToOne,
	                    d.depthMask,
	                    (GLint)d.cullFaceMode,
	                    (GLint)d.blendSourceRGB,
	                    (GLint)d.blendDestinationRGB,
	                    (GLint)d.blendSourceAlpha,
	                    (GLint)d.blendDestinationAlpha,
	                    (GLint)d.blendEquationRGB,
	                    (GLint)d.blendEquationAlpha};
}

// The render-target GL objects of a renderer that is gone, deleted whenever the context is free.
struct GlLeftovers {
	std::vector<GLuint> vertexArrays;
	GLuint renderbuffers[2];
	GLuint framebuffers[2];
};

void deleteLeftovers(CGLContextObj context, const GlLeftovers &leftovers)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	for (GLuint vertexArray : leftovers.vertexArrays)
		gl.DeleteVertexArrays(1, &vertexArray);
	for (GLuint renderbuffer : leftovers.renderbuffers)
		gl.DeleteRenderbuffers(1, &renderbuffer);
	for (GLuint framebuffer : leftovers.framebuffers)
		gl.DeleteFramebuffers(1, &framebuffer);
}

// The camera in use and its world matrix; the previous camera is let go.
void useCamera(JexSceneRenderer renderer, JexSceneObject camera, const float world[16])
{
	JexSceneObject_retain(camera);
	JexSceneObject_release(renderer->camera);
	renderer->camera = camera;
	JexTransform_copyMatrix4x4(world, renderer->cameraWorldMatrix);
}

// A new default camera, which stands in no tree: its world matrix is its own transform's.
void useDefaultCamera(JexSceneRenderer renderer)
{
	JexSceneObject camera = JexSceneObject_makeDefaultCamera();
	float own[16];
	JexTransform_getMatrix(JexSceneObject_getTransform(camera), own);
	useCamera(renderer, camera, own);
}

} // namespace

// --- the record

void JexSceneRenderer_destroy(void *pointer)
{
	auto renderer = static_cast<JexSceneRenderer>(pointer);
	JexDispatchSemaphore_wait(renderer->semaphore, JexDispatchTime_forever);
	if (renderer->pendingRootSceneObjectValid)
		JexSceneObject_release(renderer->pendingRootSceneObject);

	// The last release may come while another thread holds the context and waits for this one,
	// so the GL objects go to whoever holds it; only their names outlive the record.
	GlLeftovers leftovers;
	if (renderer->rootSceneObjectValid) {
		JexSceneRenderer_cleanupRenderLists(renderer);
		for (const auto &item : renderer->meshShaderItems)
			leftovers.vertexArrays.push_back(item.second);
		renderer->meshShaderItems.clear();
		JexSceneObject_release(renderer->rootSceneObject);
		JexRelease(renderer->pointLights);
		JexRelease(renderer->spotLights);
	}
	// Made once with the renderer and never cached, so nothing else deletes it.
	leftovers.vertexArrays.push_back(renderer->vignetteObject.vertexArray);
	memcpy(leftovers.renderbuffers, renderer->renderbuffers, sizeof leftovers.renderbuffers);
	memcpy(leftovers.framebuffers, renderer->framebuffers, sizeof leftovers.framebuffers);

	JexShader_release(renderer->textShader);
	JexText_release(renderer->cameraName);
	JexSceneObject_release(renderer->camera);
	JexShader_release(renderer->vignetteShader);
	JexSceneObject_release(renderer->vignetteQuad);

	JexGlContext_performOrDefer([leftovers](CGLContextObj context) { deleteLeftovers(context, leftovers); });

	JexDispatchSemaphore_signal(renderer->semaphore);
	JexDispatchSemaphore_release(renderer->semaphore);
	delete renderer;
}

int32_t JexSceneRenderer_getCurrentRendererId(CGLContextObj)
{
	return softwareRendererId;
}

extern "C" {

JexSceneRenderer JexSceneRenderer_make(float backingScaleFactor)
{
	auto renderer = new JexSceneRendererInternal{};
	JexRegisterF(renderer, JexSceneRenderer_destroy, __FILE__, __LINE__, __func__, "sceneRenderer");
	renderer->semaphore = JexDispatchSemaphore_create(1);
	useDefaultCamera(renderer);
	renderer->backingScaleFactor = backingScaleFactor;
	JexGlContext_perform([renderer](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		renderer->vignetteShader = nullptr;
		renderer->vignetteQuad = nullptr;
		JexSceneRenderer_initVignette(renderer, context);
		for (GLuint &renderbuffer : renderer->renderbuffers)
			gl.GenRenderbuffers(1, &renderbuffer);
		for (GLuint &framebuffer : renderer->framebuffers)
			gl.GenFramebuffers(1, &framebuffer);
		renderer->rendererID = JexSceneRenderer_getCurrentRendererId(context);
	});
	return renderer;
}

void JexSceneRenderer_setRootSceneObject(JexSceneRenderer renderer, JexSceneObject object)
{
	JexDispatchSemaphore_wait(renderer->semaphore, JexDispatchTime_forever);
	JexSceneObject_retain(object);
	if (renderer->pendingRootSceneObjectValid)
		JexSceneObject_release(renderer->pendingRootSceneObject);
	renderer->pendingRootSceneObject = object;
	renderer->pendingRootSceneObjectValid = true;
	renderer->pendingRootSceneObjectUpdated = true;
	JexDispatchSemaphore_signal(renderer->semaphore);
}

JexSceneObject JexSceneRenderer_getRootSceneObject(JexSceneRenderer renderer, bool *isValid)
{
	*isValid = renderer->rootSceneObjectValid;
	return renderer->rootSceneObject;
}

void JexSceneRenderer_setCameraName(JexSceneRenderer renderer, JexText name, JexBoolean useLeftCamera)
{
	JexDispatchSemaphore_wait(renderer->semaphore, JexDispatchTime_forever);
	JexText_retain(name);
	JexText_release(renderer->cameraName);
	renderer->cameraName = name;
	renderer->useLeftCamera = useLeftCamera;
	JexDispatchSemaphore_signal(renderer->semaphore);
}

void JexSceneRenderer_regenerateProjectionMatrix(JexSceneRenderer renderer, uint32_t width, uint32_t height)
{
	JexDispatchSemaphore_wait(renderer->semaphore, JexDispatchTime_forever);
	renderer->viewportWidth = width;
	renderer->viewportHeight = height;
	JexSceneRenderer_findCameraOrDefault(renderer);
	JexSceneRenderer_regenerateProjectionMatrixInternal(renderer);
	JexDispatchSemaphore_signal(renderer->semaphore);
}

} // extern "C"

// --- cameras

void JexSceneRenderer_findCameraOrDefault(JexSceneRenderer renderer)
{
	JexSceneObject found = nullptr;
	float world[16];
	bool isFound = false;
	if (renderer->rootSceneObjectValid) {
		JexSceneObject root = renderer->rootSceneObject;
		isFound = JexSceneObject_findCameraWithWorldMatrix(root, renderer->cameraName, &found, world);
		// A name that matches nothing falls back to the first camera that has a name.
		if (!isFound && !JexText_isEmpty(renderer->cameraName))
			isFound = JexSceneObject_findCameraWithWorldMatrix(root, "", &found, world);
	}
	if (isFound)
		useCamera(renderer, found, world);
	else
		useDefaultCamera(renderer);
}

JexPoint3d JexSceneRenderer_getCameraPosition(JexSceneRenderer renderer)
{
	return JexTransform_transformPoint(renderer->cameraWorldMatrix, JexPoint3d{0, 0, 0});
}

void JexSceneRenderer_generateFisheyeProjectionMatrix(JexSceneRenderer renderer, JexSceneObject camera,
                                                      float aspectRatio)
{
	float *m = renderer->projectionMatrix;
	for (int k = 0; k < 16; ++k)
		m[k] = 0;
	float a = JexSceneObject_getCameraFieldOfView(camera) / 180;
	orthographicMatrix(m, aspectRatio, a, JexSceneObject_getCameraDistanceMin(camera),
	                   JexSceneObject_getCameraDistanceMax(camera));
}

void JexSceneRenderer_regenerateProjectionMatrixInternal(JexSceneRenderer renderer)
{
	JexSceneObject camera = renderer->camera;
	float aspect = (float)renderer->viewportWidth / (float)renderer->viewportHeight;
	float n = JexSceneObject_getCameraDistanceMin(camera);
	float f = JexSceneObject_getCameraDistanceMax(camera);
	float t = tanf(JexSceneObject_getCameraFieldOfView(camera) * 3.1415927f / 180 * 0.5f);
	float m[16] = {};
	JexSceneObjectSubType type = JexSceneObject_getType(camera);
	switch (type) {
	case JexSceneObjectSubType_PerspectiveCamera: perspectiveMatrix(m, aspect, t, n, f); break;
	case JexSceneObjectSubType_StereoCamera:
		perspectiveMatrix(m, aspect, t, n, f);
		stereoOffsets(m, camera, aspect, t, n, renderer->useLeftCamera);
		break;
	case JexSceneObjectSubType_OrthographicCamera:
		orthographicMatrix(m, aspect, JexSceneObject_getCameraWidth(camera) * 0.5f, n, f);
		break;
	case JexSceneObjectSubType_FisheyeCamera:
		JexSceneRenderer_generateFisheyeProjectionMatrix(renderer, camera, aspect);
		break;
	default: JEX_LOG("Unknown type %d", (int)type); break;
	}
	if (type >= JexSceneObjectSubType_PerspectiveCamera && type <= JexSceneObjectSubType_OrthographicCamera)
		memcpy(renderer->projectionMatrix, m, sizeof m);

	// The world matrix is a product of transforms, sheared when a rotation sits in an uneven scale.
	JexTransform_invertGeneralMatrix4x4(renderer->cameraWorldMatrix, renderer->cameraMatrixInverse);
}

// --- rendering

bool JexSceneRenderer_renderInternal(JexSceneRenderer renderer, CGLContextObj context, GLuint *colorTexture,
                                     GLenum textureTarget, GLenum internalFormat, JexMultisample multisample,
                                     GLuint *depthTexture, bool invertDepth)
{
	settleForce2DDepth(context);
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	int maximumSamples = JexGlContext_getMaximumSupportedMultisampling(context);
	int samples = (int)multisample < maximumSamples ? (int)multisample : maximumSamples;
	bool multisampled = samples > 1;
	if (!hasMemoryFor(renderer, context, internalFormat, samples, depthTexture))
		return false;
	Textures textures = takeTextures(renderer, context, *colorTexture, internalFormat, depthTexture);
	if (!textures.taken(depthTexture)) {
		textures.giveBack(renderer, internalFormat);
		return false;
	}
	*colorTexture = textures.color;
	if (depthTexture)
		*depthTexture = textures.depth;
	renderer->useDepthBuffer = depthTexture;

	gl.BindFramebuffer(GL_FRAMEBUFFER, renderer->framebuffers[0]);
	if (multisampled)
		attachRenderbuffers(renderer, gl, samples, internalFormat, depthTexture);
	else
		attachTextures(gl, textureTarget, *colorTexture, depthTexture);

	JexDispatchSemaphore_wait(renderer->semaphore, JexDispatchTime_forever);
	setDepthConvention(gl, invertDepth);
	gl.Viewport(0, 0, renderer->viewportWidth, renderer->viewportHeight);
	// Into the draw's state before clearing: a context left with depth writes off clears no depth.
	ContextState found = readContextState(gl);
	applyContextState(gl, drawDefaults());
	gl.ClearColor(0, 0, 0, 0);
	gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	JexSceneRenderer_draw(renderer, context);
	applyContextState(gl, found);
	if (multisampled)
		resolve(renderer, gl, textureTarget, *colorTexture, depthTexture);
	detachAll(renderer, gl, textureTarget);
	gl.Flush();
	JexDispatchSemaphore_signal(renderer->semaphore);
	return true;
}

extern "C" {

void JexSceneRenderer_renderToImage(JexSceneRenderer renderer, JexImage *image, JexImageColorDepth imageColorDepth,
                                    JexMultisample multisample, JexImage *depthImage, bool invertDepthImage)
{
	GLenum internalFormat = JexImageColorDepth_getGlInternalFormat(GL_BGRA, imageColorDepth);
	GLuint colorTexture = 0, depthTexture = 0;
	bool rendered = false;
	JexGlContext_perform([&](CGLContextObj context) {
		rendered = JexSceneRenderer_renderInternal(renderer, context, &colorTexture, GL_TEXTURE_2D, internalFormat,
		                                           multisample, depthImage ? &depthTexture : nullptr, invertDepthImage);
	});
	*image = rendered ? JexImage_make(colorTexture, internalFormat, renderer->viewportWidth, renderer->viewportHeight)
	                  : nullptr;
	if (depthImage)
		*depthImage = rendered ? JexImage_make(depthTexture, GL_DEPTH_COMPONENT, renderer->viewportWidth,
		                                       renderer->viewportHeight)
		                       : nullptr;
}

JexIoSurface JexSceneRenderer_renderToIOSurface(JexSceneRenderer renderer, JexImageColorDepth imageColorDepth,
                                                JexMultisample multisample, bool includeDepth)
{
	GLenum internalFormat = JexImageColorDepth_getGlInternalFormat(GL_BGRA, imageColorDepth);
	JexIoSurface surface = nullptr;
	GLuint depthTexture = 0;
	bool rendered = false;
	JexGlContext_perform([&](CGLContextObj context) {
		GLuint colorTexture = 0;
		surface = JexIoSurfacePool_use(context, renderer->viewportWidth, renderer->viewportHeight, &colorTexture);
		// Without a surface there is nothing to draw into (a colour texture of 0 would have the
		// render take a pool texture that nobody gives back).
		rendered = surface && JexSceneRenderer_renderInternal(renderer, context, &colorTexture, GL_TEXTURE_RECTANGLE,
		                                                      internalFormat, multisample,
		                                                      includeDepth ? &depthTexture : nullptr, false);
	});
	if (!rendered) {
		if (surface)
			JexIoSurfacePool_disuse(surface, false);
		return nullptr;
	}
	if (includeDepth) {
		// Wrapped and let go at once, so the depth texture goes back to the pool.
		JexImage depth =
		    JexImage_make(depthTexture, GL_DEPTH_COMPONENT, renderer->viewportWidth, renderer->viewportHeight);
		JexImage_retain(depth);
		JexImage_release(depth);
	}
	return surface;
}

} // extern "C"
