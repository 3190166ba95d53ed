// Activation: making a shader's program current, sending its uniform table and the built-in
// values a program may ask for, and undoing it all on deactivation.

#include "JexShader.h"

#include "JexGlTexturePool.h"
#include "JexList_JexBoolean.h"
#include "JexList_JexColor.h"
#include "JexList_JexInteger.h"
#include "JexList_JexPoint2d.h"
#include "JexList_JexPoint3d.h"
#include "JexList_JexPoint4d.h"
#include "JexList_JexReal.h"
#include "JexLog.h"
#include "JexTime.h"

#include <cstring>
#include <string>
#include <vector>

// Guards JexShaderContextMap. The constant nullptr is in place before any load-time code runs, so
// it cannot overwrite the semaphore made by initAtLoad.
JexDispatchSemaphore *JexShaderContext_semaphore = nullptr;

namespace {

// One texture of each kind serves the whole process. It is made in whichever context first needs
// it, and its name is then bound in other contexts too, which works only among contexts that share
// their textures.
GLuint perlinTexture = 0;
long perlinTextureOnce = 0;
GLuint gradTexture = 0;
long gradTextureOnce = 0;

// Ken Perlin's permutation table of improved noise.
const unsigned char permutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Twelve directions with one zero component, followed by four of them repeated, so that a table
// value modulo 16 always finds an entry.
const signed char gradients3[16][3] = {{0, 1, 1},  {0, 1, -1},  {0, -1, 1}, {0, -1, -1}, {1, 0, 1},  {1, 0, -1},
                                       {-1, 0, 1}, {-1, 0, -1}, {1, 1, 0},  {1, -1, 0},  {-1, 1, 0}, {-1, -1, 0},
                                       {1, 0, -1}, {-1, 0, -1}, {0, -1, 1}, {0, 1, 1}};

// The 32 vectors with one zero component, grouped by which component is zero; within a group the
// other three run through the signs from (+,+,+) to (-,-,-).
void gradient4(unsigned int index, signed char out[4])
{
	// Index 13 gives zero = 1 and signs = 5, binary 101, so the result is (-1, 0, 1, -1).
	unsigned int zero = index / 8, signs = index % 8;
	// k advances only on the nonzero components, since the shift is not evaluated for the zero
	// one; that way the three sign bits are used up exactly, highest first.
	for (unsigned int c = 0, k = 0; c < 4; ++c)
		out[c] = c == zero ? 0 : ((signs >> (2 - k++)) & 1 ? -1 : 1);
}

// Packs -1, 0 and 1 into an unsigned byte as 0, 64 and 128; whoever samples the texture has to
// undo the offset and the scale.
unsigned char gradientByte(int component)
{
	return (unsigned char)(64 * component + 64);
}

// Fills the texel bytes (blue, green, red, alpha) of a noise texture from the table value.
void fillNoise(std::vector<unsigned char> &texels, bool fourDimensional)
{
	texels.resize(256 * 256 * 4);
	for (int i = 0; i < 256; ++i)
		for (int j = 0; j < 256; ++j) {
			// Row i and column j are hashed together through the table; the modulo keeps the sum,
			// which can reach 510, inside its 256 entries.
			unsigned int v = permutation[(j + permutation[i]) % 256];
			unsigned char *texel = &texels[(i * 256 + j) * 4];
			signed char g[4];
			if (fourDimensional)
				gradient4(v % 32, g);
			else
				memcpy(g, gradients3[v % 16], 3);
			// Blue comes first in memory, so the x component g[0] goes into the third byte to
			// arrive as red.
			texel[0] = gradientByte(g[2]);
			texel[1] = gradientByte(g[1]);
			texel[2] = gradientByte(g[0]);
			// The three-dimensional case leaves g[3] unset, so the alpha byte carries the table
			// value itself instead, for a shader to use in its next lookup.
			texel[3] = fourDimensional ? gradientByte(g[3]) : (unsigned char)v;
		}
}

GLuint makeNoiseTexture(CGLContextObj context, bool fourDimensional)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	// The pool is asked for a name without storage, because TexImage2D below allocates and fills
	// it in one step.
	GLuint texture = JexGlTexturePool_use(context, JexGlTexturePool_NoAllocation, GL_TEXTURE_2D, GL_RGBA, 256, 256,
	                                      GL_BGRA, nullptr);
	std::vector<unsigned char> texels;
	fillNoise(texels, fourDimensional);
	// Made while an activation binds its textures: the active unit may already hold one of them.
	GLint bound = 0;
	gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	gl.BindTexture(GL_TEXTURE_2D, texture);
	gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
	// Repeating makes coordinates past the edge wrap round at 256, matching the modulo used to
	// fill the table.
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	// Nearest filtering keeps neighbouring table entries from being blended into meaningless
	// values. The minifying filter has to be set in any case: GL's default expects mipmaps, and
	// without them the texture would be incomplete.
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	// Without this the image that the activation just bound to the active unit would be replaced
	// by the noise texture.
	gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
	return texture;
}

