/*
 * Exercises the shader object from storing uniforms to rewriting, compiling and linking its
 * sources in a real OpenGL context. Tests typically hold a new shader in Owned, give it uniforms
 * or sources, then inspect its fields or send it through upload. Image uniforms carry pool
 * textures, because an image's format affects opacity and its target decides how the image macros
 * expand. Reference counts matter throughout: the shader holds what is stored in it and lets go
 * when the entry is replaced or the shader is freed.
 */
#include "JexShader.h"

#include "../gl/JexGlTestSupport.h"
#include "JexGlTexturePool.h"
#include "JexHeap.h"
#include "JexList_JexColor.h"
#include "JexList_JexReal.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using JexGlTest::LogCapture;

// Called when a rectangle image is finished with its texture. The target, format and size must
// match those it was taken from the pool with, so they are read back from the image.
void giveBackRectangle(JexImage texture)
{
	JexGlTexturePool_disuse(JexGlTexturePool_Allocate, GL_TEXTURE_RECTANGLE, texture->glInternalFormat,
	                        texture->pixelsWide, texture->pixelsHigh, texture->glTextureName);
}

// An image of a fresh pool texture: 2D, or rectangle.
JexImage makeImage(GLenum target, GLenum internalFormat = GL_RGBA, unsigned long width = 4, unsigned long height = 2)
{
	// The image made here starts without a holder; storing it in a shader brings its count to 1,
	// which is why most tests never release it themselves.
	GLuint texture = 0;
	// The lambda writes to a local by reference and the result is used straight after, so this
	// relies on the call having run it before returning.
	JexGlContext_perform([&](CGLContextObj context) {
		texture = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, target, internalFormat, width, height,
		                               GL_BGRA, nullptr);
	});
	if (target == GL_TEXTURE_RECTANGLE)
		return JexImage_makeClientOwnedGlTextureRectangle(texture, internalFormat, width, height, giveBackRectangle,
		                                                  nullptr);
	return JexImage_make(texture, internalFormat, width, height);
}

// The result points into the shader's own array, so it is good only while the shader lives. It is
// null for a name that was never set.
const JexShaderUniform *findUniform(JexShader shader, const char *name)
{
	for (uint32_t i = 0; i < shader->uniformsCount; ++i)
		if (strcmp(shader->uniforms[i].name, name) == 0)
			return &shader->uniforms[i];
	return nullptr;
}

// The method selects which of the shader's point, line and triangle programs is made ready. The
// result is false when that program has no sources or does not compile.
bool upload(JexShader shader, JexMesh_ElementAssemblyMethod method, JexShaderIssues *issues)
{
	bool uploaded = false;
	JexGlContext_perform([&](CGLContextObj context) { uploaded = JexShader_upload(shader, method, context, issues); });
	return uploaded;
}

// The source is taken by value because the macros are replaced in place, and the edited copy is
// returned. With no issues object, problems go to the log instead.
std::string rewrite(JexShader shader, std::string source, JexShaderIssues *issues = nullptr)
{
	JexShader_replaceImageMacros(shader, source, JexShaderFile::Fragment, issues);
	return source;
}

// A new shader has no holder, so this retain is its first and the release at the end of the scope
// frees it, together with the references it holds.
struct Owned {
	explicit Owned(JexShader shader) : shader(shader) { JexShader_retain(shader); }
	~Owned() { JexShader_release(shader); }
	JexShader shader;
};

// It comes without a vertex source, so it links only if the default one supplies
// fragmentTextureCoordinate.
const char *const tintFragment = "#version 120\nvarying vec2 fragmentTextureCoordinate;\nuniform vec4 tint;\n"
                                 "void main() { gl_FragColor = tint * fragmentTextureCoordinate.x; }\n";

} // namespace

