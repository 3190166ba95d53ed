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

// The stock shaders' own stages (see the makers in JexShader.h).
extern const char *JexShaderShaders_cameraPrimitiveVertexSource;
extern const char *JexShaderShaders_cameraNormalizedPrimitiveVertexSource;
extern const char *JexShaderShaders_litColorVertexSource;
extern const char *JexShaderShaders_litImageVertexSource;
extern const char *JexShaderShaders_unlitColorVertexSource;
extern const char *JexShaderShaders_litImageDetailsGeometrySource;
extern const char *JexShaderShaders_litColorFragmentSource;
extern const char *JexShaderShaders_litImageFragmentSource;
extern const char *JexShaderShaders_unlitImageFragmentSource;
extern const char *JexShaderShaders_alphaPassthruFragmentSource;
extern const char *JexShaderShaders_alphaPassthruFlippedFragmentSource;
extern const char *JexShaderShaders_rectangleAlphaPassthruFragmentSource;
extern const char *JexShaderShaders_rectangleAlphaPassthruFlippedFragmentSource;
extern const char *JexShaderShaders_rectangleImageFragmentSource;
extern const char *JexShaderShaders_unlitColorFragmentSource;
extern const char *JexShaderShaders_circleFragmentSource;
extern const char *JexShaderShaders_checkmarkFragmentSource;
extern const char *JexShaderShaders_roundedRectangleFragmentSource;
extern const char *JexShaderShaders_roundedRectangleTrackFragmentSource;
extern const char *JexShaderShaders_litImageDetailsPrimitiveFragmentSource;
extern const char *JexShaderShaders_litImageDetailsTriangleFragmentSource;
extern const char *JexShaderShaders_linearGradientFragmentSource;
extern const char *JexShaderShaders_radialGradientFragmentSource;
extern const char *JexShaderShaders_frostedGlassPrimitiveFragmentSource;
extern const char *JexShaderShaders_frostedGlassTriangleFragmentSource;
}
