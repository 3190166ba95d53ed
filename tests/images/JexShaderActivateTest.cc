/*
 * Activates shaders in a GL context and checks what that does to their uniforms, textures,
 * programs and lock. Most results are judged by drawing an image of a few pixels, with fragment
 * sources that turn the value in question into a colour. The others come from the captured log,
 * from a counter placed in the GL function table, or from the shader's own fields. A successful
 * activation keeps the shader locked against other threads until the matching deactivation, so the
 * two have to be paired.
 */
#include "JexShader.h"

#include "../gl/JexGlTestSupport.h"
#include "JexImageRendererTestSupport.h"
#include "JexList_JexPoint3d.h"
#include "JexList_JexReal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace JexRenderTest;

namespace {

// Counts glUseProgram calls while it lives, by swapping in a table of its own.
class UseProgramCounter {
public:
	UseProgramCounter()
	{
		table = *JexGlFunctions_getDefault();
		table.UseProgram = counting;
		count() = 0;
		previous = JexGlContext_setFunctions(&table);
	}
	~UseProgramCounter() { JexGlContext_setFunctions(previous); }
	// A copy would put the previous table back when it ended, while the first counter was still
	// counting.
	UseProgramCounter(const UseProgramCounter &) = delete;
	UseProgramCounter &operator=(const UseProgramCounter &) = delete;
	int calls() const { return count(); }

private:
	static std::atomic<int> &count()
	{
		static std::atomic<int> c{0};
		return c;
	}
	static void counting(GLuint program)
	{
		++count();
		// Passes the call on through the default table, so the program really becomes current and
		// drawing is unaffected.
		JexGlFunctions_getDefault()->UseProgram(program);
	}
	JexGlFunctions table;
	const JexGlFunctions *previous;
};

// Both calls run in one perform, with the same context and method. Deactivation follows only a
// success, because a failed activation has already let go of the shader.
bool activateAndDeactivate(JexShader shader, JexMesh_ElementAssemblyMethod method = JexMesh_IndividualTriangles)
{
	bool activated = false;
	JexGlContext_perform([&](CGLContextObj context) {
		JexGlProgram program{};
		activated = JexShader_activate(shader, method, context, &program);
		if (activated)
			JexShader_deactivate(shader, method, context);
	});
	return activated;
}

// The colour the fragment source draws over a 1 x 1 image, alpha kept.
Rgba drawn(JexShader shader)
{
	JexShader_setTransparent(shader, true);
	JexImage image = JexImageRenderer_render(shader, 1, 1, JexImageColorDepth_8);
	// A failed render gives -1 in each channel, outside the 0 to 255 a pixel can hold, so it shows
	// up in the comparison without a check in each test.
	return image ? pixel(image, 0, 0) : Rgba{-1, -1, -1, -1};
}

const char *const tintFragment = "#version 120\nuniform vec4 tint;\nvoid main() { gl_FragColor = tint; }\n";

const unsigned char red[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};

} // namespace

TEST(JexShaderActivate, ASecondThreadsSetterWaitsUntilDeactivation)
{
	Held held(fragmentShader("Locked", tintFragment));
	std::atomic<bool> active{false}, deactivated{false}, setterReturned{false};
	bool deactivatedBeforeSetterReturned = false;
	std::thread drawer([&] {
		JexGlContext_perform([&](CGLContextObj context) {
			JexGlProgram program{};
			ASSERT_TRUE(JexShader_activate(held.shader, JexMesh_IndividualTriangles, context, &program));
			EXPECT_NE(program.programName, 0u);
			active = true;
			// Gives the other thread ample time to reach the setter; if the setter didn't wait,
			// setterReturned would be true by the check that follows.
			std::this_thread::sleep_for(std::chrono::milliseconds(200));
			EXPECT_FALSE(setterReturned);
			// Set before deactivating, because the setter may return the moment the lock is free,
			// and the flag must already be true by then.
			deactivated = true;
			JexShader_deactivate(held.shader, JexMesh_IndividualTriangles, context);
		});
	});
	// The setter must not run before the activation, or it would get the lock without waiting and
	// the test would show nothing.
	while (!active)
		std::this_thread::yield();
	JexShader_setUniform_JexColor(held.shader, "tint", JexColor{0, 1, 0, 1});
	// Read straight after the setter returns, before the join, after which it would be true in any
	// case.
	deactivatedBeforeSetterReturned = deactivated;
	setterReturned = true;
	drawer.join();
	EXPECT_TRUE(deactivatedBeforeSetterReturned);
	// Green shows that the delayed value was stored and reaches the next drawing.
	expectNear(drawn(held.shader), {0, 255, 0, 255});
}

