/*
 * Holds the GLSL sources of the stock shaders, the makers that build shaders from them, and the
 * setters for gradient and frosted glass values. A maker creates a shader, adds a source set per
 * kind of primitive through addAllPrograms or makeTriangleShader, and then sets the uniforms its
 * fragment stage reads. Compiling is left to the first upload. Stages meet by name alone: a
 * varying written in one source must have the same name and type in the next, and a uniform set by
 * a maker must be spelled as in the GLSL. The gradient and frosted glass makers set no uniforms,
 * so their setters must be called as well.
 */
#include "JexShaderShaders.h"

#include "JexShader.h"

#include "JexList_JexColor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {

// The plain vertex stage: it hands on the texture coordinate only, so a fragment stage that reads
// fragmentVertexColor needs another one. JexGlsl_projectPosition comes from the included
// projection piece and takes a camera-space position.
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

// As the plain stage, but with the vertex colour. A mesh without colours must have hasVertexColors
// false: white is then handed on, which leaves a fragment colour unchanged when multiplied.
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

// For programs with a geometry stage, which reads the varyings named geometry... and writes the
// fragment... ones. Going through the inverse camera matrix takes position and normal to world
// space, while gl_Position is still projected from camera space. The normal has a w of 0, so that
// the matrix turns it without moving it.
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

// The geometry stages of points and lines are nothing but an include, so all shaders built by
// addAllPrograms share the same two pieces.
const char *JexShaderShaders_pointGeometrySource = "#include \"trianglePoint.glsl\"\n";
const char *JexShaderShaders_lineGeometrySource = "#include \"triangleLine.glsl\"\n";

// Draws squares 1/16 of the texture coordinate range wide. With tc * 8, q runs from 0 to 1 over a
// pair of squares and p is 1 in the second half. The last mix gives c1 where p.x and p.y agree and
// c0 where they differ: tc (.1, .03) has q (.8, .24), so p is about (1, 0) and the colour is c0.
// The width w, taken from fwidth, softens the borders by about a pixel.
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

// The same pattern for triangles, which have a back: there both colours are cut to a quarter, so
// the two faces can be told apart.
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

// --- vertex stages of the stock shaders

// Makes a vertex stage in camera space (modelviewMatrix alone) that hands position, normal, texture
// coordinate and vertex colour on in varyings whose names start with OUT; NORMALIZE names what the
// normal goes through.
#define JEX_CAMERA_SPACE_VERTEX(OUT, NORMALIZE)                                                                        \
	"#version 120\n"                                                                                                   \
	"#include \"JexGlslProjection.glsl\"\n"                                                                            \
	"uniform mat4 modelviewMatrix;\n"                                                                                  \
	"uniform bool hasVertexColors;\n"                                                                                  \
	"attribute vec3 position;\n"                                                                                       \
	"attribute vec3 normal;\n"                                                                                         \
	"attribute vec2 textureCoordinate;\n"                                                                              \
	"attribute vec4 vertexColor;\n"                                                                                    \
	"varying vec3 " OUT "Position;\n"                                                                                  \
	"varying vec3 " OUT "Normal;\n"                                                                                    \
	"varying vec2 " OUT "TextureCoordinate;\n"                                                                         \
	"varying vec4 " OUT "VertexColor;\n"                                                                               \
	"void main()\n"                                                                                                    \
	"{\n"                                                                                                              \
	"	vec4 cameraPosition = modelviewMatrix * vec4(position, 1.);\n"                                                   \
	"	" OUT "Position = cameraPosition.xyz;\n"                                                                       \
	"	" OUT "Normal = " NORMALIZE "((modelviewMatrix * vec4(normal, 0.)).xyz);\n"                                    \
	"	" OUT "TextureCoordinate = textureCoordinate;\n"                                                               \
	"	" OUT "VertexColor = hasVertexColors ? vertexColor : vec4(1.);\n"                                              \
	"	gl_Position = JexGlsl_projectPosition(cameraPosition);\n"                                                        \
	"}\n"

// Point and line stages hand on to their geometry stage.
const char *JexShaderShaders_cameraPrimitiveVertexSource = JEX_CAMERA_SPACE_VERTEX("geometry", "");
// The second argument lands right before a bracketed expression: "normalize" makes it a call,
// while the empty string above leaves plain brackets and so a normal of whatever length the matrix
// gives.
const char *JexShaderShaders_cameraNormalizedPrimitiveVertexSource = JEX_CAMERA_SPACE_VERTEX("geometry", "normalize");

// Triangle stages of the lit shaders: camera-space position and normal for the lighting.
const char *JexShaderShaders_litColorVertexSource = JEX_CAMERA_SPACE_VERTEX("fragment", "");
// Differs from the lit colour stage only in giving the normal unit length at each vertex.
const char *JexShaderShaders_litImageVertexSource = JEX_CAMERA_SPACE_VERTEX("fragment", "normalize");

// Hands on the vertex colour and nothing else, which is all the unlit colour fragment stage reads;
// it has no texture coordinate for other fragment stages.
const char *JexShaderShaders_unlitColorVertexSource = R"glsl(#version 120
#include "JexGlslProjection.glsl"
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
attribute vec3 position;
attribute vec4 vertexColor;
varying vec4 fragmentVertexColor;
void main()
{
	fragmentVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = JexGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)glsl";

// The lit image details' triangle geometry stage: a tangent frame per vertex for the normal map.
const char *JexShaderShaders_litImageDetailsGeometrySource = R"glsl(#include "JexGlslTangent.glsl"
uniform mat4 modelviewMatrix;
in vec3 geometryPosition[];
in vec3 geometryNormal[];
in vec2 geometryTextureCoordinate[];
in vec4 geometryVertexColor[];
out vec3 fragmentPosition;
out vec3 fragmentNormal;
out vec2 fragmentTextureCoordinate;
out vec4 fragmentVertexColor;
out mat3 vertexPlaneToWorld;
void main()
{
	JexGlslTangent_In inputs;
	for (int i = 0; i < 3; ++i) {
		inputs.position[i] = geometryPosition[i];
		inputs.normal[i] = geometryNormal[i];
		inputs.textureCoordinate[i] = geometryTextureCoordinate[i];
	}
	JexGlslTangent_Out tangents;
	JexGlsl_calculateTangent(inputs, tangents);
	for (int i = 0; i < 3; ++i) {
		gl_Position = gl_in[i].gl_Position;
		fragmentPosition = geometryPosition[i];
		fragmentNormal = geometryNormal[i];
		fragmentTextureCoordinate = geometryTextureCoordinate[i];
		fragmentVertexColor = geometryVertexColor[i];
		vertexPlaneToWorld = mat3(normalize((modelviewMatrix * vec4(tangents.tangent[i], 0.)).xyz),
		                          normalize((modelviewMatrix * vec4(-tangents.bitangent[i], 0.)).xyz),
		                          normalize((modelviewMatrix * vec4(geometryNormal[i], 0.)).xyz));
		EmitVertex();
	}
	EndPrimitive();
}
)glsl";

