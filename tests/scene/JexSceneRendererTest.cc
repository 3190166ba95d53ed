#include "JexSceneRenderer.h"

#include "JexHeap.h"
#include "../images/JexImageRendererTestSupport.h"
#include "JexLayer.h"
#include "JexList_JexLayer.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneText.h"
#include "JexSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using JexRenderTest::expectNear;
using JexRenderTest::pixel;
using JexRenderTest::Rgba;

// One reference on a heap value for the scope.
class Held {
public:
	explicit Held(const void *value) : value(value) { JexRetain(value); }
	~Held() { JexRelease(value); }
	Held(const Held &) = delete;
	Held &operator=(const Held &) = delete;

private:
	const void *value;
};

const Rgba clear = {0, 0, 0, 0};
const Rgba red = {255, 0, 0, 255};

JexSceneObject group(const std::vector<JexSceneObject> &objects)
{
	JexList_JexSceneObject children = JexListCreate_JexSceneObject();
	for (JexSceneObject object : objects)
		JexListAppendValue_JexSceneObject(children, object);
	return JexSceneObject_makeGroup(children, JexTransform_makeIdentity());
}

JexSceneObject colorQuad(JexColor color, JexPoint3d center, double width, double height, JexPoint3d rotation = {})
{
	return JexSceneObject_makeQuad(JexShader_makeUnlitColorShader(color), center, rotation, width, height);
}

std::string takeSummary(JexSceneObject object)
{
	char *summary = JexSceneObject_getSummary(object);
	std::string copy = summary ? summary : "";
	free(summary);
	return copy;
}

JexTransform at(JexPoint3d translation)
{
	return JexTransform_makeEuler(translation, JexPoint3d{0, 0, 0}, JexPoint3d{1, 1, 1});
}

struct RenderOptions {
	JexMultisample multisample = JexMultisample_Off;
	bool withDepth = false;
	bool invertDepth = false;
	JexText cameraName = nullptr;
};

// A renderer of its own for each render; the images are held until the end of the test.
class JexSceneRendererTest : public ::testing::Test {
protected:
	void TearDown() override
	{
		for (JexImage image : images)
			JexRelease(image);
		EXPECT_EQ(JexHeap_countLiveBlocks("sceneRenderer"), 0u);
	}

	JexImage render(JexSceneObject root, uint32_t width, uint32_t height, const RenderOptions &options = {})
	{
		JexSceneRenderer renderer = JexSceneRenderer_make(1);
		JexRetain(renderer);
		if (options.cameraName)
			JexSceneRenderer_setCameraName(renderer, options.cameraName, false);
		JexSceneRenderer_setRootSceneObject(renderer, root);
		JexSceneRenderer_regenerateProjectionMatrix(renderer, width, height);
		JexImage image = nullptr;
		JexSceneRenderer_renderToImage(renderer, &image, JexImageColorDepth_8, options.multisample,
		                               options.withDepth ? &depth : nullptr, options.invertDepth);
		JexRelease(renderer);
		keep(image);
		if (options.withDepth)
			keep(depth);
		return image;
	}

	// A plain render through a renderer the test holds, as an event renders: the projection, then
	// the image.
	JexImage renderWith(JexSceneRenderer renderer, uint32_t width, uint32_t height)
	{
		JexSceneRenderer_regenerateProjectionMatrix(renderer, width, height);
		JexImage image = nullptr;
		JexSceneRenderer_renderToImage(renderer, &image, JexImageColorDepth_8, JexMultisample_Off, nullptr, false);
		keep(image);
		return image;
	}

	void keep(JexImage image)
	{
		if (!image)
			return;
		JexRetain(image);
		images.push_back(image);
	}

	JexImage depth = nullptr;
	std::vector<JexImage> images;
};

// The composition's plane spans x from -1 to 1 and y from -height/width to height/width.
TEST_F(JexSceneRendererTest, ALayerLandsWhereItsTransformSaysInAnImageOfTheViewportsSize)
{
	JexList_JexLayer layers = JexListCreate_JexLayer();
	JexListAppendValue_JexLayer(
	    layers, JexLayer_makeColor(JexText_make("red"), JexColor{1, 0, 0, 1}, JexPoint2d{0.5f, 0.25f}, 0, 0.5, 0.25));
	JexLayer root = JexLayer_makeGroup(layers, JexTransform2d_makeIdentity());
	Held held(root);

	JexImage image = render(root, 64, 32);
	ASSERT_TRUE(image);
	EXPECT_EQ(image->pixelsWide, 64u);
	EXPECT_EQ(image->pixelsHigh, 32u);
	// x 0.25 to 0.75 is pixels 40 to 56; y 0.125 to 0.375 is rows 20 to 28 from the bottom.
	expectNear(pixel(image, 48, 24), red);
	expectNear(pixel(image, 41, 21), red);
	expectNear(pixel(image, 38, 24), clear);
	expectNear(pixel(image, 48, 18), clear);
	expectNear(pixel(image, 48, 30), clear);
	expectNear(pixel(image, 16, 8), clear);
}