TEST(JexShader, EachUniformKindIsHeldAsItsTypeSays)
{
	Owned owned(JexShader_make("Uniforms"));
	JexShader shader = owned.shader;
	JexImage image = makeImage(GL_TEXTURE_2D);
	JexList_JexReal reals = JexListCreateWithCount_JexReal(3, 0.25);
	float *matrix = (float *)calloc(16, sizeof(float));
	// Puts the plain calloc block under reference counting, with free as its deallocator. This has
	// to happen before the shader is asked to hold it.
	JexRegister(matrix, free);
	matrix[15] = 7;

	JexShader_setUniform_JexImage(shader, "image", image);
	JexShader_setUniform_JexBoolean(shader, "flag", 1);
	JexShader_setUniform_JexInteger(shader, "count", -5);
	JexShader_setUniform_JexReal(shader, "amount", 0.125);
	JexShader_setUniform_JexPoint2d(shader, "p2", {1, 2});
	JexShader_setUniform_JexPoint3d(shader, "p3", {1, 2, 3});
	JexShader_setUniform_JexPoint4d(shader, "p4", {1, 2, 3, 4});
	JexShader_setUniform_JexColor(shader, "color", {1, 0.5, 0, 0.5});
	JexShader_setUniform_JexList_JexReal(shader, "weights", reals);
	JexShader_setUniform_mat4(shader, "matrix", matrix);

	// Entries stay in the order in which their names were first set.
	const char *const order[] = {"image", "flag", "count", "amount", "p2", "p3", "p4", "color", "weights", "matrix"};
	ASSERT_EQ(shader->uniformsCount, 10u);
	for (uint32_t i = 0; i < 10; ++i)
		EXPECT_STREQ(shader->uniforms[i].name, order[i]);
	EXPECT_STREQ(findUniform(shader, "image")->type, "JexImage");
	EXPECT_EQ(JexShader_getUniform_JexImage(shader, "image"), image);
	// An entry of another type reads as no image, rather than having its bits taken for a pointer.
	EXPECT_EQ(JexShader_getUniform_JexImage(shader, "amount"), nullptr);
	EXPECT_EQ(JexShader_getFirstImage(shader), image);
	EXPECT_EQ(findUniform(shader, "flag")->value.boolean, 1u);
	EXPECT_EQ(findUniform(shader, "count")->value.integer, -5);
	EXPECT_STREQ(findUniform(shader, "count")->type, "JexInteger");
	EXPECT_EQ(findUniform(shader, "amount")->value.real, 0.125);
	EXPECT_EQ(findUniform(shader, "p3")->value.floats[2], 3);
	EXPECT_EQ(findUniform(shader, "p4")->value.floats[3], 4);
	// Colours are stored premultiplied: {1, 0.5, 0} times alpha 0.5 gives {0.5, 0.25, 0}, and
	// alpha itself stays 0.5.
	const float *color = findUniform(shader, "color")->value.floats;
	EXPECT_EQ(color[0], 0.5f);
	EXPECT_EQ(color[1], 0.25f);
	EXPECT_EQ(color[2], 0.f);
	EXPECT_EQ(color[3], 0.5f);
	// A list of reals is held as the very same object, unlike a list of colours, which is copied.
	EXPECT_EQ(findUniform(shader, "weights")->value.reference, reals);
	EXPECT_STREQ(findUniform(shader, "matrix")->type, "mat4");
	EXPECT_EQ(((const float *)findUniform(shader, "matrix")->value.reference)[15], 7);
	// The shader holds each reference: they outlive the caller's hold.
	EXPECT_EQ(JexHeap_getReferenceCount(image), 1);
	EXPECT_EQ(JexHeap_getReferenceCount(reals), 1);
	EXPECT_EQ(JexHeap_getReferenceCount(matrix), 1);
	EXPECT_STREQ(findUniform(shader, "p2")->type, "JexPoint2d");
}