void JexShader_initPerlinTexture(CGLContextObj context)
{
	JexDispatch_once(&perlinTextureOnce, [context] { perlinTexture = makeNoiseTexture(context, false); });
}

void JexShader_initGradTexture(CGLContextObj context)
{
	JexDispatch_once(&gradTextureOnce, [context] { gradTexture = makeNoiseTexture(context, true); });
}

// The state of one activation or deactivation: the context's functions, the program and the
// next free texture unit.
struct Binding {
	const JexGlFunctions &gl;
	JexShader shader;
	JexGlProgram program;
	// Counts up as textures are bound. Deactivation keeps no record of the units used; it finds
	// them again by advancing this counter under the same conditions and in the same order as
	// activation.
	int unit = 0;

	// GL gives -1 for a name that is not an active uniform of the linked program, which includes
	// one that is declared but unused.
	GLint location(const char *name) const { return JexGlProgram_getUniformLocation(program, name); }
	bool has(const char *name) const { return location(name) != -1; }
	void selectUnit() const { gl.ActiveTexture(GL_TEXTURE0 + unit); }
};

void warnMissing(JexShader shader, const char *uniform)
{
	if (JexIsDebugEnabled())
		JEX_LOG("Warning: Shader '%s' has a value for '%s', but the linked program has no uniform by that name.",
		        shader->name, uniform);
}

// The list's elements as the floats or integers GL takes, components per element given.
template <typename T>
std::vector<float> listFloats(const T *elements, uint64_t count, int components)
{
	std::vector<float> packed;
	packed.reserve(count * components);
	// Copies only the leading floats of each element and skips any padding: two 3D points stored
	// as eight floats become six. The elements must begin with their float components.
	for (uint64_t i = 0; i < count; ++i)
		packed.insert(packed.end(), (const float *)&elements[i], (const float *)&elements[i] + components);
	return packed;
}

template <typename T>
std::vector<GLint> listIntegers(const T *elements, uint64_t count)
{
	std::vector<GLint> packed(count);
	// The cast keeps the low 32 bits, so -1 stays -1 and a value of 4294967301 would arrive as 5.
	for (uint64_t i = 0; i < count; ++i)
		packed[i] = (GLint)(uint32_t)elements[i];
	return packed;
}

