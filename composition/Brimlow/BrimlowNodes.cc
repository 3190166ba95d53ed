// Node execution and transmission: each node that an event reaches decides from its input
// events whether it runs, runs its class's function, and carries its outputs along its cables,
// reporting every port that sends or receives to the telemetry channel.
#include "Brimlow.h"

#include "JexBoolean.h"
#include "JexHeap.h"
#include "JexImage.h"
#include "JexInteger.h"
#include "JexLayer.h"
#include "JexList_JexLayer.h"
#include "JexReal.h"
#include "JexScheduler.h"
#include "JexTelemetry.h"
#include "JexText.h"
#include "jex.app.launch.h"
#include "jex.data.hold2.JexText.h"
#include "jex.in.5.time.width.height.URL.Activate.JexReal.JexInteger.JexInteger.JexText.JexBoolean.h"
#include "jex.layer.render.image2.h"
#include "jex.list.make.2.JexLayer.h"

#include <cstdlib>
#include <iterator>

namespace Brimlow {
namespace {

struct Cable {
	unsigned long fromNode, fromPort, toNode, toPort;
	bool carriesData;
};

// In the order the transmissions follow.
const Cable cables[] = {
    {PublishedInputs, widthOut, RenderLayersToImage, renderWidth, true},
    {PublishedInputs, heightOut, RenderLayersToImage, renderHeight, true},
    {PublishedInputs, URLOut, HoldValue, holdValue, true},
    {PublishedInputs, ActivateOut, HoldValue, holdUpdate, false},
    {PublishedInputs, ActivateOut, LaunchApp, launchActivate, true},
    {HoldValue, holdHeldValue, LaunchApp, launchUrl, true},
    {RenderLayersToImage, renderImage, PublishedOutputs, outOutputImage, true},
    {MakeList, listList, RenderLayersToImage, renderLayers, true},
    {FireOnStart, fireOnStartStarted, PublishedOutputs, outGather, false},
};

void *portData(JexCompositionState *state, unsigned long node, unsigned long port)
{
	return jexGetPortContextData(portContext(state, node, port));
}

// Node code runs with the composition state in the thread's local storage.
template <class Call>
void callNodeClass(JexCompositionState *state, Call call)
{
	jexAddCompositionStateToThreadLocalStorage(state);
	call();
	jexRemoveCompositionStateFromThreadLocalStorage();
}

// One output's transmission along its cables: the value (over data cables) and the event reach
// every destination, with telemetry for the output and each destination.
void transmitOutput(JexCompositionState *state, unsigned long node, unsigned long port)
{
	const char *output = portIdentifier(node, port);
	bool wanted[std::size(cables)] = {};
	bool anyWanted = false;
	for (size_t i = 0; i < std::size(cables); ++i)
		if (cables[i].fromNode == node && cables[i].fromPort == port && cables[i].carriesData)
			anyWanted |= wanted[i] =
			    jexShouldSendPortDataTelemetry(state, portIdentifier(cables[i].toNode, cables[i].toPort));
	anyWanted |= jexShouldSendPortDataTelemetry(state, output);
	const void *value = portData(state, node, port);
	char *summary = anyWanted ? portType(portTypeIndex(node, port)).getSummary(value) : nullptr;
	jexSendOutputPortsUpdated(state, output, true, summary != nullptr, summary);
	for (size_t i = 0; i < std::size(cables); ++i) {
		const Cable &cable = cables[i];
		if (cable.fromNode != node || cable.fromPort != port)
			continue;
		if (cable.carriesData)
			storePortValue(state, cable.toNode, cable.toPort, value);
		setPortEvent(state, cable.toNode, cable.toPort, true);
		jexSendInputPortsUpdated(state, portIdentifier(cable.toNode, cable.toPort), true, wanted[i],
		                         wanted[i] ? summary : nullptr);
	}
	free(summary);
}

// Every output in [first, last] that has an event, in port order; then the node's events end.
void transmitOutputs(JexCompositionState *state, unsigned long node, unsigned long first, unsigned long last)
{
	for (unsigned long port = first; port <= last; ++port)
		if (portEvent(state, node, port))
			transmitOutput(state, node, port);
	jexResetNodeContextEvents(jexGetNodeContext(state, node));
}

// A value copied along a data cable without an event or telemetry.
void copyAlongCable(JexCompositionState *state, unsigned long node, unsigned long port)
{
	for (const Cable &cable : cables)
		if (cable.fromNode == node && cable.fromPort == port && cable.carriesData)
			storePortValue(state, cable.toNode, cable.toPort, portData(state, node, port));
}

void **instanceData(JexCompositionState *state, unsigned long node)
{
	return static_cast<void **>(jexGetNodeContextInstanceData(jexGetNodeContext(state, node)));
}

// The render class's event: the layer list into an image of the requested size.
void renderLayersToImage(JexCompositionState *state, void **instance)
{
	jex_layer_render_image2__nodeInstanceEvent(
	    reinterpret_cast<jex_layer_render_image2_Context **>(instance),
	    portValue<JexList_JexLayer>(state, RenderLayersToImage, renderLayers),
	    portValue<JexInteger>(state, RenderLayersToImage, renderWidth),
	    portValue<JexInteger>(state, RenderLayersToImage, renderHeight),
	    portValue<JexImageColorDepth>(state, RenderLayersToImage, renderColorDepth),
	    portValue<JexMultisample>(state, RenderLayersToImage, renderMultisampling),
	    &portValue<JexImage>(state, RenderLayersToImage, renderImage));
}

// The published-inputs class, with its output events and the URL's reference.
bool executePublishedInputs(JexCompositionState *state)
{
	JexText oldURLOut = portValue<JexText>(state, PublishedInputs, URLOut);
	bool outEvents[5] = {};
	callNodeClass(state, [&] {
		jex_in_5_time_width_height_URL_Activate_JexReal_JexInteger_JexInteger_JexText_JexBoolean__nodeEvent(
		    portValue<JexReal>(state, PublishedInputs, inTime), portEvent(state, PublishedInputs, inTime),
		    portValue<JexInteger>(state, PublishedInputs, inWidth), portEvent(state, PublishedInputs, inWidth),
		    portValue<JexInteger>(state, PublishedInputs, inHeight), portEvent(state, PublishedInputs, inHeight),
		    portValue<JexText>(state, PublishedInputs, inURL), portEvent(state, PublishedInputs, inURL),
		    portValue<JexBoolean>(state, PublishedInputs, inActivate), portEvent(state, PublishedInputs, inActivate),
		    &portValue<JexReal>(state, PublishedInputs, timeOut), &outEvents[0],
		    &portValue<JexInteger>(state, PublishedInputs, widthOut), &outEvents[1],
		    &portValue<JexInteger>(state, PublishedInputs, heightOut), &outEvents[2],
		    &portValue<JexText>(state, PublishedInputs, URLOut), &outEvents[3],
		    &portValue<JexBoolean>(state, PublishedInputs, ActivateOut), &outEvents[4]);
	});
	for (unsigned long i = 0; i < 5; ++i)
		setPortEvent(state, PublishedInputs, timeOut + i, outEvents[i]);
	JexText_retain(portValue<JexText>(state, PublishedInputs, URLOut));
	JexText_release(oldURLOut);
	if (portEvent(state, PublishedInputs, refresh))
		for (unsigned long port = timeOut; port <= ActivateOut; ++port)
			setPortEvent(state, PublishedInputs, port, true);
	return true;
}

} // namespace

void transmitPublishedInputsDataOnly(JexCompositionState *state)
{
	for (unsigned long port = inTime; port <= inActivate; ++port)
		setPortEvent(state, PublishedInputs, port, true);
	executePublishedInputs(state);
	for (unsigned long port : {widthOut, heightOut, URLOut, ActivateOut})
		copyAlongCable(state, PublishedInputs, port);
	jexResetNodeContextEvents(jexGetNodeContext(state, PublishedInputs));
}

void runMakeList(JexCompositionState *state)
{
	setPortEvent(state, MakeList, listItem1, true);
	setPortEvent(state, MakeList, listItem2, true);
	JexList_JexLayer oldList = portValue<JexList_JexLayer>(state, MakeList, listList);
	bool listEvent = false;
	callNodeClass(state, [&] {
		jex_list_make_2_JexLayer__nodeEvent(
		    portValue<JexLayer>(state, MakeList, listItem1), portEvent(state, MakeList, listItem1),
		    portValue<JexLayer>(state, MakeList, listItem2), portEvent(state, MakeList, listItem2),
		    &portValue<JexList_JexLayer>(state, MakeList, listList), &listEvent);
	});
	setPortEvent(state, MakeList, listList, listEvent);
	JexList_JexLayer_retain(portValue<JexList_JexLayer>(state, MakeList, listList));
	JexList_JexLayer_release(oldList);
	setPortEvent(state, MakeList, listList, anyPortEvent(state, MakeList, refresh, listItem2));
}

void transmitMakeListDataOnly(JexCompositionState *state)
{
	runMakeList(state);
	copyAlongCable(state, MakeList, listList);
	jexResetNodeContextEvents(jexGetNodeContext(state, MakeList));
}

} // namespace Brimlow

