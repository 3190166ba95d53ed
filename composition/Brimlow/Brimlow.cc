// The composition's graph: its nodes, ports, types and published ports, as the runtime library
// learns them, and the node contexts it asks for.
#include "Brimlow.h"

#include "JexAnchor.h"
#include "JexBoolean.h"
#include "JexFont.h"
#include "JexHeap.h"
#include "JexImage.h"
#include "JexImageColorDepth.h"
#include "JexInteger.h"
#include "JexLayer.h"
#include "JexList_JexLayer.h"
#include "JexMultisample.h"
#include "JexPoint2d.h"
#include "JexReal.h"
#include "JexRuntime.h"
#include "JexText.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace Brimlow {
namespace {

template <class T, auto makeFromString, auto getSummary, auto getString, auto getInterprocessString,
          auto retain = nullptr, auto release = nullptr>
PortType makePortType()
{
	PortType type = {};
	type.size = sizeof(T);
	type.getSummary = [](const void *data) { return getSummary(*static_cast<const T *>(data)); };
	type.getString = [](const void *data) { return getString(*static_cast<const T *>(data)); };
	type.getInterprocessString = [](const void *data) { return getInterprocessString(*static_cast<const T *>(data)); };
	type.storeFromString = [](void *data, const char *text) { *static_cast<T *>(data) = makeFromString(text); };
	if constexpr (!std::is_null_pointer_v<decltype(retain)>) {
		type.retain = [](const void *data) { retain(*static_cast<const T *>(data)); };
		type.release = [](const void *data) { release(*static_cast<const T *>(data)); };
	}
	return type;
}

#define BRIMLOW_PLAIN_TYPE(T) makePortType<T, T##_makeFromString, T##_getSummary, T##_getString, T##_getString>()
#define BRIMLOW_COUNTED_TYPE(T)                                                                                        \
	makePortType<T, T##_makeFromString, T##_getSummary, T##_getString, T##_getString, T##_retain, T##_release>()

const PortType portTypes[typeCount] = {
    makePortType<JexImage, JexImage_makeFromString, JexImage_getSummary, JexImage_getString,
                 JexImage_getInterprocessString, JexImage_retain, JexImage_release>(),
    BRIMLOW_PLAIN_TYPE(JexReal),
    BRIMLOW_PLAIN_TYPE(JexInteger),
    BRIMLOW_COUNTED_TYPE(JexText),
    BRIMLOW_PLAIN_TYPE(JexBoolean),
    BRIMLOW_COUNTED_TYPE(JexLayer),
    BRIMLOW_COUNTED_TYPE(JexList_JexLayer),
    BRIMLOW_PLAIN_TYPE(JexImageColorDepth),
    BRIMLOW_PLAIN_TYPE(JexMultisample),
    BRIMLOW_COUNTED_TYPE(JexFont),
    BRIMLOW_PLAIN_TYPE(JexAnchor),
    BRIMLOW_PLAIN_TYPE(JexPoint2d),
    {},
};

struct Port {
	const char *identifier;
	Type type;
	const char *initialValue;
	bool isTrigger;
};

struct NodeTable {
	const char *identifier;
	bool hasInstanceData;
	unsigned long portCount;
	Port ports[11];
};

const NodeTable nodes[nodeCount] = {
    {"PublishedInputsTrigger",
     false,
     3,
     {{"PublishedInputsTrigger:refresh", typeEvent, "", false},
      {"PublishedInputsTrigger:fire", typeEvent, "", false},
      {"PublishedInputsTrigger:spunOff", typeEvent, "", true}}},
    {"PublishedInputs",
     false,
     11,
     {{"PublishedInputs:refresh", typeEvent, "", false},
      {"PublishedInputs:time", typeReal, "", false},
      {"PublishedInputs:width", typeInteger, "", false},
      {"PublishedInputs:height", typeInteger, "", false},
      {"PublishedInputs:URL", typeText, "", false},
      {"PublishedInputs:Activate", typeBoolean, "", false},
      {"PublishedInputs:timeOut", typeReal, "", false},
      {"PublishedInputs:widthOut", typeInteger, "", false},
      {"PublishedInputs:heightOut", typeInteger, "", false},
      {"PublishedInputs:URLOut", typeText, "", false},
      {"PublishedInputs:ActivateOut", typeBoolean, "", false}}},
    {"MakeList",
     false,
     4,
     {{"MakeList:refresh", typeEvent, "", false},
      {"MakeList:1", typeLayer, "", false},
      {"MakeList:2", typeLayer, "", false},
      {"MakeList:list", typeLayerList, "", false}}},
    {"FireOnStart",
     true,
     2,
     {{"FireOnStart:refresh", typeEvent, "", false}, {"FireOnStart:started", typeEvent, "", true}}},
    {"ManuallyFirableTrigger",
     false,
     3,
     {{"ManuallyFirableTrigger:refresh", typeEvent, "", false},
      {"ManuallyFirableTrigger:fire", typeEvent, "", false},
      {"ManuallyFirableTrigger:spunOff", typeEvent, "", true}}},
    {"HoldValue",
     false,
     4,
     {{"HoldValue:refresh", typeEvent, "", false},
      {"HoldValue:update", typeEvent, "", false},
      {"HoldValue:value", typeText, "\"\"", false},
      {"HoldValue:heldValue", typeText, "", false}}},
    {"LaunchApp",
     false,
     3,
     {{"LaunchApp:refresh", typeEvent, "", false},
      {"LaunchApp:url", typeText, "\"\\/Applications\\/Calculator.app\"", false},
      {"LaunchApp:activate", typeBoolean, "false", false}}},
    {"RenderLayersToImage",
     true,
     7,
     {{"RenderLayersToImage:refresh", typeEvent, "", false},
      {"RenderLayersToImage:layers", typeLayerList, "", false},
      {"RenderLayersToImage:width", typeInteger, "", false},
      {"RenderLayersToImage:height", typeInteger, "", false},
      {"RenderLayersToImage:colorDepth", typeColorDepth, "\"8bpc\"", false},
      {"RenderLayersToImage:multisampling", typeMultisample, "\"4\"", false},
      {"RenderLayersToImage:image", typeImage, "", false}}},
    {"PublishedOutputs",
     false,
     3,
     {{"PublishedOutputs:refresh", typeEvent, "", false},
      {"PublishedOutputs:outputImage", typeImage, "", false},
      {"PublishedOutputs:gather", typeEvent, "", false}}},
    {"MakeTextLayer",
     true,
     9,
     {{"MakeTextLayer:refresh", typeEvent, "", false},
      {"MakeTextLayer:text", typeText, "\"Hello World!\"", false},
      {"MakeTextLayer:font", typeFont, "{\"fontName\":\"Avenir-Medium\",\"pointSize\":24}", false},
      {"MakeTextLayer:anchor", typeAnchor, "{\"horizontalAlignment\":\"center\",\"verticalAlignment\":\"center\"}",
       false},
      {"MakeTextLayer:center", typePoint2d, "{\"x\":0.0,\"y\":0.0}", false},
      {"MakeTextLayer:rotation", typeReal, "", false},
      {"MakeTextLayer:wrapWidth", typeReal, "Infinity", false},
      {"MakeTextLayer:opacity", typeReal, "1.0", false},
      {"MakeTextLayer:layer", typeLayer, "", false}}},
};

// A trigger's queue label: a reverse-DNS prefix, ".composition." and the port identifier.
std::string triggerQueueLabel(const char *identifier)
{
	return std::string("local.jex.Brimlow.composition.") + identifier;
}

} // namespace