TEST(JexShaderActivate, AMissingProgramIsLoggedAndLeavesTheShaderFree)
{
	Held held(fragmentShader("Triangles Only", tintFragment));
	JexGlTest::LogCapture log;
	// This shader has a program for individual triangles only, so asking for points fails without
	// anything being wrong with its source.
	EXPECT_FALSE(activateAndDeactivate(held.shader, JexMesh_Points));
	EXPECT_TRUE(log.contains("Error: 'Triangles Only' doesn't have a program for inputPrimitiveMode 'points'."));
	EXPECT_FALSE(activateAndDeactivate(nullptr));
	// Another thread can take the lock at once.
	std::thread other([&] { JexShader_setUniform_JexReal(held.shader, "amount", 1); });
	other.join();
	EXPECT_TRUE(activateAndDeactivate(held.shader));
}

TEST(JexShaderActivate, AFailedCompileIsNotRetried)
{
	Held held(fragmentShader("Broken", "#version 120\nvoid main() { gl_FragColor = undeclaredThing; }\n"));
	{
		// This capture ends with the block, so the next one holds only the second attempt's
		// messages. The compiler's complaint names undeclaredThing; its absence the second time
		// shows that nothing was compiled again, while the missing program is still reported.
		JexGlTest::LogCapture log;
		EXPECT_FALSE(activateAndDeactivate(held.shader));
		EXPECT_TRUE(log.contains("undeclaredThing"));
		EXPECT_TRUE(
		    log.contains("Error: 'Broken' doesn't have a program for inputPrimitiveMode 'individualTriangles'."));
	}
	JexGlTest::LogCapture log;
	EXPECT_FALSE(activateAndDeactivate(held.shader));
	EXPECT_FALSE(log.contains("undeclaredThing"));
	EXPECT_TRUE(log.contains("doesn't have a program"));
}

TEST(JexShaderActivate, TheProgramIsMadeCurrentOnlyWhenTheContextsProgramChanges)
{
	Held held(fragmentShader("Current", tintFragment));
	// Compiles the program before counting starts, so that only the calls for making it current
	// are counted below.
	ASSERT_TRUE(activateAndDeactivate(held.shader));
	UseProgramCounter counter;
	JexGlContext_perform([](CGLContextObj context) { JexShader_resetContext(context); });
	EXPECT_EQ(counter.calls(), 1); // program 0
	EXPECT_TRUE(activateAndDeactivate(held.shader));
	EXPECT_TRUE(activateAndDeactivate(held.shader));
	// The first activation after the reset makes the program current and the second finds it so.
	// Deactivating leaves it current, or this would be higher.
	EXPECT_EQ(counter.calls(), 2);
	JexGlContext_perform([](CGLContextObj context) { JexShader_resetContext(context); });
	EXPECT_TRUE(activateAndDeactivate(held.shader));
	// The second reset adds one call and the activation after it another: 2 + 2 = 4.
	EXPECT_EQ(counter.calls(), 4);
}

