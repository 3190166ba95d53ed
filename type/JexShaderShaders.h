#pragma once
// The GLSL sources of the shader module, as text in the program.

extern "C" {

// Triangle vertex stages for programs that bring none: the plain one, and the one that passes
// the vertex colour on (for fragment stages that read fragmentVertexColor).
extern const char *JexShaderShaders_defaultVertexSource;
extern const char *JexShaderShaders_defaultVertexColorSource;

// Point and line vertex stage that brings position and normal to world space, for the geometry
// stages that widen points and lines.
extern const char *JexShaderShaders_worldPrimitiveVertexSource;
extern const char *JexShaderShaders_pointGeometrySource;
extern const char *JexShaderShaders_lineGeometrySource;

// The default checkerboard: its point and line stage, and its triangle stage.
extern const char *JexShaderShaders_checkerboardPrimitiveFragmentSource;
extern const char *JexShaderShaders_checkerboardTriangleFragmentSource;
}
