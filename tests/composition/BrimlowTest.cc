// The composition's graph, set-up, node claims and port values, driven in this process over a
// runtime state of the test's own (no channels, no triggers started).
#include "Brimlow.h"

#include "JexHeap.h"
#include "JexRuntime.h"
#include "JexRuntimeState.h"
#include "JexSceneObject.h"
#include "JexText.h"
#include "jex.layer.render.image2.h"

#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Gives each test a fresh runtime state and one composition state named "Top". The global pointer
// is set before jexSetup and cleared only after jexCleanup, so both run with the fixture's runtime
// in place.
class BrimlowTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		jexRuntimeState = &runtime;
		jexSetup();
		state = jexCreateCompositionState(&runtime, "Top");
	}
	void TearDown() override
	{
		jexFreeCompositionState(state);
		jexCleanup();
		jexRuntimeState = nullptr;
	}

	// Returns the port's value as JSON text, so a text value keeps its quotes: an empty text reads
	// as two quote characters, not as an empty string.
	std::string get(const char *port, int serialization = 1)
	{
		return takeText(Brimlowwgc7VA__compositionGetPortValue(state, port, serialization, true));
	}
	// Writes a port from JSON text with set-new, the last argument, switched on. With propagate
	// the value also reaches the ports fed by this one.
	void set(const char *port, const char *value, bool propagate = false)
	{
		Brimlowwgc7VA__compositionSetPortValue(state, port, value, true, propagate, false, true, true);
	}
	// The id of the event holding the node, or 0 when it is unclaimed.
	uint64_t claimant(unsigned long node) { return jexGetNodeContextClaimingEventId(jexGetNodeContext(state, node)); }

	JexRuntimeState runtime;
	JexCompositionState *state = nullptr;
};

TEST_F(BrimlowTest, theGraphAsTheRuntimeLearnsIt)
{
	EXPECT_EQ(Brimlowwgc7VA__compositionCreateContextForNode(10), nullptr);
	unsigned long ports = 0;
	for (unsigned long node = 0; node < Brimlow::nodeCount; ++node)
		ports += jexGetNodeContextPortCount(jexGetNodeContext(state, node));
	// The ports are counted node by node, so adding or dropping a port on one node changes this
	// sum.
	EXPECT_EQ(ports, 49u);
	const std::pair<const char *, unsigned long> types[] = {
	    {"PublishedInputs:time", 1}, {"PublishedInputs:URL", 3},           {"MakeList:list", 6},
	    {"MakeTextLayer:font", 9},   {"MakeTextLayer:anchor", 10},         {"RenderLayersToImage:image", 0},
	    {"HoldValue:update", 12},    {"RenderLayersToImage:colorDepth", 7}};
	for (auto &[port, type] : types)
		EXPECT_EQ(jexGetTypeIndexForPort(state, port), type) << port;
	using namespace Brimlow;
	const std::pair<unsigned long, unsigned long> triggers[] = {{PublishedInputsTrigger, spinOffSpunOff},
	                                                            {FireOnStart, fireOnStartStarted},
	                                                            {ManuallyFirableTrigger, spinOffSpunOff}};
	for (auto &[node, port] : triggers)
		EXPECT_NE(jexGetPortContextTriggerQueue(portContext(state, node, port)), nullptr) << nodeIdentifier(node);
	// Only the output side of the trigger node has a queue; its fire port has none.
	EXPECT_EQ(jexGetPortContextTriggerQueue(portContext(state, PublishedInputsTrigger, spinOffFire)), nullptr);

	EXPECT_EQ(getPublishedInputPortCount(), 5u);
	EXPECT_EQ(getPublishedOutputPortCount(), 1u);
	EXPECT_EQ(getPublishedInputPortNames(), getPublishedInputPortNames());
	EXPECT_STREQ(getPublishedInputPortTypes()[3], "JexText");
	EXPECT_STREQ(getPublishedInputPortDetails()[1], "{\"suggestedMin\":1,\"suggestedMax\":4096,\"suggestedStep\":256}");
	EXPECT_STREQ(getPublishedOutputPortNames()[0], "outputImage");
	EXPECT_STREQ(getPublishedOutputPortTypes()[0], "JexImage");
}

TEST_F(BrimlowTest, initialValuesAndTheDataOnlyTransmissions)
{
	// Values are compared in serialized form: slashes come out escaped, multisampling is a quoted
	// string rather than a number, and the two layer inputs are a list of two nulls.
	const std::pair<const char *, std::string> values[] = {
	    {"HoldValue:value", "\"\""},
	    {"LaunchApp:url", "\"\\/Applications\\/Calculator.app\""},
	    {"RenderLayersToImage:multisampling", "\"4\""},
	    {"RenderLayersToImage:layers", "[null,null]"},
	    {"MakeTextLayer:opacity", "1.0"},
	};
	for (auto &[port, value] : values)
		EXPECT_EQ(get(port), value) << port;
	EXPECT_NE(get("MakeTextLayer:font").find("Avenir-Medium"), std::string::npos);
	for (unsigned long node = 0; node < Brimlow::nodeCount; ++node)
		EXPECT_EQ(claimant(node), 0u) << "set-up leaves every node unclaimed";
}

