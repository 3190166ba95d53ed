/*
 * Runs a shader over a quad that fills the viewport and returns the pixels as a texture, an image
 * or a shared surface. The image makers choose a shader and retain it around the render.
 * JexImageRenderer_draw_internal then enters the GL context, builds the shared vertex array, quad
 * buffer and framebuffer on first use, and has drawInContext take an output, draw into it and hand
 * it over. Those shared objects live in one global that the fini clears, and they aren't built
 * again afterwards. A texture or surface id of 0 means that nothing was rendered.
 */
#include "JexImageRenderer.h"

#include "JexApp.h"
#include "JexGlConstant.h"
#include "JexGlPool.h"
#include "JexGlTexturePool.h"
#include "JexIoSurfacePool.h"
#include "JexLog.h"

#include <cstdlib>

extern "C" {
const char *JexImageRenderer__moduleDetails =
    "{ \"title\" : \"JexImageRenderer\", \"dependencies\" : [ \"JexImage\", \"JexImageColorDepth\", \"JexShader\", "
    "\"JexGlContext\", \"JexGlPool\", \"OpenGL.framework\" ] }";
}

namespace {

// The framebuffer name doubles as the sign that the renderer is usable: drawInContext and the fini
// both test it for 0.
JexImageRendererGlobal global;
// The fini doesn't reset this, so a draw after it finds the global empty and fails instead of
// building everything anew.
long globalOnce = 0;

// Four positions (x, y, z, w), then four texture coordinates (s, t, r, q): one triangle strip.
const float quad[32] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1,
                        0,  0,  0, 0, 1, 0,  0, 0, 0,  1, 0, 0, 1, 1, 0, 0};

// The quad's corners are already in clip space, from -1 to 1, so every matrix a shader may apply
// has to leave them where they are.
const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void makeGlobal(CGLContextObj context)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	gl.GenVertexArrays(1, &global.vertexArray);
	gl.BindVertexArray(global.vertexArray);
	global.quadVertexBuffer = JexGlPool_use(context, JexGlPool_ArrayBuffer, sizeof(quad));
	JexGlPool_retain(global.quadVertexBuffer);
	gl.BindBuffer(GL_ARRAY_BUFFER, global.quadVertexBuffer);
	// The pool made the buffer with storage for the whole quad, 32 floats or 128 bytes, so the
	// data only has to be copied in.
	gl.BufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad);
	gl.BindVertexArray(0);
	gl.Flush();
	gl.GenFramebuffers(1, &global.framebuffer);
	JexAddCompositionFiniCallback(JexImageRenderer_fini);
}

// Where one render draws, and how to give it back when the draw fails.
struct Output {
	GLenum target;
	GLenum internalFormat;
	GLuint texture = 0;
	JexIoSurface surface = nullptr;
	// Stays false for a texture the caller supplied, so giveBack doesn't pass someone else's
	// texture to the pool.
	bool fromTexturePool = false;
};

// A surface takes precedence over a given texture, and a given texture over the pool. The target
// depends only on the two flags, so a given rectangle texture needs intoRectangle set as well.
Output takeOutput(CGLContextObj context, JexShader shader, uint32_t width, uint32_t height, JexImageColorDepth depth,
                  bool intoSurface, bool intoRectangle, GLuint given)
{
	// An opaque shader gets an output of three channels, with no alpha.
	GLenum baseFormat = JexShader_isOpaque(shader) ? GL_BGR : GL_BGRA;
	Output output;
	output.target = intoSurface || intoRectangle ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
	output.internalFormat = JexImageColorDepth_getGlInternalFormat(baseFormat, depth);
	if (intoSurface)
		output.surface = JexIoSurfacePool_use(context, width, height, &output.texture);
	else if (given)
		output.texture = given;
	else {
		output.texture = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, output.target, output.internalFormat,
		                                      width, height, baseFormat, nullptr);
		output.fromTexturePool = true;
	}
	return output;
}