// --- fragment stages of the stock shaders

const char *JexShaderShaders_litColorFragmentSource = R"glsl(#version 120
#include "lighting.glsl"
uniform vec4 diffuseColor;
uniform vec4 specularColor;
uniform float specularPower;
varying vec4 fragmentVertexColor;
void main()
{
	vec3 ambient = vec3(0.), diffuse = vec3(0.), specular = vec3(0.);
	calculateLighting(specularPower, fragmentNormal, ambient, diffuse, specular);
	vec3 base = diffuseColor.rgb * fragmentVertexColor.rgb;
	gl_FragColor = vec4(ambient * base + diffuse * base + specular * specularColor.rgb * specularColor.a,
	                    diffuseColor.a * fragmentVertexColor.a);
}
)glsl";

// The alpha uniform scales all four channels: white at alpha .5 becomes (.5, .5, .5, .5), so
// colour fades along with opacity. Invisible pixels are dropped before the lighting is worked out.
// The highlight is added on top and is weighted by specularColor's own alpha, not by the image's.
// fragmentNormal is not declared here, so lighting.glsl has to declare it.
const char *JexShaderShaders_litImageFragmentSource = R"glsl(#version 120
#include "lighting.glsl"
#include "JexGlslAlpha.glsl"
uniform sampler2D texture;
uniform float alpha;
uniform vec4 specularColor;
uniform float specularPower;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
void main()
{
	vec4 color = JexGlsl_sample(texture, fragmentTextureCoordinate) * fragmentVertexColor * alpha;
	JexGlsl_discardInvisible(color.a);
	vec3 ambient = vec3(0.), diffuse = vec3(0.), specular = vec3(0.);
	calculateLighting(specularPower, fragmentNormal, ambient, diffuse, specular);
	gl_FragColor = vec4(ambient * color.rgb + diffuse * color.rgb + specular * specularColor.rgb * specularColor.a,
	                    color.a);
}
)glsl";

// The lit image stage without the lighting: image times vertex colour times alpha. The value of
// blah is written first and replaced at the end, so it does not show in the drawn pixel.
const char *JexShaderShaders_unlitImageFragmentSource = R"glsl(#version 120
#include "JexGlslAlpha.glsl"
uniform sampler2D texture;
uniform float alpha;
uniform vec4 blah;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
void main()
{
	gl_FragColor = blah;
	vec4 color = JexGlsl_sample(texture, fragmentTextureCoordinate) * fragmentVertexColor * alpha;
	JexGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)glsl";

// Pass-through stages, with JEX_FLIP defined for the vertically flipped ones.
#define JEX_PASSTHRU_FRAGMENT(SAMPLER, SAMPLE, SCALE)                                                                  \
	"#include \"JexGlslAlpha.glsl\"\n"                                                                                 \
	"uniform " SAMPLER " texture;\n"                                                                                   \
	"uniform vec2 textureSize;\n"                                                                                      \
	"varying vec2 fragmentTextureCoordinate;\n"                                                                        \
	"void main()\n"                                                                                                    \
	"{\n"                                                                                                              \
	"	vec2 tc = fragmentTextureCoordinate;\n"                                                                          \
	"#ifdef JEX_FLIP\n"                                                                                                \
	"	tc.y = 1. - tc.y;\n"                                                                                             \
	"#endif\n"                                                                                                         \
	"	vec4 color = " SAMPLE "(texture, tc" SCALE ");\n"                                                              \
	"	JexGlsl_discardInvisible(color.a);\n"                                                                            \
	"	gl_FragColor = color;\n"                                                                                         \
	"}\n"

// Shows the image as it is, with no alpha uniform and no vertex colour. The #version line stands
// outside the macro because it has to come before everything else, the JEX_FLIP definition of the
// other stages included.
const char *JexShaderShaders_alphaPassthruFragmentSource =
    "#version 120\n" JEX_PASSTHRU_FRAGMENT("sampler2D", "JexGlsl_sample", "");
// With JEX_FLIP the row is mirrored before sampling: a tc.y of .25 reads the image at .75.
const char *JexShaderShaders_alphaPassthruFlippedFragmentSource =
    "#version 120\n#define JEX_FLIP\n" JEX_PASSTHRU_FRAGMENT("sampler2D", "JexGlsl_sample", "");
// Rectangle textures are addressed in pixels, not from 0 to 1, hence the factor textureSize: in an
// image 100 pixels high, a tc.y of .25 reads at 25.
const char *JexShaderShaders_rectangleAlphaPassthruFragmentSource =
    "#version 120\n" JEX_PASSTHRU_FRAGMENT("sampler2DRect", "JexGlsl_sampleRect", " * textureSize");
// The flip happens while the coordinate still runs from 0 to 1 and the scaling follows: in an
// image 100 pixels high, a tc.y of .25 becomes .75 and then 75.
const char *JexShaderShaders_rectangleAlphaPassthruFlippedFragmentSource =
    "#version 120\n#define JEX_FLIP\n" JEX_PASSTHRU_FRAGMENT("sampler2DRect", "JexGlsl_sampleRect", " * textureSize");

// Like the unflipped rectangle pass-through, but with an alpha that scales all four channels. It
// needs textureSize to match the image's pixel size, or only part of the image is shown or its
// edge is overrun.
const char *JexShaderShaders_rectangleImageFragmentSource = R"glsl(#version 120
#include "JexGlslAlpha.glsl"
uniform sampler2DRect texture;
uniform float alpha;
uniform vec2 textureSize;
varying vec2 fragmentTextureCoordinate;
void main()
{
	vec4 color = JexGlsl_sampleRect(texture, fragmentTextureCoordinate * textureSize) * alpha;
	JexGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)glsl";

// Multiplies the colour by the vertex colour, which the vertex stages set to white for meshes
// without colours.
const char *JexShaderShaders_unlitColorFragmentSource = R"glsl(#version 120
uniform vec4 color;
varying vec4 fragmentVertexColor;
void main()
{
	gl_FragColor = color * fragmentVertexColor;
}
)glsl";

// The value compared is 2 * d: 0 in the middle and 1 halfway along a side of the square. Sharpness
// 0 fades across that whole range, .5 from .25 to .75, and 1 only around .5, so the middle of the
// fade stays at a radius of .25. The one-pixel delta widens the fade at both ends and keeps its
// two limits apart at sharpness 1.
const char *JexShaderShaders_circleFragmentSource = R"glsl(#version 120
uniform vec4 color;
uniform float sharpness;
varying vec2 fragmentTextureCoordinate;
void main()
{
	float d = distance(fragmentTextureCoordinate, vec2(.5));
	float delta = fwidth(d);
	gl_FragColor = mix(color, vec4(0.), smoothstep(sharpness / 2. - delta, 1. - sharpness / 2. + delta, 2. * d));
}
)glsl";