TEST(JexShader, SettingANameAgainReplacesItsEntryAndKeepsReferencesRight)
{
	Owned owned(JexShader_make("Replace"));
	JexShader shader = owned.shader;
	JexImage image = makeImage(GL_TEXTURE_2D);
	// The test's own hold makes the count readable throughout: 2 while the shader also holds the
	// image, and 1 once the entry is replaced.
	JexImage_retain(image);

	JexShader_setUniform_JexReal(shader, "alpha", 0.5);
	// The name alone identifies an entry, so a value of another type takes over the same slot
	// instead of adding a second one.
	JexShader_setUniform_JexImage(shader, "alpha", image);
	ASSERT_EQ(shader->uniformsCount, 1u);
	EXPECT_STREQ(shader->uniforms[0].type, "JexImage");
	EXPECT_EQ(JexHeap_getReferenceCount(image), 2);
	// Replacing an image with a number must let go of the image, though the new value has nothing
	// to retain.
	JexShader_setUniform_JexReal(shader, "alpha", 1);
	EXPECT_EQ(shader->uniformsCount, 1u);
	EXPECT_EQ(JexHeap_getReferenceCount(image), 1);
	JexImage_release(image);

	// The shader as an image's only holder: setting it again must not free it on the way.
	JexImage only = makeImage(GL_TEXTURE_2D);
	JexShader_setUniform_JexImage(shader, "texture", only);
	// The new value has to be retained before the old one is released. In the other order the
	// count would go from 1 to 0 and free the image while it is being stored.
	JexShader_setUniform_JexImage(shader, "texture", only);
	EXPECT_EQ(JexHeap_getReferenceCount(only), 1);
	EXPECT_EQ(JexShader_getUniform_JexImage(shader, "texture"), only);
}

TEST(JexShader, ColorListsAreCopiedPremultiplied)
{
	Owned owned(JexShader_make("Colors"));
	JexList_JexColor colors = JexListCreateWithCount_JexColor(2, JexColor{1, 1, 1, 0.5});
	// Keeps the original list alive so that it can be compared with the shader's copy after the
	// call.
	JexRetain(colors);
	JexShader_setUniform_JexList_JexColor(owned.shader, "colors", colors);
	auto held = (JexList_JexColor)findUniform(owned.shader, "colors")->value.reference;
	EXPECT_NE(held, colors);
	// List positions start at 1, so 2 is the last of the two colours. The copy has red 1 * 0.5 =
	// 0.5, while the caller's list keeps 1.
	EXPECT_EQ(JexListGetValue_JexColor(held, 2).r, 0.5f);
	EXPECT_EQ(JexListGetValue_JexColor(colors, 2).r, 1.f);
	JexRelease(colors);
}

TEST(JexShader, FirstImageIsTheFirstImageEntryEvenWhenEmpty)
{
	Owned owned(JexShader_make("First"));
	JexShader_setUniform_JexReal(owned.shader, "alpha", 1);
	EXPECT_EQ(JexShader_getFirstImage(owned.shader), nullptr);
	// A null image still makes an image entry. The search ends there and returns null, even though
	// a later entry has an image.
	JexShader_setUniform_JexImage(owned.shader, "empty", nullptr);
	JexShader_setUniform_JexImage(owned.shader, "later", makeImage(GL_TEXTURE_2D));
	EXPECT_EQ(JexShader_getFirstImage(owned.shader), nullptr);
}

TEST(JexShader, Opacity)
{
	EXPECT_TRUE(JexShader_isOpaque(nullptr));
	// One row of the table. The setters are lambdas without captures, so they convert to plain
	// function pointers.
	struct Case {
		const char *what;
		void (*set)(JexShader);
		bool opaque;
	};
	const Case cases[] = {
	    {"no uniforms", [](JexShader) {}, true},
	    {"alpha 0.5", [](JexShader s) { JexShader_setUniform_JexReal(s, "alpha", 0.5); }, false},
	    {"opacity 0.5", [](JexShader s) { JexShader_setUniform_JexReal(s, "opacity", 0.5); }, true},
	    {"translucent colour",
	     [](JexShader s) {
		     // One colour with alpha below 1 is enough to make the whole shader count as
		     // translucent, whatever the uniform is called. A real number, by contrast, counts
		     // under the name "alpha" but not under "opacity".
		     JexShader_setUniform_JexColor(s, "c", {1, 1, 1, 0.9f});
	     },
	     false},
	    {"NaN alpha colour",
	     [](JexShader s) {
		     // A comparison with NaN is false, so a plain test for alpha below 1 would let this
		     // colour pass as opaque.
		     JexShader_setUniform_JexColor(s, "c", {1, 1, 1, NAN});
	     },
	     false},
	    {"opaque colour",
	     [](JexShader s) {
		     JexShader_setUniform_JexColor(s, "c", {1, 0, 0, 1});
	     },
	     true},
	    {"empty colour list",
	     [](JexShader s) { JexShader_setUniform_JexList_JexColor(s, "c", JexListCreate_JexColor()); }, false},
	    {"image with alpha", [](JexShader s) { JexShader_setUniform_JexImage(s, "t", makeImage(GL_TEXTURE_2D)); },
	     false},
	    {"image without alpha",
	     [](JexShader s) { JexShader_setUniform_JexImage(s, "t", makeImage(GL_TEXTURE_2D, GL_RGB)); }, true},
	    {"transparent flag", [](JexShader s) { JexShader_setTransparent(s, true); }, false},
	};
	// Each case gets a new shader, so no uniform or flag carries over from the one before.
	for (const Case &test : cases) {
		Owned owned(JexShader_make(test.what));
		test.set(owned.shader);
		EXPECT_EQ(JexShader_isOpaque(owned.shader), test.opaque) << test.what;
	}
}

