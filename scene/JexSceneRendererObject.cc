// Drawing one render-list entry: its text image, the uniforms every stock shader understands,
// the GL state it needs (through the renderer's cache of what is set) and the draw call.
#include "JexSceneRenderer.h"

#include "JexApp.h"
#include "JexGlConstant.h"
#include "JexImageText.h"
#include "JexList_JexSceneObject.h"
#include "JexLog.h"
#include "JexSceneText.h"
#include "JexTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Lights past the twentieth get no uniforms of their own (the counts still include them).
constexpr int maximumNamedLights = 20;

// Colours and brightnesses are gamma-encoded; shaders light in linear values, premultiplied.
float decodeGamma(float value)
{
	// An encoded 0.5 becomes about 0.218, while 0 and 1 map to themselves.
	return (float)pow((double)value, 2.2);
}

// Each channel is decoded first and only then multiplied by alpha, which itself goes out
// undecoded. A channel of 0.5 at alpha 0.5 is sent as 0.218 * 0.5, about 0.109; multiplying before
// decoding would give a darker value.
void sendColor(const JexGlFunctions &gl, GLint location, JexColor color)
{
	gl.Uniform4f(location, decodeGamma(color.r) * color.a, decodeGamma(color.g) * color.a,
	             decodeGamma(color.b) * color.a, color.a);
}

void sendPoint(const JexGlFunctions &gl, GLint location, JexPoint3d point)
{
	gl.Uniform3f(location, point.x, point.y, point.z);
}

bool isFisheye(JexSceneObject camera)
{
	return JexSceneObject_getType(camera) == JexSceneObjectSubType_FisheyeCamera;
}

// One light's uniform: prefix, index and suffix ("pointLights[3].color").
GLint lightLocation(JexGlProgram program, const char *prefix, int index, const char *suffix)
{
	// The longest name built here, "pointLights[" with a two-digit index and "].brightness", takes
	// 26 characters and the terminator, so it fits. Nothing checks the length, so a longer prefix
	// or suffix needs a larger buffer.
	char name[32];
	size_t prefixLength = strlen(prefix);
	memcpy(name, prefix, prefixLength);
	JexSceneRenderer_addUniformSuffix(name + prefixLength, index, suffix);
	return JexGlProgram_getUniformLocation(program, name);
}

// Holds what point and spot lights have in common. The suffixes start with "]" because the prefix
// ends with the opening bracket and the index goes in between.
void sendLightColorAndBrightness(const JexGlFunctions &gl, JexGlProgram program, const char *prefix, int index,
                                 JexSceneObject light)
{
	sendColor(gl, lightLocation(program, prefix, index, "].color"), JexSceneObject_getLightColor(light));
	gl.Uniform1f(lightLocation(program, prefix, index, "].brightness"),
	             decodeGamma(JexSceneObject_getLightBrightness(light)));
	sendPoint(gl, lightLocation(program, prefix, index, "].position"), JexSceneObject_getTranslation(light));
}

// One kind of light: its count, then each named light's uniforms; spot lights add a direction and a cone.
void sendLights(const JexGlFunctions &gl, JexGlProgram program, const char *countName, const char *prefix,
                JexList_JexSceneObject lights, bool spot)
{
	GLint count = JexGlProgram_getUniformLocation(program, countName);
	// A shader without the count uniform is taken not to use this kind of light, which saves
	// building and looking up every per-light name.
	if (count == -1)
		return;
	unsigned long lightCount = JexListGetCount_JexSceneObject(lights);
	gl.Uniform1i(count, (GLint)lightCount);
	// The list counts from 1 while the shader's array counts from 0, so list entry 1 becomes
	// element 0. The limit also keeps the index within the two digits the suffix writer can
	// produce.
	for (unsigned long i = 0; i < lightCount && i < maximumNamedLights; ++i) {
		JexSceneObject light = JexListGetValue_JexSceneObject(lights, i + 1);
		sendLightColorAndBrightness(gl, program, prefix, (int)i, light);
		if (spot) {
			sendPoint(gl, lightLocation(program, prefix, (int)i, "].direction"),
			          JexTransform_getDirection(JexSceneObject_getTransform(light)));
			gl.Uniform1f(lightLocation(program, prefix, (int)i, "].cone"), JexSceneObject_getLightCone(light));
		}
		gl.Uniform1f(lightLocation(program, prefix, (int)i, "].range"), JexSceneObject_getLightRange(light));
		gl.Uniform1f(lightLocation(program, prefix, (int)i, "].sharpness"), JexSceneObject_getLightSharpness(light));
	}
}