// The render node holds its context (and the context its renderer) from instance init to fini;
// the text node's cell holds the scene-object id it took.
TEST_F(BrimlowTest, theLayerNodesInstanceData)
{
	// The address of a node's instance data cell. The render node's cell is read as a pointer, the
	// text node's as a 64-bit id.
	auto cell = [&](unsigned long node) {
		return static_cast<void **>(jexGetNodeContextInstanceData(jexGetNodeContext(state, node)));
	};
	// Counted before instance init, so that the same number after fini shows that the render
	// node's context was freed.
	size_t contexts = JexHeap_countLiveBlocks("context");
	jexInstanceInit();
	auto *render = static_cast<jex_layer_render_image2_Context *>(*cell(Brimlow::RenderLayersToImage));
	ASSERT_NE(render, nullptr);
	EXPECT_EQ(JexHeap_getReferenceCount(render), 1);
	EXPECT_EQ(JexHeap_getReferenceCount(render->sceneRenderer), 1);
	uint64_t textId = *reinterpret_cast<uint64_t *>(cell(Brimlow::MakeTextLayer));
	EXPECT_GT(textId, 0u);
	EXPECT_GT(JexSceneObject_getNextId(), textId);
	jexInstanceFini();
	EXPECT_EQ(JexHeap_countLiveBlocks("context"), contexts);
}

TEST_F(BrimlowTest, portValuesAsText)
{
	set("PublishedInputs:URL", "\"file:\\/tmp\\/x\"");
	EXPECT_EQ(get("PublishedInputs:URL"), "\"file:\\/tmp\\/x\"");
	EXPECT_EQ(get("PublishedInputs:URL", 2), get("PublishedInputs:URL", 1));
	EXPECT_EQ(get("HoldValue:value"), "\"\"") << "not propagated";
	set("PublishedInputs:URL", "\"file:\\/tmp\\/y\"", true);
	// The same write as before, now with propagation, carries the URL on to the held value.
	EXPECT_EQ(get("HoldValue:value"), "\"file:\\/tmp\\/y\"");

	set("PublishedInputs:width", "not JSON");
	EXPECT_EQ(get("PublishedInputs:width"), "0") << "what a type can't read is its default";
	// The port already reads 0 and the value offered is 7, so a write that went through would
	// show.
	Brimlowwgc7VA__compositionSetPortValue(state, "PublishedInputs:width", "7", true, false, true, true, false);
	EXPECT_EQ(get("PublishedInputs:width"), "0") << "nothing set when set-new is off";

	// An event port has no value to serialize and an unknown port has no type, so both give null.
	// The two writes that follow check only that setting such ports returns normally.
	EXPECT_EQ(Brimlowwgc7VA__compositionGetPortValue(state, "HoldValue:update", 1, true), nullptr);
	EXPECT_EQ(Brimlowwgc7VA__compositionGetPortValue(state, "Nowhere:port", 1, true), nullptr);
	set("Nowhere:port", "1");
	set("HoldValue:update", "1");
}

TEST_F(BrimlowTest, replacingATextReleasesTheOldOne)
{
	set("HoldValue:value", "\"first\"");
	JexText first = Brimlow::portValue<JexText>(state, Brimlow::HoldValue, Brimlow::holdValue);
	// The port's own reference makes one and this makes two. Without it, replacing the value would
	// free the text and the next count would read freed memory.
	JexRetain(first);
	EXPECT_EQ(JexHeap_getReferenceCount(first), 2);
	set("HoldValue:value", "\"second\"");
	// Only the test's reference is left, so the port gave up exactly one.
	EXPECT_EQ(JexHeap_getReferenceCount(first), 1);
	JexRelease(first);
}

// Plain values are not on the heap: releasing their storage must not touch it.
TEST_F(BrimlowTest, releasingPortDataOfPlainTypesDoesNothing)
{
	alignas(8) unsigned char data[64];
	// The filler is no valid heap pointer, so a release that took these bytes for an object would
	// be likely to crash instead of passing unnoticed.
	memset(data, 0x5a, sizeof data);
	// Indexes 0, 3, 6 and 9 are absent because they are the image, text, list and font types seen
	// in the graph test.
	for (unsigned long type : {1, 2, 4, 7, 8, 10, 11, 12})
		Brimlowwgc7VA__compositionReleasePortData(data, type);
	// A new text starts at count 0: two retains make 2, and releasing the port data by type 3 must
	// bring it to 1. The last release then frees it.
	JexText text = JexText_make("held");
	JexRetain(text);
	JexRetain(text);
	Brimlowwgc7VA__compositionReleasePortData(&text, 3);
	EXPECT_EQ(JexHeap_getReferenceCount(text), 1);
	JexRelease(text);
}

TEST_F(BrimlowTest, claimsHoldANodeForOneEventAtATime)
{
	using Brimlow::HoldValue;
	// Event 11 takes the node. Asking again for 11 succeeds, while 12 with waiting off is refused
	// at once and the claim stays with 11.
	ASSERT_TRUE(Brimlowwgc7VA__compositionWaitForNode(state, HoldValue, 11, true));
	EXPECT_TRUE(Brimlowwgc7VA__compositionWaitForNode(state, HoldValue, 11, false)) << "held by the same event";
	EXPECT_FALSE(Brimlowwgc7VA__compositionWaitForNode(state, HoldValue, 12, false));
	EXPECT_EQ(claimant(HoldValue), 11u) << "a failed claim leaves the node as it was";

	std::atomic<bool> released{false}, claimed{false};
	// Event 12 asks with waiting on, so this thread blocks inside the call until the node is
	// released.
	std::thread other([&] {
		Brimlowwgc7VA__compositionWaitForNode(state, HoldValue, 12, true);
		EXPECT_TRUE(released.load()) << "the claim waited for the release";
		claimed = true;
	});
	// Gives the other thread time to reach its wait; a claim that did not wait would have set the
	// flag by now.
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_FALSE(claimed.load());
	// Set before the release, so a thread that gets the node by waiting properly is sure to see it
	// as true.
	released = true;
	Brimlow::releaseNode(state, HoldValue);
	other.join();
	EXPECT_EQ(claimant(HoldValue), 12u);
	// The node now belongs to event 12, whose claim has to be released too.
	Brimlow::releaseNode(state, HoldValue);
}

} // namespace