TEST(JexShader, JsonTextAndSummaryForms)
{
	JexShader defaultShader = JexShader_makeDefaultShader();
	EXPECT_EQ(JexShader_makeDefaultShader(), defaultShader);
	EXPECT_FALSE(JexShader_isPopulated(defaultShader));
	EXPECT_FALSE(JexShader_isPopulated(nullptr));
	// Copying from null falls back to the shared default shader, whereas reading null JSON below
	// gives null.
	EXPECT_EQ(JexShader_make_JexShader(nullptr), defaultShader);
	EXPECT_EQ(takeText(JexShader_getSummary(defaultShader)), "Default Shader (Checkerboard)");
	EXPECT_EQ(takeText(JexShader_getSummary(nullptr)), "No shader");
	EXPECT_EQ(takeText(JexShader_getString(nullptr)), "null");
	EXPECT_EQ(JexShader_getJson(nullptr), nullptr);

	EXPECT_EQ(JexShader_makeFromJson(nullptr), nullptr);
	EXPECT_EQ(JexShader_makeFromString("{}"), defaultShader);
	// An object without a pointer means the default shader, but a pointer that is zero or does not
	// belong to a live shader gives null.
	EXPECT_EQ(JexShader_makeFromString("{\"pointer\":0}"), nullptr);
	EXPECT_EQ(JexShader_makeFromString("{\"pointer\":12345}"), nullptr);

	{
		Owned owned(JexShader_make("Live"));
		EXPECT_TRUE(JexShader_isPopulated(owned.shader));
		std::string text = takeText(JexShader_getString(owned.shader));
		// The text form is the shader's address in decimal, so it reads back as the same object
		// and not as a copy.
		EXPECT_EQ(text, "{\"pointer\":" + std::to_string((intptr_t)owned.shader) + "}");
		EXPECT_EQ(takeText(JexShader_getInterprocessString(owned.shader)), text);
		EXPECT_EQ(JexShader_makeFromString(text.c_str()), owned.shader);
		EXPECT_EQ(takeText(JexShader_getSummary(owned.shader)), "Live");
		JexShader freed = JexShader_make("Freed");
		std::string freedText = takeText(JexShader_getString(freed));
		// A new shader has no holder, so it takes a retain first for the release to bring the
		// count to zero. The text made earlier then names a dead address, which must be refused.
		JexShader_retain(freed);
		JexShader_release(freed);
		EXPECT_EQ(JexShader_makeFromString(freedText.c_str()), nullptr);
	}
	// The default shader survives releases; its pointer form reads back as itself.
	JexShader_release(defaultShader);
	std::string text = takeText(JexShader_getString(defaultShader));
	EXPECT_EQ(JexShader_makeFromString(text.c_str()), defaultShader);
}