// Fills by the even-odd rule: it counts the polygon edges crossed on the way from (0, .5), a point
// outside the mark, to the pixel. For the pixel (.4, .3) only the first edge is crossed, so it is
// inside; an even count is outside. The remainder is worked out by division because GLSL 1.20 has
// no % operator. The outline takes the strongest edge weight, where edgeWeight gets the distance
// to an edge as a triangle's height from Heron's formula; its max with 0 keeps rounding from
// giving sqrt a negative number.
const char *JexShaderShaders_checkmarkFragmentSource = R"glsl(#version 120
uniform vec4 color;
uniform vec4 lineColor;
uniform float thickness;
varying vec2 fragmentTextureCoordinate;

bool segmentsCross(vec2 a, vec2 b, vec2 c, vec2 d)
{
	vec2 r = b - a, s = d - c, q = c - a;
	float denominator = r.x * s.y - r.y * s.x;
	if (abs(denominator) < 1e-9)
		return false;
	float t = (q.x * s.y - q.y * s.x) / denominator;
	float u = (q.x * r.y - q.y * r.x) / denominator;
	return t >= 0. && t <= 1. && u >= 0. && u <= 1.;
}

// 1 on the edge from a to b, fading over the outline's thickness; 0 past either end.
float edgeWeight(vec2 p, vec2 a, vec2 b)
{
	float c = distance(a, b), da = distance(p, a), db = distance(p, b);
	if (da >= c || db >= c)
		return 0.;
	float s = (da + db + c) / 2.;
	float h = 2. * sqrt(max(s * (s - da) * (s - db) * (s - c), 0.)) / c;
	return 1. - smoothstep(.5 * thickness, 1.5 * thickness, h);
}

void main()
{
	vec2 polygon[6] = vec2[6](vec2(0., .47), vec2(.175, .66), vec2(.37, .46), vec2(.82, .9), vec2(1., .72),
	                          vec2(.37, .1));
	vec2 tc = fragmentTextureCoordinate;
	int crossings = 0;
	float weight = 0.;
	for (int i = 0; i < 6; ++i) {
		vec2 a = polygon[i], b = polygon[i == 5 ? 0 : i + 1];
		if (segmentsCross(vec2(0., .5), tc, a, b))
			++crossings;
		weight = max(weight, edgeWeight(tc, a, b));
	}
	vec4 fill = crossings - 2 * (crossings / 2) == 1 ? color : vec4(0.);
	gl_FragColor = mix(fill, lineColor, weight);
}
)glsl";

// The rounded rectangle's distance field over texture coordinates 0.25 to 0.75: 0.5 at its edge.
#define JEX_ROUNDED_RECTANGLE_DISTANCE                                                                                 \
	"uniform float sharpness;\n"                                                                                       \
	"uniform float roundness;\n"                                                                                       \
	"uniform float aspect;\n"                                                                                          \
	"varying vec2 fragmentTextureCoordinate;\n"                                                                        \
	"float roundedRectangleDistance(vec2 tc, out float D)\n"                                                           \
	"{\n"                                                                                                              \
	"	float r2 = min(aspect, max(1. - sharpness, roundness));\n"                                                       \
	"	D = max(r2 / 2., .001);\n"                                                                                       \
	"	float R = D / 2., Rx = R / aspect;\n"                                                                            \
	"	if ((tc.x > .75 - Rx || tc.x < .25 + Rx) && (tc.y > .75 - R || tc.y < .25 + R)) {\n"                             \
	"		vec2 center = vec2(tc.x > .5 ? .75 - Rx : .25 + Rx, tc.y > .5 ? .75 - R : .25 + R);\n"                          \
	"		return length((tc - center) * vec2(aspect, 1.)) / D;\n"                                                         \
	"	}\n"                                                                                                             \
	"	float f = 1. - (1. - sharpness) * (1. - sharpness);\n"                                                           \
	"	if (aspect < 1.)\n"                                                                                              \
	"		f = 1. / f;\n"                                                                                                  \
	"	vec2 p = tc - .5;\n"                                                                                             \
	"	if (abs(p.y) > f * abs(p.x))\n"                                                                                  \
	"		return (abs(p.y) - (.25 - R)) / D;\n"                                                                           \
	"	return (abs(p.x) - (.25 - Rx)) * aspect / D;\n"                                                                  \
	"}\n"

// The distance helper declares the sharpness, roundness, aspect and texture coordinate inputs, so
// they are not repeated here. With sharpness 1, roundness .4 and aspect 1, D is .2 and R is .1; a
// point .25 above the middle gets (.25 - .15) / .2 = .5, the edge. The .001 in D keeps the
// divisions from being by 0 for a sharp rectangle without rounding. Delta is half a pixel's step
// in tc.y, brought to the scale of the distance by dividing by D.
const char *JexShaderShaders_roundedRectangleFragmentSource =
    "#version 120\n" JEX_ROUNDED_RECTANGLE_DISTANCE R"glsl(uniform vec4 color;
void main()
{
	float D;
	float distance = roundedRectangleDistance(fragmentTextureCoordinate, D);
	float delta = fwidth(fragmentTextureCoordinate.y) / D / 2.;
	gl_FragColor = mix(color, vec4(0.), smoothstep(sharpness / 2. - delta, 1. - sharpness / 2. + delta, distance));
}
)glsl";

// The same shape in two colours. The stretch from .25 to .75 that the shape covers is mapped to 0
// to 1 and compared with progress: with progress .3, a point at .35 gives .2 and takes
// activeColor, one at .5 gives .5 and takes backgroundColor. Here delta comes from the distance
// itself; where that changes so fast between neighbouring pixels that delta passes .1, it is
// dropped so as not to widen the fade there.
const char *JexShaderShaders_roundedRectangleTrackFragmentSource =
    "#version 120\n" JEX_ROUNDED_RECTANGLE_DISTANCE R"glsl(uniform vec4 backgroundColor;
uniform vec4 activeColor;
uniform bool isHorizontal;
uniform float progress;
void main()
{
	float D;
	vec2 tc = fragmentTextureCoordinate;
	float distance = roundedRectangleDistance(tc, D);
	float delta = fwidth(distance) / 2.;
	if (delta > .1)
		delta = 0.;
	float v = (clamp(isHorizontal ? tc.x : tc.y, .25, .75) - .25) / .5;
	vec4 color = v < progress ? activeColor : backgroundColor;
	gl_FragColor = mix(color, vec4(0.), smoothstep(sharpness / 2. - delta, 1. - sharpness / 2. + delta, distance));
}
)glsl";

