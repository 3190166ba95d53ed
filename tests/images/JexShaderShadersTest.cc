/*
 * Checks which uniforms the ready-made shader makers and the gradient and frosted glass setters
 * leave on a shader; no program is uploaded. The tests wrap a new shader in Held, call a maker or
 * setter, then look entries up by name through find and the small readers built on it. The readers
 * return NAN or -999 for a missing name, so a lookup that finds nothing fails its comparison.
 */
#include "JexShader.h"

#include "JexHeap.h"
#include "JexList_JexColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Keeps a shader alive for one scope. Copying is deleted because a copy would release the shader a
// second time without having retained it.
struct Held {
	explicit Held(JexShader shader) : shader(shader) { JexShader_retain(shader); }
	~Held() { JexShader_release(shader); }
	Held(const Held &) = delete;
	Held &operator=(const Held &) = delete;
	JexShader shader;
};

const JexShaderUniform *find(JexShader shader, const char *name)
{
	for (uint32_t i = 0; i < shader->uniformsCount; ++i)
		if (strcmp(shader->uniforms[i].name, name) == 0)
			return &shader->uniforms[i];
	return nullptr;
}

float floatAt(JexShader shader, const char *name, int component)
{
	const JexShaderUniform *uniform = find(shader, name);
	// The entry's type is not checked here, so the caller must ask for the kind of value that the
	// name was set with.
	return uniform ? uniform->value.floats[component] : NAN;
}

double real(JexShader shader, const char *name)
{
	const JexShaderUniform *uniform = find(shader, name);
	return uniform ? uniform->value.real : NAN;
}

JexInteger integer(JexShader shader, const char *name)
{
	const JexShaderUniform *uniform = find(shader, name);
	return uniform ? uniform->value.integer : -999;
}

} // namespace

TEST(JexShaderShaders, MakersNameTheirShadersAndSetTheirUniforms)
{
	Held lit(JexShader_make_JexColor(JexColor{1, 0, 0, 0.5}));
	EXPECT_STREQ(lit.shader->name, "Color Shader (Lit)");
	// A setting of 0.9 gives 1 / 0.1001, about 9.99; the extra 0.0001 keeps the divisor above zero
	// even at 1.
	EXPECT_DOUBLE_EQ(real(lit.shader, "specularPower"), 1 / (1.0001 - 0.9));
	EXPECT_EQ(floatAt(lit.shader, "diffuseColor", 0), 0.5f); // premultiplied
	EXPECT_EQ(floatAt(lit.shader, "specularColor", 3), 1.f);

	Held circle(JexShader_makeUnlitCircleShader(JexColor{1, 1, 1, 1}, 3));
	// The 3 passed in is held to the upper limit of 1.
	EXPECT_EQ(real(circle.shader, "sharpness"), 1);
	EXPECT_EQ(circle.shader->objectScale, 0.5f);
	// Sharpness -1 is raised to 0 and roundness 2 is lowered to 1, while the aspect of 1.5 passes
	// through unchanged.
	Held rounded(JexShader_makeUnlitRoundedRectangleShader(JexColor{1, 1, 1, 1}, -1, 2, 1.5));
	EXPECT_EQ(real(rounded.shader, "sharpness"), 0);
	EXPECT_EQ(real(rounded.shader, "roundness"), 1);
	EXPECT_EQ(real(rounded.shader, "aspect"), 1.5);
	Held unlit(JexShader_makeUnlitImageShader(nullptr, 0.5));
	EXPECT_STREQ(unlit.shader->name, "Image Shader (Unlit)");
	EXPECT_EQ(floatAt(unlit.shader, "blah", 0), 42 * 42);
	Held glass(JexShader_makeFrostedGlassShader());
	EXPECT_TRUE(glass.shader->isTransparent);
	EXPECT_EQ(glass.shader->uniformsCount, 0u);

	// Makers that need an image give NULL without one.
	EXPECT_EQ(JexShader_make_JexImage(nullptr), nullptr);
	EXPECT_EQ(JexShader_makeGlTextureRectangleShader(nullptr, 1), nullptr);
	EXPECT_EQ(JexShader_makeGlTextureRectangleAlphaPassthruShader(nullptr, true), nullptr);
	EXPECT_EQ(JexShader_makeLitImageDetailsShader(nullptr, nullptr, nullptr, 1), nullptr);
	// Both calls must give the same pointer, since the default shader is shared.
	EXPECT_EQ(JexShader_makeDefaultShader(), JexShader_makeDefaultShader());
}