TEST(JexShader, SourcesAndProgramSettingsFollowTheElementAssemblyMethod)
{
	Owned owned(JexShader_make("Sources"));
	JexShader shader = owned.shader;
	// The assembly methods share three programs: a fan goes to the triangle program here, and a
	// strip of lines to the line program below.
	JexShader_addSource(shader, JexMesh_TriangleFan, "", nullptr, "varying vec4 fragmentVertexColor;");
	JexShader_addSource(shader, JexMesh_LineStrip, nullptr, "", "void main() {}");
	// The vertex source depends on the fragment source: only the one that mentions
	// fragmentVertexColor gets vertex colour support.
	EXPECT_NE(strstr(shader->triangleProgram.vertexSource, "hasVertexColors"), nullptr);
	EXPECT_EQ(strstr(shader->lineProgram.vertexSource, "hasVertexColors"), nullptr);
	// No vertex source was given for lines, so a default one was filled in, and it includes the
	// projection code.
	EXPECT_NE(strstr(shader->lineProgram.vertexSource, "JexGlslProjection.glsl"), nullptr);
	EXPECT_EQ(shader->lineProgram.geometrySource, nullptr);
	EXPECT_EQ(shader->pointProgram.vertexSource, nullptr);
	JexShader_addSource(nullptr, JexMesh_Points, "x", "y", "z");

	// A method outside the known values falls to the point program, so the 3 reads back for points
	// while triangles keep their initial 1.
	JexShader_setExpectedOutputPrimitiveCount(shader, (JexMesh_ElementAssemblyMethod)42, 3);
	EXPECT_EQ(JexShader_getExpectedOutputPrimitiveCount(shader, JexMesh_Points), 3u);
	EXPECT_EQ(JexShader_getExpectedOutputPrimitiveCount(shader, JexMesh_IndividualTriangles), 1u);
	EXPECT_EQ(JexShader_getExpectedOutputPrimitiveCount(nullptr, JexMesh_Points), 0u);
	// Set through one line method and read through another, since the flag belongs to the line
	// program as a whole.
	JexShader_setMayChangeOutputPrimitiveCount(shader, JexMesh_IndividualLines, true);
	EXPECT_TRUE(JexShader_getMayChangeOutputPrimitiveCount(shader, JexMesh_LineStrip));
	EXPECT_FALSE(JexShader_getMayChangeOutputPrimitiveCount(shader, JexMesh_TriangleStrip));
	EXPECT_EQ(shader->objectScale, 1.f);
}

TEST(JexShader, CoordinateConversions)
{
	JexImage image = makeImage(GL_TEXTURE_2D, GL_RGBA, 4, 2);
	// The width spans 2 units, so a 4 by 2 image is 1 unit high. That gives x = 0.5 / 2 + 0.5 =
	// 0.75 and y = 0.25 / 1 + 0.5 = 0.75.
	JexPoint2d sampler = JexShader_samplerCoordinatesFromJexCoordinates({0.5, 0.25}, image);
	EXPECT_FLOAT_EQ(sampler.x, 0.75f);
	EXPECT_FLOAT_EQ(sampler.y, 0.75f);
	// No shader ever held this image, so it is retained once just so that the release can free it.
	JexImage_retain(image);
	JexImage_release(image);
	// Sizes are only halved, 3 / 2 = 1.5, without the half unit that is added to positions.
	EXPECT_EQ(JexShader_samplerSizeFromJexSize(3), 1.5);
	// Scales by pixel size without flipping y: 0.5 * 640 = 320 and 0.25 * 480 = 120.
	JexPoint2d rect = JexShader_samplerRectCoordinatesFromNormalizedCoordinates({0.5, 0.25}, 640, 480);
	EXPECT_EQ(rect.x, 320.f);
	EXPECT_EQ(rect.y, 120.f);
}