// Reads the CPU copy of the mesh, where positions are packed as three floats per vertex. A mesh
// with no vertices or no CPU positions gives the origin.
JexPoint2d firstVertexPosition(JexMesh mesh)
{
	unsigned int vertexCount = 0;
	float *positions = nullptr;
	JexMesh_getCPUBuffers(mesh, &vertexCount, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
	return vertexCount && positions ? JexPoint2d{positions[0], positions[1]} : JexPoint2d{0, 0};
}

// A real-size object gets a matrix computed from its image's pixel size instead of its own
// modelview, of which only the x and y translation (elements 12 and 13 of the column-major matrix)
// survives. The texture is dereferenced on that path, so the caller must have ruled out a null
// one.
void sendModelview(const JexGlFunctions &gl, JexGlProgram program, JexSceneRenderer renderer, JexSceneObject object,
                   JexMesh mesh, JexImage texture, bool realSize, const float modelview[16])
{
	GLint location = JexGlProgram_getUniformLocation(program, "modelviewMatrix");
	if (!realSize) {
		gl.UniformMatrix4fv(location, 1, GL_FALSE, modelview);
		return;
	}
	// Pixel for pixel on the viewport.
	float billboard[16];
	JexTransform_getBillboardMatrix((JexInteger)texture->pixelsWide, (JexInteger)texture->pixelsHigh,
	                                texture->scaleFactor, JexSceneObject_shouldPreservePhysicalSize(object),
	                                modelview[12], modelview[13], renderer->viewportWidth, renderer->viewportHeight,
	                                renderer->backingScaleFactor, firstVertexPosition(mesh), billboard);
	gl.UniformMatrix4fv(location, 1, GL_FALSE, billboard);
}

void sendUniforms(const JexGlFunctions &gl, JexGlProgram program, JexSceneRenderer renderer, JexSceneObject object,
                  JexMesh mesh, JexImage texture, bool realSize, const float projection[16], const float modelview[16])
{
	// Locations are looked up by name at every draw, because each object can bring a different
	// program. GL ignores a uniform sent to location -1, so the tests below only save the work of
	// preparing values that the program doesn't use.
	auto at = [program](const char *name) { return JexGlProgram_getUniformLocation(program, name); };
	gl.UniformMatrix4fv(at("projectionMatrix"), 1, GL_FALSE, projection);
	if (GLint location = at("useFisheyeProjection"); location != -1)
		gl.Uniform1i(location, isFisheye(renderer->camera));
	sendModelview(gl, program, renderer, object, mesh, texture, realSize, modelview);
	if (GLint location = at("cameraMatrixInverse"); location != -1)
		gl.UniformMatrix4fv(location, 1, GL_FALSE, renderer->cameraMatrixInverse);
	if (GLint location = at("cameraPosition"); location != -1)
		sendPoint(gl, location, JexSceneRenderer_getCameraPosition(renderer));
	// Converted to float before the division below; with integers, 1920 / 1080 would give 1
	// instead of about 1.78.
	float width = (float)renderer->viewportWidth, height = (float)renderer->viewportHeight;
	if (GLint location = at("aspectRatio"); location != -1)
		gl.Uniform1f(location, width / height);
	if (GLint location = at("viewportSize"); location != -1)
		gl.Uniform2f(location, width, height);
	if (GLint location = at("ambientColor"); location != -1)
		sendColor(gl, location, renderer->ambientColor);
	if (GLint location = at("ambientBrightness"); location != -1)
		gl.Uniform1f(location, decodeGamma(renderer->ambientBrightness));
	sendLights(gl, program, "pointLightCount", "pointLights[", renderer->pointLights, false);
	sendLights(gl, program, "spotLightCount", "spotLights[", renderer->spotLights, true);
}

// Renders the object's text into the shared text shader's image and moves the modelview so the
// text's anchor, not its centre, sits at the object's position.
void prepareText(JexSceneObject object, JexShader shader, JexSceneRenderer renderer, float modelview[16])
{
	// The font and the wrap width are local copies, so the scaling below doesn't change the
	// object's own settings.
	float wrapWidth = JexSceneObject_getTextWrapWidth(object);
	JexFont font = JexSceneObject_getTextFont(object);
	float verticalScale = 1, rotation = 0;
	if (JexSceneObject_shouldTextScaleWithScene(object)) {
		// The ratio of the viewport's width to the default window's, with the backing scale
		// divided out. A viewport twice as wide as the default at backing scale 1 gives 2; the
		// same pixel width at backing scale 2 gives 1.
		double s =
		    renderer->viewportWidth / (double)((float)JexGraphicsWindowDefaultWidth * renderer->backingScaleFactor);
		font.pointSize *= s;
		wrapWidth *= s;
		JexTransform t = JexTransform_makeFromMatrix4x4(modelview);
		font.pointSize *= t.scale.x;
		wrapWidth *= t.scale.x;
		// The horizontal scale has already gone into the point size, so only the ratio of the two
		// is left to apply vertically. Scales of 2 across and 3 down double the point size and
		// leave a vertical scale of 1.5.
		verticalScale = t.scale.y / t.scale.x;
		rotation = JexTransform_getEuler(t).z;
	}
	JexImage image = JexImage_makeText(JexSceneObject_getText(object), font, renderer->backingScaleFactor,
	                                   verticalScale, rotation, wrapWidth, nullptr);
	JexPoint2d offset = JexSceneText_getAnchorOffset(object, renderer->viewportWidth, (int)renderer->backingScaleFactor,
	                                                 verticalScale, rotation);
	// Changes the caller's matrix in place, so the uniforms sent afterwards already contain the
	// shift. Sending the modelview before this function runs would put the text's centre at the
	// position.
	modelview[12] += offset.x;
	modelview[13] += offset.y;
	JexShader_setUniform_JexImage(shader, "texture", image);
}

// Each state change goes through the renderer's cache and is skipped when already set.
void setDepthMask(const JexGlFunctions &gl, JexSceneRenderer_GlState &state, bool wanted)
{
	// The cached value must match what GL really has set. Code that changes one of these settings
	// directly, without updating the cache, makes a later call skip a change that is needed.
	if (state.depthMask != wanted) {
		gl.DepthMask(wanted);
		state.depthMask = wanted;
	}
}

void setSampleAlpha(const JexGlFunctions &gl, JexSceneRenderer_GlState &state, bool wanted)
{
	if (state.sampleAlphaToCoverage != wanted) {
		JexSceneRenderer_setCapability(gl, GL_SAMPLE_ALPHA_TO_COVERAGE, wanted);
		state.sampleAlphaToCoverage = wanted;
	}
	if (state.sampleAlphaToOne != wanted) {
		JexSceneRenderer_setCapability(gl, GL_SAMPLE_ALPHA_TO_ONE, wanted);
		state.sampleAlphaToOne = wanted;
	}
}

// The initialisers in blendFactorsFor fill these by position, so the order of the fields matters:
// the four factors, in the order BlendFuncSeparate takes them, then the two equations.
struct BlendFactors {
	GLenum sourceRGB, destinationRGB, sourceAlpha, destinationAlpha, equationRGB, equationAlpha;
};

// The modes the fixed blender can do. The others blend as normal: keeping whatever factors the
// previous object left would make the picture depend on the order of drawing.
BlendFactors blendFactorsFor(JexBlendMode mode)
{
	switch ((int)mode) {
	// Source times destination, plus the part of the destination the source leaves uncovered. An
	// opaque source of 0.5 over 0.4 gives 0.2; a fully transparent premultiplied source is 0 and
	// leaves the destination as it was.
	case 1: return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_FUNC_ADD};
	// GL_MIN and GL_MAX ignore the blend factors, so the RGB factors here and in case 7 have no
	// effect on the picture. The alpha factors do count, since alpha is still added.
	case 2: return {GL_ONE, GL_ONE, GL_ONE, GL_ONE, GL_MIN, GL_FUNC_ADD};
	case 7: return {GL_ZERO, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_MAX, GL_FUNC_ADD};
	case 9: return {GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_FUNC_ADD};
	// Reverse subtraction takes the source away from the destination: a source of 0.3 on 0.8
	// leaves 0.5. Alpha is still combined by addition, so it doesn't shrink along with the colour.
	case 20: return {GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD};
	// The source factor is one rather than source alpha because colours arrive already multiplied
	// by alpha; multiplying again would darken translucent edges.
	default: return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_FUNC_ADD};
	}
}

