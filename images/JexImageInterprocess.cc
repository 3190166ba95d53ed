// The host's side of the interprocess image: a surface another process published, brought into
// the host's texture or drawn onto its framebuffer.
#include "JexImage.h"

#include "JexGlConstant.h"
#include "JexGlPool.h"
#include "JexIoSurfacePool.h"
#include "JexLog.h"
#include "JexShader.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The form's three members, with its sizes bounded before anything is made or read.
struct Form {
	IOSurfaceID id = 0;
	unsigned long pixelsWide = 0, pixelsHigh = 0;
};

// Fills the form member by member and stops at the first one that fails, so a false return can
// leave it partly filled. With a good id and width but a bad height, id and pixelsWide are set and
// pixelsHigh is still 0.
bool readForm(json_object *js, Form &form)
{
	json_object *id = nullptr;
	// The id has to be a JSON integer. The type is tested first because json-c's getter would also
	// convert a string or a real, and a converted id could name some other surface. The sizes are
	// read more loosely: 640.0 passes for 640.
	if (!json_object_object_get_ex(js, "ioSurface", &id) || !json_object_is_type(id, json_type_int))
		return false;
	form.id = static_cast<IOSurfaceID>(json_object_get_int(id));
	return JexImage_readInterprocessSize(js, "pixelsWide", &form.pixelsWide) &&
	       JexImage_readInterprocessSize(js, "pixelsHigh", &form.pixelsHigh);
}

// A non-null result carries a reference that has to be released. The framebuffer route releases it
// itself, while the two texture routes hand it to their caller through outIOSurface.
IOSurfaceRef lookUp(const Form &form)
{
	// Refuses a surface smaller than the form says, so no read passes its end.
	IOSurfaceRef surface = JexSurface_lookup(form.id, form.pixelsWide, form.pixelsHigh);
	if (!surface)
		JEX_LOG("Error: IOSurfaceLookup(%d) failed.", static_cast<int>(form.id));
	return surface;
}

// With the texture bound as a rectangle texture: gives it the surface's pixels. Only the upload's
// own error counts, not one that earlier work left pending in the context.
bool texImageSurface(CGLContextObj context, const JexGlFunctions &gl, IOSurfaceRef surface, const Form &form)
{
	JexGlContext_clearErrors(context);
	// GL counts the row length in pixels, and a pixel here is 4 bytes. A surface 100 pixels wide
	// may pad its rows to 448 bytes, which gives 448 / 4 = 112. Without this, GL would take the
	// rows as 100 pixels apart and the picture would slant.
	gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(JexSurface_getBytesPerRow(surface) / 4));
	gl.TexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, static_cast<GLsizei>(form.pixelsWide),
	              static_cast<GLsizei>(form.pixelsHigh), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
	              JexSurface_getBaseAddress(surface));
	// The row length is context state, so it goes back to GL's default of 0. Otherwise the next
	// upload in this context would step through its own rows with this surface's padding.
	gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	if (GLenum error = gl.GetError()) {
		char *name = JexGl_stringForConstant(error);
		JEX_LOG("Error in CGLTexImageIOSurface2D(): %s", name);
		free(name);
		return false;
	}
	return true;
}

// Replaces the texture's storage with the surface's pixels. The unbind and the flush happen
// whether or not the upload worked, so the context is left with the same binding either way.
bool bindSurfaceToTexture(CGLContextObj context, GLuint texture, IOSurfaceRef surface, const Form &form)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	gl.BindTexture(GL_TEXTURE_RECTANGLE, texture);
	bool bound = texImageSurface(context, gl, surface, form);
	gl.BindTexture(GL_TEXTURE_RECTANGLE, 0);
	gl.Flush();
	return bound;
}

// --- the blit program, built once per process in the first context that draws a surface

struct Blit {
	bool core = false;
	GLuint vertexArray = 0;
	GLuint program = 0;
	GLint offsetAndSize = -1;
};
// Written once, by buildBlit under blitOnce, and only read after that. The names in it are 0 until
// then, so drawSurface runs the once call before it touches them.
Blit blit;
long blitOnce = 0;

// Six vertices (x, y, s, t): two triangles over the viewport.
const float blitVertices[24] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1, -1, 1, 0, 1, 1, -1, 1, 0};

