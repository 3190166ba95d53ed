// The layer node classes, called as the composition's code calls them: a text layer made from
// the node's inputs, and layer lists drawn into images by the node's own renderer.
#include "JexHeap.h"
#include "JexLayer.h"
#include "JexList_JexLayer.h"
#include "JexSceneObject.h"
#include "JexSceneText.h"
#include "jex.layer.make.text2.h"
#include "jex.layer.render.image2.h"

#include "../images/JexImageRendererTestSupport.h"
#include "../scene/JexSceneObjectTestSupport.h"
#include "../values/JexTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using JexRenderTest::pixel;
using JexRenderTest::Rgba;
using JexSceneObjectTest::Held;

JexFont font(float alpha)
{
	// The three colour components differ, in the ratio 4 : 2 : 1, so that swapped channels would
	// show up when drawn pixels are checked.
	return JexFont_make(nullptr, 24, 0, JexColor{1, 0.5f, 0.25f, alpha}, JexHorizontalAlignment_Center, 1, 1);
}

TEST(JexLayerNodeClasses, everyTextNodeTakesAnIdOfItsOwnAtInstanceInit)
{
	uint64_t first = jex_layer_make_text2__nodeInstanceInit();
	uint64_t second = jex_layer_make_text2__nodeInstanceInit();
	// Zero is never a valid id here, so a first id of 0 would mean that none was taken.
	EXPECT_GT(first, 0u);
	EXPECT_EQ(second, first + 1);
	// Nodes and scene objects draw ids from one counter: after ids 7 and 8, for example, the next
	// call gives 9. A separate counter for nodes would let their ids collide with those of other
	// objects.
	EXPECT_EQ(JexSceneObject_getNextId(), second + 1);
}

TEST(JexLayerNodeClasses, theTextLayerCarriesItsInputsAndTheNodesId)
{
	HeldText text("Hello World!");
	// Inputs come first, then what the layer should hold. Rotation goes in as degrees and comes
	// out as radians, so 90 becomes π/2. The font's alpha is always 0.8 and is multiplied by
	// opacity, so 0.5 gives 0.4 and 0 gives 0.
	const struct {
		double rotation, opacity, wrapWidth;
		JexAnchor anchor;
		float alpha, turn;
	} cases[] = {
	    {0, 1, INFINITY, 5, 0.8f, 0},
	    {90, 0.5, 0.4, 0, 0.4f, static_cast<float>(M_PI / 2)},
	    {-180, 0, 1, 10, 0, static_cast<float>(-M_PI)},
	};
	for (auto &c : cases) {
		// A fixed id, unlike one from instance init, shows that the layer takes its id from the
		// instance cell and not from the counter.
		uint64_t instance = 41;
		JexLayer layer = nullptr;
		jex_layer_make_text2__nodeInstanceEvent(&instance, text, c.anchor, &layer, JexPoint2d{0.25f, -0.5f}, c.rotation,
		                                        c.wrapWidth, c.opacity, font(0.8f));
		ASSERT_NE(layer, nullptr);
		// This must be read before the next line, because holding the layer raises the count.
		EXPECT_EQ(JexHeap_getReferenceCount(layer), 0) << "the output is stored unretained";
		Held held(layer);
		EXPECT_EQ(JexSceneObject_getType(layer), JexSceneObjectSubType_Text);
		EXPECT_EQ(JexLayer_getId(layer), 41u);
		EXPECT_EQ(std::string(JexSceneObject_getText(layer)), "Hello World!");
		EXPECT_TRUE(JexSceneObject_shouldTextScaleWithScene(layer));
		// The input is a double and the layer stores a float. 0.4 as a double differs from 0.4 as
		// a float, so it has to be narrowed before an exact comparison; infinity survives the
		// narrowing.
		EXPECT_EQ(JexSceneObject_getTextWrapWidth(layer), static_cast<float>(c.wrapWidth));
		EXPECT_EQ(JexSceneText_getAnchor(layer), c.anchor);
		JexFont drawn = JexSceneObject_getTextFont(layer);
		EXPECT_FLOAT_EQ(drawn.color.a, c.alpha) << "alpha times opacity";
		EXPECT_FLOAT_EQ(drawn.color.r, 1);
		EXPECT_EQ(drawn.pointSize, 24);
		JexTransform transform = JexSceneObject_getTransform(layer);
		JexSceneObjectTest::expectPoint(transform.translation, 0.25f, -0.5f, 0);
		JexSceneObjectTest::expectPoint(transform.euler, 0, 0, c.turn);
		JexSceneObjectTest::expectPoint(transform.scale, 1, 1, 1);
		// The first two entries are the turned x axis, (cos, sin): about (0, 1) for 90 degrees and
		// (-1, 0) for -180. The tolerance is needed because π has no exact float value.
		EXPECT_NEAR(transform.rotation[0], std::cos(c.turn), 1e-6) << "x axis turned about z";
		EXPECT_NEAR(transform.rotation[1], std::sin(c.turn), 1e-6);
	}
}