// Sends the list and returns its element count.
uint64_t sendList(const Binding &b, const JexShaderUniform &uniform, GLint location)
{
	// The caller has already checked the prefix, so skipping it leaves the element type's name to
	// compare.
	const char *type = uniform.type + strlen("JexList_");
	const void *list = uniform.value.reference;
	if (strcmp(type, "JexBoolean") == 0) {
		auto l = (JexList_JexBoolean)list;
		uint64_t n = JexListGetCount_JexBoolean(l);
		b.gl.Uniform1iv(location, n, listIntegers(JexListGetData_JexBoolean(l), n).data());
		return n;
	}
	if (strcmp(type, "JexInteger") == 0) {
		auto l = (JexList_JexInteger)list;
		uint64_t n = JexListGetCount_JexInteger(l);
		b.gl.Uniform1iv(location, n, listIntegers(JexListGetData_JexInteger(l), n).data());
		return n;
	}
	if (strcmp(type, "JexReal") == 0) {
		auto l = (JexList_JexReal)list;
		uint64_t n = JexListGetCount_JexReal(l);
		const JexReal *reals = JexListGetData_JexReal(l);
		// Builds the vector by converting each real to float, where listFloats would reinterpret
		// the stored bytes.
		std::vector<float> packed(reals, reals + n);
		b.gl.Uniform1fv(location, n, packed.data());
		return n;
	}
	if (strcmp(type, "JexPoint2d") == 0) {
		auto l = (JexList_JexPoint2d)list;
		uint64_t n = JexListGetCount_JexPoint2d(l);
		b.gl.Uniform2fv(location, n, listFloats(JexListGetData_JexPoint2d(l), n, 2).data());
		return n;
	}
	if (strcmp(type, "JexPoint3d") == 0) {
		// Held four floats apart; GL takes them packed.
		auto l = (JexList_JexPoint3d)list;
		uint64_t n = JexListGetCount_JexPoint3d(l);
		b.gl.Uniform3fv(location, n, listFloats(JexListGetData_JexPoint3d(l), n, 3).data());
		return n;
	}
	if (strcmp(type, "JexPoint4d") == 0) {
		auto l = (JexList_JexPoint4d)list;
		uint64_t n = JexListGetCount_JexPoint4d(l);
		b.gl.Uniform4fv(location, n, listFloats(JexListGetData_JexPoint4d(l), n, 4).data());
		return n;
	}
	// The fall-through case: a list type not matched above is read as colours.
	auto l = (JexList_JexColor)list;
	uint64_t n = JexListGetCount_JexColor(l);
	b.gl.Uniform4fv(location, n, listFloats(JexListGetData_JexColor(l), n, 4).data());
	return n;
}

void activateList(const Binding &b, const JexShaderUniform &uniform)
{
	// An array uniform is looked up by its first element. A list named "points" goes to
	// "points[0]", and its element count to "_points_length" if the program uses that.
	GLint location = b.location((std::string(uniform.name) + "[0]").c_str());
	if (location == -1) {
		warnMissing(b.shader, uniform.name);
		return;
	}
	uint64_t count = sendList(b, uniform, location);
	GLint lengthLocation = b.location(("_" + std::string(uniform.name) + "_length").c_str());
	if (lengthLocation != -1)
		b.gl.Uniform1i(lengthLocation, (GLint)count);
}

// Sends the values that go with an image named, say, "photo": "_photo_imgRect", "_photo_imgSize"
// and "_photo_flip". Each is skipped when the linked program does not use it.
void sendImageCompanions(const Binding &b, const char *name, JexImage image)
{
	std::string prefix = "_" + std::string(name);
	float w = image->pixelsWide, h = image->pixelsHigh;
	if (GLint at = b.location((prefix + "_imgRect").c_str()); at != -1) {
		// The rectangle is in the units the sampler takes: 0 to 1 for a 2D texture, pixels
		// otherwise, so a 640 by 480 rectangle texture gives (0, 0, 640, 480).
		if (image->glTextureTarget == GL_TEXTURE_2D)
			b.gl.Uniform4f(at, 0, 0, 1, 1);
		else
			b.gl.Uniform4f(at, 0, 0, w, h);
	}
	if (GLint at = b.location((prefix + "_imgSize").c_str()); at != -1)
		b.gl.Uniform2f(at, w, h);
	if (GLint at = b.location((prefix + "_flip").c_str()); at != -1)
		b.gl.Uniform1i(at, 0);
}

void sendImage(Binding &b, const JexShaderUniform &uniform, GLint location, bool &colorBufferSupplied)
{
	auto image = (JexImage)uniform.value.reference;
	b.selectUnit();
	if (image)
		b.gl.BindTexture(image->glTextureTarget, image->glTextureName);
	else {
		// With no image there is no target to go by, so both are cleared, and the sampler cannot
		// pick up a texture left on this unit.
		b.gl.BindTexture(GL_TEXTURE_2D, 0);
		b.gl.BindTexture(GL_TEXTURE_RECTANGLE, 0);
	}
	b.gl.Uniform1i(location, b.unit);
	// Set even when the image is NULL: an entry by this name in the table is enough to stop
	// captureBuffers from taking its own copy.
	if (strcmp(uniform.name, "colorBuffer") == 0)
		colorBufferSupplied = true;
	// Advances for a NULL image too, as JexShader_deactivate does.
	++b.unit;
}