// Undoes takeOutput after a failed draw. The surface goes back with false, where a finished draw
// passes true. A given texture is left alone.
void giveBack(const Output &output, uint32_t width, uint32_t height)
{
	if (output.surface)
		JexIoSurfacePool_disuse(output.surface, false);
	else if (output.fromTexturePool) {
		// The texture was taken from the pool but not retained yet, so it is retained once to give
		// the release a reference to drop.
		JexGlTexture_retain(output.texture, nullptr, nullptr);
		JexGlTexture_release(JexGlTexturePool_Allocate, output.target, output.internalFormat, width, height,
		                     output.texture);
	}
}

// Sets uniforms of the current program, so the shader has to be activated first. GL ignores a
// location of -1, which is why the matrices and the fisheye switch need no test for shaders that
// lack them.
void setUniforms(const JexGlFunctions &gl, JexGlProgram program, uint32_t width, uint32_t height)
{
	for (const char *matrix : {"projectionMatrix", "cameraMatrixInverse", "modelviewMatrix"})
		gl.UniformMatrix4fv(JexGlProgram_getUniformLocation(program, matrix), 1, GL_FALSE, identity);
	gl.Uniform1i(JexGlProgram_getUniformLocation(program, "useFisheyeProjection"), 0);
	// The casts keep the ratio fractional: 640 by 480 gives 1.333, where integer division would
	// give 1.
	if (GLint at = JexGlProgram_getUniformLocation(program, "aspectRatio"); at != -1)
		gl.Uniform1f(at, (float)width / (float)height);
	if (GLint at = JexGlProgram_getUniformLocation(program, "viewportSize"); at != -1)
		gl.Uniform2f(at, width, height);
}

void drawQuad(const JexGlFunctions &gl, GLint position, GLint textureCoordinate)
{
	gl.BindBuffer(GL_ARRAY_BUFFER, global.quadVertexBuffer);
	// A location of -1 means the shader doesn't use the attribute. Enabling it would pass GL an
	// index far out of range.
	if (position != -1) {
		gl.EnableVertexAttribArray(position);
		gl.VertexAttribPointer(position, 4, GL_FLOAT, GL_FALSE, 16, (void *)0);
	}
	if (textureCoordinate != -1) {
		gl.EnableVertexAttribArray(textureCoordinate);
		// The coordinates follow all four positions: 4 vertices of 4 floats of 4 bytes make 64.
		gl.VertexAttribPointer(textureCoordinate, 4, GL_FLOAT, GL_FALSE, 16, (void *)64);
	}
	gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	// The vertex array is shared by every render and keeps its enables, while the locations differ
	// between shaders. An attribute left on would carry over into the next shader's draw.
	if (textureCoordinate != -1)
		gl.DisableVertexAttribArray(textureCoordinate);
	if (position != -1)
		gl.DisableVertexAttribArray(position);
	gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// Inside the GL block: the texture name or surface id drawn into, or 0.
GLuint drawInContext(CGLContextObj context, JexShader shader, uint32_t width, uint32_t height, JexImageColorDepth depth,
                     bool intoSurface, bool intoRectangle, GLuint given, uint32_t *outInternalFormat)
{
	// After the fini there is nothing to draw through: an image now would hold whatever pixels its
	// texture last had.
	if (!global.framebuffer) {
		JEX_LOG("Error: The image renderer has been finished; nothing is rendered.");
		return 0;
	}
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	gl.Viewport(0, 0, width, height);
	Output output = takeOutput(context, shader, width, height, depth, intoSurface, intoRectangle, given);
	// Written before the texture is checked, so a caller can find a format here although the
	// result is 0.
	if (outInternalFormat)
		*outInternalFormat = output.internalFormat;
	if (!output.texture)
		return 0;

	gl.BindFramebuffer(GL_FRAMEBUFFER, global.framebuffer);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, output.target, output.texture, 0);
	// Pooled textures may hold old pixels. Clearing to transparent keeps them from showing where
	// the shader discards or blends.
	gl.ClearColor(0, 0, 0, 0);
	gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

	GLint position = -1, textureCoordinate = -1;
	JexGlProgram program{};
	bool ready = JexShader_getAttributeLocations(shader, JexMesh_IndividualTriangles, context, &position, nullptr,
	                                             &textureCoordinate, nullptr);
	if (!ready) {
		if (JexIsDebugEnabled())
			JEX_LOG("Error: Failed to get attribute locations.");
	} else if (!(ready = JexShader_activate(shader, JexMesh_IndividualTriangles, context, &program)))
		JEX_LOG("Shader activation failed.");
	// The texture is detached before it goes back, so the shared framebuffer doesn't keep hold of
	// one that the pool may hand to someone else.
	if (!ready) {
		gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, output.target, 0, 0);
		gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
		giveBack(output, width, height);
		return 0;
	}

	gl.BindVertexArray(global.vertexArray);
	setUniforms(gl, program, width, height);
	drawQuad(gl, position, textureCoordinate);
	gl.BindVertexArray(0);
	JexShader_deactivate(shader, JexMesh_IndividualTriangles, context);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, output.target, 0, 0);
	gl.BindFramebuffer(GL_FRAMEBUFFER, 0);

	GLuint result = output.texture;
	if (output.surface) {
		// The id is read while the surface is still held; the next call gives it back to the pool.
		result = JexIoSurfacePool_getId(output.surface);
		JexIoSurfacePool_disuse(output.surface, true);
	}
	gl.Flush();
	return result;
}