void setBlendMode(const JexGlFunctions &gl, JexSceneRenderer_GlState &state, JexBlendMode mode)
{
	// Only mode 0 is tested against depth; objects with another mode draw over what is already
	// there, so their order in the list matters. With the depth test off GL writes no depth
	// either, whatever the depth mask says.
	bool depthTest = mode == 0;
	if (state.depthTest != depthTest) {
		JexSceneRenderer_setCapability(gl, GL_DEPTH_TEST, depthTest);
		state.depthTest = depthTest;
	}
	BlendFactors f = blendFactorsFor(mode);
	// GL sets all four factors in one call, so a difference in any one of them sends and records
	// them all. The equations are compared separately because they have a call of their own.
	if (state.blendSourceRGB != f.sourceRGB || state.blendDestinationRGB != f.destinationRGB ||
	    state.blendSourceAlpha != f.sourceAlpha || state.blendDestinationAlpha != f.destinationAlpha) {
		gl.BlendFuncSeparate(f.sourceRGB, f.destinationRGB, f.sourceAlpha, f.destinationAlpha);
		state.blendSourceRGB = f.sourceRGB;
		state.blendDestinationRGB = f.destinationRGB;
		state.blendSourceAlpha = f.sourceAlpha;
		state.blendDestinationAlpha = f.destinationAlpha;
	}
	if (state.blendEquationRGB != f.equationRGB || state.blendEquationAlpha != f.equationAlpha) {
		gl.BlendEquationSeparate(f.equationRGB, f.equationAlpha);
		state.blendEquationRGB = f.equationRGB;
		state.blendEquationAlpha = f.equationAlpha;
	}
}