void activateValue(Binding &b, const JexShaderUniform &uniform, bool &colorBufferSupplied)
{
	const char *type = uniform.type;
	const JexShaderUniformValue &value = uniform.value;
	// Sent before the sampler's own lookup, because a program may use only an image's size or
	// rectangle and have no active sampler for it.
	if (strcmp(type, "JexImage") == 0 && value.reference)
		sendImageCompanions(b, uniform.name, (JexImage)value.reference);
	GLint location = b.location(uniform.name);
	if (location == -1) {
		warnMissing(b.shader, uniform.name);
		return;
	}
	// Both names view the same union; the type compared below decides which of them may be used.
	const float *f = value.floats;
	auto matrix = (const float *)value.reference;
	if (strcmp(type, "JexImage") == 0)
		sendImage(b, uniform, location, colorBufferSupplied);
	else if (strcmp(type, "JexBoolean") == 0)
		b.gl.Uniform1i(location, (GLint)(uint32_t)value.boolean);
	else if (strcmp(type, "JexInteger") == 0)
		b.gl.Uniform1i(location, (GLint)(uint32_t)value.integer);
	else if (strcmp(type, "JexReal") == 0)
		b.gl.Uniform1f(location, (float)value.real);
	else if (strcmp(type, "JexPoint2d") == 0)
		b.gl.Uniform2f(location, f[0], f[1]);
	else if (strcmp(type, "JexPoint3d") == 0)
		b.gl.Uniform3f(location, f[0], f[1], f[2]);
	else if (strcmp(type, "JexPoint4d") == 0 || strcmp(type, "JexColor") == 0)
		b.gl.Uniform4f(location, f[0], f[1], f[2], f[3]);
	else if (strcmp(type, "mat2") == 0)
		b.gl.UniformMatrix2fv(location, 1, GL_FALSE, matrix);
	else if (strcmp(type, "mat3") == 0)
		b.gl.UniformMatrix3fv(location, 1, GL_FALSE, matrix);
	else if (strcmp(type, "mat4") == 0)
		b.gl.UniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

void bindNoise(Binding &b, const char *name, GLuint texture)
{
	b.selectUnit();
	b.gl.BindTexture(GL_TEXTURE_2D, texture);
	b.gl.Uniform1i(b.location(name), b.unit);
	++b.unit;
}

// Copies the multisampled framebuffer bound for drawing into the texture by a blit.
void blitIntoTexture(const JexGlFunctions &gl, GLuint texture, GLint width, GLint height, GLint current)
{
	// CopyTexImage2D cannot read a multisampled framebuffer, so the texture is attached to a
	// temporary framebuffer and the samples are resolved into it by a blit.
	GLuint framebuffer = 0;
	gl.GenFramebuffers(1, &framebuffer);
	gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
	gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
	gl.BindFramebuffer(GL_READ_FRAMEBUFFER, current);
	gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
	gl.DrawBuffer(GL_COLOR_ATTACHMENT0);
	// Source and destination have equal sizes, as GL requires when it resolves samples.
	gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
	gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
	// Puts the caller's framebuffer back for drawing before the temporary one goes; deleting a
	// framebuffer that is still bound would leave drawing on framebuffer 0.
	gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, current);
	gl.DeleteFramebuffers(1, &framebuffer);
}

// A copy of the colour or depth buffer as an image on the next unit, or NULL (the unit unused)
// when the pool has no texture of the viewport's size.
JexImage captureBuffer(Binding &b, CGLContextObj context, const char *name, bool depth, GLint width, GLint height)
{
	const JexGlFunctions &gl = b.gl;
	GLenum internalFormat = depth ? GL_DEPTH_COMPONENT16 : GL_RGBA;
	GLuint texture = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_2D, internalFormat, width,
	                                      height, depth ? GL_DEPTH_COMPONENT : GL_BGRA, nullptr);
	if (!texture)
		return nullptr;
	b.selectUnit();
	gl.BindTexture(GL_TEXTURE_2D, texture);
	GLint sampleBuffers = 0, drawFramebuffer = 0;
	// Left at 0 for depth, which therefore always takes the direct copy below.
	if (!depth) {
		gl.GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
		gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
	}
	// Framebuffer 0 is excluded because the blit reads from GL_COLOR_ATTACHMENT0, which the
	// default framebuffer does not have.
	if (sampleBuffers && drawFramebuffer)
		blitIntoTexture(gl, texture, width, height, drawFramebuffer);
	else
		gl.CopyTexImage2D(GL_TEXTURE_2D, 0, internalFormat, 0, 0, width, height, 0);
	JexImage image = JexImage_make(texture, internalFormat, width, height);
	// Keeps the copy alive through the draw; releaseBuffer gives this reference back.
	JexImage_retain(image);
	gl.Uniform1i(b.location(name), b.unit);
	++b.unit;
	return image;
}