// Renders the shader, retained by the caller for the call, then lets it go. A size the renderer
// can't take renders nothing rather than a size cut down to its low bits.
JexImage renderAndRelease(JexShader shader, unsigned long width, unsigned long height, JexImageColorDepth depth)
{
	// The renderer takes 32-bit sizes. Without the test, a width of 4294967297 would arrive as 1.
	JexImage image =
	    width <= UINT32_MAX && height <= UINT32_MAX ? JexImageRenderer_render(shader, width, height, depth) : nullptr;
	JexShader_release(shader);
	return image;
}

// The stock shader that draws the image from its own texture target: one maker samples a 2D
// texture, the other a rectangle texture. NULL, logged, for any other target.
template <typename Argument>
JexShader shaderForTarget(JexImage image, JexShader (*make2d)(JexImage, Argument),
                          JexShader (*makeRectangle)(JexImage, Argument), Argument argument)
{
	if (image->glTextureTarget == GL_TEXTURE_RECTANGLE)
		return makeRectangle(image, argument);
	if (image->glTextureTarget == GL_TEXTURE_2D)
		return make2d(image, argument);
	char *name = JexGl_stringForConstant((GLenum)image->glTextureTarget);
	JEX_LOG("Error: Unknown glTextureTarget %s", name);
	free(name);
	return nullptr;
}

} // namespace

extern "C" {

// The result has the scale factor of the first image the shader uses, so a copy of an image at 2x
// is at 2x too. A shader without images leaves the scale that JexImage_make set.
JexImage JexImageRenderer_render(JexShader shader, uint32_t pixelsWide, uint32_t pixelsHigh,
                                 JexImageColorDepth imageColorDepth)
{
	if (!pixelsWide || !pixelsHigh)
		return nullptr;
	uint32_t internalFormat = 0;
	GLuint texture = JexImageRenderer_draw_internal(shader, pixelsWide, pixelsHigh, imageColorDepth, false, false, 0,
	                                                &internalFormat);
	if (!texture)
		return nullptr;
	JexImage image = JexImage_make(texture, internalFormat, pixelsWide, pixelsHigh);
	if (JexImage first = JexShader_getFirstImage(shader))
		image->scaleFactor = first->scaleFactor;
	return image;
}

// There is no state per renderer, since everything shared sits in the global. Null is the handle,
// and JexImageRenderer_draw ignores it.
JexImageRenderer JexImageRenderer_make(void)
{
	return nullptr;
}

JexImage JexImageRenderer_draw(JexImageRenderer, JexShader shader, uint32_t pixelsWide, uint32_t pixelsHigh,
                               JexImageColorDepth imageColorDepth)
{
	return JexImageRenderer_render(shader, pixelsWide, pixelsHigh, imageColorDepth);
}

// The result is a surface id when outputToIOSurface is set and a texture name otherwise, so a
// caller has to remember which one it asked for.
uint32_t JexImageRenderer_draw_internal(JexShader shader, uint32_t pixelsWide, uint32_t pixelsHigh,
                                        JexImageColorDepth imageColorDepth, bool outputToIOSurface,
                                        bool outputToGlTextureRectangle, uint32_t outputToSpecificTexture,
                                        uint32_t *outputInternalFormat)
{
	GLuint result = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		JexDispatch_once(&globalOnce, [context] { makeGlobal(context); });
		result = drawInContext(context, shader, pixelsWide, pixelsHigh, imageColorDepth, outputToIOSurface,
		                       outputToGlTextureRectangle, outputToSpecificTexture, outputInternalFormat);
	});
	return result;
}