TEST(JexShaderActivate, ListsGoToTheirFirstElementWithTheirLength)
{
	Held held(fragmentShader("Lists", "#version 120\nuniform float weights[3];\nuniform int _weights_length;\n"
	                                  "uniform vec3 points[2];\nuniform bool flag;\n"
	                                  "void main() { gl_FragColor = vec4(weights[0] + points[1].x, weights[1], "
	                                  "flag ? weights[2] : 0., float(_weights_length) / 255.); }\n"));
	JexList_JexReal weights = JexListCreate_JexReal();
	for (double w : {0.25, 0.5, 0.75})
		JexListAppendValue_JexReal(weights, w);
	JexList_JexPoint3d points = JexListCreate_JexPoint3d();
	// The first point is far out of range on purpose: reading it instead of the second would push
	// red to 255.
	JexListAppendValue_JexPoint3d(points, JexPoint3d{9, 9, 9});
	JexListAppendValue_JexPoint3d(points, JexPoint3d{0.25, 0, 0});
	JexShader_setUniform_JexList_JexReal(held.shader, "weights", weights);
	JexShader_setUniform_JexList_JexPoint3d(held.shader, "points", points);
	JexShader_setUniform_JexBoolean(held.shader, "flag", 1);
	// Red is 0.25 + 0.25 = 0.5, or 128; green is 0.5; blue is 0.75 * 255, about 191; alpha is the
	// length, 3, which activation supplies without the test setting it.
	expectNear(drawn(held.shader), {128, 128, 191, 3});
}

TEST(JexShaderActivate, FrameIndexCountsActivations)
{
	Held held(fragmentShader("Frames", "#version 120\nuniform int FRAMEINDEX;\nuniform float TIMEDELTA;\n"
	                                   "uniform vec4 DATE;\nvoid main() { gl_FragColor = vec4(float(FRAMEINDEX) / "
	                                   "255., TIMEDELTA > 0. ? 1. : 0., DATE.x > 2000. ? 1. : 0., 1.); }\n"));
	// Each draw activates once. The shader sees 0 on the first, so the index it gets is the number
	// of activations before the current one, and the count ends at 3. No tolerance is allowed, as
	// neighbouring frames differ by just one step.
	for (int frame = 0; frame < 3; ++frame)
		expectNear(drawn(held.shader), {frame, 255, 255, 255}, 0);
	EXPECT_EQ(held.shader->activationCount, 3u);
}

TEST(JexShaderActivate, ImagesTakeUnitsInTableOrderWithTheirCompanions)
{
	Held held(fragmentShader("Units", "#version 120\nuniform sampler2D first;\nuniform sampler2D second;\n"
	                                  "uniform vec2 _second_imgSize;\nvoid main() { gl_FragColor = "
	                                  "vec4(texture2D(second, vec2(.5)).r, _second_imgSize.x / 255., "
	                                  "_second_imgSize.y / 255., texture2D(first, vec2(.5)).a); }\n"));
	// An image that is declared but not set must not upset the one after it: if both samplers read
	// the same unit, the red of the second would be lost.
	JexShader_setUniform_JexImage(held.shader, "first", nullptr);
	JexShader_setUniform_JexImage(held.shader, "second", imageOfPixels(red, 2, 2));
	// Green and blue are the second image's width and height, 2 by 2, which come along with the
	// image.
	expectNear(drawn(held.shader), {255, 2, 2, 255});
}

// The suite's first use of the noise textures, which makes them: an image and both noise textures
// in one draw, each read where its own unit shows it.
TEST(JexShaderActivate, NoiseTexturesHoldThePermutationGradientsBesideAnImage)
{
	Held held(fragmentShader("Noise", "#version 120\nuniform sampler2D texture;\nuniform sampler2D perlinTexture;\n"
	                                  "uniform sampler2D gradTexture;\nvarying vec2 fragmentTextureCoordinate;\n"
	                                  "void main() {\n"
	                                  "	float x = fragmentTextureCoordinate.x;\n"
	                                  "	vec2 first = vec2(.5 / 256.);\n"
	                                  "	gl_FragColor = x < 1. / 3. ? texture2D(texture, vec2(.5))\n"
	                                  "	             : x < 2. / 3. ? texture2D(perlinTexture, first)\n"
	                                  "	                           : texture2D(gradTexture, first);\n"
	                                  "}\n"));
	JexShader_setUniform_JexImage(held.shader, "texture", imageOfPixels(red, 2, 2));
	JexShader_setTransparent(held.shader, true);
	// The first round makes the noise textures, the second has to find them again and bind them
	// beside the image.
	for (int activation = 1; activation <= 2; ++activation) {
		SCOPED_TRACE(activation);
		// Three pixels have their centres at x = 1/6, 1/2 and 5/6, so each falls into a different
		// third and shows one of the three textures.
		JexImage image = JexImageRenderer_render(held.shader, 3, 1, JexImageColorDepth_8);
		ASSERT_NE(image, nullptr);
		expectNear(pixel(image, 0, 0), {255, 0, 0, 255}, 0);
		expectNear(pixel(image, 1, 0), {64, 128, 0, 17}, 0);
		expectNear(pixel(image, 2, 0), {128, 128, 64, 0}, 0);
	}
}