TEST_F(JexSceneRendererTest, NothingSetOrANullRootRendersTransparent)
{
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	JexImage image = renderWith(renderer, 8, 8);
	bool isValid = true;
	EXPECT_FALSE(JexSceneRenderer_getRootSceneObject(renderer, &isValid));
	EXPECT_FALSE(isValid);
	JexRelease(renderer);
	ASSERT_TRUE(image);
	EXPECT_TRUE(JexImage_isEmpty(image));

	JexImage nullRoot = render(nullptr, 8, 8);
	ASSERT_TRUE(nullRoot);
	EXPECT_TRUE(JexImage_isEmpty(nullRoot));
}

TEST_F(JexSceneRendererTest, AZeroOrOversizedViewportGivesNoImage)
{
	JexSceneObject quad = colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, 0}, 1, 1);
	Held held(quad);
	EXPECT_FALSE(render(quad, 0, 16));
	// The pool holds sides of up to 65535 pixels; a larger side isn't cut down to its low bits.
	EXPECT_FALSE(render(quad, 65536 + 16, 16));
}

// A quad at z = -1 seen from z = 1: half its size through the default perspective camera, its
// own size through an orthographic camera two units wide.
TEST_F(JexSceneRendererTest, PerspectiveShrinksWithDistanceAndOrthographicDoesNot)
{
	JexSceneObject far = colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, -1}, 1, 1);
	JexSceneObject perspective = group({far});
	JexSceneObject orthographic =
	    group({JexSceneObject_makeOrthographicCamera(JexText_make("ortho"), at({0, 0, 1}), 2, 0.1f, 10), far});
	Held heldPerspective(perspective), heldOrthographic(orthographic);

	JexImage shrunk = render(perspective, 64, 64);
	JexImage kept = render(orthographic, 64, 64);
	ASSERT_TRUE(shrunk && kept);
	// Perspective: x from -0.25 to 0.25, pixels 24 to 40; orthographic: pixels 16 to 48.
	expectNear(pixel(shrunk, 32, 32), red);
	expectNear(pixel(shrunk, 26, 32), red);
	expectNear(pixel(shrunk, 20, 32), clear);
	expectNear(pixel(kept, 20, 32), red);
	expectNear(pixel(kept, 17, 46), red);
	expectNear(pixel(kept, 14, 32), clear);
}

TEST_F(JexSceneRendererTest, TheCameraIsChosenByPartOfItsName)
{
	auto camera = [](const char *name, float x) {
		return JexSceneObject_makeOrthographicCamera(name ? JexText_make(name) : nullptr, at({x, 0, 1}), 2, 0.1f, 10);
	};
	// The unnamed camera looks from far right, where the quad is out of sight; seen from the side
	// camera at x = 0.5, the quad at the origin lies left of centre (column 16), else at 32.
	JexSceneObject root = group({camera(nullptr, 5), camera("front camera", 0), camera("side camera", 0.5f),
	                             colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, 0}, 0.25, 0.25)});
	Held held(root);
	const struct {
		const char *wanted;
		int redColumn; // -1: not in sight
	} cases[] = {
	    {"side", 16},
	    {"front", 32},
	    // No match: the first camera that has a name, skipping the unnamed one.
	    {"nothing like it", 32},
	    // No name: the first camera, named or not.
	    {nullptr, -1},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.wanted ? c.wanted : "NULL");
		JexText wanted = c.wanted ? JexText_make(c.wanted) : nullptr;
		Held heldName(wanted);
		RenderOptions options;
		options.cameraName = wanted;
		JexImage image = render(root, 64, 64, options);
		ASSERT_TRUE(image);
		if (c.redColumn < 0)
			EXPECT_TRUE(JexImage_isEmpty(image));
		else {
			expectNear(pixel(image, c.redColumn, 32), red);
			expectNear(pixel(image, 48 - c.redColumn, 32), clear);
		}
	}
}