// The 150 and 120 sources do the same work in two GLSL dialects. The input and uniform names have
// to stay alike in both, since buildBlit looks them up by the same strings whichever pair it
// compiled.
const char *vertexSource150 = "#version 150\n"
                              "in vec2 position;\n"
                              "in vec2 textureCoordinate;\n"
                              "out vec2 fragmentTextureCoordinate;\n"
                              "void main()\n"
                              "{\n"
                              "	fragmentTextureCoordinate = textureCoordinate;\n"
                              "	gl_Position = vec4(position.x, position.y, 0., 1.);\n"
                              "}\n";

const char *vertexSource120 = "#version 120\n"
                              "attribute vec2 position;\n"
                              "attribute vec2 textureCoordinate;\n"
                              "varying vec2 fragmentTextureCoordinate;\n"
                              "void main()\n"
                              "{\n"
                              "	fragmentTextureCoordinate = textureCoordinate;\n"
                              "	gl_Position = vec4(position.x, position.y, 0., 1.);\n"
                              "}\n";

// Rectangle textures are addressed in pixels, not from 0 to 1, so the interpolated coordinate is
// scaled by zw and shifted by xy. With an offset of (10, 0) and a size of (100, 50), the
// coordinate (0.5, 0.5) samples pixel (60, 25).
const char *fragmentSource150 = "#version 150\n"
                                "uniform sampler2DRect receiveTexture;\n"
                                "uniform vec4 receiveTextureOffsetAndSize;\n"
                                "in vec2 fragmentTextureCoordinate;\n"
                                "out vec4 FragColor;\n"
                                "void main()\n"
                                "{\n"
                                "	FragColor = texture(receiveTexture, receiveTextureOffsetAndSize.xy + "
                                "fragmentTextureCoordinate * receiveTextureOffsetAndSize.zw);\n"
                                "}\n";

const char *fragmentSource120 = "#version 120\n"
                                "uniform sampler2DRect receiveTexture;\n"
                                "uniform vec4 receiveTextureOffsetAndSize;\n"
                                "varying vec2 fragmentTextureCoordinate;\n"
                                "void main()\n"
                                "{\n"
                                "	gl_FragColor = texture2DRect(receiveTexture, receiveTextureOffsetAndSize.xy + "
                                "fragmentTextureCoordinate * receiveTextureOffsetAndSize.zw);\n"
                                "}\n";

GLuint CompileShader(const JexGlFunctions &gl, GLenum stage, const char *source)
{
	GLuint shader = gl.CreateShader(stage);
	auto length = static_cast<GLint>(strlen(source));
	gl.ShaderSource(shader, 1, &source, &length);
	gl.CompileShader(shader);
	GLint logLength = 0;
	gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
	// GL reports 0 when there is no log, and otherwise a length that includes the terminating
	// null. The log can hold warnings as well, so a line here doesn't by itself mean that the
	// compile failed.
	if (logLength > 0) {
		std::string log(static_cast<size_t>(logLength), '\0');
		gl.GetShaderInfoLog(shader, logLength, nullptr, log.data());
		JEX_LOG("%s", log.c_str());
	}
	return shader;
}

void bindVertexArray(const JexGlFunctions &gl, GLuint vertexArray)
{
	// The core and the APPLE vertex-array calls are the same entry point here.
	gl.BindVertexArray(vertexArray);
}

// The vertex array is bound first because it records the attribute pointers and enables set
// further down, along with the buffer each pointer reads. A later draw then only has to bind the
// array. The array, buffer and program are still bound on return, and drawSurface unbinds them
// when its draw is done.
void buildBlit(CGLContextObj context)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	blit.core = JexGlContext_isOpenGL32Core(context);
	gl.GenVertexArrays(1, &blit.vertexArray);
	bindVertexArray(gl, blit.vertexArray);
	GLuint buffer = 0;
	gl.GenBuffers(1, &buffer);
	gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
	gl.BufferData(GL_ARRAY_BUFFER, sizeof blitVertices, blitVertices, GL_STATIC_DRAW);
	JexGlPool_logVRAMAllocated(sizeof blitVertices);
	// A macOS core profile context takes GLSL 150 and refuses 120, and a legacy context does the
	// reverse, so both stages follow the same flag.
	GLuint vertex = CompileShader(gl, GL_VERTEX_SHADER, blit.core ? vertexSource150 : vertexSource120);
	GLuint fragment = CompileShader(gl, GL_FRAGMENT_SHADER, blit.core ? fragmentSource150 : fragmentSource120);
	blit.program = gl.CreateProgram();
	gl.AttachShader(blit.program, vertex);
	gl.AttachShader(blit.program, fragment);
	gl.LinkProgram(blit.program);
	GLint position = gl.GetAttribLocation(blit.program, "position");
	GLint textureCoordinate = gl.GetAttribLocation(blit.program, "textureCoordinate");
	GLint receiveTexture = gl.GetUniformLocation(blit.program, "receiveTexture");
	blit.offsetAndSize = gl.GetUniformLocation(blit.program, "receiveTextureOffsetAndSize");
	gl.UseProgram(blit.program);
	// One vertex is four floats, hence the stride of 16 bytes. The position is at byte 0 and the
	// texture coordinate follows its two floats, at byte 8.
	gl.VertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
	gl.VertexAttribPointer(static_cast<GLuint>(textureCoordinate), 2, GL_FLOAT, GL_FALSE, 16,
	                       reinterpret_cast<const void *>(8));
	gl.EnableVertexAttribArray(static_cast<GLuint>(position));
	gl.EnableVertexAttribArray(static_cast<GLuint>(textureCoordinate));
	// Sets the current program's sampler, so it has to follow UseProgram. Unit 0 is the one
	// drawSurface activates before it binds the texture.
	gl.Uniform1i(receiveTexture, 0);
}