TEST(JexShader, DefaultShaderLinksForPointsLinesAndTriangles)
{
	JexShader shader = JexShader_makeDefaultShader();
	// One method for each of the three programs, so that all of them get linked.
	for (JexMesh_ElementAssemblyMethod method : {JexMesh_Points, JexMesh_IndividualLines, JexMesh_TriangleStrip}) {
		JexShaderIssues issues;
		EXPECT_TRUE(upload(shader, method, &issues))
		    << method << ": " << (issues.issues().empty() ? "" : issues.issues()[0].message);
	}
	// OpenGL reports -1 for an attribute that the program does not use, so -2 tells an output that
	// was never written from one that was looked up and not found.
	int position = -2, normal = -2, coordinate = -2, color = -2;
	bool found = false;
	JexGlContext_perform([&](CGLContextObj context) {
		found = JexShader_getAttributeLocations(shader, JexMesh_IndividualTriangles, context, &position, &normal,
		                                        &coordinate, &color);
	});
	EXPECT_TRUE(found);
	EXPECT_GE(position, 0);
	EXPECT_GE(coordinate, 0);
	// The default shader makes no use of normals or vertex colours, so they have no location even
	// though the lookup as a whole succeeds.
	EXPECT_EQ(normal, -1);
	EXPECT_EQ(color, -1);
	EXPECT_FALSE(JexShader_isTransformFeedback(shader));
}

TEST(JexShader, FragmentOnlyProgramLinksAndMissingProgramsCompileNothing)
{
	Owned owned(JexShader_make("Tint"));
	JexShader shader = owned.shader;
	// With no fragment source yet, the shader counts as transform feedback. This changes once a
	// fragment source is added, as checked below.
	EXPECT_TRUE(JexShader_isTransformFeedback(shader));
	EXPECT_FALSE(JexShader_isTransformFeedback(nullptr));
	JexShader_addSource(shader, JexMesh_IndividualTriangles, nullptr, nullptr, tintFragment);
	JexShaderIssues issues;
	EXPECT_TRUE(upload(shader, JexMesh_IndividualTriangles, &issues));
	EXPECT_TRUE(issues.issues().empty());
	EXPECT_NE(shader->triangleProgram.glProgram.programName, 0u);
	EXPECT_FALSE(upload(shader, JexMesh_Points, &issues));
	// With no sources for points there is nothing to compile, so no attempt is recorded.
	EXPECT_FALSE(shader->pointProgram.compileAttempted);
	EXPECT_FALSE(JexShader_isTransformFeedback(shader));
	EXPECT_FALSE(upload(nullptr, JexMesh_Points, nullptr));
	// An arbitrary value that must survive, since a failed lookup leaves its outputs alone.
	int position = 99;
	JexGlContext_perform([&](CGLContextObj context) {
		EXPECT_FALSE(
		    JexShader_getAttributeLocations(shader, JexMesh_Points, context, &position, nullptr, nullptr, nullptr));
	});
	EXPECT_EQ(position, 99);
}

TEST(JexShader, AFailedCompileReportsItsLinesAndIsNotRetried)
{
	Owned owned(JexShader_make("Broken"));
	JexShader shader = owned.shader;
	JexShader_addSource(shader, JexMesh_IndividualTriangles, nullptr, nullptr,
	                    "#version 120\n#include \"JexGlslAlpha.glsl\"\nvoid main() {\n\tgl_FragColor = missing;\n}\n");
	JexShaderIssues issues;
	EXPECT_FALSE(upload(shader, JexMesh_IndividualTriangles, &issues));
	ASSERT_FALSE(issues.issues().empty());
	EXPECT_EQ(issues.issues()[0].stage, JexShaderFile::Fragment);
	EXPECT_EQ(issues.issues()[0].line, 4);
	EXPECT_NE(issues.issues()[0].message.find("missing"), std::string::npos);

	// The failure is remembered: the second upload fails at once and reports nothing new, which
	// spares a drawing loop from compiling the same broken source for each frame.
	JexShaderIssues again;
	EXPECT_FALSE(upload(shader, JexMesh_IndividualTriangles, &again));
	EXPECT_TRUE(again.issues().empty());
}

