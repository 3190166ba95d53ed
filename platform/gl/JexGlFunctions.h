/*
 * Turns one list of names into a struct with a typed function pointer for each listed GL function.
 * JEX_GL_FUNCTIONS applies the macro it is handed to each name in turn, so the list is written
 * once and whatever is generated from it stays in step with it. Callers take a const pointer to a
 * table and call through its members, as in gl.GenBuffers(1, &name). GL_GLEXT_PROTOTYPES has to be
 * defined before the GL headers are included, because the member types are read from the
 * prototypes that glext.h then declares.
 */
#pragma once
// The GL function table: the one list of GL entry points the system calls, filled once from
// EGL. Module code calls GL through the table that its GL context hands out, so a test can swap
// in a table of its own (say, one that counts read-backs) without touching the callers.
//
// Apple's vertex-array entry points are the core ones here (GenVertexArrays, BindVertexArray,
// DeleteVertexArrays), its flush-render call is Flush, and client storage has no counterpart:
// GL always copies the pixels it is given.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

// Each entry is the GL function's name without its "gl" prefix.
#define JEX_GL_FUNCTIONS(X)                                                                                            \
	X(ActiveTexture)                                                                                                   \
	X(AttachShader)                                                                                                    \
	X(BindAttribLocation)                                                                                              \
	X(BindBuffer)                                                                                                      \
	X(BindFramebuffer)                                                                                                 \
	X(BindRenderbuffer)                                                                                                \
	X(BindTexture)                                                                                                     \
	X(BindVertexArray)                                                                                                 \
	X(BlendEquation)                                                                                                   \
	X(BlendEquationSeparate)                                                                                           \
	X(BlendFunc)                                                                                                       \
	X(BlendFuncSeparate)                                                                                               \
	X(BlitFramebuffer)                                                                                                 \
	X(BufferData)                                                                                                      \
	X(BufferSubData)                                                                                                   \
	X(CheckFramebufferStatus)                                                                                          \
	X(Clear)                                                                                                           \
	X(ClearColor)                                                                                                      \
	X(ClearDepth)                                                                                                      \
	X(ColorMask)                                                                                                       \
	X(CompileShader)                                                                                                   \
	X(CopyTexImage2D)                                                                                                  \
	X(CopyTexSubImage2D)                                                                                               \
	X(CreateProgram)                                                                                                   \
	X(CreateShader)                                                                                                    \
	X(CullFace)                                                                                                        \
	X(DeleteBuffers)                                                                                                   \
	X(DeleteFramebuffers)                                                                                              \
	X(DeleteProgram)                                                                                                   \
	X(DeleteRenderbuffers)                                                                                             \
	X(DeleteShader)                                                                                                    \
	X(DeleteTextures)                                                                                                  \
	X(DeleteVertexArrays)                                                                                              \
	X(DepthFunc)                                                                                                       \
	X(DepthMask)                                                                                                       \
	X(DepthRange)                                                                                                      \
	X(DetachShader)                                                                                                    \
	X(Disable)                                                                                                         \
	X(DisableVertexAttribArray)                                                                                        \
	X(DrawArrays)                                                                                                      \
	X(DrawBuffer)                                                                                                      \
	X(DrawBuffers)                                                                                                     \
	X(DrawElements)                                                                                                    \
	X(Enable)                                                                                                          \
	X(EnableVertexAttribArray)                                                                                         \
	X(Finish)                                                                                                          \
	X(Flush)                                                                                                           \
	X(FramebufferRenderbuffer)                                                                                         \
	X(FramebufferTexture2D)                                                                                            \
	X(GenBuffers)                                                                                                      \
	X(GenFramebuffers)                                                                                                 \
	X(GenRenderbuffers)                                                                                                \
	X(GenTextures)                                                                                                     \
	X(GenVertexArrays)                                                                                                 \
	X(GenerateMipmap)                                                                                                  \
	X(GetActiveUniform)                                                                                                \
	X(GetAttribLocation)                                                                                               \
	X(GetBufferParameteriv)                                                                                            \
	X(GetBufferSubData)                                                                                                \
	X(GetError)                                                                                                        \
	X(GetFloatv)                                                                                                       \
	X(GetIntegerv)                                                                                                     \
	X(GetProgramInfoLog)                                                                                               \
	X(GetProgramiv)                                                                                                    \
	X(GetRenderbufferParameteriv)                                                                                      \
	X(GetShaderInfoLog)                                                                                                \
	X(GetShaderiv)                                                                                                     \
	X(GetString)                                                                                                       \
	X(GetStringi)                                                                                                      \
	X(GetTexImage)                                                                                                     \
	X(GetTexLevelParameteriv)                                                                                          \
	X(GetTexParameteriv)                                                                                               \
	X(GetUniformLocation)                                                                                              \
	X(GetVertexAttribPointerv)                                                                                         \
	X(GetVertexAttribiv)                                                                                               \
	X(IsEnabled)                                                                                                       \
	X(LineWidth)                                                                                                       \
	X(LinkProgram)                                                                                                     \
	X(PixelStorei)                                                                                                     \
	X(PointSize)                                                                                                       \
	X(ReadBuffer)                                                                                                      \
	X(ReadPixels)                                                                                                      \
	X(RenderbufferStorage)                                                                                             \
	X(RenderbufferStorageMultisample)                                                                                  \
	X(Scissor)                                                                                                         \
	X(ShaderSource)                                                                                                    \
	X(TexImage2D)                                                                                                      \
	X(TexParameterf)                                                                                                   \
	X(TexParameterfv)                                                                                                  \
	X(TexParameteri)                                                                                                   \
	X(TexSubImage2D)                                                                                                   \
	X(Uniform1f)                                                                                                       \
	X(Uniform1fv)                                                                                                      \
	X(Uniform1i)                                                                                                       \
	X(Uniform1iv)                                                                                                      \
	X(Uniform2f)                                                                                                       \
	X(Uniform2fv)                                                                                                      \
	X(Uniform3f)                                                                                                       \
	X(Uniform3fv)                                                                                                      \
	X(Uniform4f)                                                                                                       \
	X(Uniform4fv)                                                                                                      \
	X(UniformMatrix2fv)                                                                                                \
	X(UniformMatrix3fv)                                                                                                \
	X(UniformMatrix4fv)                                                                                                \
	X(UseProgram)                                                                                                      \
	X(ValidateProgram)                                                                                                 \
	X(VertexAttribPointer)                                                                                             \
	X(Viewport)

