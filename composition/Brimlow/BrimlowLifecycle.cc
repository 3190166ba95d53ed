// The lifecycle entry points: set-up and clean-up of the contexts, the stateful nodes' instance
// data, and the start and stop of the triggers.
#include "Brimlow.h"

#include "JexHeap.h"
#include "JexScheduler.h"
#include "jex.event.fireOnStart.h"
#include "jex.layer.make.text2.h"
#include "jex.layer.render.image2.h"

#include <cstdlib>
#include <json-c/json.h>

namespace Brimlow {
namespace {

// A stateful node's class: init fills the instance-data cell, fini ends what it holds. A class
// whose instance data is a heap object has it retained while the node holds it.
struct InstanceClass {
	unsigned long node;
	void (*init)(void **cell);
	void (*fini)(void **cell);
	bool isHeapObject;
};

// In the order their instances are made and ended. The text-layer class's instance data is a
// plain scene-object id held in the cell itself; its class has no instance fini.
const InstanceClass instanceClasses[] = {
    {RenderLayersToImage, [](void **cell) { *cell = jex_layer_render_image2__nodeInstanceInit(); },
     [](void **cell) {
	     jex_layer_render_image2__nodeInstanceFini(reinterpret_cast<jex_layer_render_image2_Context **>(cell));
     },
     true},
    {FireOnStart, [](void **cell) { *cell = jex_event_fireOnStart__nodeInstanceInit(); },
     [](void **cell) { jex_event_fireOnStart__nodeInstanceFini(reinterpret_cast<bool **>(cell)); }, true},
    {MakeTextLayer, [](void **cell) { *reinterpret_cast<uint64_t *>(cell) = jex_layer_make_text2__nodeInstanceInit(); },
     nullptr, false},
};

void initInstance(JexCompositionState *state, const InstanceClass &instanceClass)
{
	JexNodeContext *node = jexGetNodeContext(state, instanceClass.node);
	auto **cell = static_cast<void **>(calloc(1, sizeof(void *)));
	if (instanceClass.init) {
		jexAddCompositionStateToThreadLocalStorage(state);
		instanceClass.init(cell);
		jexRemoveCompositionStateFromThreadLocalStorage();
	}
	jexSetNodeContextInstanceData(node, cell);
	if (instanceClass.isHeapObject)
		JexRetain(*cell);
}

void finiInstance(JexCompositionState *state, const InstanceClass &instanceClass)
{
	if (!instanceClass.isHeapObject)
		return;
	auto **cell = static_cast<void **>(jexGetNodeContextInstanceData(jexGetNodeContext(state, instanceClass.node)));
	void *old = *cell;
	if (instanceClass.fini) {
		jexAddCompositionStateToThreadLocalStorage(state);
		instanceClass.fini(cell);
		jexRemoveCompositionStateFromThreadLocalStorage();
	}
	JexRetain(*cell);
	JexRelease(old);
	JexRelease(*cell);
}

void startFireOnStart(JexCompositionState *state)
{
	JexTriggerFunction started = jexGetPortContextTriggerFunction(portContext(state, FireOnStart, fireOnStartStarted));
	auto **cell = static_cast<bool **>(jexGetNodeContextInstanceData(jexGetNodeContext(state, FireOnStart)));
	bool *old = *cell;
	jexAddCompositionStateToThreadLocalStorage(state);
	jex_event_fireOnStart__nodeInstanceTriggerStart(cell, started);
	jexRemoveCompositionStateFromThreadLocalStorage();
	JexRetain(*cell);
	JexRelease(old);
}

// Waits until no event holds any node.
void claimAndReleaseEveryNode(JexCompositionState *state)
{
	claimEveryNode(state, jexGetNextEventId(state));
	releaseEveryNode(state);
}

// An entry point's body, with a composition state of its own.
template <class Body>
void withTopLevelState(Body body)
{
	JexCompositionState *state = makeTopLevelState();
	body(state);
	jexFreeCompositionState(state);
}

} // namespace
} // namespace Brimlow

using namespace Brimlow;

extern "C" {

void Brimlowwgc7VA__compositionPerformDataOnlyTransmissions(JexCompositionState *compositionState)
{
	transmitPublishedInputsDataOnly(compositionState);
	transmitMakeListDataOnly(compositionState);
}

void Brimlowwgc7VA__nodeInstanceInit(JexCompositionState *compositionState)
{
	for (const InstanceClass &instanceClass : instanceClasses) {
		json_object *replacement = nullptr;
		if (jexIsNodeBeingAddedOrReplaced(compositionState, nodeIdentifier(instanceClass.node), &replacement))
			initInstance(compositionState, instanceClass);
		json_object_put(replacement);
	}
}

void Brimlowwgc7VA__nodeInstanceFini(JexCompositionState *compositionState)
{
	for (const InstanceClass &instanceClass : instanceClasses) {
		json_object *replacement = nullptr;
		if (jexIsNodeBeingRemovedOrReplaced(compositionState, nodeIdentifier(instanceClass.node), &replacement))
			finiInstance(compositionState, instanceClass);
		json_object_put(replacement);
	}
}

void Brimlowwgc7VA__nodeInstanceTriggerStart(JexCompositionState *compositionState)
{
	claimEveryNode(compositionState, jexGetNextEventId(compositionState));
	startFireOnStart(compositionState);
	releaseEveryNode(compositionState);
}

void Brimlowwgc7VA__nodeInstanceTriggerStop(JexCompositionState *compositionState)
{
	claimAndReleaseEveryNode(compositionState);
	JexDispatchGroup_wait(jexGetTriggerWorkersScheduled(compositionState), JexDispatchTime_forever);
	claimAndReleaseEveryNode(compositionState);
}

void jexSetup(void)
{
	withTopLevelState([](JexCompositionState *state) {
		Brimlowwgc7VA__compositionAddNodeMetadata(state);
		jexInitContextForTopLevelComposition(state, true, 1);
		const char *defaults[][2] = {
		    {"time", ""}, {"width", ""}, {"height", ""}, {"URL", "\"\""}, {"Activate", "false"}};
		for (auto &setting : defaults)
			Brimlowwgc7VA__compositionSetPublishedInputPortValue(state, setting[0], setting[1], false);
		Brimlowwgc7VA__compositionPerformDataOnlyTransmissions(state);
		jexSetPortContextTriggerFunction(portContext(state, PublishedInputsTrigger, spinOffSpunOff),
		                                 Top__Brimlowwgc7VA__PublishedInputsTrigger__spunOff);
		jexSetPortContextTriggerFunction(portContext(state, ManuallyFirableTrigger, spinOffSpunOff),
		                                 Top__Brimlowwgc7VA__ManuallyFirableTrigger__spunOff);
		jexSetPortContextTriggerFunction(portContext(state, FireOnStart, fireOnStartStarted),
		                                 Top__Brimlowwgc7VA__FireOnStart__started);
	});
}

void jexCleanup(void)
{
	withTopLevelState(jexFiniContextForTopLevelComposition);
}

void jexInstanceInit(void)
{
	withTopLevelState(Brimlowwgc7VA__nodeInstanceInit);
}

void jexInstanceFini(void)
{
	withTopLevelState(Brimlowwgc7VA__nodeInstanceFini);
}

void jexInstanceTriggerStart(void)
{
	withTopLevelState(Brimlowwgc7VA__nodeInstanceTriggerStart);
}

void jexInstanceTriggerStop(void)
{
	withTopLevelState(Brimlowwgc7VA__nodeInstanceTriggerStop);
}

bool jexShouldShowSplashWindow(void)
{
	return false;
}
}
