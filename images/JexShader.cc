/*
 * Creates and frees shader records, holds their GLSL sources for each kind of input primitive, and
 * turns shader references into JSON and back. Records start in newRecord: JexShader_make registers
 * them on the heap with JexShader_free as destructor, while the default shader is built once from
 * singleton texts and then shared. The calls that set sources or primitive counts pick one of the
 * three programs through JexShader_programForMethod and hold the shader's lock while they touch
 * it. The JSON form is only the record's address, so it has meaning only in the process that wrote
 * it and while the record lives.
 */
#include "JexShader.h"

#include "JexHeap.h"
#include "JexJsonText.h"
#include "JexShaderShaders.h"

#include <cstdlib>
#include <cstring>

extern "C" {

const char *JexShader__moduleDetails =
    "{ \"title\" : \"Graphics Shader\", \"description\" : \"A graphics shader program, specifying how to render a "
    "3D object.\", \"keywords\" : [ \"glsl\", \"fragment\", \"vertex\" ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexColor\", \"JexImage\", \"JexInteger\", \"JexMesh\", \"JexPoint2d\", \"JexPoint3d\", "
    "\"JexPoint4d\", \"JexReal\", \"JexText\", \"JexTime\", \"JexList_JexBoolean\", \"JexList_JexInteger\", "
    "\"JexList_JexImage\", \"JexList_JexColor\", \"JexList_JexPoint2d\", \"JexList_JexPoint3d\", "
    "\"JexList_JexPoint4d\", \"JexList_JexReal\", \"JexList_JexText\", \"JexGlContext\", \"JexGlPool\", "
    "\"OpenGL.framework\" ] }";
}

namespace {

// Set once, inside the JexDispatch_once call of JexShader_makeDefaultShader, and not replaced
// afterwards.
JexShader defaultShader = nullptr;
long defaultShaderOnce = 0;

// A retained heap copy of the text; NULL for NULL or empty text.
JexText retainedCopy(const char *text)
{
	if (!text || !*text)
		return nullptr;
	JexText copy = JexText_make(text);
	// Takes the reference that freeProgramSources later gives back.
	JexRetain(copy);
	return copy;
}

// The fields keep their old pointers, so the caller must overwrite them, as JexShader_addSource
// does, or free the record.
void freeProgramSources(JexShaderProgram &program)
{
	JexRelease(program.vertexSource);
	JexRelease(program.geometrySource);
	JexRelease(program.fragmentSource);
}

// A record holding the name, with empty programs and a fresh lock; not registered.
JexShader newRecord(JexText name)
{
	// Zeroed memory stands for no sources, no GL names, no uniforms and an activation count of 0;
	// only fields that start at something else are set below.
	JexShader shader = (JexShader)calloc(1, sizeof(_JexShader));
	shader->name = name;
	for (JexShaderProgram *program : {&shader->pointProgram, &shader->lineProgram, &shader->triangleProgram})
		program->expectedOutputPrimitiveCount = 1;
	shader->objectScale = 1;
	shader->lock = JexDispatchSemaphore_create(1);
	return shader;
}

// A heap text that is never freed.
JexText singletonText(const char *text)
{
	char *copy = strdup(text);
	JexRegisterSingleton(copy);
	return copy;
}

// Takes no lock, because it runs only while the default shader is being built and no other thread
// can reach the record.
void setSingletonSources(JexShaderProgram &program, const char *vertex, const char *geometry, const char *fragment,
                         unsigned int expectedOutputPrimitiveCount)
{
	program.vertexSource = singletonText(vertex);
	program.geometrySource = geometry ? singletonText(geometry) : nullptr;
	program.fragmentSource = singletonText(fragment);
	program.expectedOutputPrimitiveCount = expectedOutputPrimitiveCount;
}

// Built as singletons from the start: the record, its name, its sources and its one uniform.
void makeDefaultShader()
{
	JexShader shader = newRecord(singletonText("Default Shader (Checkerboard)"));
	JexRegisterSingleton(shader);
	setSingletonSources(shader->pointProgram, JexShaderShaders_worldPrimitiveVertexSource,
	                    JexShaderShaders_pointGeometrySource, JexShaderShaders_checkerboardPrimitiveFragmentSource, 2);
	setSingletonSources(shader->lineProgram, JexShaderShaders_worldPrimitiveVertexSource,
	                    JexShaderShaders_lineGeometrySource, JexShaderShaders_checkerboardPrimitiveFragmentSource, 2);
	setSingletonSources(shader->triangleProgram, JexShaderShaders_defaultVertexSource, nullptr,
	                    JexShaderShaders_checkerboardTriangleFragmentSource, 1);
	// A placeholder the fragment stages overwrite: the colour (42, 42, 42, 42), premultiplied.
	shader->uniforms = (JexShaderUniform *)calloc(1, sizeof(JexShaderUniform));
	shader->uniformsCount = 1;
	shader->uniforms[0].name = singletonText("blah");
	shader->uniforms[0].type = singletonText("JexColor");
	// The colour channels get 42 times 42 = 1764, colour times alpha, and the alpha slot the plain
	// 42.
	for (int i = 0; i < 3; ++i)
		shader->uniforms[0].value.floats[i] = 42 * 42;
	shader->uniforms[0].value.floats[3] = 42;
	// Published last, so the global never points at a half-built record.
	defaultShader = shader;
}

} // namespace