using namespace Brimlow;

extern "C" {

bool PublishedInputs__execute(JexCompositionState *compositionState, uint64_t, unsigned long)
{
	return anyPortEvent(compositionState, PublishedInputs, refresh, inActivate) &&
	       executePublishedInputs(compositionState);
}

void PublishedInputs__transmit(JexCompositionState *compositionState, bool ran)
{
	if (ran)
		transmitOutputs(compositionState, PublishedInputs, timeOut, ActivateOut);
}

bool HoldValue__execute(JexCompositionState *state, uint64_t, unsigned long)
{
	if (!anyPortEvent(state, HoldValue, refresh, holdValue))
		return false;
	jexSendNodeExecutionStarted(state, "HoldValue");
	JexText oldHeldValue = portValue<JexText>(state, HoldValue, holdHeldValue);
	callNodeClass(state, [&] {
		jex_data_hold2_JexText__nodeEvent(
		    portEvent(state, HoldValue, holdUpdate), portValue<JexText>(state, HoldValue, holdValue),
		    portEvent(state, HoldValue, holdValue), &portValue<JexText>(state, HoldValue, holdHeldValue));
	});
	JexText_retain(portValue<JexText>(state, HoldValue, holdHeldValue));
	JexText_release(oldHeldValue);
	setPortEvent(state, HoldValue, holdHeldValue, anyPortEvent(state, HoldValue, refresh, holdUpdate));
	jexSendNodeExecutionFinished(state, "HoldValue");
	return true;
}

void HoldValue__transmit(JexCompositionState *compositionState, bool ran)
{
	if (ran)
		transmitOutputs(compositionState, HoldValue, holdHeldValue, holdHeldValue);
}

bool LaunchApp__execute(JexCompositionState *state, uint64_t, unsigned long)
{
	if (!anyPortEvent(state, LaunchApp, refresh, launchActivate))
		return false;
	jexSendNodeExecutionStarted(state, "LaunchApp");
	callNodeClass(state, [&] {
		jex_app_launch__nodeEvent(portValue<JexText>(state, LaunchApp, launchUrl),
		                          portEvent(state, LaunchApp, launchUrl),
		                          portValue<JexBoolean>(state, LaunchApp, launchActivate));
	});
	jexSendNodeExecutionFinished(state, "LaunchApp");
	return true;
}

void LaunchApp__transmit(JexCompositionState *compositionState, bool ran)
{
	if (ran)
		jexResetNodeContextEvents(jexGetNodeContext(compositionState, LaunchApp));
}

bool RenderLayersToImage__execute(JexCompositionState *state, uint64_t, unsigned long)
{
	if (!anyPortEvent(state, RenderLayersToImage, refresh, renderMultisampling))
		return false;
	jexSendNodeExecutionStarted(state, "RenderLayersToImage");
	JexImage oldImage = portValue<JexImage>(state, RenderLayersToImage, renderImage);
	void **instance = instanceData(state, RenderLayersToImage);
	void *oldInstance = *instance;
	callNodeClass(state, [&] { renderLayersToImage(state, instance); });
	JexImage_retain(portValue<JexImage>(state, RenderLayersToImage, renderImage));
	JexImage_release(oldImage);
	JexRetain(*instance);
	JexRelease(oldInstance);
	setPortEvent(state, RenderLayersToImage, renderImage,
	             anyPortEvent(state, RenderLayersToImage, refresh, renderMultisampling));
	jexSendNodeExecutionFinished(state, "RenderLayersToImage");
	return true;
}

void RenderLayersToImage__transmit(JexCompositionState *compositionState, bool ran)
{
	if (ran)
		transmitOutputs(compositionState, RenderLayersToImage, renderImage, renderImage);
}

bool PublishedOutputs__execute(JexCompositionState *compositionState, uint64_t eventId, unsigned long)
{
	bool ran = anyPortEvent(compositionState, PublishedOutputs, refresh, outGather);
	jexSendEventFinished(compositionState, eventId);
	return ran;
}

// The host learns of each published output that received the event, after event-finished.
void PublishedOutputs__transmit(JexCompositionState *state, bool ran)
{
	if (!ran)
		return;
	if (portEvent(state, PublishedOutputs, refresh))
		jexSendPublishedOutputPortsUpdated(state, "refresh", false, nullptr);
	if (portEvent(state, PublishedOutputs, outOutputImage))
		jexSendPublishedOutputPortsUpdated(
		    state, "outputImage", true,
		    JexImage_getSummary(portValue<JexImage>(state, PublishedOutputs, outOutputImage)));
	if (portEvent(state, PublishedOutputs, outGather))
		jexSendPublishedOutputPortsUpdated(state, "gather", false, nullptr);
	jexResetNodeContextEvents(jexGetNodeContext(state, PublishedOutputs));
}
}
