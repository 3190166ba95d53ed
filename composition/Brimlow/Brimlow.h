#pragma once
// The composition Brimlow as the framework's compiler emits it: ten nodes, their ports and
// cables, the triggers and chains that carry events through them, and the entry points the
// runtime library calls. Everything generated is prefixed with the module key Brimlowwgc7VA.
//
// This header joins the files of the composition's code; the runtime library and the host
// reach it only through the exported functions.

#include "JexCompositionContext.h"
#include "JexCompositionState.h"
#include "JexDispatch.h"
#include "JexNodeContext.h"
#include "JexNodeMetadata.h"
#include "JexPortContext.h"

#include <stdint.h>

namespace Brimlow {

enum Node : unsigned long {
	PublishedInputsTrigger,
	PublishedInputs,
	MakeList,
	FireOnStart,
	ManuallyFirableTrigger,
	HoldValue,
	LaunchApp,
	RenderLayersToImage,
	PublishedOutputs,
	MakeTextLayer,
	nodeCount
};

// Port indices, within their node; port 0 of every node is refresh.
enum : unsigned long { refresh = 0 };
enum : unsigned long { spinOffFire = 1, spinOffSpunOff = 2 };
enum : unsigned long {
	inTime = 1,
	inWidth,
	inHeight,
	inURL,
	inActivate,
	timeOut,
	widthOut,
	heightOut,
	URLOut,
	ActivateOut
};
enum : unsigned long { listItem1 = 1, listItem2, listList };
enum : unsigned long { fireOnStartStarted = 1 };
enum : unsigned long { holdUpdate = 1, holdValue, holdHeldValue };
enum : unsigned long { launchUrl = 1, launchActivate };
enum : unsigned long {
	renderLayers = 1,
	renderWidth,
	renderHeight,
	renderColorDepth,
	renderMultisampling,
	renderImage
};
enum : unsigned long { outOutputImage = 1, outGather };

// The composition's type table: the index each port's metadata carries.
enum Type : unsigned long {
	typeImage,
	typeReal,
	typeInteger,
	typeText,
	typeBoolean,
	typeLayer,
	typeLayerList,
	typeColorDepth,
	typeMultisample,
	typeFont,
	typeAnchor,
	typePoint2d,
	typeEvent,
	typeCount
};

// What the composition does with a value of one type: reading it as text, storing one read
// from text, and keeping its references. retain and release are NULL for plain types.
struct PortType {
	unsigned long size; // 0 for the event-only type
	char *(*getSummary)(const void *data);
	char *(*getString)(const void *data);
	char *(*getInterprocessString)(const void *data);
	void (*storeFromString)(void *data, const char *text);
	void (*retain)(const void *data);
	void (*release)(const void *data);
};
const PortType &portType(unsigned long typeIndex);

const char *nodeIdentifier(unsigned long node);
const char *portName(unsigned long node, unsigned long port);
// "Node:port".
const char *portIdentifier(unsigned long node, unsigned long port);
unsigned long portTypeIndex(unsigned long node, unsigned long port);

JexPortContext *portContext(JexCompositionState *state, unsigned long node, unsigned long port);
template <class T>
T &portValue(JexCompositionState *state, unsigned long node, unsigned long port)
{
	return *static_cast<T *>(jexGetPortContextData(portContext(state, node, port)));
}
bool portEvent(JexCompositionState *state, unsigned long node, unsigned long port);
void setPortEvent(JexCompositionState *state, unsigned long node, unsigned long port, bool event);
// Whether any of the node's ports in [first, last] has an event.
bool anyPortEvent(JexCompositionState *state, unsigned long node, unsigned long first, unsigned long last);

// A reference value stored into a port: the new value retained, then the old one released.
void storePortValue(JexCompositionState *state, unsigned long node, unsigned long port, const void *value);
// The port's value stays where it is; its references are taken (retain) or given up (release).
void retainPortValue(unsigned long typeIndex, const void *data);
void releasePortValue(unsigned long typeIndex, const void *data);

// Claims: every party claims the nodes it doesn't hold in ascending node index.
void claimNode(JexCompositionState *state, unsigned long node, uint64_t eventId);
void releaseNode(JexCompositionState *state, unsigned long node);
void claimEveryNode(JexCompositionState *state, uint64_t eventId);
void releaseEveryNode(JexCompositionState *state);

// A composition state of the top level, for an entry point's own use.
JexCompositionState *makeTopLevelState();

// Data-only transmissions, and the published-inputs firing.
// Runs the published-inputs node as if all five inputs had events and copies its outputs into
// the ports downstream, without events or telemetry.
void transmitPublishedInputsDataOnly(JexCompositionState *state);
// Runs the make-list node and stores its list in its output (events left set).
void runMakeList(JexCompositionState *state);
void transmitMakeListDataOnly(JexCompositionState *state);

// The firing of an event into the published inputs at these port indices of PublishedInputs.
void firePublishedInputs(JexCompositionState *state, const unsigned long *ports, unsigned long count);

} // namespace Brimlow

