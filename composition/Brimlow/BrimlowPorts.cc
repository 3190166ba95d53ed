// Port values and published ports: a host reads and writes port values as text, sets published
// inputs on the published-inputs trigger's queue and fires events into named published inputs.
#include "Brimlow.h"

#include "JexDispatch.h"
#include "JexFont.h"
#include "JexList_JexLayer.h"
#include "JexTelemetry.h"
#include "JexWorkerContext.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Brimlow {
namespace {

// The port of PublishedInputs that a published input name stands for, or 0 for none.
unsigned long publishedInputPort(const char *name)
{
	for (unsigned long port = inTime; port <= inActivate; ++port)
		if (name && strcmp(name, portName(PublishedInputs, port)) == 0)
			return port;
	return 0;
}

// After a published input is set, the values reach the ports downstream (without an event).
void propagatePublishedInputs(JexCompositionState *state)
{
	uint64_t eventId = jexGetNextEventId(state);
	for (unsigned long node : {HoldValue, LaunchApp, RenderLayersToImage})
		claimNode(state, node, eventId);
	transmitPublishedInputsDataOnly(state);
	for (unsigned long node : {RenderLayersToImage, HoldValue, LaunchApp})
		releaseNode(state, node);
}

// After an item of the list is set, the new list reaches the render node (without an event).
void propagateMakeList(JexCompositionState *state)
{
	claimNode(state, RenderLayersToImage, jexGetNextEventId(state));
	runMakeList(state);
	bool destinationWanted = jexShouldSendPortDataTelemetry(state, "RenderLayersToImage:layers");
	bool wanted = jexShouldSendPortDataTelemetry(state, "MakeList:list") || destinationWanted;
	JexList_JexLayer list = portValue<JexList_JexLayer>(state, MakeList, listList);
	char *summary = wanted ? JexList_JexLayer_getSummary(list) : nullptr;
	jexSendOutputPortsUpdated(state, "MakeList:list", false, summary != nullptr, summary);
	storePortValue(state, RenderLayersToImage, renderLayers, &list);
	jexSendInputPortsUpdated(state, "RenderLayersToImage:layers", false, destinationWanted,
	                         destinationWanted ? summary : nullptr);
	free(summary);
	jexResetNodeContextEvents(jexGetNodeContext(state, MakeList));
	releaseNode(state, RenderLayersToImage);
}

void propagate(JexCompositionState *state, unsigned long node)
{
	if (node == PublishedInputs)
		propagatePublishedInputs(state);
	else if (node == MakeList)
		propagateMakeList(state);
}

} // namespace

void firePublishedInputs(JexCompositionState *state, const unsigned long *ports, unsigned long count)
{
	uint64_t eventId = jexGetNextEventId(state);
	for (unsigned long node : {PublishedInputsTrigger, PublishedInputs, PublishedOutputs})
		claimNode(state, node, eventId);
	jexStartedExecutingEvent(jexGetCompositionContext(state), eventId);
	for (unsigned long i = 0; i < count; ++i)
		setPortEvent(state, PublishedInputs, ports[i], true);
	jexGetPortContextTriggerFunction(portContext(state, PublishedInputsTrigger, spinOffSpunOff))();
}

} // namespace Brimlow

using namespace Brimlow;