// Two half-transparent quads over one another, the nearer one first in the tree. With a depth
// buffer the farther one is drawn first and the nearer blends over it; without one, tree order.
TEST_F(JexSceneRendererTest, TransparentObjectsDrawBackToFrontWithADepthBuffer)
{
	JexSceneObject nearRed = colorQuad(JexColor{1, 0, 0, 0.5f}, JexPoint3d{0, 0, 0}, 1, 1);
	JexSceneObject farBlue = colorQuad(JexColor{0, 0, 1, 0.5f}, JexPoint3d{0, 0, -0.5f}, 1, 1);
	JexSceneObject root = group({nearRed, farBlue});
	Held held(root);

	RenderOptions sorted;
	sorted.withDepth = true;
	JexImage backToFront = render(root, 32, 32, sorted);
	JexImage treeOrder = render(root, 32, 32);
	ASSERT_TRUE(backToFront && treeOrder);
	// Premultiplied "over": the last one drawn keeps half, the first a quarter.
	expectNear(pixel(backToFront, 16, 16), {128, 0, 64, 191}, 3);
	expectNear(pixel(treeOrder, 16, 16), {64, 0, 128, 191}, 3);
}

TEST_F(JexSceneRendererTest, ADepthImageHoldsTheNearestSurface)
{
	JexSceneObject root = group({colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, -0.5f}, 2, 2),
	                             colorQuad(JexColor{0, 1, 0, 1}, JexPoint3d{0, 0, 0}, 0.5, 0.5)});
	Held held(root);
	for (bool invert : {false, true}) {
		SCOPED_TRACE(invert ? "inverted" : "plain");
		RenderOptions options;
		options.withDepth = true;
		options.invertDepth = invert;
		JexImage image = render(root, 32, 32, options);
		ASSERT_TRUE(image && depth);
		EXPECT_EQ(depth->pixelsWide, 32u);
		// The green quad is nearer: it wins the depth test though the red one is drawn after it.
		expectNear(pixel(image, 16, 16), {0, 255, 0, 255});
		expectNear(pixel(image, 16, 7), red);
		auto depthAt = [this](int x, int y) {
			auto values = reinterpret_cast<const uint16_t *>(JexImage_getBuffer(depth, GL_DEPTH_COMPONENT16));
			return values ? (int)values[y * 32 + x] : -1;
		};
		int background = depthAt(1, 1), farther = depthAt(16, 7), nearer = depthAt(16, 16);
		EXPECT_EQ(background, invert ? 0 : 65535);
		if (invert)
			EXPECT_GT(nearer, farther);
		else
			EXPECT_LT(nearer, farther);
		EXPECT_NE(farther, background);
	}
}

// A lit colour under a bright and a dim ambient light, and the scene's default lighting.
TEST_F(JexSceneRendererTest, LightsChangeLitColours)
{
	auto litScene = [](JexSceneObject light) {
		JexSceneObject quad = JexSceneObject_makeQuadWithNormals(JexShader_make_JexColor(JexColor{1, 1, 1, 1}),
		                                                         JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 2, 2);
		return light ? group({light, quad}) : group({quad});
	};
	JexSceneObject bright = litScene(JexSceneObject_makeAmbientLight(JexColor{1, 1, 1, 1}, 1));
	JexSceneObject dim = litScene(JexSceneObject_makeAmbientLight(JexColor{1, 1, 1, 1}, 0.2f));
	JexSceneObject redLight = litScene(JexSceneObject_makeAmbientLight(JexColor{1, 0, 0, 1}, 1));
	Held heldBright(bright), heldDim(dim), heldRed(redLight);

	Rgba brightPixel = pixel(render(bright, 16, 16), 8, 8);
	Rgba dimPixel = pixel(render(dim, 16, 16), 8, 8);
	Rgba redPixel = pixel(render(redLight, 16, 16), 8, 8);
	EXPECT_GT(brightPixel[1], dimPixel[1] + 40);
	EXPECT_GT(dimPixel[1], 0);
	EXPECT_GT(redPixel[0], redPixel[1] + 40);
	EXPECT_EQ(brightPixel[3], 255);
}