// The node's instance as the composition holds it: the context retained in its cell.
class RenderNode : public testing::Test {
protected:
	// Init returns the context with a count of zero, so the fixture must retain it before anything
	// else uses it.
	RenderNode() : context(jex_layer_render_image2__nodeInstanceInit()) { JexRetain(context); }
	~RenderNode() override
	{
		// Fini comes first because it reaches the renderer through the context, which the release
		// below frees. The images in held are members, so they are released after this body has
		// run.
		jex_layer_render_image2__nodeInstanceFini(&context);
		JexRelease(context);
	}

	// The image the node stores, held by the test like the node's output port.
	JexImage render(JexList_JexLayer layers, JexInteger width, JexInteger height,
	                JexImageColorDepth colorDepth = JexImageColorDepth_8,
	                JexMultisample multisampling = JexMultisample_4)
	{
		JexImage image = nullptr;
		jex_layer_render_image2__nodeInstanceEvent(&context, layers, width, height, colorDepth, multisampling, &image);
		// A request with a zero width or height stores no image, and then there is nothing to
		// check or hold.
		if (image) {
			EXPECT_EQ(JexHeap_getReferenceCount(image), 0) << "the output is stored unretained";
			// Held until the fixture goes, so a test can read pixels from an image after later
			// renders. The count is checked first, since holding changes it.
			held.emplace_back(std::make_unique<Held>(image));
		}
		return image;
	}

	// Borrowed from the context without a retain, so it is valid only until fini.
	JexSceneRenderer renderer() const { return context->sceneRenderer; }

	jex_layer_render_image2_Context *context;
	std::vector<std::unique_ptr<Held>> held;
};

JexList_JexLayer layerList(std::initializer_list<JexLayer> layers)
{
	// The list is returned unretained, and callers wrap it in Held. Null layers are appended as
	// items like the others, which lets tests put missing layers into a list.
	JexList_JexLayer list = JexListCreate_JexLayer();
	for (JexLayer layer : layers)
		JexListAppendValue_JexLayer(list, layer);
	return list;
}

JexLayer square(JexColor color, float x)
{
	// Half a unit wide and high. Pixels in the tests fit a scene that is 2 units wide whatever the
	// image size, so x = -0.5 falls a quarter of the way across.
	return JexLayer_makeColor(nullptr, color, JexPoint2d{x, 0}, 0, 0.5, 0.5);
}

TEST(JexLayerNodeClasses, instanceInitMakesAContextHoldingItsOwnRenderer)
{
	// Counted relative to the start, since the expectations are about this context alone.
	size_t before = JexHeap_countLiveBlocks("context");
	jex_layer_render_image2_Context *context = jex_layer_render_image2__nodeInstanceInit();
	EXPECT_EQ(JexHeap_countLiveBlocks("context"), before + 1);
	EXPECT_EQ(JexHeap_getReferenceCount(context), 0);
	JexSceneRenderer renderer = context->sceneRenderer;
	EXPECT_EQ(JexHeap_getReferenceCount(renderer), 1);
	// This second reference keeps the renderer alive through fini, so its count can still be read:
	// 2 before fini and 1 after it.
	JexRetain(renderer);
	JexRetain(context);
	jex_layer_render_image2__nodeInstanceFini(&context);
	EXPECT_EQ(JexHeap_getReferenceCount(renderer), 1) << "fini lets go of the renderer";
	JexRelease(renderer);
	JexRelease(context);
	EXPECT_EQ(JexHeap_countLiveBlocks("context"), before);
}

TEST_F(RenderNode, theLayersAreDrawnIntoAnImageOfTheRequestedSize)
{
	// The null after the square must be skipped when drawing and must not spoil the layer before
	// it.
	Held layers(layerList({square(JexColor{1, 0, 0, 1}, -0.5f), nullptr}));
	JexImage image = render(static_cast<JexList_JexLayer>(layers.get()), 64, 32);
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->pixelsWide, 64u);
	EXPECT_EQ(image->pixelsHigh, 32u);
	EXPECT_EQ(image->glInternalFormat, JexImageColorDepth_getGlInternalFormat(GL_BGRA, JexImageColorDepth_8));
	// At 64 pixels for 2 units, one unit is 32 pixels. The square's centre is at x = 16, y = 16,
	// and it reaches 8 pixels each way, covering 8 to 24. So (48, 16) lies in the empty right
	// half, and (16, 2) lies outside the edge nearest row 0.
	JexRenderTest::expectNear(pixel(image, 16, 16), Rgba{255, 0, 0, 255});
	JexRenderTest::expectNear(pixel(image, 48, 16), Rgba{0, 0, 0, 0});
	JexRenderTest::expectNear(pixel(image, 16, 2), Rgba{0, 0, 0, 0});
}