extern "C" {

char *Brimlowwgc7VA__compositionGetPortValue(JexCompositionState *compositionState, const char *portIdentifier,
                                             int serialization, bool isThreadSafe)
{
	void *data = jexGetDataForPort(compositionState, portIdentifier);
	if (!data)
		return nullptr;
	JexDispatchSemaphore *semaphore = jexGetNodeSemaphoreForPort(compositionState, portIdentifier);
	const PortType &type = portType(jexGetTypeIndexForPort(compositionState, portIdentifier));
	if (isThreadSafe)
		JexDispatchSemaphore_wait(semaphore, JexDispatchTime_forever);
	char *text = serialization == 0   ? type.getSummary(data)
	             : serialization == 1 ? type.getString(data)
	                                  : type.getInterprocessString(data);
	if (isThreadSafe)
		JexDispatchSemaphore_signal(semaphore);
	return text;
}

void Brimlowwgc7VA__compositionSetPortValue(JexCompositionState *compositionState, const char *portIdentifier,
                                            const char *valueAsString, bool isThreadSafe, bool shouldPropagate,
                                            bool shouldSendTelemetry, bool shouldReleaseOldValue,
                                            bool shouldSetNewValue)
{
	void *data = jexGetDataForPort(compositionState, portIdentifier);
	if (!data)
		return;
	JexDispatchSemaphore *semaphore = jexGetNodeSemaphoreForPort(compositionState, portIdentifier);
	unsigned long typeIndex = jexGetTypeIndexForPort(compositionState, portIdentifier);
	unsigned long node = jexGetNodeIndexForPort(compositionState, portIdentifier);
	const PortType &type = portType(typeIndex);
	if (isThreadSafe)
		JexDispatchSemaphore_wait(semaphore, JexDispatchTime_forever);
	alignas(8) unsigned char old[sizeof(JexFont)];
	memcpy(old, data, type.size);
	char *summary = nullptr;
	if (shouldSetNewValue) {
		type.storeFromString(data, valueAsString);
		retainPortValue(typeIndex, data);
		if (shouldSendTelemetry)
			summary = type.getSummary(data);
	}
	if (shouldReleaseOldValue)
		releasePortValue(typeIndex, old);
	if (shouldPropagate)
		propagate(compositionState, node);
	if (isThreadSafe)
		JexDispatchSemaphore_signal(semaphore);
	if (shouldSendTelemetry) {
		jexSendInputPortsUpdated(compositionState, portIdentifier, false, true, summary);
		free(summary);
	}
}

// The published-inputs trigger is fired as a firing into no published input would be, so that
// its worker finds its event registered and the three nodes it releases held by that event.
void Brimlowwgc7VA__compositionFireTriggerPortEvent(JexCompositionState *compositionState, const char *portIdentifier)
{
	if (!portIdentifier)
		return;
	if (strcmp(portIdentifier, "PublishedInputsTrigger:spunOff") == 0)
		firePublishedInputs(compositionState, nullptr, 0);
	else if (strcmp(portIdentifier, "FireOnStart:started") == 0)
		jexGetPortContextTriggerFunction(portContext(compositionState, FireOnStart, fireOnStartStarted))();
	else if (strcmp(portIdentifier, "ManuallyFirableTrigger:spunOff") == 0)
		jexGetPortContextTriggerFunction(portContext(compositionState, ManuallyFirableTrigger, spinOffSpunOff))();
}

void jex_in__setWorker(void *context)
{
	auto *setting = static_cast<JexPublishedInputWorkerContext *>(context);
	JexCompositionState *state = setting->compositionState;
	const char *portIdentifier = setting->portIdentifier;
	const char *valueAsString = setting->valueAsString;
	bool flag = static_cast<uint32_t>(setting->shouldPropagate);
	free(setting);
	Brimlowwgc7VA__compositionSetPortValue(state, portIdentifier, valueAsString, flag, flag, flag, true, true);
}

void Brimlowwgc7VA__compositionSetPublishedInputPortValue(JexCompositionState *compositionState, const char *name,
                                                          const char *valueAsString, bool flag)
{
	unsigned long port = publishedInputPort(name);
	if (!port)
		return;
	void *context = jexCreatePublishedInputWorkerContext(compositionState, portIdentifier(PublishedInputs, port),
	                                                     valueAsString, flag);
	JexDispatch_sync(
	    jexGetPortContextTriggerQueue(portContext(compositionState, PublishedInputsTrigger, spinOffSpunOff)),
	    [context] { jex_in__setWorker(context); });
}

void jexSetInputPortValue(const char *portIdentifier, const char *valueAsString)
{
	JexCompositionState *state = makeTopLevelState();
	Brimlowwgc7VA__compositionSetPortValue(state, portIdentifier, valueAsString, true, true, true, true, true);
	jexFreeCompositionState(state);
}

void setPublishedInputPortValue(const char *name, const char *valueAsString)
{
	JexCompositionState *state = makeTopLevelState();
	Brimlowwgc7VA__compositionSetPublishedInputPortValue(state, name, valueAsString, true);
	jexFreeCompositionState(state);
}

char *getPublishedInputPortValue(const char *name, int serialization)
{
	unsigned long port = publishedInputPort(name);
	if (!port)
		return nullptr;
	JexCompositionState *state = makeTopLevelState();
	char *text = jexGetInputPortString(state, portIdentifier(PublishedInputs, port), serialization);
	jexFreeCompositionState(state);
	return text;
}

char *getPublishedOutputPortValue(const char *name, int serialization)
{
	if (!name || strcmp(name, "outputImage") != 0)
		return nullptr;
	JexCompositionState *state = makeTopLevelState();
	char *text = jexGetInputPortString(state, "PublishedOutputs:outputImage", serialization);
	jexFreeCompositionState(state);
	return text;
}

void firePublishedInputPortEvent(const char *const *names, unsigned int count)
{
	JexCompositionState *state = makeTopLevelState();
	std::vector<unsigned long> ports;
	for (unsigned int i = 0; i < count; ++i)
		if (unsigned long port = publishedInputPort(names[i]))
			ports.push_back(port);
	firePublishedInputs(state, ports.data(), ports.size());
	jexFreeCompositionState(state);
}
}