// Point lights and spotlights add to a dim ambient light where they reach the lit quad.
TEST_F(JexSceneRendererTest, PointLightsAndSpotlightsLightWhatTheyReach)
{
	auto centre = [this](std::vector<JexSceneObject> lights) {
		lights.push_back(JexSceneObject_makeAmbientLight(JexColor{1, 1, 1, 1}, 0.1f));
		lights.push_back(JexSceneObject_makeQuadWithNormals(JexShader_make_JexColor(JexColor{1, 1, 1, 1}),
		                                                    JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 2, 2));
		JexSceneObject scene = group(lights);
		Held held(scene);
		return pixel(render(scene, 16, 16), 8, 8);
	};
	auto point = [](JexColor color, float range) {
		return JexSceneObject_makePointLight(color, 1, JexPoint3d{0, 0, 0.5}, range, 0.5);
	};
	// A spotlight shines along its rotated +X axis: turned about y by 90°, down onto the quad.
	auto spot = [](float turn) {
		JexTransform transform =
		    JexTransform_makeEuler(JexPoint3d{0, 0, 0.5}, JexPoint3d{0, turn, 0}, JexPoint3d{1, 1, 1});
		return JexSceneObject_makeSpotlight(JexColor{1, 1, 1, 1}, 1, transform, 3, 10, 0.5);
	};
	Rgba ambient = centre({});
	Rgba white = centre({point(JexColor{1, 1, 1, 1}, 10)}), reddish = centre({point(JexColor{1, 0, 0, 1}, 10)});
	Rgba outOfRange = centre({point(JexColor{1, 1, 1, 1}, 0.2f)});
	Rgba towards = centre({spot(90)}), away = centre({spot(-90)});
	EXPECT_GT(white[1], ambient[1] + 40);
	EXPECT_GT(reddish[0], reddish[1] + 40);
	EXPECT_NEAR(reddish[1], ambient[1], 2);
	EXPECT_NEAR(outOfRange[1], ambient[1], 2);
	EXPECT_GT(towards[1], ambient[1] + 40);
	EXPECT_NEAR(away[1], ambient[1], 2);
}

int partlyCoveredPixels(JexImage image)
{
	int count = 0;
	for (unsigned long y = 0; y < image->pixelsHigh; ++y)
		for (unsigned long x = 0; x < image->pixelsWide; ++x) {
			int alpha = pixel(image, x, y)[3];
			count += alpha > 8 && alpha < 247;
		}
	return count;
}

TEST_F(JexSceneRendererTest, MultisamplingSmoothsEdgesAndLargeRequestsClampToTheContextsLimit)
{
	JexSceneObject diamond = colorQuad(JexColor{1, 1, 1, 1}, JexPoint3d{0, 0, 0}, 1, 1, JexPoint3d{0, 0, 30});
	Held held(diamond);
	RenderOptions four, eight;
	four.multisample = JexMultisample_4;
	eight.multisample = JexMultisample_8;
	JexImage aliased = render(diamond, 48, 48);
	JexImage smoothed = render(diamond, 48, 48, four);
	JexImage clamped = render(diamond, 48, 48, eight);
	ASSERT_TRUE(aliased && smoothed && clamped);
	EXPECT_EQ(partlyCoveredPixels(aliased), 0);
	EXPECT_GT(partlyCoveredPixels(smoothed), 20);
	EXPECT_EQ(0, memcmp(JexImage_getBuffer(smoothed, GL_RGBA), JexImage_getBuffer(clamped, GL_RGBA), 48 * 48 * 4));
	expectNear(pixel(smoothed, 24, 24), {255, 255, 255, 255});
}

// One renderer, a multisampled render with depth and then a plain one without: nothing of the
// first render's target may be left attached to spoil the second.
TEST_F(JexSceneRendererTest, ARendererMixesMultisampledAndPlainRenders)
{
	JexSceneObject quad = colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, 0}, 1, 1);
	Held held(quad);
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	JexSceneRenderer_setRootSceneObject(renderer, quad);
	JexSceneRenderer_regenerateProjectionMatrix(renderer, 16, 16);
	const struct {
		JexMultisample multisample;
		bool withDepth;
	} renders[] = {{JexMultisample_4, true},
	               {JexMultisample_Off, false},
	               {JexMultisample_2, false},
	               {JexMultisample_Off, true},
	               {JexMultisample_4, false}};
	for (const auto &r : renders) {
		JexImage image = nullptr, depthImage = nullptr;
		JexSceneRenderer_renderToImage(renderer, &image, JexImageColorDepth_8, r.multisample,
		                               r.withDepth ? &depthImage : nullptr, false);
		keep(image);
		keep(depthImage);
		ASSERT_TRUE(image);
		expectNear(pixel(image, 8, 8), red);
		expectNear(pixel(image, 1, 1), clear);
	}
	JexRelease(renderer);
}