TEST(JexShader, ImageMacrosExpandForTheImagesTarget)
{
	Owned owned(JexShader_make("Macros"));
	JexShader shader = owned.shader;
	// The image has not been set, so it is treated as 2D. The commented declaration becomes a real
	// sampler uniform, and the pixel macros gain the image's rectangle, size and flip uniforms. A
	// space before the bracket is allowed and kept.
	EXPECT_EQ(
	    rewrite(shader, "//uniform JexImage tex\nIMG_PIXEL(tex, coord) IMG_NORM_PIXEL (tex,c) IMG_THIS_PIXEL(tex)"),
	    "uniform sampler2D tex\nVVSAMPLER_2DBYPIXEL(tex, _tex_imgRect, _tex_imgSize, _tex_flip, coord) "
	    "VVSAMPLER_2DBYNORM (tex, _tex_imgRect, _tex_imgSize, _tex_flip,c) texture2D(tex, isf_FragNormCoord)");
	// These two macros are replaced only when the bracket follows directly, so the spaced form
	// stays as it was.
	EXPECT_EQ(rewrite(shader, "IMG_SIZE(tex) LIST_LENGTH(points) IMG_SIZE (tex)"),
	          "_tex_imgSize _points_length IMG_SIZE (tex)");

	JexImage rectangle = makeImage(GL_TEXTURE_RECTANGLE, GL_RGBA, 640, 480);
	JexShader_setUniform_JexImage(shader, "tex", rectangle);
	EXPECT_EQ(rewrite(shader, "//uniform JexImage tex\nIMG_PIXEL(tex, coord) IMG_THIS_NORM_PIXEL(tex)"),
	          "uniform sampler2DRect tex\nVVSAMPLER_2DRECTBYPIXEL(tex, _tex_imgRect, _tex_imgSize, _tex_flip, coord) "
	          "texture2DRect(tex, isf_FragNormCoord)");
	// Rewriting records the target it expanded for, which can later be compared with the target of
	// the current image.
	EXPECT_EQ(shader->uniforms[0].compiledTextureTarget, (uint32_t)GL_TEXTURE_RECTANGLE);

	JexShaderIssues issues;
	// A macro without a bracket is left as it stands, while an unknown image is reported but still
	// expanded as 2D.
	EXPECT_EQ(rewrite(shader, "IMG_PIXEL; IMG_THIS_PIXEL(other)", &issues),
	          "IMG_PIXEL; texture2D(other, isf_FragNormCoord)");
	ASSERT_EQ(issues.issues().size(), 2u);
	EXPECT_EQ(issues.issues()[0].message, "Syntax error in IMG_PIXEL: expected '('.");
	// These messages carry no line number.
	EXPECT_EQ(issues.issues()[0].line, JexShaderIssues::NoLine);
	EXPECT_EQ(issues.issues()[1].message, "Unknown image \"other\".");

	// The capture has to exist before the rewrite, which logs its problem because it is given no
	// issues object.
	LogCapture log;
	rewrite(shader, "IMG_PIXEL;");
	EXPECT_TRUE(log.contains("Syntax error in IMG_PIXEL: expected '('."));
	// An argument list that never ends stops the rewriting at the end of the source.
	EXPECT_EQ(rewrite(shader, "IMG_PIXEL(tex IMG_SIZE(x", &issues), "IMG_PIXEL(tex IMG_SIZE(x");
	// An image name holding a macro call would be copied three times, each copy rewritten in turn,
	// without end: such names are refused, and only the innermost call is rewritten.
	JexShaderIssues nested;
	// Even at three copies for each level, 30 levels would grow to about 3^29, or 7e13, calls, so
	// this test would never finish if such names were accepted.
	const int depth = 30;
	std::string calls, closings;
	for (int i = 0; i < depth; ++i)
		calls += "IMG_PIXEL(";
	closings.assign(depth - 1, ')');
	// The source has 30 opening calls, closed by the one bracket after c and the 29 in closings.
	// The result loses one opening call, the innermost, and keeps the other 29 unchanged.
	EXPECT_EQ(rewrite(shader, calls + "flat, c)" + closings, &nested),
	          calls.substr(strlen("IMG_PIXEL(")) +
	              "VVSAMPLER_2DBYPIXEL(flat, _flat_imgRect, _flat_imgSize, _flat_flip, c)" + closings);
	ASSERT_FALSE(nested.issues().empty());
	// The outer calls are met first, so the first issue is about the name and not about the
	// unknown image "flat".
	EXPECT_EQ(nested.issues()[0].message, "Syntax error in IMG_PIXEL: expected an image name.");
}