// Draws the surface onto the framebuffer bound in the context, over its viewport.
bool drawSurface(CGLContextObj context, IOSurfaceRef surface, const Form &form, bool flip)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	JexDispatch_once(&blitOnce, [context] { buildBlit(context); });
	bindVertexArray(gl, blit.vertexArray);
	GLuint texture = JexGlTexturePool_use(context, JexGlTexturePool_AllocateIOSurface, GL_TEXTURE_RECTANGLE, GL_RGBA,
	                                      form.pixelsWide, form.pixelsHigh, GL_BGRA, surface);
	if (!texture) {
		JEX_LOG("Error: Couldn't allocate texture.");
		JexGlContext_checkError(context);
		bindVertexArray(gl, 0);
		return false;
	}
	// Held for the length of the draw, then released below with the same allocator, target, format
	// and size it was taken with.
	JexGlTexture_retain(texture, nullptr, nullptr);
	// The blit program is made current behind the shader module's back, which would otherwise
	// take its own program for still current.
	JexShader_resetContext(context);
	gl.ActiveTexture(GL_TEXTURE0);
	gl.BindTexture(GL_TEXTURE_RECTANGLE, texture);
	gl.UseProgram(blit.program);
	// The mapping below depends on the viewport, so the caller has to set it before this call.
	// Only its width and height are used.
	GLint viewport[4] = {};
	gl.GetIntegerv(GL_VIEWPORT, viewport);
	float w = static_cast<float>(viewport[2]), h = static_cast<float>(viewport[3]);
	// One surface pixel goes to one viewport pixel, with no scaling: centred across, and counted
	// from row 0 up. A 640x480 surface in a 320x240 viewport gets the x offset (640 - 320) / 2 =
	// 160, so columns 160 to 480 and rows 0 to 240 show. With flip, y starts at 240 and the height
	// is -240, which reads the same rows in reverse.
	gl.Uniform4f(blit.offsetAndSize, (static_cast<float>(form.pixelsWide) - w) / 2, flip ? h : 0, w, flip ? -h : h);
	gl.DrawArrays(GL_TRIANGLES, 0, 6);
	gl.BindTexture(GL_TEXTURE_RECTANGLE, 0);
	JexGlTexture_release(JexGlTexturePool_AllocateIOSurface, GL_TEXTURE_RECTANGLE, GL_RGBA, form.pixelsWide,
	                     form.pixelsHigh, texture);
	gl.UseProgram(0);
	bindVertexArray(gl, 0);
	// The array buffer binding isn't part of the vertex array, so unbinding the array doesn't
	// clear it. buildBlit leaves it set on the first draw.
	gl.BindBuffer(GL_ARRAY_BUFFER, 0);
	return true;
}