// The lit image details stage; JEX_PLANE_TO_WORLD for the triangle program, whose geometry stage
// gives each vertex a tangent frame. Points and lines have none: their normal map is read as
// relative to the surface normal's direction alone.
#define JEX_LIT_IMAGE_DETAILS_FRAGMENT                                                                                 \
	"#include \"lighting.glsl\"\n"                                                                                     \
	"#include \"JexGlslAlpha.glsl\"\n"                                                                                 \
	"uniform sampler2D texture;\n"                                                                                     \
	"uniform sampler2D specularImage;\n"                                                                               \
	"uniform sampler2D normalImage;\n"                                                                                 \
	"uniform float alpha;\n"                                                                                           \
	"uniform vec4 blah;\n"                                                                                             \
	"varying vec2 fragmentTextureCoordinate;\n"                                                                        \
	"varying vec4 fragmentVertexColor;\n"                                                                              \
	"#ifdef JEX_PLANE_TO_WORLD\n"                                                                                      \
	"varying mat3 vertexPlaneToWorld;\n"                                                                               \
	"#endif\n"                                                                                                         \
	"void main()\n"                                                                                                    \
	"{\n"                                                                                                              \
	"	gl_FragColor = blah;\n"                                                                                          \
	"	vec2 tc = fragmentTextureCoordinate;\n"                                                                          \
	"	vec4 color = JexGlsl_sample(texture, tc) * alpha;\n"                                                             \
	"	JexGlsl_discardInvisible(color.a);\n"                                                                            \
	"	vec4 specularColor = JexGlsl_sample(specularImage, tc);\n"                                                       \
	"	float specularPower = 1. / (1.0001 - specularColor.a);\n"                                                        \
	"	vec4 n = JexGlsl_sample(normalImage, tc);\n"                                                                     \
	"	vec3 normal = normalize(vec3(2. * n.r - 1., 2. * n.g - 1., n.b));\n"                                             \
	"#ifdef JEX_PLANE_TO_WORLD\n"                                                                                      \
	"	normal = vertexPlaneToWorld * normal;\n"                                                                         \
	"#else\n"                                                                                                          \
	"	normal = normalize(fragmentNormal);\n"                                                                           \
	"#endif\n"                                                                                                         \
	"	vec3 ambient = vec3(0.), diffuse = vec3(0.), specular = vec3(0.);\n"                                             \
	"	calculateLighting(specularPower, normal, ambient, diffuse, specular);\n"                                         \
	"	vec3 base = color.rgb * fragmentVertexColor.rgb;\n"                                                              \
	"	gl_FragColor = vec4(ambient * base + diffuse * base + specular * specularColor.rgb * specularColor.a,\n"         \
	"	                    color.a * fragmentVertexColor.a);\n"                                                         \
	"}\n"

// Reads specular colour and power from specularImage: the power is 1 / (1.0001 - its alpha), so an
// alpha of .9 gives about 10 and 1 gives 10000.
const char *JexShaderShaders_litImageDetailsPrimitiveFragmentSource = "#version 120\n" JEX_LIT_IMAGE_DETAILS_FRAGMENT;
// With the definition, a varying mat3 is declared that the triangle geometry stage has to write; a
// program without that stage must use the source above.
const char *JexShaderShaders_litImageDetailsTriangleFragmentSource =
    "#version 120\n#define JEX_PLANE_TO_WORLD\n" JEX_LIT_IMAGE_DETAILS_FRAGMENT;

// What both gradients do with their position x along the gradient (0 to 1): ease between the
// colour stops, read the strip, dither.
#define JEX_GRADIENT_COMMON                                                                                            \
	"#include \"JexGlslAlpha.glsl\"\n"                                                                                 \
	"#include \"JexGlslRandom.glsl\"\n"                                                                                \
	"uniform sampler2D gradientStrip;\n"                                                                               \
	"uniform float inputColorCount;\n"                                                                                 \
	"uniform float stripColorCount;\n"                                                                                 \
	"uniform float noiseAmount;\n"                                                                                     \
	"varying vec2 fragmentTextureCoordinate;\n"                                                                        \
	"void drawGradient(float x)\n"                                                                                     \
	"{\n"                                                                                                              \
	"	float n = inputColorCount;\n"                                                                                    \
	"	if (n > 1.) {\n"                                                                                                 \
	"		x *= n - 1.;\n"                                                                                                 \
	"		x = floor(x) + smoothstep(0., 1., fract(x));\n"                                                                 \
	"		x /= n - 1.;\n"                                                                                                 \
	"	}\n"                                                                                                             \
	"	float g = (1. / stripColorCount) / 2.;\n"                                                                        \
	"	vec4 color = texture2D(gradientStrip, vec2(clamp(x * (1. - 2. * g) + g, g, 1. - g), .5));\n"                     \
	"	JexGlsl_discardInvisible(color.a);\n"                                                                            \
	"	color.rgb += (JexGlsl_random2D3D(fragmentTextureCoordinate) - .5) * noiseAmount;\n"                              \
	"	gl_FragColor = color;\n"                                                                                         \
	"}\n"

// Projects the pixel onto the line from start to end and takes how far along it lies: from (0, 0)
// to (1, 0), the pixel (.25, .5) gives .25. Before the start x stays 0, and past the end
// drawGradient clamps to the last colour. When start and end are the same point, x is 0 and the
// division by lengthSquared is skipped. Only the pixel's y is stretched by aspect, around .5;
// start and end are used as given.
const char *JexShaderShaders_linearGradientFragmentSource =
    "#version 120\n" JEX_GRADIENT_COMMON R"glsl(uniform vec2 start;
uniform vec2 end;
uniform float aspect;
void main()
{
	vec2 tc = fragmentTextureCoordinate;
	tc.y = (tc.y - .5) * aspect + .5;
	vec2 direction = end - start;
	float lengthSquared = dot(direction, direction);
	float x = 0.;
	if (lengthSquared > 0.) {
		vec2 p = start + direction * dot(tc - start, direction) / lengthSquared;
		if (dot(p - start, direction) > 0.)
			x = length(p - start) / sqrt(lengthSquared);
	}
	drawGradient(x);
}
)glsl";

// Position 0 is at the centre and 1 at the radius; further out the clamp in drawGradient keeps the
// last colour. Both points are multiplied by scale before measuring, which keeps the rings round
// on an image that is not square. With three colours, a position of .125 is a quarter of the way
// to the second stop and is eased to about .156 of that way.
const char *JexShaderShaders_radialGradientFragmentSource =
    "#version 120\n" JEX_GRADIENT_COMMON R"glsl(uniform vec2 center;
uniform float radius;
uniform vec2 scale;
void main()
{
	drawGradient(distance(center * scale, fragmentTextureCoordinate * scale) / radius);
}
)glsl";

