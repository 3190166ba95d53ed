// Drawing the renderer's scene: the root swap, the render lists with their vertex arrays, the
// GL state each draw leaves behind, and the fisheye vignette.
#include "JexSceneRenderer.h"

#include "JexCglPixelFormat.h"
#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexLog.h"
#include "JexTransform.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Starts the walk at the root and stands in for the projection and camera matrices when the
// vignette is drawn.
void identityMatrix(float matrix[16])
{
	JexTransform_getMatrix(JexTransform_makeIdentity(), matrix);
}

// Issues only the calls whose state differs from the defaults, and stores the defaults.
void restoreDefaultGlState(JexSceneRenderer renderer, const JexGlFunctions &gl)
{
	// Relies on glState matching what the context really holds: a state changed in GL without
	// being recorded here would not be put back, and would leak into whatever is drawn next.
	JexSceneRenderer_GlState &state = renderer->glState;
	const JexSceneRenderer_GlState &d = JexSceneRenderer_defaultGlState;
	// The depth, cull and sample-alpha calls spell out the default value instead of reading it
	// from the table, so a changed default must be changed here too. If the last object left
	// depthTest true, it differs from the default false and the test is disabled.
	if (state.depthMask != d.depthMask)
		gl.DepthMask(GL_TRUE);
	if (state.depthTest != d.depthTest)
		gl.Disable(GL_DEPTH_TEST);
	if (state.cullFace != d.cullFace)
		gl.Enable(GL_CULL_FACE);
	if (state.cullFaceMode != d.cullFaceMode)
		gl.CullFace(GL_BACK);
	if (state.blendSourceRGB != d.blendSourceRGB || state.blendDestinationRGB != d.blendDestinationRGB ||
	    state.blendSourceAlpha != d.blendSourceAlpha || state.blendDestinationAlpha != d.blendDestinationAlpha)
		gl.BlendFuncSeparate(d.blendSourceRGB, d.blendDestinationRGB, d.blendSourceAlpha, d.blendDestinationAlpha);
	if (state.blendEquationRGB != d.blendEquationRGB || state.blendEquationAlpha != d.blendEquationAlpha)
		gl.BlendEquationSeparate(d.blendEquationRGB, d.blendEquationAlpha);
	if (state.sampleAlphaToCoverage != d.sampleAlphaToCoverage)
		gl.Disable(GL_SAMPLE_ALPHA_TO_COVERAGE);
	if (state.sampleAlphaToOne != d.sampleAlphaToOne)
		gl.Disable(GL_SAMPLE_ALPHA_TO_ONE);
	state = d;
}

// Gives back the reference on the text shader that JexSceneRenderer_uploadSceneObject took for
// this entry. Clearing the pointer keeps the entry from naming a shader it no longer holds.
void releaseObjectInternal(JexSceneRendererInternal_object &objectInternal)
{
	JexShader_release(objectInternal.overrideShader);
	objectInternal.overrideShader = nullptr;
}

// Attribute arrays that follow the positions in the combined buffer: offset, location, floats.
void pointAttribute(const JexGlFunctions &gl, uintptr_t offset, int location, int size)
{
	// Positions occupy the start of the buffer, so an offset of 0 can only mean that the mesh
	// lacks this attribute. A negative location means the shader does not use it.
	if (!offset || location < 0)
		return;
	gl.EnableVertexAttribArray(location);
	// The values of one attribute are packed without gaps, so the stride is just its own size: 3
	// floats for a normal give 12 bytes.
	gl.VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, size * 4, reinterpret_cast<void *>(offset));
}