// A face of zero asks for no culling, and a transparent shader turns culling off so that back
// faces can show through. The cached face is touched only while culling is on, so it still matches
// GL after objects that don't cull.
void setFaceCulling(const JexGlFunctions &gl, JexSceneRenderer_GlState &state, GLenum face, bool transparent)
{
	bool cull = face && !transparent;
	if (state.cullFace != cull) {
		JexSceneRenderer_setCapability(gl, GL_CULL_FACE, cull);
		state.cullFace = cull;
	}
	if (cull && state.cullFaceMode != face) {
		gl.CullFace(face);
		state.cullFaceMode = face;
	}
}

// Offset zero stands for a mesh without that attribute, and the shader is told so, letting it
// avoid reading an array that isn't there.
void sendMeshUniforms(const JexGlFunctions &gl, JexGlProgram program, JexMesh mesh, uintptr_t textureCoordinateOffset,
                      uintptr_t colorOffset)
{
	if (GLint location = JexGlProgram_getUniformLocation(program, "hasTextureCoordinates"); location != -1)
		gl.Uniform1i(location, textureCoordinateOffset != 0);
	if (GLint location = JexGlProgram_getUniformLocation(program, "hasVertexColors"); location != -1)
		gl.Uniform1i(location, colorOffset != 0);
	if (GLint location = JexGlProgram_getUniformLocation(program, "primitiveHalfSize"); location != -1)
		gl.Uniform1f(location, (float)(JexMesh_getPrimitiveSize(mesh) * 0.5));
}

// Debug only: the location of "position", or -1.
GLint debugPositionLocation(JexShader shader, JexMesh mesh, CGLContextObj context)
{
	// The -1 returned here also switches off the bounds check in the draw function, so normal runs
	// avoid its slow queries.
	if (!JexIsDebugEnabled())
		return -1;
	int position = -1;
	if (!JexShader_getAttributeLocations(shader, JexMesh_getElementAssemblyMethod(mesh), context, &position, nullptr,
	                                     nullptr, nullptr))
		JEX_LOG("Error: Couldn't fetch the 'position' attribute, needed to check data bounds.");
	return position;
}

} // namespace

