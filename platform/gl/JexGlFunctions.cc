/*
 * Builds the default GL function table once, by asking EGL for each entry point, and puts wrappers
 * in front of the two calls that define texture images, so that they ask for a sized depth format.
 */
#include "JexGlFunctions.h"

#include "JexLog.h"

#include <EGL/egl.h>

namespace {

decltype(JexGlFunctions::TexImage2D) realTexImage2D;
decltype(JexGlFunctions::CopyTexImage2D) realCopyTexImage2D;

GLint storedInternalFormat(GLint internalFormat)
{
	// Just the unsized depth format is replaced; the caller's format and type for the pixels pass
	// through unchanged.
	return internalFormat == GL_DEPTH_COMPONENT ? GL_DEPTH_COMPONENT24 : internalFormat;
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void *pixels)
{
	realTexImage2D(target, level, storedInternalFormat(internalFormat), width, height, border, format, type, pixels);
}

void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border)
{
	realCopyTexImage2D(target, level, storedInternalFormat(internalFormat), x, y, width, height, border);
}

JexGlFunctions lookUp()
{
	JexGlFunctions table{};
// A missing entry is logged and stays null, and the lookup goes on.
#define JEX_GL_FUNCTION_LOOKUP(name)                                                                                   \
	table.name = reinterpret_cast<decltype(table.name)>(eglGetProcAddress("gl" #name));                                \
	if (!table.name)                                                                                                   \
		JEX_LOG("Error: the GL entry point gl%s is missing.", #name);
	JEX_GL_FUNCTIONS(JEX_GL_FUNCTION_LOOKUP)
#undef JEX_GL_FUNCTION_LOOKUP
	realTexImage2D = table.TexImage2D;
	// Both real pointers must be saved before the entries are overwritten, or the wrappers would
	// call themselves without end.
	realCopyTexImage2D = table.CopyTexImage2D;
	table.TexImage2D = texImage2D;
	table.CopyTexImage2D = copyTexImage2D;
	return table;
}

} // namespace

extern "C" const JexGlFunctions *JexGlFunctions_getDefault(void)
{
	static const JexGlFunctions table = lookUp();
	return &table;
}