// Ties one mesh's buffers to one shader's attribute locations. A failed lookup is only logged, and
// a vertex array is still returned; the caller owns it and must delete it in GL.
GLuint makeVertexArray(CGLContextObj context, JexMesh mesh, JexShader shader)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	int position = -1, normal = -1, textureCoordinate = -1, color = -1;
	if (!JexShader_getAttributeLocations(shader, JexMesh_getElementAssemblyMethod(mesh), context, &position, &normal,
	                                     &textureCoordinate, &color))
		JEX_LOG("Error: Couldn't fetch the shader's attribute locations.");
	unsigned int combinedBuffer = 0;
	uintptr_t normalOffset = 0, textureCoordinateOffset = 0, colorOffset = 0;
	unsigned int elementCount = 0, elementBuffer = 0;
	JexMesh_getGPUBuffers(mesh, nullptr, &combinedBuffer, &normalOffset, &textureCoordinateOffset, &colorOffset,
	                      &elementCount, &elementBuffer);

	GLuint vertexArray = 0;
	gl.GenVertexArrays(1, &vertexArray);
	gl.BindVertexArray(vertexArray);
	// Each attribute pointer records the array buffer bound at that moment, so this binding has to
	// come before the pointers are set.
	gl.BindBuffer(GL_ARRAY_BUFFER, combinedBuffer);
	// A failed lookup leaves -1, which GL would refuse with an error left pending.
	if (position >= 0) {
		gl.EnableVertexAttribArray(position);
		gl.VertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
	}
	pointAttribute(gl, normalOffset, normal, 3);
	pointAttribute(gl, textureCoordinateOffset, textureCoordinate, 2);
	pointAttribute(gl, colorOffset, color, 4);
	// The element buffer binding is stored in the vertex array itself, so it must be made while
	// the vertex array is bound.
	if (elementCount)
		gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
	// The vertex array is unbound first, so that later buffer bindings cannot alter it. The array
	// buffer binding is not part of it and is cleared separately.
	gl.BindVertexArray(0);
	gl.BindBuffer(GL_ARRAY_BUFFER, 0);
	return vertexArray;
}

// The origin of an entry's world matrix.
JexPoint3d originOf(const JexSceneRenderer_TreeRenderState &entry)
{
	return JexPoint3d{entry.modelviewMatrix[12], entry.modelviewMatrix[13], entry.modelviewMatrix[14]};
}

// Stable sorts by distance from the camera: opaque objects nearest first (least overdraw),
// transparent ones farthest first (so they blend over what lies behind them).
void sortRenderLists(JexSceneRenderer renderer, JexPoint3d cameraPosition)
{
	// Distance is measured to the object's origin, not to its nearest surface, so a large object
	// is placed by its origin alone.
	auto distance = [cameraPosition](const JexSceneRenderer_TreeRenderState &entry) {
		return JexPoint3d_distance(cameraPosition, originOf(entry));
	};
	// Objects at equal distance keep their tree order. Distances 5, 2, 2 become 2, 2, 5 here and
	// stay 5, 2, 2 in the transparent list. The comparisons must stay strict, as the sort
	// requires.
	std::stable_sort(renderer->opaqueObjects.begin(), renderer->opaqueObjects.end(),
	                 [&](const auto &a, const auto &b) { return distance(a) < distance(b); });
	std::stable_sort(renderer->transparentObjects.begin(), renderer->transparentObjects.end(),
	                 [&](const auto &a, const auto &b) { return distance(a) > distance(b); });
}

// Replaces everything derived from the old root. It needs the current context, because vertex
// arrays are deleted and created on the way.
void swapRoot(JexSceneRenderer renderer, CGLContextObj context)
{
	if (renderer->rootSceneObjectValid) {
		// The lists borrow their objects and the cache keys are bare pointers, so both are emptied
		// before the old tree is released. Otherwise a new mesh at a reused address could match a
		// stale vertex array.
		JexSceneRenderer_cleanupRenderLists(renderer);
		JexSceneRenderer_cleanupMeshShaderItems(renderer, context);
		JexSceneObject_release(renderer->rootSceneObject);
		JexRelease(renderer->pointLights);
		JexRelease(renderer->spotLights);
	}
	renderer->rootSceneObject = renderer->pendingRootSceneObject;
	// The pending root keeps its own reference, so the root being drawn needs a second one, which
	// the next swap releases.
	JexSceneObject_retain(renderer->rootSceneObject);
	renderer->rootSceneObjectValid = true;
	// The camera is looked up in the tree just installed, and its position must be known before
	// the lists are sorted.
	JexSceneRenderer_findCameraOrDefault(renderer);
	JexPoint3d cameraPosition = JexSceneRenderer_getCameraPosition(renderer);
	JexSceneRenderer_uploadSceneObjects(renderer, context);
	if (renderer->useDepthBuffer)
		sortRenderLists(renderer, cameraPosition);
	JexSceneObject_findLights(renderer->rootSceneObject, &renderer->ambientColor, &renderer->ambientBrightness,
	                          &renderer->pointLights, &renderer->spotLights);
	JexRetain(renderer->pointLights);
	JexRetain(renderer->spotLights);
	// Cleared last; until another root is handed over, later renders reuse the lists, vertex
	// arrays and lights built here.
	renderer->pendingRootSceneObjectUpdated = false;
}