TEST_F(JexSceneRendererTest, RendersIntoASurfaceAnotherProcessCanRead)
{
	JexSceneObject left = colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{-0.5f, 0, 0}, 1, 2);
	Held held(left);
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	JexSceneRenderer_setRootSceneObject(renderer, left);
	JexSceneRenderer_regenerateProjectionMatrix(renderer, 16, 8);
	for (bool includeDepth : {false, true}) {
		JexIoSurface surface =
		    JexSceneRenderer_renderToIOSurface(renderer, JexImageColorDepth_8, JexMultisample_4, includeDepth);
		ASSERT_TRUE(surface);
		EXPECT_EQ(JexIoSurfacePool_getWidth(surface), 16);
		EXPECT_EQ(JexIoSurfacePool_getHeight(surface), 8);
		IOSurfaceRef memory = JexIoSurfacePool_getIOSurfaceRef(surface);
		auto rows = static_cast<const unsigned char *>(JexSurface_getBaseAddress(memory));
		unsigned long stride = JexSurface_getBytesPerRow(memory);
		const unsigned char *leftPixel = rows + 4 * stride + 4 * 4, *rightPixel = rows + 4 * stride + 12 * 4;
		// Premultiplied BGRA.
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(leftPixel), 4), std::string("\x00\x00\xff\xff", 4));
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(rightPixel), 4), std::string(4, '\0'));
		JexIoSurfacePool_disuse(surface, false);
	}
	JexRelease(renderer);
}

// Width 1 and sharpness 0.5: inner radius 0.25 and outer 0.75, in render widths from the centre.
TEST_F(JexSceneRendererTest, TheFisheyeVignetteMasksTheCornersInACircle)
{
	JexSceneObject fisheye =
	    JexSceneObject_makeFisheyeCamera(JexText_make("fish"), JexTransform_makeIdentity(), 180, 1, 0.5);
	JexSceneObject root = group({fisheye});
	JexSceneObject plain = group({JexSceneObject_makeDefaultCamera()});
	Held held(root), heldPlain(plain);

	JexImage square = render(root, 32, 32);
	ASSERT_TRUE(square);
	EXPECT_EQ(pixel(square, 16, 16)[3], 0);
	EXPECT_GT(pixel(square, 0, 0)[3], 220);
	EXPECT_GT(pixel(square, 31, 31)[3], 220);

	// 2:1: radius 0.5 reaches the left and right edges but not the top and bottom ones.
	JexImage wide = render(root, 64, 32);
	ASSERT_TRUE(wide);
	EXPECT_NEAR(pixel(wide, 0, 16)[3], 128, 12);
	EXPECT_EQ(pixel(wide, 32, 31)[3], 0);
	EXPECT_EQ(pixel(wide, 32, 0)[3], 0);

	JexImage none = render(plain, 32, 32);
	ASSERT_TRUE(none);
	EXPECT_TRUE(JexImage_isEmpty(none));
}

// An equidistant fisheye: the angle from the view axis maps linearly to the distance from the
// centre, half the field of view reaching the edge, so with 180 degrees a point 45 degrees to the
// right lands halfway to the right edge, whatever its distance.
TEST_F(JexSceneRendererTest, TheFisheyeBendsByTheAngleFromTheViewAxis)
{
	JexSceneObject fisheye =
	    JexSceneObject_makeFisheyeCamera(JexText_make("fish"), JexTransform_makeIdentity(), 180, 4, 0.5);
	JexSceneObject root = group({fisheye, colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{2, 0, -2}, 1, 1),
	                             colorQuad(JexColor{0, 1, 0, 1}, JexPoint3d{0, 0, -3}, 1, 1)});
	Held held(root);

	JexImage image = render(root, 64, 64);
	ASSERT_TRUE(image);
	expectNear(pixel(image, 48, 32), red);
	expectNear(pixel(image, 32, 32), Rgba{0, 255, 0, 255});
	expectNear(pixel(image, 56, 32), clear);
	expectNear(pixel(image, 40, 32), clear);
}

struct GlStateReading {
	GLboolean blend, depthTest, cullFace, alphaToCoverage;
	GLint depthMask, cullFaceMode, sourceRGB, destinationRGB, equationRGB;

	bool operator==(const GlStateReading &) const = default;
};