// The result points into the record itself, so it lives no longer than the shader. A method that
// is neither triangles nor lines falls to the point program.
JexShaderProgram *JexShader_programForMethod(JexShader shader, JexMesh_ElementAssemblyMethod method)
{
	switch (method) {
	case JexMesh_IndividualTriangles:
	case JexMesh_TriangleStrip:
	case JexMesh_TriangleFan: return &shader->triangleProgram;
	case JexMesh_IndividualLines:
	case JexMesh_LineStrip: return &shader->lineProgram;
	default: return &shader->pointProgram;
	}
}

void JexShader_lock(JexShader shader)
{
	JexDispatchSemaphore_wait(shader->lock, JexDispatchTime_forever);
}

void JexShader_unlock(JexShader shader)
{
	JexDispatchSemaphore_signal(shader->lock);
}

extern "C" {

// A NULL name becomes an empty text rather than NULL, because JexShader_getSummary copies
// shader->name without testing it. The record is registered but not retained; a caller that keeps
// it takes its own reference.
JexShader JexShader_make(const char *name)
{
	JexText text = JexText_make(name ? name : "");
	JexRetain(text);
	JexShader shader = newRecord(text);
	JexRegisterF(shader, JexShader_free, __FILE__, __LINE__, __func__, "JexShader");
	return shader;
}

void JexShader_free(void *value)
{
	JexShader shader = (JexShader)value;
	JexRelease(shader->name);
	for (JexShaderProgram *program : {&shader->pointProgram, &shader->lineProgram, &shader->triangleProgram})
		freeProgramSources(*program);
	for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
		JexShaderUniform &uniform = shader->uniforms[i];
		JexRelease(uniform.name);
		// The type text tells whether the union holds a reference, so it must be read before it is
		// released below.
		if (JexShader_isReferenceType(uniform.type))
			JexRelease(uniform.value.reference);
		JexRelease(uniform.type);
	}
	free(shader->uniforms);
	JexDispatchSemaphore_release(shader->lock);
	free(shader);
}

void JexShader_addSource(JexShader shader, JexMesh_ElementAssemblyMethod method, const char *vertexSource,
                         const char *geometrySource, const char *fragmentSource)
{
	if (!shader)
		return;
	// The stock vertex source is picked by a plain text search: a fragment source with
	// "fragmentVertexColor" anywhere in it, even in a comment, gets the vertex-colour variant. A
	// NULL fragment source gets the ordinary one.
	if (!vertexSource || !*vertexSource)
		vertexSource = fragmentSource && strstr(fragmentSource, "fragmentVertexColor")
		                   ? JexShaderShaders_defaultVertexColorSource
		                   : JexShaderShaders_defaultVertexSource;
	JexShader_lock(shader);
	JexShaderProgram &program = *JexShader_programForMethod(shader, method);
	// Sources are given once, before first use; a second call replaces them without a leak.
	freeProgramSources(program);
	program.vertexSource = retainedCopy(vertexSource);
	program.geometrySource = retainedCopy(geometrySource);
	program.fragmentSource = retainedCopy(fragmentSource);
	JexShader_unlock(shader);
}

// Builds the record on the first call and hands out that same shared record on every later one, so
// a change made to it shows wherever it is used.
JexShader JexShader_makeDefaultShader(void)
{
	JexDispatch_once(&defaultShaderOnce, makeDefaultShader);
	return defaultShader;
}

JexShader JexShader_make_JexShader(JexShader shader)
{
	return shader ? shader : JexShader_makeDefaultShader();
}

// Both NULL and the shared default shader count as unpopulated. The comparison is by address, and
// it may be what first builds the default.
bool JexShader_isPopulated(JexShader shader)
{
	return shader && shader != JexShader_makeDefaultShader();
}

void JexShader_setExpectedOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method,
                                               unsigned int count)
{
	if (!shader)
		return;
	JexShader_lock(shader);
	JexShader_programForMethod(shader, method)->expectedOutputPrimitiveCount = count;
	JexShader_unlock(shader);
}