void logRendererChange(JexSceneRenderer renderer, CGLContextObj context)
{
	int32_t rendererID = JexSceneRenderer_getCurrentRendererId(context);
	// Remembering the ID limits the log to one line per change instead of one per render.
	if (rendererID == renderer->rendererID)
		return;
	char *name = JexCglRenderer_getText(rendererID);
	JEX_LOG("OpenGL context %p's renderer changed to %s", (void *)context, name);
	free(name);
	renderer->rendererID = rendererID;
}

} // namespace

// The values are positional and must follow the field order of the struct. With this blending, a
// premultiplied source of 0.25 at alpha 0.5 over 0.8 gives 0.25 + 0.8 × 0.5 = 0.65.
const JexSceneRenderer_GlState JexSceneRenderer_defaultGlState = {
    true,        false,       true,  GL_BACK, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA,
    GL_FUNC_ADD, GL_FUNC_ADD, false, false,
};

void JexSceneRenderer_draw(JexSceneRenderer renderer, CGLContextObj context)
{
	// Validity is tracked by flags rather than by the pointers, since NULL is an accepted root
	// meaning that nothing is drawn.
	if (!renderer->pendingRootSceneObjectValid && !renderer->rootSceneObjectValid)
		return;
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	if (renderer->pendingRootSceneObjectUpdated)
		swapRoot(renderer, context);
	// Only the record is reset, with no GL calls, which presumes that the context is already in
	// the default state.
	renderer->glState = JexSceneRenderer_defaultGlState;
	// Runs after the swap, which may have picked another camera, and before drawing, which reads
	// the projection matrix.
	JexSceneRenderer_regenerateProjectionMatrixInternal(renderer);
	// Opaque objects go first, so that transparent ones blend over a finished background.
	JexSceneRenderer_drawSceneObjects(renderer, context, renderer->opaqueObjects);
	if (!renderer->transparentObjects.empty())
		JexSceneRenderer_drawSceneObjects(renderer, context, renderer->transparentObjects);
	// The vignette counts on this: with the depth test off and "over" blending on, it covers the
	// whole picture whatever depth the scene left.
	restoreDefaultGlState(renderer, gl);
	if (JexSceneObject_getType(renderer->camera) == JexSceneObjectSubType_FisheyeCamera)
		JexSceneRenderer_drawVignette(renderer, context);
	gl.Flush();
	if (JexIsDebugEnabled())
		logRendererChange(renderer, context);
}

void JexSceneRenderer_uploadSceneObjects(JexSceneRenderer renderer, CGLContextObj context)
{
	// A stack whose top is the work list's front: an object comes before its children, and each
	// child's whole subtree before the child's later siblings.
	std::vector<JexSceneRenderer_TreeRenderState> work(1);
	work[0].sceneObject = renderer->rootSceneObject;
	identityMatrix(work[0].modelviewMatrix);
	while (!work.empty()) {
		// Taken as a copy, because the pop destroys the stack's element and pushing children may
		// move the storage. The matrix it carries is still the parent's, and becomes the object's
		// own below.
		JexSceneRenderer_TreeRenderState item = work.back();
		work.pop_back();
		float local[16], world[16];
		JexTransform_getMatrix(JexSceneObject_getTransform(item.sceneObject), local);
		JexTransform_multiplyMatrices4x4(local, item.modelviewMatrix, world);
		JexTransform_copyMatrix4x4(world, item.modelviewMatrix);

		if (JexSceneRenderer_uploadSceneObject(renderer, item.sceneObject, &item.sceneObjectInternal, context, true)) {
			// Judged by the shader that draws it: text draws through the text shader, whatever its own is.
			JexShader shader = item.sceneObjectInternal.overrideShader ? item.sceneObjectInternal.overrideShader
			                                                           : JexSceneObject_getShader(item.sceneObject);
			bool opaque = !shader || JexShader_isOpaque(shader);
			// Without a depth texture all objects share one list in tree order, so later objects
			// paint over earlier ones. The split by opacity matters only when depth is tested.
			if (!renderer->useDepthBuffer || opaque)
				renderer->opaqueObjects.push_back(item);
			else
				renderer->transparentObjects.push_back(item);
		} else
			// A text object without a mesh has taken its reference on the text shader already.
			releaseObjectInternal(item.sceneObjectInternal);

		JexList_JexSceneObject children = JexSceneObject_getChildObjects(item.sceneObject);
		// The list counts from 1, and children are pushed last to first so that the first is
		// popped first. A root with children A and B, where A has a child A1, is visited as root,
		// A, A1, B. Children are walked even when their parent draws nothing.
		for (unsigned long i = JexListGetCount_JexSceneObject(children); i >= 1; --i) {
			JexSceneRenderer_TreeRenderState child{};
			child.sceneObject = JexListGetValue_JexSceneObject(children, i);
			JexTransform_copyMatrix4x4(item.modelviewMatrix, child.modelviewMatrix);
			work.push_back(child);
		}
	}
}