TEST_F(RenderNode, theColourDepthAndMultisamplingReachTheRenderer)
{
	// One list serves nine renders, three depths by three sample counts, on a single renderer.
	// Each render therefore has to pick up changed settings and not keep those of the one before.
	Held layers(layerList({square(JexColor{0, 0, 1, 1}, 0.5f)}));
	for (JexImageColorDepth depth : {JexImageColorDepth_8, JexImageColorDepth_16, JexImageColorDepth_32})
		for (JexMultisample samples : {JexMultisample_Off, JexMultisample_2, JexMultisample_8}) {
			JexImage image = render(static_cast<JexList_JexLayer>(layers.get()), 32, 16, depth, samples);
			ASSERT_NE(image, nullptr);
			EXPECT_EQ(image->glInternalFormat, JexImageColorDepth_getGlInternalFormat(GL_BGRA, depth));
			// The centre x = 0.5 falls at pixel 24 of 32. The mirrored point, pixel 8, must stay
			// clear.
			JexRenderTest::expectNear(pixel(image, 24, 8), Rgba{0, 0, 255, 255});
			JexRenderTest::expectNear(pixel(image, 8, 8), Rgba{0, 0, 0, 0});
		}
}

// The text class's layer, drawn by the render class: ink in the middle, none at the edges. Text
// that scales with the scene is sized for the default window width, so the image is that wide.
TEST_F(RenderNode, aTextLayerIsDrawnWhereItIsCentred)
{
	uint64_t instance = jex_layer_make_text2__nodeInstanceInit();
	JexLayer text = nullptr;
	jex_layer_make_text2__nodeInstanceEvent(&instance, HeldText("Hello"), 5, &text, JexPoint2d{0, 0}, 0, INFINITY, 1,
	                                        font(1));
	Held layers(layerList({text}));
	JexImage image = render(static_cast<JexList_JexLayer>(layers.get()), 1024, 128);
	ASSERT_NE(image, nullptr);
	unsigned inked = 0;
	// A window of 100 by 40 pixels around the image's centre at (512, 64), where the word must
	// leave ink.
	for (unsigned long y = 44; y < 84; ++y)
		for (unsigned long x = 462; x < 562; ++x) {
			JexRenderTest::Rgba p = pixel(image, x, y);
			// Nearly solid pixels only: at faint edge pixels rounding is too large a share of the
			// colour for its ratios to be checked.
			if (p[3] > 200) {
				++inked;
				// The font is (1, 0.5, 0.25), so a pixel with alpha 240 should be about (240, 120,
				// 60, 240).
				JexRenderTest::expectNear(p, Rgba{p[3], p[3] / 2, p[3] / 4, p[3]}, 3); // premultiplied
			}
		}
	// Without this minimum the loop would pass on a blank image, as its colour check runs only for
	// inked pixels.
	EXPECT_GT(inked, 100u);
	// Columns 400 and 624 both lie 112 pixels from the centre, so text shifted to either side, or
	// drawn far too large, would touch one of them. The other two are the image's outermost
	// columns.
	for (unsigned long x : {0ul, 400ul, 624ul, 1023ul})
		EXPECT_EQ(pixel(image, x, 64)[3], 0) << x;
}

// What the composition has by default: a list of two missing layers, before and after a size.
TEST_F(RenderNode, anEmptySceneStillRendersWhatTheRendererGives)
{
	Held missing(layerList({nullptr, nullptr}));
	JexImage image = render(static_cast<JexList_JexLayer>(missing.get()), 8, 4);
	ASSERT_NE(image, nullptr);
	JexRenderTest::expectNear(pixel(image, 4, 2), Rgba{0, 0, 0, 0});
	// A null list counts as an empty scene and still gives an image; only a size of zero gives
	// none.
	ASSERT_NE(render(nullptr, 8, 4), nullptr);
	EXPECT_EQ(render(static_cast<JexList_JexLayer>(missing.get()), 0, 4), nullptr);
	EXPECT_EQ(render(static_cast<JexList_JexLayer>(missing.get()), 8, 0), nullptr);
}

// Each event groups the list afresh; the group of the event before goes once it is drawn over.
TEST_F(RenderNode, eachRenderDrawsANewGroupAndLetsThePreviousOneGo)
{
	Held layers(layerList({square(JexColor{0, 1, 0, 1}, 0)}));
	JexList_JexLayer list = static_cast<JexList_JexLayer>(layers.get());
	render(list, 16, 16);
	bool valid = false;
	// Holding the group keeps it alive past the next render, which is what makes the two
	// comparisons at the end possible.
	Held first(JexSceneRenderer_getRootSceneObject(renderer(), &valid));
	ASSERT_TRUE(valid);
	EXPECT_EQ(JexSceneObject_getType(first), JexSceneObjectSubType_Group);
	// The group contains the list's own layer object and not a copy. List positions start at 1.
	EXPECT_EQ(JexListGetValue_JexSceneObject(JexSceneObject_getChildObjects(first), 1),
	          JexListGetValue_JexLayer(list, 1));
	render(list, 16, 16);
	// As the first group is still held, its memory can't be reused, so a different address really
	// means a different group.
	EXPECT_NE(JexSceneRenderer_getRootSceneObject(renderer(), &valid), static_cast<JexSceneObject>(first));
	// A count of 2 would mean that the renderer still keeps the replaced group, so memory would
	// grow with every event.
	EXPECT_EQ(JexHeap_getReferenceCount(first.get()), 1) << "only the test holds the first group now";
}

} // namespace
