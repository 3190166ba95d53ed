#pragma once
// The composition's nodes and ports as its generated code registers them: nodes and their
// ports are numbered in the order of registration, and every later call that passes a node or
// port index relies on that. Also the node contexts, made and ended here.

#include "JexCompositionState.h"
#include "JexNodeContext.h"

#include <stdint.h>

#ifdef __cplusplus
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
extern "C" {
#endif

struct json_object;

typedef JexNodeContext *(*JexCreateContextForNodeFunction)(unsigned long nodeIndex);
typedef void (*JexSetPortValueFunction)(JexCompositionState *compositionState, const char *portIdentifier,
                                        const char *valueAsString, bool isThreadSafe, bool shouldPropagate,
                                        bool shouldSendTelemetry, bool shouldReleaseOldValue, bool shouldSetNewValue);
// serialization: 0 summary, 1 string, 2 interprocess. A plain allocated string, or NULL.
typedef char *(*JexGetPortValueFunction)(JexCompositionState *compositionState, const char *portIdentifier,
                                         int serialization, bool isThreadSafe);
typedef void (*JexFireTriggerPortEventFunction)(JexCompositionState *compositionState, const char *portIdentifier);
typedef void (*JexReleasePortDataFunction)(void *portData, unsigned long typeIndex);

void jexAddNodeMetadata(JexCompositionState *compositionState, const char *nodeIdentifier,
                        JexCreateContextForNodeFunction createContextForNode, JexSetPortValueFunction setPortValue,
                        JexGetPortValueFunction getPortValue, JexFireTriggerPortEventFunction fireTriggerPortEvent,
                        JexReleasePortDataFunction releasePortData);
// Adds a port to the node registered last. initialValue: the value's text form ("" for the
// type's default), which the port is given when the contexts are made.
void jexAddPortMetadata(JexCompositionState *compositionState, const char *portIdentifier, const char *portName,
                        unsigned long typeIndex, const char *initialValue);

// Makes every node's context through its createContextForNode, then gives every port with
// storage its initial value. The two values are reserved (generated code passes 1 and 1).
void jexInitContextForTopLevelComposition(JexCompositionState *compositionState, bool reservedFlag,
                                          unsigned long reservedCount);
// Releases every port's value through releasePortData and ends the contexts.
void jexFiniContextForTopLevelComposition(JexCompositionState *compositionState);

// NULL for an index past the last node, or before the contexts are made.
JexNodeContext *jexGetNodeContext(JexCompositionState *compositionState, unsigned long nodeIndex);

// By port identifier ("Node:port"). Storage is NULL for an event-only or unknown port; the
// indices are ULONG_MAX for an unknown one.
void *jexGetDataForPort(JexCompositionState *compositionState, const char *portIdentifier);
JexDispatchSemaphore *jexGetNodeSemaphoreForPort(JexCompositionState *compositionState, const char *portIdentifier);
unsigned long jexGetTypeIndexForPort(JexCompositionState *compositionState, const char *portIdentifier);
unsigned long jexGetNodeIndexForPort(JexCompositionState *compositionState, const char *portIdentifier);
// The port's value as its node's getter makes it (thread-safe), or NULL.
char *jexGetInputPortString(JexCompositionState *compositionState, const char *portIdentifier, int serialization);

// Whether a node's instance is being made (at start) or ended (at stop); always true, as the
// composition is never edited while it runs. *replacementJson is set to NULL.
bool jexIsNodeBeingAddedOrReplaced(JexCompositionState *compositionState, const char *nodeIdentifier,
                                   struct json_object **replacementJson);
bool jexIsNodeBeingRemovedOrReplaced(JexCompositionState *compositionState, const char *nodeIdentifier,
                                     struct json_object **replacementJson);

#ifdef __cplusplus
}

class JexNodeMetadata {
public:
	struct Port {
		std::string identifier;
		std::string name;
		unsigned long typeIndex;
		std::string initialValue;
	};
	struct Node {
		std::string identifier;
		JexCreateContextForNodeFunction createContextForNode;
		JexSetPortValueFunction setPortValue;
		JexGetPortValueFunction getPortValue;
		JexFireTriggerPortEventFunction fireTriggerPortEvent;
		JexReleasePortDataFunction releasePortData;
		std::vector<Port> ports;
		JexNodeContext *context = nullptr;
	};
	struct PortLocation {
		unsigned long nodeIndex;
		unsigned long portIndex;
	};

	JexNodeMetadata() = default;
	JexNodeMetadata(const JexNodeMetadata &) = delete;
	JexNodeMetadata &operator=(const JexNodeMetadata &) = delete;
	~JexNodeMetadata();

	void addNode(Node node);
	void addPort(Port port);
	void initContexts(JexCompositionState *compositionState);
	void finiContexts();

	JexNodeContext *getNodeContext(unsigned long nodeIndex) const;
	std::optional<PortLocation> find(const char *portIdentifier) const;
	const Node &getNode(unsigned long nodeIndex) const { return nodes[nodeIndex]; }
	const Port &getPort(PortLocation location) const { return nodes[location.nodeIndex].ports[location.portIndex]; }
	// NULL before the contexts are made or after they end.
	JexPortContext *getPortContext(PortLocation location) const;

private:
	std::vector<Node> nodes;
	std::unordered_map<std::string, PortLocation> portsByIdentifier;
};

#endif