// Picks the shader that will draw the object and finds or builds its vertex array. False means
// there is nothing to draw, but overrideShader may still hold a reference that the caller must
// release.
bool JexSceneRenderer_uploadSceneObject(JexSceneRenderer renderer, JexSceneObject object,
                                        JexSceneRendererInternal_object *objectInternal, CGLContextObj context,
                                        bool cache)
{
	objectInternal->overrideIsRealSize = false;
	objectInternal->overrideShader = nullptr;
	if (JexSceneObject_getType(object) == JexSceneObjectSubType_Text &&
	    !JexText_isEmpty(JexSceneObject_getText(object))) {
		objectInternal->overrideIsRealSize = true;
		if (!renderer->textShader) {
			renderer->textShader = JexShader_makeUnlitImageShader(nullptr, 1.0);
			// Its images are known only as it draws, and text leaves a clear margin around its ink
			// and soft edges, which must not hide what lies behind.
			JexShader_setTransparent(renderer->textShader, true);
			// This reference belongs to the renderer and keeps the shared shader alive between
			// roots; the one taken below belongs to the entry.
			JexShader_retain(renderer->textShader);
		}
		objectInternal->overrideShader = renderer->textShader;
		JexShader_retain(renderer->textShader);
	}
	JexShader shader =
	    objectInternal->overrideShader ? objectInternal->overrideShader : JexSceneObject_getShader(object);
	JexMesh mesh = JexSceneObject_getMesh(object);
	if (!shader || !mesh)
		return false;

	// A vertex array depends on both the mesh's buffers and the shader's attribute locations, so
	// objects share one only when both match.
	std::pair<JexMesh, JexShader> key{mesh, shader};
	if (cache) {
		auto found = renderer->meshShaderItems.find(key);
		if (found != renderer->meshShaderItems.end()) {
			objectInternal->vertexArray = found->second;
			return true;
		}
	}
	objectInternal->vertexArray = makeVertexArray(context, mesh, shader);
	if (cache)
		renderer->meshShaderItems[key] = objectInternal->vertexArray;
	return true;
}

void JexSceneRenderer_drawSceneObjects(JexSceneRenderer renderer, CGLContextObj context,
                                       std::vector<JexSceneRenderer_TreeRenderState> &renderList)
{
	for (JexSceneRenderer_TreeRenderState &entry : renderList) {
		// The draw call takes a writable matrix, so it gets a copy; the entry's world matrix must
		// survive for later renders of the same root.
		float modelview[16];
		JexTransform_copyMatrix4x4(entry.modelviewMatrix, modelview);
		JexSceneRenderer_drawSceneObject(entry.sceneObject, &entry.sceneObjectInternal, renderer->projectionMatrix,
		                                 modelview, renderer, context);
	}
}

// Must run before the lists are dropped or rebuilt, since each text entry holds its own reference
// on the text shader.
void JexSceneRenderer_cleanupRenderLists(JexSceneRenderer renderer)
{
	for (auto *list : {&renderer->opaqueObjects, &renderer->transparentObjects}) {
		for (JexSceneRenderer_TreeRenderState &entry : *list)
			releaseObjectInternal(entry.sceneObjectInternal);
		list->clear();
	}
}

// Entries in the render lists hold these same vertex array names, so the lists are emptied
// together with the cache.
void JexSceneRenderer_cleanupMeshShaderItems(JexSceneRenderer renderer, CGLContextObj context)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	for (const auto &item : renderer->meshShaderItems)
		gl.DeleteVertexArrays(1, &item.second);
	renderer->meshShaderItems.clear();
}

// --- the fisheye vignette