const PortType &portType(unsigned long typeIndex)
{
	return portTypes[typeIndex < typeCount ? typeIndex : typeEvent];
}

const char *nodeIdentifier(unsigned long node)
{
	return nodes[node].identifier;
}

const char *portIdentifier(unsigned long node, unsigned long port)
{
	return nodes[node].ports[port].identifier;
}

const char *portName(unsigned long node, unsigned long port)
{
	return strchr(portIdentifier(node, port), ':') + 1;
}

unsigned long portTypeIndex(unsigned long node, unsigned long port)
{
	return nodes[node].ports[port].type;
}

JexPortContext *portContext(JexCompositionState *state, unsigned long node, unsigned long port)
{
	return jexGetNodeContextPortContext(jexGetNodeContext(state, node), port);
}

bool portEvent(JexCompositionState *state, unsigned long node, unsigned long port)
{
	return jexGetPortContextEvent(portContext(state, node, port));
}

void setPortEvent(JexCompositionState *state, unsigned long node, unsigned long port, bool event)
{
	jexSetPortContextEvent(portContext(state, node, port), event);
}

bool anyPortEvent(JexCompositionState *state, unsigned long node, unsigned long first, unsigned long last)
{
	bool any = false;
	for (unsigned long port = first; port <= last; ++port)
		any |= portEvent(state, node, port);
	return any;
}

void retainPortValue(unsigned long typeIndex, const void *data)
{
	if (const PortType &type = portType(typeIndex); type.retain)
		type.retain(data);
}

void releasePortValue(unsigned long typeIndex, const void *data)
{
	if (const PortType &type = portType(typeIndex); type.release)
		type.release(data);
}