extern "C" {

extern const char *Brimlowwgc7VA__moduleDetails;

bool Brimlowwgc7VA__compositionWaitForNode(JexCompositionState *compositionState, unsigned long nodeIndex,
                                           uint64_t eventId, bool block);
void Brimlowwgc7VA__compositionAddNodeMetadata(JexCompositionState *compositionState);
JexNodeContext *Brimlowwgc7VA__compositionCreateContextForNode(unsigned long nodeIndex);
void Brimlowwgc7VA__compositionReleasePortData(void *portData, unsigned long typeIndex);
void Brimlowwgc7VA__compositionSetPortValue(JexCompositionState *compositionState, const char *portIdentifier,
                                            const char *valueAsString, bool isThreadSafe, bool shouldPropagate,
                                            bool shouldSendTelemetry, bool shouldReleaseOldValue,
                                            bool shouldSetNewValue);
char *Brimlowwgc7VA__compositionGetPortValue(JexCompositionState *compositionState, const char *portIdentifier,
                                             int serialization, bool isThreadSafe);
void Brimlowwgc7VA__compositionFireTriggerPortEvent(JexCompositionState *compositionState, const char *portIdentifier);
void Brimlowwgc7VA__compositionSetPublishedInputPortValue(JexCompositionState *compositionState, const char *name,
                                                          const char *valueAsString, bool flag);
void Brimlowwgc7VA__compositionPerformDataOnlyTransmissions(JexCompositionState *compositionState);
void jex_in__setWorker(void *context);

// Trigger callbacks and workers.
void Top__Brimlowwgc7VA__PublishedInputsTrigger__spunOff(void);
void Top__Brimlowwgc7VA__FireOnStart__started(void);
void Top__Brimlowwgc7VA__ManuallyFirableTrigger__spunOff(void);
void Brimlowwgc7VA__PublishedInputsTrigger__spunOff(void *context);
void Brimlowwgc7VA__FireOnStart__started(void *context);
void Brimlowwgc7VA__ManuallyFirableTrigger__spunOff(void *context);
void PublishedInputsTrigger__spunOff__HoldValue__worker(void *context);
void PublishedInputsTrigger__spunOff__LaunchApp__worker(void *context);
void PublishedInputsTrigger__spunOff__RenderLayersToImage__worker(void *context);
void PublishedInputsTrigger__spunOff__PublishedOutputs__worker(void *context);

// Per-node execution (whether the node ran) and transmission.
bool PublishedInputs__execute(JexCompositionState *compositionState, uint64_t eventId, unsigned long chainIndex);
void PublishedInputs__transmit(JexCompositionState *compositionState, bool ran);
bool HoldValue__execute(JexCompositionState *compositionState, uint64_t eventId, unsigned long chainIndex);
void HoldValue__transmit(JexCompositionState *compositionState, bool ran);
bool LaunchApp__execute(JexCompositionState *compositionState, uint64_t eventId, unsigned long chainIndex);
void LaunchApp__transmit(JexCompositionState *compositionState, bool ran);
bool RenderLayersToImage__execute(JexCompositionState *compositionState, uint64_t eventId, unsigned long chainIndex);
void RenderLayersToImage__transmit(JexCompositionState *compositionState, bool ran);
bool PublishedOutputs__execute(JexCompositionState *compositionState, uint64_t eventId, unsigned long chainIndex);
void PublishedOutputs__transmit(JexCompositionState *compositionState, bool ran);

void Brimlowwgc7VA__nodeInstanceInit(JexCompositionState *compositionState);
void Brimlowwgc7VA__nodeInstanceFini(JexCompositionState *compositionState);
void Brimlowwgc7VA__nodeInstanceTriggerStart(JexCompositionState *compositionState);
void Brimlowwgc7VA__nodeInstanceTriggerStop(JexCompositionState *compositionState);

// Exported entry points.
void jexSetup(void);
void jexCleanup(void);
void jexInstanceInit(void);
void jexInstanceFini(void);
void jexInstanceTriggerStart(void);
void jexInstanceTriggerStop(void);
bool jexShouldShowSplashWindow(void);

unsigned int getPublishedInputPortCount(void);
unsigned int getPublishedOutputPortCount(void);
char **getPublishedInputPortNames(void);
char **getPublishedOutputPortNames(void);
char **getPublishedInputPortTypes(void);
char **getPublishedOutputPortTypes(void);
char **getPublishedInputPortDetails(void);
char **getPublishedOutputPortDetails(void);

void jexSetInputPortValue(const char *portIdentifier, const char *valueAsString);
void setPublishedInputPortValue(const char *name, const char *valueAsString);
char *getPublishedInputPortValue(const char *name, int serialization);
char *getPublishedOutputPortValue(const char *name, int serialization);
void firePublishedInputPortEvent(const char *const *names, unsigned int count);
}