// Can be called more than once: the reset of the global makes the next call return at the test.
// The buffer is released under the same kind and size it was taken with in makeGlobal.
void JexImageRenderer_fini(void)
{
	if (!global.framebuffer)
		return; // never made, or finished already
	JexGlContext_perform([](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindBuffer(GL_ARRAY_BUFFER, 0);
		JexGlPool_release(JexGlPool_ArrayBuffer, sizeof(quad), global.quadVertexBuffer);
		gl.DeleteVertexArrays(1, &global.vertexArray);
		gl.DeleteFramebuffers(1, &global.framebuffer);
		global = JexImageRendererGlobal{};
	});
}

JexImage JexImage_makeColorImage(JexColor color, unsigned long pixelsWide, unsigned long pixelsHigh)
{
	if (!pixelsWide || !pixelsHigh)
		return nullptr;
	JexShader shader = JexShader_makeUnlitColorShader(color);
	JexShader_retain(shader);
	return renderAndRelease(shader, pixelsWide, pixelsHigh, JexImageColorDepth_8);
}

JexImage JexImage_makeCopy(JexImage image, bool flip, unsigned long pixelsWide, unsigned long pixelsHigh,
                           bool forceAlpha)
{
	if (!image)
		return nullptr;
	JexShader shader = shaderForTarget(image, JexShader_makeUnlitAlphaPassthruImageShader,
	                                   JexShader_makeGlTextureRectangleAlphaPassthruShader, flip);
	if (!shader)
		return nullptr;
	JexShader_retain(shader);
	// Set before the render, because takeOutput asks whether the shader is opaque when it chooses
	// between three and four channels.
	if (forceAlpha)
		JexShader_setTransparent(shader, true);
	// A side of 0 takes the image's own: a 640x480 image asked for at 320x0 comes out at 320x480.
	return renderAndRelease(shader, pixelsWide ? pixelsWide : image->pixelsWide,
	                        pixelsHigh ? pixelsHigh : image->pixelsHigh, JexImage_getColorDepth(image));
}

JexImage JexImage_makeGlTextureRectangleCopy(JexImage image)
{
	if (!image)
		return nullptr;
	// The argument is written as JexReal(1) because the template deduces one type from both makers
	// and the argument. A plain 1 would be an int and wouldn't match.
	JexShader shader =
	    shaderForTarget(image, JexShader_makeUnlitImageShader, JexShader_makeGlTextureRectangleShader, JexReal(1));
	if (!shader)
		return nullptr;
	JexShader_retain(shader);
	uint32_t internalFormat = 0;
	GLuint texture = JexImageRenderer_draw_internal(shader, image->pixelsWide, image->pixelsHigh,
	                                                JexImage_getColorDepth(image), false, true, 0, &internalFormat);
	// Labelled with the format the texture was made in: a luminance source draws into three channels
	// (luminance can't be drawn into), and a label of one would misread them.
	JexImage copy = JexImage_make(texture, internalFormat, image->pixelsWide, image->pixelsHigh);
	// The draw was told to use a rectangle texture, but JexImage_make isn't told the target, so
	// the image is labelled here.
	if (copy)
		copy->glTextureTarget = GL_TEXTURE_RECTANGLE;
	// Last: the shader may hold the source's only reference.
	JexShader_release(shader);
	return copy;
}
}