// Text is prepared first, because it sets the shader's image and moves the modelview that later
// steps read. The shader is then activated, since uniforms go to the program in use, and the
// vertex array is bound for the check and the draw. An object without a shader or mesh, or a
// real-size one without a texture, draws nothing. The modelview array may be changed on return.
void JexSceneRenderer_drawSceneObject(JexSceneObject object, JexSceneRendererInternal_object *objectInternal,
                                      const float projectionMatrix[16], float modelviewMatrix[16],
                                      JexSceneRenderer renderer, CGLContextObj context)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	bool realSize = JexSceneObject_isRealSize(object) || objectInternal->overrideIsRealSize;
	JexShader shader =
	    objectInternal->overrideShader ? objectInternal->overrideShader : JexSceneObject_getShader(object);
	if (!shader)
		return;
	if (JexSceneObject_getType(object) == JexSceneObjectSubType_Text &&
	    !JexText_isEmpty(JexSceneObject_getText(object)))
		prepareText(object, shader, renderer, modelviewMatrix);
	JexMesh mesh = JexSceneObject_getMesh(object);
	if (!mesh)
		return;
	// Read after the text step, so for a text object this is the image just rendered.
	JexImage texture = JexShader_getUniform_JexImage(shader, "texture");
	if (realSize && !texture)
		return;
	GLint position = debugPositionLocation(shader, mesh, context);

	JexMesh_ElementAssemblyMethod method = JexMesh_getElementAssemblyMethod(mesh);
	JexGlProgram program{};
	if (!JexShader_activate(shader, method, context, &program)) {
		JEX_LOG("Shader activation failed.");
		return;
	}
	sendUniforms(gl, program, renderer, object, mesh, texture, realSize, projectionMatrix, modelviewMatrix);

	JexSceneRenderer_GlState &state = renderer->glState;
	setDepthMask(gl, state, !shader->isTransparent);
	setSampleAlpha(gl, state, shader->useAlphaAsCoverage);
	setBlendMode(gl, state, JexSceneObject_getBlendMode(object));

	// The vertex array carries the attribute pointers and the element buffer binding. Both the
	// bounds check and the draw call depend on it, so it stays bound until after them.
	gl.BindVertexArray(objectInternal->vertexArray);
	GLenum mode = JexMesh_getGlMode(mesh);
	unsigned int vertexCount = 0, elementCount = 0;
	uintptr_t textureCoordinateOffset = 0, colorOffset = 0;
	JexMesh_getGPUBuffers(mesh, &vertexCount, nullptr, nullptr, &textureCoordinateOffset, &colorOffset, &elementCount,
	                      nullptr);
	sendMeshUniforms(gl, program, mesh, textureCoordinateOffset, colorOffset);
	setFaceCulling(gl, state, JexMesh_getFaceCullingGL(mesh), shader->isTransparent);

	if (position != -1) {
		JexGlContext_checkError(context);
		JexSceneRenderer_checkDataBounds(context, mesh, position);
	}

	GLsizei count = (GLsizei)JexMesh_getCompleteElementCount(mesh);
	// With an element buffer bound, the null pointer means byte offset 0 in that buffer, not
	// client memory. A mesh with neither elements nor vertices issues no draw call but still goes
	// through the cleanup below.
	if (elementCount)
		gl.DrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
	else if (vertexCount)
		gl.DrawArrays(mode, 0, count);
	// Unbinding keeps later element buffer bindings from being recorded in this object's vertex
	// array.
	gl.BindVertexArray(0);
	JexShader_deactivate(shader, method, context);
}

void JexSceneRenderer_setCapability(const JexGlFunctions &gl, GLenum capability, bool enabled)
{
	if (enabled)
		gl.Enable(capability);
	else
		gl.Disable(capability);
}

// Appends the index and suffix without printf-style formatting. It is valid for indices 0 to 19
// only, as the tens digit can only be 1: index 3 with "].color" gives "3].color" and index 13
// gives "13].color". The caller provides the room, including the terminator.
void JexSceneRenderer_addUniformSuffix(char *nameAfterPrefix, int index, const char *suffix)
{
	char *p = nameAfterPrefix;
	if (index >= 10)
		*p++ = '1';
	*p++ = (char)('0' + index % 10);
	strcpy(p, suffix);
}

// --- the debug bounds check

namespace {

struct AttributeLayout {
	GLint stride, size, type;
	int64_t offset;
};

// Reads the layout back from GL, not from the mesh, so the check sees what the draw call will use.
// The object's vertex array must be bound.
AttributeLayout attributeLayout(const JexGlFunctions &gl, GLint location)
{
	AttributeLayout layout{};
	gl.GetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &layout.stride);
	gl.GetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &layout.size);
	gl.GetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &layout.type);
	// GL hands the offset back as a pointer; with a buffer attached to the attribute it is a byte
	// offset into that buffer.
	void *pointer = nullptr;
	gl.GetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
	layout.offset = (int64_t)(intptr_t)pointer;
	return layout;
}