GlStateReading readGlState()
{
	GlStateReading reading{};
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		reading.blend = gl.IsEnabled(GL_BLEND);
		reading.depthTest = gl.IsEnabled(GL_DEPTH_TEST);
		reading.cullFace = gl.IsEnabled(GL_CULL_FACE);
		reading.alphaToCoverage = gl.IsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE);
		gl.GetIntegerv(GL_DEPTH_WRITEMASK, &reading.depthMask);
		gl.GetIntegerv(GL_CULL_FACE_MODE, &reading.cullFaceMode);
		gl.GetIntegerv(GL_BLEND_SRC_RGB, &reading.sourceRGB);
		gl.GetIntegerv(GL_BLEND_DST_RGB, &reading.destinationRGB);
		gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &reading.equationRGB);
	});
	return reading;
}

// A blend mode that has no factors of its own blends as normal whatever was drawn before it: a
// half-transparent orange over the clear background keeps its premultiplied colour.
TEST_F(JexSceneRendererTest, ModesWithoutFactorsOfTheirOwnBlendAsNormalWhateverCameBefore)
{
	const JexColor orange{1, 0.5f, 0, 0.5f};
	const Rgba overClear = {128, 64, 0, 128};
	for (int before : {0, 1, 2, 7, 9, 20})
		for (int mode : {3, 8, 26}) {
			SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(mode));
			JexSceneObject first = colorQuad(JexColor{0.2f, 0.4f, 0.6f, 1}, JexPoint3d{-0.5f, 0, 0}, 0.5, 0.5);
			JexSceneObject_setBlendMode(first, (JexBlendMode)before);
			JexSceneObject second = colorQuad(orange, JexPoint3d{0.5f, 0, 0}, 0.5, 0.5);
			JexSceneObject_setBlendMode(second, (JexBlendMode)mode);
			JexSceneObject root = group({first, second});
			Held held(root);
			JexImage image = render(root, 32, 32);
			ASSERT_TRUE(image);
			expectNear(pixel(image, 24, 16), overClear);
		}
}

// Objects that turn depth testing on and off, culling off, depth writes off and other blend
// factors: afterwards the shared context is as it was, whatever state it was in.
TEST_F(JexSceneRendererTest, ADrawLeavesTheContextsGlStateAsItFoundIt)
{
	JexShader transparent = JexShader_makeUnlitColorShader(JexColor{0, 1, 0, 1});
	JexShader_setTransparent(transparent, true);
	JexSceneObject subtract = colorQuad(JexColor{0.5f, 0.5f, 0.5f, 1}, JexPoint3d{0, 0, 0}, 1, 1);
	JexSceneObject_setBlendMode(subtract, (JexBlendMode)20);
	JexSceneObject root = group({colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, 0}, 2, 2),
	                             JexSceneObject_makeQuad(transparent, JexPoint3d{0.5f, 0, 0}, {}, 0.5, 0.5), subtract});
	Held held(root);

	for (bool startFromOddState : {false, true}) {
		if (startFromOddState)
			JexGlContext_perform([](CGLContextObj context) {
				const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
				gl.Enable(GL_DEPTH_TEST);
				gl.Enable(GL_BLEND);
				gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO);
				gl.CullFace(GL_FRONT);
				gl.DepthMask(GL_FALSE);
			});
		GlStateReading before = readGlState();
		RenderOptions options;
		options.withDepth = true;
		JexImage image = render(root, 16, 16, options);
		ASSERT_TRUE(image);
		EXPECT_TRUE(readGlState() == before);
		// Subtracting 0.5 from red leaves about half of red.
		Rgba centre = pixel(image, 8, 8);
		EXPECT_NEAR(centre[0], 128, 40);
		EXPECT_EQ(centre[1], 0);
		// The depth buffer was cleared though depth writes were off: the red quad shows everywhere.
		expectNear(pixel(image, 1, 1), red);
	}
}