// A NULL shader gives 0, which differs from the 1 that a fresh record starts with.
unsigned int JexShader_getExpectedOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method)
{
	if (!shader)
		return 0;
	JexShader_lock(shader);
	unsigned int count = JexShader_programForMethod(shader, method)->expectedOutputPrimitiveCount;
	JexShader_unlock(shader);
	return count;
}

void JexShader_setMayChangeOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method, bool flag)
{
	if (!shader)
		return;
	JexShader_lock(shader);
	JexShader_programForMethod(shader, method)->mayChangeOutputPrimitiveCount = flag;
	JexShader_unlock(shader);
}

bool JexShader_getMayChangeOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method)
{
	if (!shader)
		return false;
	JexShader_lock(shader);
	bool flag = JexShader_programForMethod(shader, method)->mayChangeOutputPrimitiveCount;
	JexShader_unlock(shader);
	return flag;
}

void JexShader_setTransparent(JexShader shader, bool transparent)
{
	if (shader)
		shader->isTransparent = transparent;
}

// Takes no reference on the shader: the number alone does not keep it alive. The caller owns the
// returned object, which in turn owns the number added to it.
struct json_object *JexShader_getJson(const JexShader shader)
{
	if (!shader)
		return nullptr;
	json_object *js = json_object_new_object();
	json_object_object_add(js, "pointer", json_object_new_int64((int64_t)(intptr_t)shader));
	return js;
}

struct json_object *JexShader_getInterprocessJson(const JexShader shader)
{
	return JexShader_getJson(shader);
}

// Three outcomes: NULL JSON gives NULL; a value that is no object or lacks "pointer", such as {},
// gives the default shader; a "pointer" that names no live shader, such as {"pointer": 0}, gives
// NULL.
JexShader JexShader_makeFromJson(struct json_object *js)
{
	if (!js)
		return nullptr;
	json_object *pointer = nullptr;
	if (!json_object_is_type(js, json_type_object) || !json_object_object_get_ex(js, "pointer", &pointer))
		return JexShader_makeDefaultShader();
	// Only a shader of this process that is still alive: any other address is refused.
	JexShader shader = (JexShader)(intptr_t)json_object_get_int64(pointer);
	// json-c converts other types to integers, so the string "123" would read as 123; the type
	// test refuses it. The address is not dereferenced up to here.
	if (!json_object_is_type(pointer, json_type_int) || !shader)
		return nullptr;
	// The default shader is compared by itself because it is a singleton, not registered with
	// JexShader_free as its destructor.
	if (shader == JexShader_makeDefaultShader() || JexHeap_isLiveBlock(shader, JexShader_free))
		return shader;
	return nullptr;
}

JexShader JexShader_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexShader_makeFromJson);
}

char *JexShader_getString(const JexShader shader)
{
	return JexJsonText::takeString(JexShader_getJson(shader));
}

char *JexShader_getInterprocessString(const JexShader shader)
{
	return JexJsonText::takeString(JexShader_getInterprocessJson(shader));
}

// Both cases are copied with strdup, so the caller frees the result the same way either way.
char *JexShader_getSummary(const JexShader shader)
{
	return strdup(shader ? shader->name : "No shader");
}

void JexShader_retain(JexShader shader)
{
	JexRetain(shader);
}

void JexShader_release(JexShader shader)
{
	JexRelease(shader);
}

// Maps x from -1..1 to 0..1 and scales y by the image's shape. For a 200 by 100 image the aspect
// is 0.5, so (1, 0.5) becomes (1, 1), the image's corner. Without an image, or with a width of 0,
// the aspect is 1.
JexPoint2d JexShader_samplerCoordinatesFromJexCoordinates(JexPoint2d point, JexImage image)
{
	double aspect = image && image->pixelsWide ? (double)image->pixelsHigh / (double)image->pixelsWide : 1.;
	return JexPoint2d{(float)(point.x * 0.5 + 0.5), (float)(point.y * 0.5 / aspect + 0.5)};
}

// The range -1 to 1 is 2 units wide and the sampler's range 1, so sizes halve, with no offset as
// for points.
JexReal JexShader_samplerSizeFromJexSize(JexReal size)
{
	return size * 0.5;
}

// Rectangle textures are addressed in pixels: (0.5, 0.25) in a 640 by 480 image becomes (320,
// 120).
JexPoint2d JexShader_samplerRectCoordinatesFromNormalizedCoordinates(JexPoint2d point, JexInteger width,
                                                                     JexInteger height)
{
	return JexPoint2d{(float)(point.x * width), (float)(point.y * height)};
}
}