// Holds nothing but plain pointers, so a table can be copied, and a copy with one entry replaced
// is still a full table. The members have no initializers: a table declared without braces holds
// indeterminate pointers, one made with {} holds nulls, and calling through either kind of entry
// is undefined. A member can also be named without a table, as &JexGlFunctions::DeleteBuffers,
// which is how the buffer pool tells its spares which delete call to use. Members lie in list
// order, so editing the list changes the layout, and everything that uses the struct must be
// rebuilt.
struct JexGlFunctions {
// Pastes "gl" onto the name to find the prototype, and uses the bare name for the member:
// GenBuffers becomes decltype(&::glGenBuffers) GenBuffers. The operand of decltype is not
// evaluated, so this line takes only the type and needs no linked symbol. The exact parameter list
// comes along, so a call through the table is checked like a direct call. A name that the headers
// don't declare stops the build here instead of leaving an entry with a wrong type.
#define JEX_GL_FUNCTION_MEMBER(name) decltype(&::gl##name) name;
	// Needs no semicolon, since the member macro ends each declaration with its own. A name listed
	// twice would declare the same member twice and fail to compile. The helper macro is dropped
	// right after use, so that it doesn't leak into the sources that include this header, while
	// JEX_GL_FUNCTIONS stays defined for other code to expand with a macro of its own, for example
	// to fill a table entry by entry.
	JEX_GL_FUNCTIONS(JEX_GL_FUNCTION_MEMBER)
#undef JEX_GL_FUNCTION_MEMBER
};

// The real entry points, looked up once, on first use. Unsized depth textures are stored as
// 24-bit depth: Mesa would pick 32 bits for them, and a framebuffer blit of depth from a 24-bit
// multisampled renderbuffer into a 32-bit texture fails.
extern "C" const JexGlFunctions *JexGlFunctions_getDefault(void);