TEST_F(JexSceneRendererTest, ObjectsSharingAMeshAndShaderShareAVertexArray)
{
	JexShader shader = JexShader_makeUnlitColorShader(JexColor{1, 0, 0, 1});
	JexSceneObject a = JexSceneObject_makeQuad(shader, JexPoint3d{-0.5f, 0, 0}, {}, 0.5, 0.5);
	JexSceneObject b = JexSceneObject_makeQuad(shader, JexPoint3d{0.5f, 0, 0}, {}, 0.5, 0.5);
	JexSceneObject c = colorQuad(JexColor{0, 1, 0, 1}, JexPoint3d{0, 0.5f, 0}, 0.5, 0.5);
	JexSceneObject root =
	    group({a, b, c, JexSceneObject_makeText(JexText_make("no mesh"), JexFont_makeDefault(), false, INFINITY)});
	Held held(root);
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	JexSceneRenderer_setRootSceneObject(renderer, root);
	renderWith(renderer, 16, 16);
	EXPECT_EQ(renderer->meshShaderItems.size(), 2u);
	EXPECT_EQ(renderer->opaqueObjects.size(), 3u);
	// The text without a mesh got no entry, and holds no reference on the shared text shader.
	ASSERT_TRUE(renderer->textShader);
	EXPECT_EQ(JexHeap_getReferenceCount(renderer->textShader), 1);
	JexRelease(renderer);
}

TEST_F(JexSceneRendererTest, TextObjectsDrawTheirTextAtTheirPosition)
{
	JexFont font = JexFont_makeDefault();
	font.pointSize = 16;
	JexSceneObject text = JexSceneText_make(JexText_make("MMM"), font, false, INFINITY, JexAnchor_makeCentered());
	JexSceneObject_setTranslation(text, JexPoint3d{-0.5f, 0, 0});
	JexSceneObject empty = JexSceneText_make(JexText_make(""), font, false, INFINITY, JexAnchor_makeCentered());
	JexSceneObject root = group({text, empty});
	Held held(root);
	JexImage image = render(root, 128, 64);
	ASSERT_TRUE(image);
	int leftInk = 0, rightInk = 0;
	for (unsigned long y = 0; y < 64; ++y)
		for (unsigned long x = 0; x < 128; ++x)
			(x < 64 ? leftInk : rightInk) += pixel(image, x, y)[3] > 128;
	EXPECT_GT(leftInk, 50);
	EXPECT_EQ(rightInk, 0);
}

// Text in front of a red quad: with a depth buffer the text's clear margin leaves the red behind
// it to show, so the picture is the one drawn in tree order without depth (quad, then text over).
TEST_F(JexSceneRendererTest, TextInADepthRenderHidesNothingThroughItsMargin)
{
	JexFont font = JexFont_makeDefault();
	font.pointSize = 24;
	JexSceneObject text = JexSceneText_make(JexText_make("Ty"), font, false, INFINITY, JexAnchor_makeCentered());
	JexSceneObject root = group({colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, -0.5f}, 4, 4), text});
	Held held(root);
	JexImage treeOrder = render(root, 96, 64);
	RenderOptions options;
	options.withDepth = true;
	JexImage withDepth = render(root, 96, 64, options);
	ASSERT_TRUE(treeOrder && withDepth);
	int inked = 0;
	for (unsigned long y = 0; y < 64; ++y)
		for (unsigned long x = 0; x < 96; ++x) {
			Rgba expected = pixel(treeOrder, x, y);
			inked += expected[1] > 128;
			SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
			expectNear(pixel(withDepth, x, y), expected, 2);
		}
	EXPECT_GT(inked, 20); // the text shows
}

TEST_F(JexSceneRendererTest, OnlyTheLastRootHandedOverIsDrawn)
{
	JexSceneObject first = colorQuad(JexColor{0, 1, 0, 1}, JexPoint3d{-0.5f, 0, 0}, 0.5, 0.5);
	JexSceneObject second = colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0.5f, 0, 0}, 0.5, 0.5);
	Held heldFirst(first), heldSecond(second);
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	JexSceneRenderer_setRootSceneObject(renderer, first);
	JexSceneRenderer_setRootSceneObject(renderer, second);
	EXPECT_EQ(JexHeap_getReferenceCount(first), 1);
	JexImage image = renderWith(renderer, 32, 32);
	ASSERT_TRUE(image);
	expectNear(pixel(image, 24, 16), red);
	expectNear(pixel(image, 8, 16), clear);
	bool isValid = false;
	EXPECT_EQ(JexSceneRenderer_getRootSceneObject(renderer, &isValid), second);
	EXPECT_TRUE(isValid);
	// Pending and current root hold a reference each.
	EXPECT_EQ(JexHeap_getReferenceCount(second), 3);
	JexRelease(renderer);
	EXPECT_EQ(JexHeap_getReferenceCount(second), 1);
}

