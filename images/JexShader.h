#pragma once
// A GPU shader: a name, three GLSL programs (one per kind of input primitive), compiled and
// linked on first use, a table of named uniform values, an object scale, a transparency flag and
// a lock held from activation to deactivation. Reference counted through the heap.

#include "JexBoolean.h"
#include "JexColor.h"
#include "JexDispatch.h"
#include "JexGlProgramPool.h"
#include "JexImage.h"
#include "JexInteger.h"
#include "JexMesh.h"
#include "JexPoint2d.h"
#include "JexPoint3d.h"
#include "JexPoint4d.h"
#include "JexReal.h"
#include "JexText.h"

#include <json-c/json.h>

#include <stdint.h>

typedef const struct JexList_JexBoolean_struct *JexList_JexBoolean;
typedef const struct JexList_JexInteger_struct *JexList_JexInteger;
typedef const struct JexList_JexReal_struct *JexList_JexReal;
typedef const struct JexList_JexPoint2d_struct *JexList_JexPoint2d;
typedef const struct JexList_JexPoint3d_struct *JexList_JexPoint3d;
typedef const struct JexList_JexPoint4d_struct *JexList_JexPoint4d;
typedef const struct JexList_JexColor_struct *JexList_JexColor;

struct JexShaderProgram {
	JexText vertexSource; // a program without one does not exist
	uint32_t vertexShaderName;
	JexText geometrySource; // NULL: no geometry stage
	uint32_t geometryShaderName;
	uint32_t expectedOutputPrimitiveCount; // per input primitive; 1 when made
	bool mayChangeOutputPrimitiveCount;
	JexText fragmentSource; // NULL: no fragment stage
	uint32_t fragmentShaderName;
	JexGlProgram glProgram;
	bool compileAttempted; // for the current texture targets; a failure is not retried
};

// 16 bytes, read by the entry's type.
union JexShaderUniformValue {
	const void *reference; // images, lists, matrix blocks
	JexBoolean boolean;
	JexInteger integer;
	JexReal real;
	float floats[4]; // points, and colours premultiplied
};

struct JexShaderUniform {
	JexText name; // unique within the table
	JexText type; // one of the 18 type names (the setters' suffixes)
	JexShaderUniformValue value;
	uint32_t compiledTextureTarget; // images: the target the linked program was written for; 0 none
};

struct _JexShader {
	JexText name;
	JexShaderProgram pointProgram;
	JexShaderProgram lineProgram;
	JexShaderProgram triangleProgram;
	JexShaderUniform *uniforms; // in the order names were first set
	uint32_t uniformsCount;
	float objectScale;  // the share of the drawn quad that the visible shape fills; 1 when made
	bool isTransparent; // it can draw transparent pixels whatever its uniforms say
	bool useAlphaAsCoverage;
	JexImage colorBuffer; // held from an activation that captured it to the deactivation
	JexImage depthBuffer;
	uint64_t activationCount;
	double lastActivationTime;
	JexDispatchSemaphore *lock; // guards programs, uniforms and activation fields; not re-entrant
};
typedef struct _JexShader *JexShader;

extern "C" {

extern const char *JexShader__moduleDetails;

JexShader JexShader_make(const char *name);
void JexShader_free(void *shader);
void JexShader_addSource(JexShader shader, JexMesh_ElementAssemblyMethod method, const char *vertexSource,
                         const char *geometrySource, const char *fragmentSource);
JexShader JexShader_makeDefaultShader(void);
JexShader JexShader_make_JexShader(JexShader shader);
bool JexShader_isPopulated(JexShader shader);

void JexShader_setExpectedOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method,
                                               unsigned int count);
unsigned int JexShader_getExpectedOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method);
void JexShader_setMayChangeOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method, bool flag);
bool JexShader_getMayChangeOutputPrimitiveCount(JexShader shader, JexMesh_ElementAssemblyMethod method);
void JexShader_setTransparent(JexShader shader, bool transparent);