TEST(JexShaderActivate, AColorBufferImageIsUsedAndOtherwiseTheViewportIsCaptured)
{
	Held held(fragmentShader("Glass", "#version 120\nuniform sampler2D colorBuffer;\n"
	                                  "void main() { gl_FragColor = texture2D(colorBuffer, vec2(.5)) + "
	                                  "vec4(0., 0., .5, .5); }\n"));
	// Captured: the renderer's cleared output.
	expectNear(drawn(held.shader), {0, 0, 128, 128});
	// The captured picture isn't kept as the shader's own image, so a later draw captures afresh.
	EXPECT_EQ(held.shader->colorBuffer, nullptr);
	JexShader_setUniform_JexImage(held.shader, "colorBuffer", imageOfPixels(red, 2, 2));
	// The image replaces the capture: red plus half blue, with the alpha of 1 + 0.5 clamped to
	// 255.
	expectNear(drawn(held.shader), {255, 0, 128, 255});
}

TEST(JexShaderActivate, AnImageThatChangesTargetIsDrawnThroughARecompiledProgram)
{
	JexShaderFile file(
	    "Sampler", "", "",
	    "//uniform JexImage tex;\nvoid main() { gl_FragColor = IMG_NORM_PIXEL(tex, isf_FragNormCoord); }\n");
	Held held(JexShader_makeFromFile(file));
	JexShader_setUniform_JexImage(held.shader, "tex", imageOfPixels(red, 2, 2));
	expectNear(drawn(held.shader), {255, 0, 0, 255});
	// Remembered to show below that the program was replaced. A rectangle texture needs another
	// sampler type and is addressed in pixels, so a program written for a 2D one can't read it.
	GLuint first = held.shader->triangleProgram.glProgram.programName;

	const unsigned char blue[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
	JexImage rectangle = JexImage_makeGlTextureRectangleCopy(imageOfPixels(blue, 2, 2));
	JexShader_setUniform_JexImage(held.shader, "tex", rectangle);
	expectNear(drawn(held.shader), {0, 0, 255, 255});
	EXPECT_NE(held.shader->triangleProgram.glProgram.programName, first);

	// Drawn first without an image, the program was written for a 2D one: a rectangle image set
	// later has it written again.
	Held late(JexShader_makeFromFile(file));
	JexShader_setUniform_JexImage(late.shader, "tex", nullptr);
	// Drawn only to have the program written; the colour doesn't matter.
	drawn(late.shader);
	JexShader_setUniform_JexImage(late.shader, "tex", rectangle);
	expectNear(drawn(late.shader), {0, 0, 255, 255});
}

// A declaration is found by the image's whole name: "tex" is not declared by "texture"'s comment.
TEST(JexShaderActivate, ImagesWhoseNamesShareABeginningAreEachDeclared)
{
	// The longer name is declared first, so a search for "tex" that stopped at a matching
	// beginning would hit the wrong line.
	JexShaderFile file("Prefixes", "", "",
	                   "//uniform JexImage texture;\n//uniform JexImage tex;\nvoid main() { gl_FragColor = "
	                   "IMG_THIS_PIXEL(tex) * 0.5 + IMG_THIS_PIXEL(texture) * 0.5; }\n");
	Held held(JexShader_makeFromFile(file));
	JexShader_setUniform_JexImage(held.shader, "tex", imageOfPixels(red, 2, 2));
	JexShader_setUniform_JexImage(held.shader, "texture", imageOfPixels(red, 2, 2));
	// Each image gives half of the red, so the full 255 needs both to be declared and bound.
	expectNear(drawn(held.shader), {255, 0, 0, 255});
}