// Frosted glass; JEX_VERTEX_COLOR for the triangle program, which also tints by the vertex colour.
#define JEX_FROSTED_GLASS_FRAGMENT                                                                                     \
	"#include \"noise3D.glsl\"\n"                                                                                      \
	"uniform sampler2D colorBuffer;\n"                                                                                 \
	"uniform vec2 viewportSize;\n"                                                                                     \
	"uniform float aspectRatio;\n"                                                                                     \
	"uniform vec4 color;\n"                                                                                            \
	"uniform vec2 noisePosition;\n"                                                                                    \
	"uniform float noiseTime;\n"                                                                                       \
	"uniform float noiseAmount;\n"                                                                                     \
	"uniform float noiseScale;\n"                                                                                      \
	"uniform float chromaticAberration;\n"                                                                             \
	"uniform int iterations;\n"                                                                                        \
	"uniform int levels;\n"                                                                                            \
	"uniform float roughness;\n"                                                                                       \
	"uniform float spacing;\n"                                                                                         \
	"varying vec2 fragmentTextureCoordinate;\n"                                                                        \
	"varying vec4 fragmentVertexColor;\n"                                                                              \
	"void main()\n"                                                                                                    \
	"{\n"                                                                                                              \
	"	vec2 tc = fragmentTextureCoordinate;\n"                                                                          \
	"	vec2 v = gl_FragCoord.xy / viewportSize;\n"                                                                      \
	"	vec4 sum = vec4(0.);\n"                                                                                          \
	"	int count = max(iterations, 1);\n"                                                                               \
	"	for (int i = 0; i < count; ++i) {\n"                                                                             \
	"		vec3 coordinate = vec3((tc.x - .5 - noisePosition.x + float(i)) * noiseScale,\n"                                \
	"		                       (tc.y - .5 - noisePosition.y) / aspectRatio * noiseScale, noiseTime);\n"                 \
	"		vec2 o = snoise3D2DFractal(coordinate, levels, roughness, spacing) * noiseAmount;\n"                            \
	"		vec4 r = texture2D(colorBuffer, v + o * (1. - chromaticAberration / 3.));\n"                                    \
	"		vec4 g = texture2D(colorBuffer, v + o);\n"                                                                      \
	"		vec4 b = texture2D(colorBuffer, v + o * (1. + chromaticAberration / 3.));\n"                                    \
	"		sum += vec4(r.r, g.g, b.b, (r.a + g.a + b.a) / 3.);\n"                                                          \
	"	}\n"                                                                                                             \
	"	sum /= float(count);\n"                                                                                          \
	"	vec4 result = vec4(sum.a > 0. ? sum.rgb / sum.a : vec3(0.), sum.a) * color;\n"                                   \
	"#ifdef JEX_VERTEX_COLOR\n"                                                                                        \
	"	result *= fragmentVertexColor;\n"                                                                                \
	"#endif\n"                                                                                                         \
	"	gl_FragColor = vec4(clamp(result.rgb, 0., 1.) * result.a, result.a);\n"                                          \
	"}\n"

// Reads colorBuffer at the pixel's own window position, pushed aside by noise, once per iteration;
// adding i to the noise coordinate gives each iteration another push. Red is pushed less and blue
// more than green: an aberration of 1.5 gives factors of .5, 1 and 1.5. The mean is divided by its
// alpha, or set to black where that is 0, then tinted, clamped and multiplied by alpha again, so
// that a tint brighter than 1 cannot push colour above alpha.
const char *JexShaderShaders_frostedGlassPrimitiveFragmentSource = "#version 120\n" JEX_FROSTED_GLASS_FRAGMENT;
// Here the vertex colour also multiplies the result, before the clamp, so the vertex stage of the
// triangle program has to write fragmentVertexColor.
const char *JexShaderShaders_frostedGlassTriangleFragmentSource =
    "#version 120\n#define JEX_VERTEX_COLOR\n" JEX_FROSTED_GLASS_FRAGMENT;
}

// --- the makers

namespace {

// The point and line programs widen their primitives through the geometry pieces, two triangles
// each; the triangle program draws as given (NULL vertex: the default one).
void addAllPrograms(JexShader shader, const char *primitiveVertex, const char *primitiveFragment,
                    const char *triangleVertex, const char *triangleFragment)
{
	// The vertex stage given for points and lines has to write the geometry... varyings, since a
	// geometry stage always follows it here.
	JexShader_addSource(shader, JexMesh_Points, primitiveVertex, JexShaderShaders_pointGeometrySource,
	                    primitiveFragment);
	JexShader_addSource(shader, JexMesh_IndividualLines, primitiveVertex, JexShaderShaders_lineGeometrySource,
	                    primitiveFragment);
	// The count goes along with the program when JexShader_ensureUploaded links it, and must agree
	// with what the geometry pieces put out for one point or line.
	JexShader_setExpectedOutputPrimitiveCount(shader, JexMesh_Points, 2);
	JexShader_setExpectedOutputPrimitiveCount(shader, JexMesh_IndividualLines, 2);
	// Without a geometry stage the triangle vertex stage feeds the fragment stage directly, so it
	// has to write the fragment... varyings itself.
	JexShader_addSource(shader, JexMesh_IndividualTriangles, triangleVertex, nullptr, triangleFragment);
}

// For shaders drawn on triangles alone, with the default vertex stage. No source is added for
// points or lines, and JexShader_ensureUploaded returns false for a program that has no vertex
// source.
JexShader makeTriangleShader(const char *name, const char *fragment)
{
	JexShader shader = JexShader_make(name);
	JexShader_addSource(shader, JexMesh_IndividualTriangles, nullptr, nullptr, fragment);
	return shader;
}

// For the shaders that draw transparent pixels whatever colours they are given (a shape's
// surround, what shows through glass): whoever renders them must keep an alpha channel, and
// they must not hide what lies behind their clear parts.
JexShader withTransparency(JexShader shader)
{
	shader->isTransparent = true;
	return shader;
}

// Sets the uniform blah, which the unlit image and the lit image details fragment stages read
// first. Their final colour does not depend on the value.
void setPlaceholder(JexShader shader)
{
	JexShader_setUniform_JexColor(shader, "blah", JexColor{42, 42, 42, 42});
}

// Keeps sharpness and roundness in the range the shape stages count on: a sharpness above 1 would
// swap the two limits of their smoothstep, for which GLSL defines no result.
double clamp01(double value)
{
	return std::clamp(value, 0., 1.);
}

// Maps scene coordinates from -1 to 1 onto texture coordinates from 0 to 1: (-1, 0) becomes (0,
// .5). Points outside that square are not clamped.
JexPoint2d toTextureCoordinates(JexPoint2d point)
{
	return JexPoint2d{(point.x + 1) / 2, (point.y + 1) / 2};
}

// Scales the caller's noise down for the shader: 1 becomes .1, and a negative amount becomes 0.
double noiseAmount(double amount)
{
	return std::max(0., amount / 10);
}

// One byte of a strip channel: value × 255, truncated toward zero, clamped to a byte.
unsigned char stripByte(double value)
{
	// The clamp comes before the cast, since converting a number outside the byte range is
	// undefined: .5 gives 127, 1.2 gives 306 and so 255, and a negative value gives 0.
	return (unsigned char)std::clamp(std::trunc(value * 255), 0., 255.);
}

} // namespace