// Gives the texture storage of the requested size and draws the surface into it.
bool drawSurfaceIntoTexture(CGLContextObj context, GLuint texture, unsigned long pixelsWide, unsigned long pixelsHigh,
                            IOSurfaceRef surface, const Form &form)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	gl.BindTexture(GL_TEXTURE_RECTANGLE, texture);
	// The null data allocates storage with undefined contents. No clear follows, because the two
	// triangles cover the whole viewport, which is set to the texture's size.
	gl.TexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, static_cast<GLsizei>(pixelsWide), static_cast<GLsizei>(pixelsHigh),
	              0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
	gl.BindTexture(GL_TEXTURE_RECTANGLE, 0);
	GLuint framebuffer = 0;
	gl.GenFramebuffers(1, &framebuffer);
	gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
	// Has to come before drawSurface, which reads the viewport back to work out which part of the
	// surface to show.
	gl.Viewport(0, 0, static_cast<GLsizei>(pixelsWide), static_cast<GLsizei>(pixelsHigh));
	bool drawn = drawSurface(context, surface, form, false);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, 0, 0);
	gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	gl.DeleteFramebuffers(1, &framebuffer);
	gl.Flush();
	return drawn;
}

} // namespace

extern "C" {

// The surface is handed out as soon as the lookup succeeds, even if the upload then fails and the
// result is 0. The caller therefore goes by outIOSurface, not by the returned texture, to know
// whether it holds a surface.
GLuint JexImage_resolveInterprocessJsonUsingTextureProvider(
    struct json_object *js, const std::function<GLuint(unsigned long pixelsWide, unsigned long pixelsHigh)> &provider,
    unsigned long *outPixelsWide, unsigned long *outPixelsHigh, IOSurfaceRef *outIOSurface)
{
	*outIOSurface = nullptr;
	Form form;
	bool readable = readForm(js, form);
	*outPixelsWide = form.pixelsWide;
	*outPixelsHigh = form.pixelsHigh;
	// The provider makes a texture of the form's size: only for a size that is a surface's.
	if (!readable)
		return 0;
	// Called before the surface is looked up and outside the GL block, so the provider may have
	// made a texture even when this function ends up returning 0.
	GLuint texture = provider(form.pixelsWide, form.pixelsHigh);
	if (!texture)
		return 0;
	bool bound = false;
	JexGlContext_perform([&](CGLContextObj context) {
		*outIOSurface = lookUp(form);
		bound = *outIOSurface && bindSurfaceToTexture(context, texture, *outIOSurface, form);
	});
	// A texture without the surface's pixels is no result.
	return bound ? texture : 0;
}

// Fills a texture the caller already has. As with the provider route, outIOSurface can be set
// although the result is false.
bool JexImage_resolveInterprocessJsonUsingClientTexture(struct json_object *js, GLuint textureName,
                                                        unsigned long pixelsWide, unsigned long pixelsHigh,
                                                        IOSurfaceRef *outIOSurface)
{
	*outIOSurface = nullptr;
	Form form;
	if (!textureName || !readForm(js, form))
		return false;
	bool resolved = false;
	JexGlContext_perform([&](CGLContextObj context) {
		*outIOSurface = lookUp(form);
		if (!*outIOSurface)
			return;
		// Equal sizes let the pixels be uploaded directly. Any difference, even in one side, goes
		// through a draw that crops instead of scaling: a 640x480 surface and a 320x480 texture
		// give the middle 320 columns.
		if (pixelsWide == form.pixelsWide && pixelsHigh == form.pixelsHigh)
			resolved = bindSurfaceToTexture(context, textureName, *outIOSurface, form);
		else
			resolved = drawSurfaceIntoTexture(context, textureName, pixelsWide, pixelsHigh, *outIOSurface, form);
	});
	return resolved;
}

// Draws in the context passed in, without entering a GL block of its own. The framebuffer and
// viewport in force there decide where the surface lands.
bool JexImage_resolveInterprocessJsonOntoFramebuffer(struct json_object *js, CGLContextObj context, bool flip)
{
	Form form;
	if (!context || !readForm(js, form))
		return false;
	IOSurfaceRef surface = lookUp(form);
	if (!surface)
		return false;
	bool drawn = drawSurface(context, surface, form, flip);
	// Done whether or not the draw worked, and before the release, since the signal still needs
	// the surface that the release gives up.
	JexIoSurfacePool_signal(surface);
	JexSurface_release(surface);
	return drawn;
}

// The free callback for an image wrapped around a pooled surface texture. It hands the texture
// back by the image's own target, format and size, so those fields have to stay as they were when
// the texture was taken.
void JexImage_IOSurfaceTextureFree(JexImage texture)
{
	JexGlTexturePool_disuse(JexGlTexturePool_AllocateIOSurface, static_cast<GLenum>(texture->glTextureTarget),
	                        texture->glInternalFormat, texture->pixelsWide, texture->pixelsHigh,
	                        texture->glTextureName);
}

} // extern "C"