TEST(JexShaderShaders, GradientValueSetters)
{
	Held radial(JexShader_makeRadialGradientShader());
	JexList_JexColor colors = JexListCreateWithCount_JexColor(1, JexColor{1, 0, 0, 1});
	// This hold keeps the list alive across all three setter calls below.
	JexRetain(colors);
	JexShader_setRadialGradientShaderValues(radial.shader, colors, JexPoint2d{0, 1}, -1, 2, 1, -4);
	EXPECT_EQ(real(radial.shader, "radius"), 0);
	EXPECT_EQ(floatAt(radial.shader, "scale", 0), 1.f);
	// Scale is height over width: 1 / 2 = 0.5 for y, with x fixed at 1.
	EXPECT_EQ(floatAt(radial.shader, "scale", 1), 0.5f);
	EXPECT_EQ(floatAt(radial.shader, "center", 1), 1.f);
	EXPECT_EQ(real(radial.shader, "noiseAmount"), 0);
	EXPECT_EQ(real(radial.shader, "inputColorCount"), 1);
	EXPECT_EQ(real(radial.shader, "stripColorCount"), 1);
	JexShader_setRadialGradientShaderValues(radial.shader, colors, JexPoint2d{0, 0}, 3, 2, 1, 5);
	// Two units of width map to one sampler unit, so a radius of 3 becomes 1.5.
	EXPECT_EQ(real(radial.shader, "radius"), 1.5);
	EXPECT_EQ(real(radial.shader, "noiseAmount"), 0.5);

	Held linear(JexShader_makeLinearGradientShader());
	JexShader_setLinearGradientShaderValues(linear.shader, colors, JexPoint2d{-1, -1}, JexPoint2d{1, 0}, 4, 1);
	// Coordinates run from -1 to 1 across the width and are stored from 0 to 1, so -1 becomes 0
	// and the end's y of 0 becomes 0.5.
	EXPECT_EQ(floatAt(linear.shader, "start", 0), 0.f);
	EXPECT_EQ(floatAt(linear.shader, "end", 1), 0.5f);
	// Height over width again: 1 / 4.
	EXPECT_EQ(real(linear.shader, "aspect"), 0.25);
	JexRelease(colors);
}

TEST(JexShaderShaders, FrostedGlassValuesAreBounded)
{
	Held glass(JexShader_makeFrostedGlassShader());
	JexShader_setFrostedGlassShaderValues(glass.shader, JexColor{1, 0.5, 0, 0.5}, 2, JexPoint2d{1, 1}, 3, -4, 0, 5, -3,
	                                      0.5, 2, 0, 2);
	// Stored as a plain point because a JexColor uniform would be premultiplied on the way in. Red
	// is 1 * 2 = 2, and alpha keeps its 0.5.
	EXPECT_STREQ(find(glass.shader, "color")->type, "JexPoint4d");
	EXPECT_EQ(floatAt(glass.shader, "color", 0), 2.f); // brightened, not premultiplied
	EXPECT_EQ(floatAt(glass.shader, "color", 3), 0.5f);
	EXPECT_EQ(floatAt(glass.shader, "noisePosition", 1), 2.f);
	EXPECT_EQ(integer(glass.shader, "iterations"), 1);
	EXPECT_EQ(integer(glass.shader, "levels"), 1);
	// A scale of 0 gives 1e6 and one of -1e-9 gives -1e6, so the stored value stays finite and
	// keeps its sign.
	EXPECT_DOUBLE_EQ(real(glass.shader, "noiseScale"), 1e6);
	// Held between 0 and 2: the 5 given here becomes 2, and the -1 in the second call becomes 0.
	EXPECT_EQ(real(glass.shader, "chromaticAberration"), 2);
	EXPECT_EQ(real(glass.shader, "noiseAmount"), 0);
	JexShader_setFrostedGlassShaderValues(glass.shader, JexColor{1, 1, 1, 1}, 1, JexPoint2d{0, 0}, 0, 1, -1e-9, -1, 4,
	                                      0.5, 2, 3, 1);
	EXPECT_DOUBLE_EQ(real(glass.shader, "noiseScale"), -1e6);
	EXPECT_EQ(real(glass.shader, "chromaticAberration"), 0);
	EXPECT_EQ(integer(glass.shader, "iterations"), 3);
}
