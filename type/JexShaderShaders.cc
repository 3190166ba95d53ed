/*
 * Keeps GLSL 1.20 sources as string constants. The #include lines inside them are plain text to
 * the C++ compiler, and GLSL itself has no such directive, so they must be resolved before a
 * source is compiled. Varyings link stages by name, so a rename has to be made in both stages.
 */
#include "JexShaderShaders.h"

extern "C" {

const char *JexShaderShaders_defaultVertexSource = R"glsl(#version 120
#include "JexGlslProjection.glsl"
uniform mat4 modelviewMatrix;
attribute vec3 position;
attribute vec2 textureCoordinate;
varying vec2 fragmentTextureCoordinate;
void main()
{
	fragmentTextureCoordinate = textureCoordinate;
	gl_Position = JexGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)glsl";

// Without vertex colours the varying is white, which leaves a colour multiplied by it unchanged.
const char *JexShaderShaders_defaultVertexColorSource = R"glsl(#version 120
#include "JexGlslProjection.glsl"
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
attribute vec3 position;
attribute vec2 textureCoordinate;
attribute vec4 vertexColor;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
void main()
{
	fragmentTextureCoordinate = textureCoordinate;
	fragmentVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = JexGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)glsl";

// The inverse camera matrix cancels the camera's part of modelviewMatrix, leaving world space. The
// normal has w = 0, so translation doesn't shift it. cameraMatrixInverse isn't declared here and
// has to come from the include.
const char *JexShaderShaders_worldPrimitiveVertexSource = R"glsl(#version 120
#include "JexGlslProjection.glsl"
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
attribute vec3 position;
attribute vec3 normal;
attribute vec2 textureCoordinate;
attribute vec4 vertexColor;
varying vec3 geometryPosition;
varying vec3 geometryNormal;
varying vec2 geometryTextureCoordinate;
varying vec4 geometryVertexColor;
void main()
{
	mat4 toWorld = cameraMatrixInverse * modelviewMatrix;
	geometryPosition = (toWorld * vec4(position, 1.)).xyz;
	geometryNormal = (toWorld * vec4(normal, 0.)).xyz;
	geometryTextureCoordinate = textureCoordinate;
	geometryVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = JexGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)glsl";

const char *JexShaderShaders_pointGeometrySource = "#include \"trianglePoint.glsl\"\n";
const char *JexShaderShaders_lineGeometrySource = "#include \"triangleLine.glsl\"\n";

// Eight periods across, each half 0 and half 1 in p, softened by fwidth at the edges. The mix
// picks c1 where p.x and p.y agree and c0 where they differ: at (.1, .03), q is (.8, .24), p is
// about (1, 0), and c0 shows.
const char *JexShaderShaders_checkerboardPrimitiveFragmentSource = R"glsl(#version 120
uniform vec4 blah;
varying vec2 fragmentTextureCoordinate;
void main()
{
	gl_FragColor = blah;
	vec2 tc = fragmentTextureCoordinate;
	vec3 c0 = vec3(1. - tc.x, tc.y, 1.);
	vec3 c1 = vec3(.75 - tc.x, tc.y - .25, .75);
	vec2 w = fwidth(tc) * 8.;
	vec2 q = fract(tc * 8.);
	vec2 p = smoothstep(vec2(.5), w + .5, q) + (1. - smoothstep(vec2(0.), w, q + .00001));
	gl_FragColor = vec4(mix(c0, c1, p.x * p.y + (1. - p.x) * (1. - p.y)), 1.);
}
)glsl";

// The same pattern, with back faces at a quarter of the brightness.
const char *JexShaderShaders_checkerboardTriangleFragmentSource = R"glsl(#version 120
uniform vec4 blah;
varying vec2 fragmentTextureCoordinate;
void main()
{
	gl_FragColor = blah;
	vec2 tc = fragmentTextureCoordinate;
	vec3 c0 = vec3(1. - tc.x, tc.y, 1.);
	vec3 c1 = vec3(.75 - tc.x, tc.y - .25, .75);
	if (!gl_FrontFacing) {
		c0 *= .25;
		c1 *= .25;
	}
	vec2 w = fwidth(tc) * 8.;
	vec2 q = fract(tc * 8.);
	vec2 p = smoothstep(vec2(.5), w + .5, q) + (1. - smoothstep(vec2(0.), w, q));
	gl_FragColor = vec4(mix(c0, c1, p.x * p.y + (1. - p.x) * (1. - p.y)), 1.);
}
)glsl";
}