namespace {

// Darkens by the distance from the centre, measured in render widths both ways so that the
// vignette is a circle whatever the aspect ratio.
const char *vignetteFragmentSource = R"glsl(#version 120
uniform vec2 viewportSize;
uniform float innerRadius;
uniform float outerRadius;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
void main()
{
	fragmentVertexColor;
	vec2 circleCoordinate = vec2(fragmentTextureCoordinate.x,
		(fragmentTextureCoordinate.y - 0.5) * viewportSize.y / viewportSize.x + 0.5);
	float dist = distance(circleCoordinate, vec2(0.5, 0.5));
	gl_FragColor = vec4(0., 0., 0., smoothstep(innerRadius, outerRadius, dist));
}
)glsl";

} // namespace

void JexSceneRenderer_initVignette(JexSceneRenderer renderer, CGLContextObj context)
{
	renderer->vignetteShader = JexShader_make("Fisheye Vignette Shader");
	JexShader_retain(renderer->vignetteShader);
	JexShader_addSource(renderer->vignetteShader, JexMesh_IndividualTriangles, nullptr, nullptr,
	                    vignetteFragmentSource);
	renderer->vignetteQuad =
	    JexSceneObject_makeQuad(renderer->vignetteShader, JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 2, 2);
	JexSceneObject_retain(renderer->vignetteQuad);
	// Kept out of the cache, because a root swap deletes every cached vertex array while the
	// vignette's has to outlast it.
	JexSceneRenderer_uploadSceneObject(renderer, renderer->vignetteQuad, &renderer->vignetteObject, context, false);
}

void JexSceneRenderer_drawVignette(JexSceneRenderer renderer, CGLContextObj context)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	float modelview[16], identity[16];
	JexTransform_getMatrix(JexSceneObject_getTransform(renderer->vignetteQuad), modelview);
	identityMatrix(identity);

	// Half the width setting becomes the radius at which the darkening reaches half strength.
	float c = JexSceneObject_getCameraVignetteWidth(renderer->camera) * 0.5f;
	c = std::min(std::max(c, 0.f), 2.f);
	float s = JexSceneObject_getCameraVignetteSharpness(renderer->camera);
	// Sharpness narrows the fade evenly around that radius. Width 1 and sharpness 0.5 give c =
	// 0.5, an inner radius of 0.25 and an outer one of 0.75; sharpness 0 fades from the centre out
	// to 2c.
	s = s > 0 ? std::min(s, 1.f) : 0;
	JexShader_setUniform_JexReal(renderer->vignetteShader, "innerRadius", c * s);
	JexShader_setUniform_JexReal(renderer->vignetteShader, "outerRadius", c * (2 - s));

	JexGlProgram program{};
	if (!JexShader_activate(renderer->vignetteShader, JexMesh_TriangleStrip, context, &program)) {
		JEX_LOG("Shader activation failed.");
		return;
	}
	// These calls act on the program in use, so they come after activation. With identity matrices
	// the quad's coordinates reach the clip volume directly, where a side of 2 spans -1 to 1.
	gl.UniformMatrix4fv(JexGlProgram_getUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, identity);
	gl.UniformMatrix4fv(JexGlProgram_getUniformLocation(program, "cameraMatrixInverse"), 1, GL_FALSE, identity);
	// The scene is seen through a fisheye camera, but the quad covering it must stay flat.
	gl.Uniform1i(JexGlProgram_getUniformLocation(program, "useFisheyeProjection"), 0);
	gl.UniformMatrix4fv(JexGlProgram_getUniformLocation(program, "modelviewMatrix"), 1, GL_FALSE, modelview);
	gl.Uniform2f(JexGlProgram_getUniformLocation(program, "viewportSize"), (float)renderer->viewportWidth,
	             (float)renderer->viewportHeight);

	JexMesh mesh = JexSceneObject_getMesh(renderer->vignetteQuad);
	unsigned int elementCount = 0;
	// Only the count is needed, since the vertex array already holds the attribute pointers and
	// the element buffer. The null pointer in the draw call then means the start of that buffer.
	JexMesh_getGPUBuffers(mesh, nullptr, nullptr, nullptr, nullptr, nullptr, &elementCount, nullptr);
	gl.BindVertexArray(renderer->vignetteObject.vertexArray);
	gl.DrawElements(JexMesh_getGlMode(mesh), elementCount, GL_UNSIGNED_INT, nullptr);
	gl.BindVertexArray(0);
	JexShader_deactivate(renderer->vignetteShader, JexMesh_TriangleStrip, context);
}