TEST(JexShader, ShaderFileProgramRelinksOnceWhenAnImageChangesTarget)
{
	JexShaderFile file("Sampler", "", "",
	                   "//uniform JexImage tex;\nvoid main() { gl_FragColor = IMG_NORM_PIXEL(tex, isf_FragNormCoord) + "
	                   "IMG_THIS_PIXEL(tex) * IMG_SIZE(tex).x; }\n");
	Owned owned(JexShader_makeFromFile(file));
	JexShader shader = owned.shader;
	EXPECT_EQ(takeText(JexShader_getSummary(shader)), "Sampler");
	EXPECT_EQ(shader->triangleProgram.geometrySource, nullptr);

	JexShader_setUniform_JexImage(shader, "tex", makeImage(GL_TEXTURE_2D));
	JexShaderIssues issues;
	ASSERT_TRUE(upload(shader, JexMesh_IndividualTriangles, &issues))
	    << (issues.issues().empty() ? "" : issues.issues()[0].message);
	// Remembered to show that a second upload with the same kind of image keeps the linked
	// program.
	GLuint first = shader->triangleProgram.glProgram.programName;
	EXPECT_TRUE(upload(shader, JexMesh_IndividualTriangles, &issues));
	EXPECT_EQ(shader->triangleProgram.glProgram.programName, first);

	// The sampler type is written into the compiled source, so a rectangle image cannot use the 2D
	// program, and the next upload has to rewrite and link again.
	JexShader_setUniform_JexImage(shader, "tex", makeImage(GL_TEXTURE_RECTANGLE, GL_RGBA, 640, 480));
	ASSERT_TRUE(upload(shader, JexMesh_IndividualTriangles, &issues))
	    << (issues.issues().empty() ? "" : issues.issues()[0].message);
	GLuint second = shader->triangleProgram.glProgram.programName;
	EXPECT_NE(second, first);
	EXPECT_EQ(shader->uniforms[0].compiledTextureTarget, (uint32_t)GL_TEXTURE_RECTANGLE);
	// Finding the uniform shows that the new program really uses what the macros inserted; -1
	// would mean that it is absent or unused.
	GLint location = -1;
	JexGlContext_perform([&](CGLContextObj) {
		location = JexGlProgram_getUniformLocation(shader->triangleProgram.glProgram, "_tex_imgRect");
	});
	EXPECT_NE(location, -1);
	// The target now matches the recorded one, so another upload must not link a third time.
	EXPECT_TRUE(upload(shader, JexMesh_IndividualTriangles, &issues));
	EXPECT_EQ(shader->triangleProgram.glProgram.programName, second);
}

TEST(JexShader, TheLastReleaseFreesTheShaderAndWhatItHolds)
{
	// Other shaders, such as the shared default one, may be alive already, so only the difference
	// from this count is checked.
	size_t shadersBefore = JexHeap_countLiveBlocks("JexShader");
	JexShader shader = JexShader_make("Holder");
	JexShader_retain(shader);
	JexShader_addSource(shader, JexMesh_Points, "void main() {}", "void main() {}", "void main() {}");
	JexImage image = makeImage(GL_TEXTURE_2D);
	JexShader_setUniform_JexImage(shader, "texture", image);
	JexShader_setUniform_JexList_JexColor(shader, "colors", JexListCreateWithCount_JexColor(1, JexColor{1, 0, 0, 1}));
	EXPECT_EQ(JexHeap_countLiveBlocks("JexShader"), shadersBefore + 1);
	// This is the only hold, so the shader goes at once and drops its references with it.
	JexShader_release(shader);
	EXPECT_EQ(JexHeap_countLiveBlocks("JexShader"), shadersBefore);
	// The shader was the image's sole holder, so the image must be gone too. The heap is asked by
	// address, and the image itself is not read.
	EXPECT_FALSE(JexHeap_isLiveBlock(image, JexImage_free));
}