void captureBuffers(Binding &b, CGLContextObj context, bool colorBufferSupplied)
{
	// The buffers are copied only when the linked program samples them, since each copy costs a
	// full-size transfer. A "colorBuffer" image set by the user takes the place of the captured
	// one.
	bool color = b.has("colorBuffer") && !colorBufferSupplied;
	bool depth = b.has("depthBuffer");
	if (!color && !depth)
		return;
	GLint viewport[4] = {0, 0, 0, 0};
	b.gl.GetIntegerv(GL_VIEWPORT, viewport);
	// Colour takes its unit before depth, the order in which JexShader_deactivate releases them.
	if (color)
		b.shader->colorBuffer = captureBuffer(b, context, "colorBuffer", false, viewport[2], viewport[3]);
	if (depth)
		b.shader->depthBuffer = captureBuffer(b, context, "depthBuffer", true, viewport[2], viewport[3]);
}

void sendClockValues(const Binding &b)
{
	JexShader shader = b.shader;
	// The time and the count belong to the shader, not to one of its programs, so activations for
	// points, lines and triangles all advance the same values.
	double now = JexLogGetElapsedTime();
	if (GLint at = b.location("TIMEDELTA"); at != -1)
		b.gl.Uniform1f(at, (float)(now - shader->lastActivationTime));
	// Updated even when the program ignores TIMEDELTA. A new record starts at 0, so its first
	// delta is the whole elapsed time.
	shader->lastActivationTime = now;

	JexInteger year, month, day, hour, minute;
	JexReal second;
	// The fourth component is the second of the day: 13:05:30 gives 46800 + 300 + 30 = 47130. If
	// the time cannot be split into parts, the uniform keeps its earlier value.
	if (GLint at = b.location("DATE");
	    at != -1 && JexTime_getComponents(JexTime_getCurrent(), &year, nullptr, &month, &day, nullptr, nullptr, &hour,
	                                      &minute, &second))
		b.gl.Uniform4f(at, year, month, day, (float)(hour * 3600 + minute * 60 + second));

	// Sent before the increment, so the first activation sees 0.
	if (GLint at = b.location("FRAMEINDEX"); at != -1)
		b.gl.Uniform1i(at, (GLint)(uint32_t)shader->activationCount);
	++shader->activationCount;
}

// Records the program as the context's current one; false when it already was.
bool recordCurrentProgram(CGLContextObj context, GLuint program)
{
	JexDispatchSemaphore_wait(JexShaderContext_semaphore, JexDispatchTime_forever);
	// Leaves an existing entry alone, so the old program can still be compared before it is
	// overwritten.
	auto [entry, added] = JexShaderContextMap.try_emplace(context, program);
	bool changed = added || entry->second != program;
	entry->second = program;
	JexDispatchSemaphore_signal(JexShaderContext_semaphore);
	return changed;
}

void validate(const JexGlFunctions &gl, GLuint program)
{
	gl.ValidateProgram(program);
	GLint length = 0;
	gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
	// The reported length includes the terminating NUL, so 1 means an empty log.
	if (length <= 1)
		return;
	std::string log(length, '\0');
	gl.GetProgramInfoLog(program, length, nullptr, log.data());
	JEX_LOG("%s", log.c_str());
}

void unbindUnit(Binding &b, GLenum target)
{
	b.selectUnit();
	b.gl.BindTexture(target, 0);
	++b.unit;
}

void releaseBuffer(Binding &b, JexImage &buffer)
{
	// captureBuffer used no unit when it returned NULL, so the counter must not advance here
	// either.
	if (!buffer)
		return;
	unbindUnit(b, GL_TEXTURE_2D);
	JexImage_release(buffer);
	buffer = nullptr;
}

} // namespace