extern "C" {

// One fragment source serves all three programs; only the vertex stages differ, as points and
// lines pass through a geometry stage first.
JexShader JexShader_makeLitColorShader(JexColor diffuseColor, JexColor highlightColor, JexReal shininess)
{
	JexShader shader = JexShader_make("Color Shader (Lit)");
	addAllPrograms(shader, JexShaderShaders_worldPrimitiveVertexSource, JexShaderShaders_litColorFragmentSource,
	               JexShaderShaders_litColorVertexSource, JexShaderShaders_litColorFragmentSource);
	JexShader_setUniform_JexColor(shader, "diffuseColor", diffuseColor);
	JexShader_setUniform_JexColor(shader, "specularColor", highlightColor);
	// Turns shininess from 0 to 1 into an exponent that climbs steeply: 0 gives about 1, .9 about
	// 10 and 1 gives 10000. The extra .0001 keeps a shininess of 1 from dividing by 0.
	JexShader_setUniform_JexReal(shader, "specularPower", 1 / (1.0001 - shininess));
	return shader;
}

// The default for turning a bare colour into a shader: lit, with a white highlight and a specular
// power of about 10.
JexShader JexShader_make_JexColor(JexColor color)
{
	return JexShader_makeLitColorShader(color, JexColor{1, 1, 1, 1}, 0.9);
}

// Returns null for a null image, so the caller has to check the result before using it.
JexShader JexShader_makeLitImageShader(JexImage image, JexReal alpha, JexColor highlightColor, JexReal shininess)
{
	if (!image)
		return nullptr;
	JexShader shader = JexShader_make("Image Shader (Lit)");
	// Both vertex stages normalise the normal, unlike those of the lit colour shader, and each
	// hands on the texture coordinate by which the image is sampled.
	addAllPrograms(shader, JexShaderShaders_cameraNormalizedPrimitiveVertexSource,
	               JexShaderShaders_litImageFragmentSource, JexShaderShaders_litImageVertexSource,
	               JexShaderShaders_litImageFragmentSource);
	JexShader_setUniform_JexImage(shader, "texture", image);
	JexShader_setUniform_JexReal(shader, "alpha", alpha);
	JexShader_setUniform_JexColor(shader, "specularColor", highlightColor);
	// The same curve as in the lit colour shader, so equal shininess gives equal highlights on
	// both.
	JexShader_setUniform_JexReal(shader, "specularPower", 1 / (1.0001 - shininess));
	return shader;
}

// The default for a bare image: opaque, with the same white highlight as the default colour
// shader. A null image gives a null shader here too.
JexShader JexShader_make_JexImage(JexImage image)
{
	return JexShader_makeLitImageShader(image, 1, JexColor{1, 1, 1, 1}, 0.9);
}

// Draws the image in its own colours, without lights. Unlike the lit maker it does not turn a null
// image away but returns a shader all the same.
JexShader JexShader_makeUnlitImageShader(JexImage image, JexReal alpha)
{
	JexShader shader = JexShader_make("Image Shader (Unlit)");
	addAllPrograms(shader, JexShaderShaders_worldPrimitiveVertexSource, JexShaderShaders_unlitImageFragmentSource,
	               nullptr, JexShaderShaders_unlitImageFragmentSource);
	JexShader_setUniform_JexImage(shader, "texture", image);
	JexShader_setUniform_JexReal(shader, "alpha", alpha);
	// The fragment stage reads blah, so it is given a value here like the other uniforms.
	setPlaceholder(shader);
	return shader;
}

// The flip is chosen by source, not by a uniform, so it is fixed once the shader is made; the
// other direction takes another shader.
JexShader JexShader_makeUnlitAlphaPassthruImageShader(JexImage image, bool flipVertically)
{
	JexShader shader = makeTriangleShader("Image Shader (Unlit, AlphaPassthru)",
	                                      flipVertically ? JexShaderShaders_alphaPassthruFlippedFragmentSource
	                                                     : JexShaderShaders_alphaPassthruFragmentSource);
	JexShader_setUniform_JexImage(shader, "texture", image);
	return shader;
}

// For images held in rectangle textures, whose sampler type differs from that of 2D ones. The
// image is needed here for its size as well, hence the null for a null image.
JexShader JexShader_makeGlTextureRectangleShader(JexImage image, JexReal alpha)
{
	if (!image)
		return nullptr;
	JexShader shader =
	    makeTriangleShader("Image Shader (GL_TEXTURE_RECTANGLE)", JexShaderShaders_rectangleImageFragmentSource);
	JexShader_setUniform_JexImage(shader, "texture", image);
	JexShader_setUniform_JexReal(shader, "alpha", alpha);
	// Taken from the image at this moment: whoever puts an image of another size into the shader
	// later has to set textureSize again along with it.
	JexShader_setUniform_JexPoint2d(shader, "textureSize",
	                                JexPoint2d{(float)image->pixelsWide, (float)image->pixelsHigh});
	return shader;
}

// The rectangle counterpart of JexShader_makeUnlitAlphaPassthruImageShader, with the flip again
// fixed by the choice of source.
JexShader JexShader_makeGlTextureRectangleAlphaPassthruShader(JexImage image, bool flipVertically)
{
	if (!image)
		return nullptr;
	JexShader shader = makeTriangleShader("Image Shader (GL_TEXTURE_RECTANGLE, AlphaPassthru)",
	                                      flipVertically ? JexShaderShaders_rectangleAlphaPassthruFlippedFragmentSource
	                                                     : JexShaderShaders_rectangleAlphaPassthruFragmentSource);
	JexShader_setUniform_JexImage(shader, "texture", image);
	// Needed for both directions, since the flipped source also scales to pixels after mirroring.
	JexShader_setUniform_JexPoint2d(shader, "textureSize",
	                                JexPoint2d{(float)image->pixelsWide, (float)image->pixelsHigh});
	return shader;
}

// The triangle program gets its own small vertex stage because the fragment stage wants the vertex
// colour but no texture coordinate; points and lines use the general one.
JexShader JexShader_makeUnlitColorShader(JexColor color)
{
	JexShader shader = JexShader_make("Color Shader (Unlit)");
	addAllPrograms(shader, JexShaderShaders_worldPrimitiveVertexSource, JexShaderShaders_unlitColorFragmentSource,
	               JexShaderShaders_unlitColorVertexSource, JexShaderShaders_unlitColorFragmentSource);
	JexShader_setUniform_JexColor(shader, "color", color);
	return shader;
}

// Draws a disc in the middle of each square, fading to clear at the edge. It works on points and
// lines too, where the texture coordinate comes through the geometry stage.
JexShader JexShader_makeUnlitCircleShader(JexColor color, JexReal sharpness)
{
	JexShader shader = JexShader_make("Circle Shader");
	addAllPrograms(shader, JexShaderShaders_worldPrimitiveVertexSource, JexShaderShaders_circleFragmentSource, nullptr,
	               JexShaderShaders_circleFragmentSource);
	JexShader_setUniform_JexColor(shader, "color", color);
	JexShader_setUniform_JexReal(shader, "sharpness", clamp01(sharpness));
	// The middle of the edge's fade lies at a radius of .25 in texture coordinates, so the disc is
	// half as wide as the square it is drawn on.
	shader->objectScale = 0.5;
	return withTransparency(shader);
}

// The thickness is in texture coordinates and reaches to both sides of an edge: .04 draws the line
// fully up to .02 from it and fades it out by .06.
JexShader JexShader_makeUnlitCheckmarkShader(JexColor color, JexColor outlineColor, float thickness)
{
	JexShader shader = makeTriangleShader("Checkmark Shader", JexShaderShaders_checkmarkFragmentSource);
	JexShader_setUniform_JexColor(shader, "color", color);
	JexShader_setUniform_JexColor(shader, "lineColor", outlineColor);
	JexShader_setUniform_JexReal(shader, "thickness", thickness);
	return withTransparency(shader);
}

// Sharpness also acts on the corners: the stage takes the larger of roundness and 1 - sharpness,
// so a soft rectangle is rounded even when roundness is 0. That value is capped at aspect, which
// is passed on without clamping and has to be above 0, as the stage divides by it.
JexShader JexShader_makeUnlitRoundedRectangleShader(JexColor color, JexReal sharpness, JexReal roundness,
                                                    JexReal aspect)
{
	JexShader shader = makeTriangleShader("Rounded Rectangle Shader", JexShaderShaders_roundedRectangleFragmentSource);
	JexShader_setUniform_JexColor(shader, "color", color);
	JexShader_setUniform_JexReal(shader, "sharpness", clamp01(sharpness));
	JexShader_setUniform_JexReal(shader, "roundness", clamp01(roundness));
	JexShader_setUniform_JexReal(shader, "aspect", aspect);
	// The shape covers the texture coordinates from .25 to .75 and leaves the rest for its soft
	// edge, so it too is half the size of the square.
	shader->objectScale = 0.5;
	return withTransparency(shader);
}

// Shares the distance helper with the plain rounded rectangle, so the same sharpness, roundness
// and aspect give the same outline, here split into two colours.
JexShader JexShader_makeUnlitRoundedRectangleTrackShader(JexColor backgroundColor, JexColor activeColor,
                                                         JexReal sharpness, JexReal roundness, JexReal aspect,
                                                         bool isHorizontal, JexReal progress)
{
	JexShader shader =
	    makeTriangleShader("Rounded Rectangle Track Shader", JexShaderShaders_roundedRectangleTrackFragmentSource);
	JexShader_setUniform_JexColor(shader, "backgroundColor", backgroundColor);
	JexShader_setUniform_JexColor(shader, "activeColor", activeColor);
	JexShader_setUniform_JexReal(shader, "sharpness", clamp01(sharpness));
	JexShader_setUniform_JexReal(shader, "roundness", clamp01(roundness));
	JexShader_setUniform_JexReal(shader, "aspect", aspect);
	// Chooses the axis along which progress is measured: texture coordinate x when true, y when
	// false.
	JexShader_setUniform_JexBoolean(shader, "isHorizontal", isHorizontal);
	// Not clamped: as the position along the track lies between 0 and 1, a progress of 0 or less
	// shows the background colour throughout and one above 1 the active colour throughout.
	JexShader_setUniform_JexReal(shader, "progress", progress);
	shader->objectScale = 0.5;
	return withTransparency(shader);
}

// All three images are required, and a null one gives a null shader before anything is created.
JexShader JexShader_makeLitImageDetailsShader(JexImage image, JexImage specularImage, JexImage normalImage,
                                              JexReal alpha)
{
	if (!image || !specularImage || !normalImage)
		return nullptr;
	JexShader shader = JexShader_make("Image Details Shader (Lit)");
	addAllPrograms(shader, JexShaderShaders_cameraNormalizedPrimitiveVertexSource,
	               JexShaderShaders_litImageDetailsPrimitiveFragmentSource, nullptr, nullptr);
	// addAllPrograms has no place for a triangle geometry stage, so the triangle program is given
	// its sources here. This has to stay after that call, to be the last word on the triangle
	// program. The vertex stage is the one points and lines use, because here as well a geometry
	// stage reads its varyings.
	JexShader_addSource(shader, JexMesh_IndividualTriangles, JexShaderShaders_cameraNormalizedPrimitiveVertexSource,
	                    JexShaderShaders_litImageDetailsGeometrySource,
	                    JexShaderShaders_litImageDetailsTriangleFragmentSource);
	JexShader_setUniform_JexImage(shader, "texture", image);
	JexShader_setUniform_JexReal(shader, "alpha", alpha);
	JexShader_setUniform_JexImage(shader, "specularImage", specularImage);
	JexShader_setUniform_JexImage(shader, "normalImage", normalImage);
	setPlaceholder(shader);
	return shader;
}

// Makes the shader without values; JexShader_setLinearGradientShaderValues gives it its colours
// and geometry, and can be called again for new ones.
JexShader JexShader_makeLinearGradientShader(void)
{
	return makeTriangleShader("Linear Gradient Shader", JexShaderShaders_linearGradientFragmentSource);
}

// Likewise needs JexShader_setRadialGradientShaderValues before it has anything to show.
JexShader JexShader_makeRadialGradientShader(void)
{
	return makeTriangleShader("Radial Gradient Shader", JexShaderShaders_radialGradientFragmentSource);
}

// JexShader_setFrostedGlassShaderValues sets the look, but not colorBuffer, viewportSize and
// aspectRatio, which the fragment stage reads as well and which have to be set separately.
JexShader JexShader_makeFrostedGlassShader(void)
{
	JexShader shader = JexShader_make("Frosted Glass Shader");
	addAllPrograms(shader, JexShaderShaders_cameraPrimitiveVertexSource,
	               JexShaderShaders_frostedGlassPrimitiveFragmentSource, nullptr,
	               JexShaderShaders_frostedGlassTriangleFragmentSource);
	return withTransparency(shader);
}

// Renders the colour list into an image one pixel high that both gradients read, with 16 steps
// from each colour to the next. One colour gives 1 pixel, two give 17 and three give 33. It sets
// the strip together with the two counts, since drawGradient works out its positions from all
// three.
void JexShader_setGradientStrip(JexShader shader, JexList_JexColor colors)
{
	uint64_t n = JexListGetCount_JexColor(colors);
	// No colours: no strip, and counts of 0.
	unsigned long width = n ? 16 * (n - 1) + 1 : 0;
	JexImage strip = nullptr;
	if (width) {
		bool opaque = JexColor_areAllOpaque(colors);
		// The alpha channel is left out when the colours are all opaque; channels, the format
		// passed on below and the write to pixel[3] have to agree on this.
		unsigned int channels = opaque ? 3 : 4;
		auto *pixels = (unsigned char *)malloc(width * channels);
		for (unsigned long k = 0; k < width; ++k) {
			// List positions start at 1: pixels 0 to 15 blend colours 1 and 2, and pixel 16 begins
			// with colour 2.
			uint64_t i = 1 + k / 16;
			JexColor c1 = JexListGetValue_JexColor(colors, i), c2 = JexListGetValue_JexColor(colors, i + 1);
			// Runs from 0 to 15/16 and then starts again with the next pair. At the very last
			// pixel it is 0, so c1 alone, the last colour, decides the result.
			double t = (k % 16) / 16.;
			double a = t * c2.a + (1 - t) * c1.a;
			// Keeps the division below from being by 0 where both colours are clear, while the
			// sign of the alpha is kept.
			double divisor = std::fabs(a) < 1e-6 ? std::copysign(1e-6, a) : a;
			// Blue comes first, to match the BGR and BGRA formats the image is made with.
			const float first[3] = {c1.b, c1.g, c1.r}, second[3] = {c2.b, c2.g, c2.r};
			unsigned char *pixel = pixels + k * channels;
			// Each colour is weighted by its own alpha, so a clear colour adds no tint, and the
			// result is stored multiplied by the blended alpha. Halfway from opaque red to fully
			// clear, a is .5 and red is 1 * 1 * .5 / .5 * .5 = .5, stored as 127, the same as the
			// alpha byte.
			for (int c = 0; c < 3; ++c)
				pixel[c] = stripByte((second[c] * c2.a * t + first[c] * c1.a * (1 - t)) / divisor * a);
			if (!opaque)
				pixel[3] = stripByte(a);
		}
		// The image gets a callback that frees the pixels when it is done with them, so after
		// success they must not be freed here.
		strip = JexImage_makeFromBuffer(pixels, opaque ? GL_BGR : GL_BGRA, width, 1, JexImageColorDepth_8,
		                                [](void *bytes) { free(bytes); });
		// When no image was made, the buffer is still this function's and is released here.
		if (!strip)
			free(pixels);
	}
	// Set even when there is no strip, so that an empty list also takes away the strip of an
	// earlier call.
	JexShader_setUniform_JexImage(shader, "gradientStrip", strip);
	// The number of colours sets how many stretches the easing is split into.
	JexShader_setUniform_JexReal(shader, "inputColorCount", n);
	// The shader takes half a texel from this width and keeps its reads between the centres of the
	// first and last pixel: with 33 pixels, between 1/66 and 65/66.
	JexShader_setUniform_JexReal(shader, "stripColorCount", width);
}

// Start and end are given in scene coordinates from -1 to 1 and are converted for the shader.
// Calling it again replaces the strip and the values of the call before.
void JexShader_setLinearGradientShaderValues(JexShader shader, JexList_JexColor colors, JexPoint2d start,
                                             JexPoint2d end, JexReal aspect, JexReal noise)
{
	JexShader_setGradientStrip(shader, colors);
	JexShader_setUniform_JexPoint2d(shader, "start", toTextureCoordinates(start));
	JexShader_setUniform_JexPoint2d(shader, "end", toTextureCoordinates(end));
	// The shader multiplies the pixel's height above the middle by this, so the inverse is sent:
	// with an aspect of 2, a tc.y of 1 becomes .75. An aspect of 0 must not be passed.
	JexShader_setUniform_JexReal(shader, "aspect", 1 / aspect);
	JexShader_setUniform_JexReal(shader, "noiseAmount", noiseAmount(noise));
}

// Width and height serve only for their ratio; width must not be 0.
void JexShader_setRadialGradientShaderValues(JexShader shader, JexList_JexColor colors, JexPoint2d center,
                                             JexReal radius, JexReal width, JexReal height, JexReal noise)
{
	JexShader_setGradientStrip(shader, colors);
	JexShader_setUniform_JexPoint2d(shader, "center", toTextureCoordinates(center));
	// Going from -1 to 1 onto 0 to 1 halves lengths, so a radius of 1 becomes .5. A negative
	// radius is sent as 0.
	JexShader_setUniform_JexReal(shader, "radius", radius > 0 ? radius / 2 : 0);
	// Measures vertical distances in units of the width: at 200 by 100, y counts half, so a circle
	// of the gradient stays a circle in pixels.
	JexShader_setUniform_JexPoint2d(shader, "scale", JexPoint2d{1, (float)(height / (float)width)});
	JexShader_setUniform_JexReal(shader, "noiseAmount", noiseAmount(noise));
}

// Converts the caller's values to those the frosted glass stage expects and limits the ones that
// would break its arithmetic. Brightness scales the three colour channels but not alpha; values
// above 1 are let through here and clamped in the shader after tinting.
void JexShader_setFrostedGlassShaderValues(JexShader shader, JexColor color, JexReal brightness,
                                           JexPoint2d noisePosition, JexReal noiseTime, JexReal noise,
                                           JexReal noiseScale, JexReal chromaticAberration, JexInteger levels,
                                           JexReal roughness, JexReal spacing, JexInteger iterations, float aspectRatio)
{
	// A point, not a colour: the brightened colour is sent as it is, not premultiplied.
	JexShader_setUniform_JexPoint4d(shader, "color",
	                                JexPoint4d{(float)(color.r * brightness), (float)(color.g * brightness),
	                                           (float)(color.b * brightness), color.a});
	// The y part is multiplied by the aspect ratio because the shader divides by it after
	// subtracting; the two cancel out, so y moves the noise by the same measure as x.
	JexShader_setUniform_JexPoint2d(shader, "noisePosition",
	                                JexPoint2d{(noisePosition.x + 1) / 2, (noisePosition.y + 1) / 2 * aspectRatio});
	JexShader_setUniform_JexReal(shader, "noiseTime", noiseTime);
	// The same scaling as for the gradients, though here it sets how far the glass pushes the
	// picture aside: 1 becomes a factor of .1 on the noise, in units of the viewport.
	JexShader_setUniform_JexReal(shader, "noiseAmount", noiseAmount(noise));
	// A scale near 0 would make the inverse below infinite; the smallest size allowed gives
	// 1000000, and the sign is kept.
	if (std::fabs(noiseScale) < 1e-6)
		noiseScale = std::copysign(1e-6, noiseScale);
	// The shader multiplies its coordinates by this, so a larger noiseScale gives a smaller factor
	// and broader features: 2 sends .5.
	JexShader_setUniform_JexReal(shader, "noiseScale", 1 / noiseScale);
	// At the upper limit of 2 red is pushed by 1/3 and blue by 5/3 of green's offset; above 3 red
	// would be pushed the opposite way.
	JexShader_setUniform_JexReal(shader, "chromaticAberration", std::clamp(chromaticAberration, 0., 2.));
	// At least one pass, the same lower limit the shader applies before dividing by the number of
	// passes.
	JexShader_setUniform_JexInteger(shader, "iterations", iterations > 0 ? iterations : 1);
	// The shader hands levels to the fractal noise without a limit of its own, so the lower bound
	// of 1 is kept here.
	JexShader_setUniform_JexInteger(shader, "levels", levels > 0 ? levels : 1);
	JexShader_setUniform_JexReal(shader, "roughness", roughness);
	JexShader_setUniform_JexReal(shader, "spacing", spacing);
}
}