void storePortValue(JexCompositionState *state, unsigned long node, unsigned long port, const void *value)
{
	unsigned long typeIndex = portTypeIndex(node, port);
	void *data = jexGetPortContextData(portContext(state, node, port));
	unsigned long size = portType(typeIndex).size;
	alignas(8) unsigned char old[sizeof(JexFont)];
	memcpy(old, data, size);
	memcpy(data, value, size);
	retainPortValue(typeIndex, data);
	releasePortValue(typeIndex, old);
}

JexCompositionState *makeTopLevelState()
{
	return jexCreateCompositionState(jexRuntimeState, jexTopLevelCompositionIdentifier);
}

} // namespace Brimlow

using namespace Brimlow;

extern "C" {

const char *Brimlowwgc7VA__moduleDetails =
    "{\"title\":\"Brimlow\",\"description\":\"\",\"keywords\":[],\"node\":{},\"dependencies\":[\"JexBoolean\","
    "\"JexImage\",\"JexInteger\",\"JexReal\",\"JexText\",\"jex.app.launch\",\"jex.data.hold2.JexText\","
    "\"jex.event.fireOnStart\",\"jex.event.spinOffEvent2\","
    "\"jex.in.5.time.width.height.URL.Activate.JexReal.JexInteger.JexInteger.JexText.JexBoolean\","
    "\"jex.layer.make.text2\",\"jex.layer.render.image2\",\"jex.list.make.2.JexLayer\","
    "\"jex.out.1.outputImage.JexImage\"]}";

void Brimlowwgc7VA__compositionAddNodeMetadata(JexCompositionState *compositionState)
{
	for (unsigned long node = 0; node < nodeCount; ++node) {
		jexAddNodeMetadata(compositionState, nodes[node].identifier, Brimlowwgc7VA__compositionCreateContextForNode,
		                   Brimlowwgc7VA__compositionSetPortValue, Brimlowwgc7VA__compositionGetPortValue,
		                   Brimlowwgc7VA__compositionFireTriggerPortEvent, Brimlowwgc7VA__compositionReleasePortData);
		for (unsigned long port = 0; port < nodes[node].portCount; ++port) {
			const Port &table = nodes[node].ports[port];
			jexAddPortMetadata(compositionState, table.identifier, portName(node, port), table.type,
			                   table.initialValue);
		}
	}
}

JexNodeContext *Brimlowwgc7VA__compositionCreateContextForNode(unsigned long nodeIndex)
{
	if (nodeIndex >= nodeCount)
		return nullptr;
	const NodeTable &node = nodes[nodeIndex];
	JexNodeContext *context = jexCreateNodeContext(node.hasInstanceData, false, 0);
	auto **ports = static_cast<JexPortContext **>(malloc(node.portCount * sizeof(JexPortContext *)));
	for (unsigned long port = 0; port < node.portCount; ++port) {
		const Port &table = node.ports[port];
		unsigned long size = portType(table.type).size;
		std::string label = table.isTrigger ? triggerQueueLabel(table.identifier) : "";
		ports[port] = jexCreatePortContext(size ? malloc(size) : nullptr, table.isTrigger, label.c_str());
	}
	jexSetNodeContextPortContexts(context, ports, node.portCount);
	return context;
}

void Brimlowwgc7VA__compositionReleasePortData(void *portData, unsigned long typeIndex)
{
	releasePortValue(typeIndex, portData);
}

static const char *publishedInputNames[] = {"time", "width", "height", "URL", "Activate"};
static const char *publishedInputTypes[] = {"JexReal", "JexInteger", "JexInteger", "JexText", "JexBoolean"};
static const char *publishedInputDetails[] = {"{}", "{\"suggestedMin\":1,\"suggestedMax\":4096,\"suggestedStep\":256}",
                                              "{\"suggestedMin\":1,\"suggestedMax\":4096,\"suggestedStep\":256}",
                                              "{\"default\":\"\"}", "{\"default\":false}"};
static const char *publishedOutputNames[] = {"outputImage"};
static const char *publishedOutputTypes[] = {"JexImage"};
static const char *publishedOutputDetails[] = {"{}"};

unsigned int getPublishedInputPortCount(void)
{
	return 5;
}

unsigned int getPublishedOutputPortCount(void)
{
	return 1;
}

char **getPublishedInputPortNames(void)
{
	return const_cast<char **>(publishedInputNames);
}

char **getPublishedOutputPortNames(void)
{
	return const_cast<char **>(publishedOutputNames);
}

char **getPublishedInputPortTypes(void)
{
	return const_cast<char **>(publishedInputTypes);
}

char **getPublishedOutputPortTypes(void)
{
	return const_cast<char **>(publishedOutputTypes);
}

char **getPublishedInputPortDetails(void)
{
	return const_cast<char **>(publishedInputDetails);
}

char **getPublishedOutputPortDetails(void)
{
	return const_cast<char **>(publishedOutputDetails);
}
}