extern "C" {

void JexShaderContext_init(void)
{
	JexShaderContext_semaphore = JexDispatchSemaphore_create(1);
}

bool JexShader_activate(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                        JexGlProgram *outProgram)
{
	if (!shader)
		return false;
	JexShader_lock(shader);
	if (!JexShader_ensureUploaded(shader, method, context, nullptr)) {
		JEX_LOG("Error: '%s' doesn't have a program for inputPrimitiveMode '%s'.", shader->name,
		        JexMesh_cStringForElementAssemblyMethod(method));
		// The failure path frees the lock itself, because the caller does not deactivate after
		// false.
		JexShader_unlock(shader);
		return false;
	}
	JexGlProgram program = JexShader_programForMethod(shader, method)->glProgram;
	Binding b{*JexGlContext_getFunctions(context), shader, program};
	if (recordCurrentProgram(context, program.programName)) {
		if (JexIsDebugEnabled())
			validate(b.gl, program.programName);
		b.gl.UseProgram(program.programName);
	}

	bool colorBufferSupplied = false;
	// Images take their units in table order, which JexShader_deactivate repeats.
	for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
		const JexShaderUniform &uniform = shader->uniforms[i];
		if (strncmp(uniform.type, "JexList_", 8) == 0)
			activateList(b, uniform);
		else
			activateValue(b, uniform, colorBufferSupplied);
	}
	if (b.has("perlinTexture")) {
		// Made only when a program first asks for it, while the image of the last unit may still
		// be bound.
		JexShader_initPerlinTexture(context);
		bindNoise(b, "perlinTexture", perlinTexture);
	}
	if (b.has("gradTexture")) {
		JexShader_initGradTexture(context);
		bindNoise(b, "gradTexture", gradTexture);
	}
	captureBuffers(b, context, colorBufferSupplied);
	sendClockValues(b);
	if (outProgram)
		*outProgram = program;
	return true;
}

// Retraces the units that activation filled: table images, the two noise textures, then the colour
// and depth copies. A change to the order or the conditions in JexShader_activate has to be made
// here too, or textures stay bound to the wrong units.
void JexShader_deactivate(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context)
{
	if (!shader)
		return;
	JexShader_ensureUploaded(shader, method, context, nullptr);
	Binding b{*JexGlContext_getFunctions(context), shader, JexShader_programForMethod(shader, method)->glProgram};
	for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
		const JexShaderUniform &uniform = shader->uniforms[i];
		// Activation gave no unit to an image whose sampler is not active, so such an entry is
		// passed over without advancing.
		if (strcmp(uniform.type, "JexImage") != 0 || !b.has(uniform.name))
			continue;
		if (auto image = (JexImage)uniform.value.reference) {
			b.selectUnit();
			b.gl.BindTexture(image->glTextureTarget, 0);
		}
		++b.unit;
	}
	for (const char *noise : {"perlinTexture", "gradTexture"})
		if (b.has(noise))
			unbindUnit(b, GL_TEXTURE_2D);
	releaseBuffer(b, shader->colorBuffer);
	releaseBuffer(b, shader->depthBuffer);
	// Comes last, because the table and the captured buffers read above are guarded by this lock,
	// and the next activation may start as soon as it is free.
	JexShader_unlock(shader);
}

void JexShader_resetContext(CGLContextObj context)
{
	JexDispatchSemaphore_wait(JexShaderContext_semaphore, JexDispatchTime_forever);
	auto entry = JexShaderContextMap.find(context);
	// A context that has not been recorded is left alone, its GL state included.
	if (entry != JexShaderContextMap.end()) {
		// Zero matches no linked program, so the next activation in this context calls UseProgram
		// again.
		entry->second = 0;
		JexGlContext_getFunctions(context)->UseProgram(0);
	}
	JexDispatchSemaphore_signal(JexShaderContext_semaphore);
}
}

namespace {

// The last of the program's load-time initialisers.
__attribute__((constructor(105))) void initAtLoad()
{
	// Runs before main, so activations can wait on the semaphore without first checking that it
	// exists.
	JexShaderContext_init();
}

} // namespace
