#pragma once
// Compiled shader objects and linked programs, cached by source and by stages: the same source
// compiles once per process, the same stages link once. The objects stay the pool's.
//
// Sources may "#include" the library's GLSL pieces by name (platform/gl/glsl). A geometry stage
// is a GLSL 1.50 compatibility body without "#version" or "layout" lines: the pool adds them for
// the program's input primitive and expected output primitive count.

#include "JexGlContext.h"
#include "JexGlShaderPreprocessor.h"

struct JexGlProgramRecord;

// A linked program: its GL name (0 on failure) and the pool's handle for uniform lookup.
struct JexGlProgram {
	GLuint programName;
	JexGlProgramRecord *handle;
};

extern "C" {

// The shader name, 0 on failure; compiler messages go to the issues list (or the log) with the
// line of the given source that they concern.
GLuint JexGlShader_use(CGLContextObj context, GLenum type, const char *source, JexShaderIssues *issues);

// inputPrimitiveMode is a mesh's element assembly method (0-2 triangles, 3-4 lines, else points):
// it fixes the geometry stage's input layout. geometryShader may be 0, and so may fragmentShader.
// Linker messages go to the issues list (or the log) without a line.
JexGlProgram JexGlProgram_use(CGLContextObj context, const char *name, GLuint vertexShader, GLuint geometryShader,
                              GLuint fragmentShader, int inputPrimitiveMode, unsigned int expectedOutputPrimitiveCount,
                              JexShaderIssues *issues);

// The uniform's location, -1 if the program has none by that name (or the program is empty).
GLint JexGlProgram_getUniformLocation(JexGlProgram program, const char *name);
}