// The largest index the element buffer holds (bound as the vertex array's element buffer).
int64_t largestIndex(const JexGlFunctions &gl, JexMesh mesh, unsigned int elementCount)
{
	if (JexMesh_getElementBufferSize(mesh) != elementCount * 4)
		JEX_LOG("Error: elementBufferSize doesn't match elementCount.");
	// Copies the whole element buffer back from GL, which can make the CPU wait for the GPU. Four
	// bytes per index matches the GL_UNSIGNED_INT used for drawing.
	std::vector<GLuint> elements(elementCount);
	gl.GetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, elementCount * 4, elements.data());
	GLuint last = 0;
	for (GLuint element : elements)
		last = std::max(last, element);
	return last;
}

// Only a disabled attribute array ends the check. The other mismatches are logged and the check
// goes on, so one run can report several problems.
bool checkBindings(const JexGlFunctions &gl, GLint location, unsigned int combinedBuffer, unsigned int elementCount)
{
	GLint enabled = 0, binding = 0;
	gl.GetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
	if (enabled != 1) {
		JEX_LOG("Error: Vertex attrib array isn't enabled.");
		return false;
	}
	gl.GetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &binding);
	if ((GLuint)binding != combinedBuffer)
		JEX_LOG("Error: GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING (%d) doesn't match submesh's VBO (%d).", binding,
		        (int)combinedBuffer);
	gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &binding);
	if (binding)
		JEX_LOG("Error: GL_ARRAY_BUFFER_BINDING is %d (it should probably be 0, since we're using a VAO).", binding);
	gl.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &binding);
	if (!binding && elementCount)
		JEX_LOG("Error: GL_ELEMENT_ARRAY_BUFFER_BINDING is 0 (it should be nonzero, since we're trying to draw "
		        "elements).");
	return true;
}

} // namespace

// Works out the byte range that drawing would read for one attribute and logs when it leaves the
// buffer; it doesn't stop the draw. It expects the object's vertex array to be bound.
void JexSceneRenderer_checkDataBounds(CGLContextObj context, JexMesh mesh, GLint attributeLocation)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	unsigned int vertexCount = 0, combinedBuffer = 0, elementCount = 0;
	JexMesh_getGPUBuffers(mesh, &vertexCount, &combinedBuffer, nullptr, nullptr, nullptr, &elementCount, nullptr);
	if (!checkBindings(gl, attributeLocation, combinedBuffer, elementCount))
		return;

	GLint bufferSize = 0;
	gl.BindBuffer(GL_ARRAY_BUFFER, combinedBuffer);
	gl.GetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bufferSize);
	// The array buffer binding isn't part of the vertex array, so it has to be put back to 0 by
	// hand, the value checkBindings expects next time.
	gl.BindBuffer(GL_ARRAY_BUFFER, 0);
	if (bufferSize < 4)
		JEX_LOG("Error: combinedBuffer is unrealistically small (%d bytes).", bufferSize);

	AttributeLayout layout = attributeLayout(gl, attributeLocation);
	// Both types the renderer's vertex arrays could hold are four bytes a component.
	if (layout.type != GL_FLOAT && layout.type != GL_UNSIGNED_INT) {
		char *typeName = JexGl_stringForConstant(layout.type);
		JEX_LOG("Error: Unknown combinedBuffer type %s.", typeName);
		free(typeName);
		return;
	}
	int64_t componentSize = 4;
	// Widening before the subtraction makes an empty mesh give -1; in unsigned arithmetic it would
	// wrap to 4294967295.
	int64_t first = 0, last = elementCount ? largestIndex(gl, mesh, elementCount) : (int64_t)vertexCount - 1;
	int64_t start = layout.offset + first * layout.stride;
	// One past the last byte read. With offset 0, stride 12, three components and a last index of
	// 3, it is 36 + 12 = 48, so a 48-byte buffer is just large enough.
	int64_t end = layout.offset + last * layout.stride + layout.size * componentSize;
	if (start < 0)
		JEX_LOG("Error: start < 0");
	if (end < 0)
		JEX_LOG("Error: end < 0");
	if (end < start)
		JEX_LOG("Error: start > end");
	if (bufferSize < end)
		JEX_LOG("Error: end > combinedBufferSize");
	JexGlContext_checkError(context);
}