// The setters; the shader must not be NULL. A matrix is a heap block of 4, 9 or 16 floats,
// column by column, registered by its maker.
void JexShader_setUniform_JexImage(JexShader shader, const char *name, JexImage value);
void JexShader_setUniform_JexBoolean(JexShader shader, const char *name, JexBoolean value);
void JexShader_setUniform_JexInteger(JexShader shader, const char *name, JexInteger value);
void JexShader_setUniform_JexReal(JexShader shader, const char *name, JexReal value);
void JexShader_setUniform_JexPoint2d(JexShader shader, const char *name, JexPoint2d value);
void JexShader_setUniform_JexPoint3d(JexShader shader, const char *name, JexPoint3d value);
void JexShader_setUniform_JexPoint4d(JexShader shader, const char *name, JexPoint4d value);
void JexShader_setUniform_JexColor(JexShader shader, const char *name, JexColor value);
void JexShader_setUniform_JexList_JexBoolean(JexShader shader, const char *name, JexList_JexBoolean value);
void JexShader_setUniform_JexList_JexInteger(JexShader shader, const char *name, JexList_JexInteger value);
void JexShader_setUniform_JexList_JexReal(JexShader shader, const char *name, JexList_JexReal value);
void JexShader_setUniform_JexList_JexPoint2d(JexShader shader, const char *name, JexList_JexPoint2d value);
void JexShader_setUniform_JexList_JexPoint3d(JexShader shader, const char *name, JexList_JexPoint3d value);
void JexShader_setUniform_JexList_JexPoint4d(JexShader shader, const char *name, JexList_JexPoint4d value);
void JexShader_setUniform_JexList_JexColor(JexShader shader, const char *name, JexList_JexColor value);
void JexShader_setUniform_mat2(JexShader shader, const char *name, float *value);
void JexShader_setUniform_mat3(JexShader shader, const char *name, float *value);
void JexShader_setUniform_mat4(JexShader shader, const char *name, float *value);

JexImage JexShader_getUniform_JexImage(JexShader shader, const char *name);
JexImage JexShader_getFirstImage(JexShader shader);
// Whether everything it draws is opaque: never for a shader that can draw transparent pixels.
bool JexShader_isOpaque(JexShader shader);

struct json_object *JexShader_getJson(const JexShader shader);
struct json_object *JexShader_getInterprocessJson(const JexShader shader);
JexShader JexShader_makeFromJson(struct json_object *js);
JexShader JexShader_makeFromString(const char *string);
char *JexShader_getString(const JexShader shader);
char *JexShader_getInterprocessString(const JexShader shader);
char *JexShader_getSummary(const JexShader shader);
void JexShader_retain(JexShader shader);
void JexShader_release(JexShader shader);

JexPoint2d JexShader_samplerCoordinatesFromJexCoordinates(JexPoint2d point, JexImage image);
JexReal JexShader_samplerSizeFromJexSize(JexReal size);
JexPoint2d JexShader_samplerRectCoordinatesFromNormalizedCoordinates(JexPoint2d point, JexInteger width,
                                                                     JexInteger height);

// Compilation. The caller of ensureUploaded holds the shader's lock and has the context current.
bool JexShader_ensureUploaded(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                              JexShaderIssues *issues);
bool JexShader_upload(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                      JexShaderIssues *issues);
bool JexShader_getAttributeLocations(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                                     int *positionLocation, int *normalLocation, int *textureCoordinateLocation,
                                     int *colorLocation);
bool JexShader_isTransformFeedback(JexShader shader);

// Activation, around each draw with the shader, on the thread whose context is given (current).
// True: the method's program is current with every uniform sent, *outProgram is its record, and
// the caller holds the shader's lock until JexShader_deactivate, which it calls exactly once, on
// the same thread, with the same method and context. False (logged): nothing bound, lock free.
bool JexShader_activate(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                        JexGlProgram *outProgram);
void JexShader_deactivate(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context);
// Forgets the program recorded for the context and makes program 0 current in it, for code that
// changed the current program behind the shader module's back.
void JexShader_resetContext(CGLContextObj context);
// Makes the context map's semaphore; run once at load time.
void JexShaderContext_init(void);
extern JexDispatchSemaphore *JexShaderContext_semaphore;