// A camera inside a moved group stands where the group puts it, on every event alike: the scene
// is seen from x = 0.5, so the quad at the origin shows left of centre (column 16 of 64).
TEST_F(JexSceneRendererTest, ACameraInAMovedGroupStaysPutFromEventToEvent)
{
	JexSceneObject camera = JexSceneObject_makeOrthographicCamera(JexText_make("moved"), at({0, 0, 1}), 2, 0.1f, 10);
	JexSceneObject mover = JexSceneObject_makeGroup(JexListCreate_JexSceneObject(), at({0.5f, 0, 0}));
	JexListAppendValue_JexSceneObject(JexSceneObject_getChildObjects(mover), camera);
	JexSceneObject root = group({mover, colorQuad(JexColor{1, 0, 0, 1}, JexPoint3d{0, 0, 0}, 0.25, 0.25)});
	Held held(root);
	std::string summary = takeSummary(camera);
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	JexSceneRenderer_setRootSceneObject(renderer, root);
	for (int event = 0; event < 3; ++event) {
		SCOPED_TRACE(event);
		JexImage image = renderWith(renderer, 64, 64);
		ASSERT_TRUE(image);
		expectNear(pixel(image, 16, 32), red);
		expectNear(pixel(image, 32, 32), clear);
		EXPECT_EQ(takeSummary(camera), summary);
	}
	JexRelease(renderer);
}

// The projection of each camera kind once the root holding it is swapped in.
TEST_F(JexSceneRendererTest, EachCameraKindHasItsProjection)
{
	JexSceneObject stereo =
	    JexSceneObject_makeStereoCamera(JexText_make("stereo"), JexTransform_makeIdentity(), 90, 1, 10, 2, 0.5);
	JexSceneObject fisheye =
	    JexSceneObject_makeFisheyeCamera(JexText_make("fisheye"), JexTransform_makeIdentity(), 90, 1, 0.5);
	JexSceneObject root = group({stereo, fisheye});
	Held held(root);
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	JexSceneRenderer_setRootSceneObject(renderer, root);
	renderWith(renderer, 40, 20);
	const float *m = renderer->projectionMatrix;
	// Right eye by default: s = -(n d / 2) / c = -0.125, m8 = 2 s / (aspect n t), m12 = -d / 2.
	EXPECT_NEAR(m[0], 1, 1e-5);
	EXPECT_NEAR(m[5], 2, 1e-5);
	EXPECT_NEAR(m[8], -0.125, 1e-5);
	EXPECT_NEAR(m[12], -0.25, 1e-5);
	EXPECT_EQ(m[11], -1);

	JexText left = JexText_make("stereo");
	Held heldLeft(left);
	JexSceneRenderer_setCameraName(renderer, left, true);
	JexSceneRenderer_regenerateProjectionMatrix(renderer, 40, 20);
	EXPECT_NEAR(m[8], 0.125, 1e-5);
	EXPECT_NEAR(m[12], 0.25, 1e-5);

	// Fisheye: orthographic in depth, a = fieldOfView / 180.
	JexText fish = JexText_make("fish");
	Held heldFish(fish);
	JexSceneRenderer_setCameraName(renderer, fish, false);
	JexSceneRenderer_regenerateProjectionMatrix(renderer, 40, 20);
	EXPECT_NEAR(m[0], 2, 1e-5);
	EXPECT_NEAR(m[5], 4, 1e-5);
	EXPECT_EQ(m[8], 0);
	EXPECT_EQ(m[11], 0);
	EXPECT_EQ(m[15], 1);

	// The camera in use turned into a mesh: its kind is logged and the projection stays.
	float before[16];
	memcpy(before, m, sizeof before);
	JexSceneObject_setType(fisheye, JexSceneObjectSubType_Mesh);
	JexSceneRenderer_regenerateProjectionMatrixInternal(renderer);
	EXPECT_EQ(0, memcmp(before, m, sizeof before));
	JexRelease(renderer);
}

TEST(JexSceneRendererLightNames, IndicesBelowTwentyAreWrittenAfterThePrefix)
{
	const struct {
		int index;
		const char *suffix, *name;
	} cases[] = {{0, "].color", "pointLights[0].color"},
	             {9, "].range", "pointLights[9].range"},
	             {10, "].brightness", "pointLights[10].brightness"},
	             {19, "].sharpness", "pointLights[19].sharpness"}};
	for (const auto &c : cases) {
		char name[32] = "pointLights[";
		JexSceneRenderer_addUniformSuffix(name + strlen(name), c.index, c.suffix);
		EXPECT_STREQ(name, c.name);
	}
}

} // namespace