// The stock shaders, each new and unretained (the default one is above). Colours are stored
// premultiplied; sharpness and roundness are clamped to 0 to 1; shininess s gives a specular
// power of 1 / (1.0001 - s). Makers that need an image give NULL without one, except the two
// unlit image shaders.
JexShader JexShader_makeLitColorShader(JexColor diffuseColor, JexColor highlightColor, JexReal shininess);
JexShader JexShader_make_JexColor(JexColor color);
JexShader JexShader_makeLitImageShader(JexImage image, JexReal alpha, JexColor highlightColor, JexReal shininess);
JexShader JexShader_make_JexImage(JexImage image);
JexShader JexShader_makeUnlitImageShader(JexImage image, JexReal alpha);
JexShader JexShader_makeUnlitAlphaPassthruImageShader(JexImage image, bool flipVertically);
JexShader JexShader_makeGlTextureRectangleShader(JexImage image, JexReal alpha);
JexShader JexShader_makeGlTextureRectangleAlphaPassthruShader(JexImage image, bool flipVertically);
JexShader JexShader_makeUnlitColorShader(JexColor color);
JexShader JexShader_makeUnlitCircleShader(JexColor color, JexReal sharpness);
JexShader JexShader_makeUnlitCheckmarkShader(JexColor color, JexColor outlineColor, float thickness);
JexShader JexShader_makeUnlitRoundedRectangleShader(JexColor color, JexReal sharpness, JexReal roundness,
                                                    JexReal aspect);
JexShader JexShader_makeUnlitRoundedRectangleTrackShader(JexColor backgroundColor, JexColor activeColor,
                                                         JexReal sharpness, JexReal roundness, JexReal aspect,
                                                         bool isHorizontal, JexReal progress);
JexShader JexShader_makeLitImageDetailsShader(JexImage image, JexImage specularImage, JexImage normalImage,
                                              JexReal alpha);
JexShader JexShader_makeLinearGradientShader(void);
JexShader JexShader_makeRadialGradientShader(void);
JexShader JexShader_makeFrostedGlassShader(void);

// The gradients' values. Points are in composition coordinates (-1 to 1). The colours become the
// "gradientStrip" image, 16 pixels from one colour to the next (premultiplied; three channels
// when every colour is opaque); an empty list gives no strip and counts of 0.
void JexShader_setGradientStrip(JexShader shader, JexList_JexColor colors);
void JexShader_setLinearGradientShaderValues(JexShader shader, JexList_JexColor colors, JexPoint2d start,
                                             JexPoint2d end, JexReal aspect, JexReal noiseAmount);
void JexShader_setRadialGradientShaderValues(JexShader shader, JexList_JexColor colors, JexPoint2d center,
                                             JexReal radius, JexReal width, JexReal height, JexReal noiseAmount);
void JexShader_setFrostedGlassShaderValues(JexShader shader, JexColor color, JexReal brightness,
                                           JexPoint2d noisePosition, JexReal noiseTime, JexReal noiseAmount,
                                           JexReal noiseScale, JexReal chromaticAberration, JexInteger levels,
                                           JexReal roughness, JexReal spacing, JexInteger iterations,
                                           float aspectRatio);
}

JexShader JexShader_makeFromFile(const JexShaderFile &file);
// Rewrites one stage's copy of a source: the image-sampling and size macros into plain GLSL and
// the "//uniform JexImage name" comments of the images it uses into sampler declarations.
void JexShader_replaceImageMacros(JexShader shader, std::string &source, JexShaderFile::Stage stage,
                                  JexShaderIssues *issues);

// For the shader module's own sources: the program that a mesh's element assembly method draws
// with, the uniform types, and the shader's lock.
JexShaderProgram *JexShader_programForMethod(JexShader shader, JexMesh_ElementAssemblyMethod method);
// Whether an entry of that type text holds a heap reference (images, lists, matrices).
bool JexShader_isReferenceType(const char *type);
void JexShader_lock(JexShader shader);
void JexShader_unlock(JexShader shader);
