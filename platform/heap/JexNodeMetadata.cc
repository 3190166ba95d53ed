/*
 * Numbers a composition's nodes and ports as they are registered and turns those numbers into
 * contexts, storage, semaphores and type indices for the C functions below. Registration fills a
 * list of nodes plus a map from port identifier to a node and port index pair. initContexts then
 * makes the contexts and finiContexts ends them. The C functions reach this registry through the
 * composition state's runtime state and answer with NULL, ULONG_MAX or nothing done when there is
 * none. No lock is taken here.
 */
#include "JexNodeMetadata.h"

#include "JexLog.h"
#include "JexRuntimeState.h"

#include <climits>

// Ends contexts that are still open. After an earlier finiContexts the pointers are null, so this
// does nothing more.
JexNodeMetadata::~JexNodeMetadata()
{
	finiContexts();
}

void JexNodeMetadata::addNode(Node node)
{
	nodes.push_back(std::move(node));
}

void JexNodeMetadata::addPort(Port port)
{
	// A port belongs to the last node in the list, so without a node there is nowhere to put it.
	if (nodes.empty()) {
		JEX_LOG("Port '%s' was registered before any node; it is ignored", port.identifier.c_str());
		return;
	}
	// The first registration wins. An ignored port gets no index, so the ports registered after it
	// move up by one, which initContexts can notice as a count that differs from the port
	// contexts.
	if (portsByIdentifier.count(port.identifier)) {
		JEX_LOG("Port '%s' was registered twice; the second is ignored", port.identifier.c_str());
		return;
	}
	Node &node = nodes.back();
	// Both indices are taken before the port is appended: the third port of the second node gets
	// {1, 2}. The identifier must also be read here, before the next line moves the port away.
	portsByIdentifier[port.identifier] = {nodes.size() - 1, node.ports.size()};
	node.ports.push_back(std::move(port));
}

void JexNodeMetadata::initContexts(JexCompositionState *compositionState)
{
	for (unsigned long i = 0; i < nodes.size(); ++i) {
		Node &node = nodes[i];
		// A node that already has a context keeps it, and one registered without a create function
		// stays without.
		if (node.context || !node.createContextForNode)
			continue;
		// The function gets the node's place in registration order, the same number that
		// jexGetNodeContext takes.
		node.context = node.createContextForNode(i);
		// Both problems are logged only; the remaining nodes still get their contexts.
		if (!node.context)
			JEX_LOG("Node '%s' made no context", node.identifier.c_str());
		else if (jexGetNodeContextPortCount(node.context) != node.ports.size())
			JEX_LOG("Node '%s' has %lu port contexts for %zu registered ports", node.identifier.c_str(),
			        jexGetNodeContextPortCount(node.context), node.ports.size());
	}
	// Every value the composition later replaces (and so releases) must have been set first.
	for (Node &node : nodes) {
		if (!node.setPortValue)
			continue;
		// Ports without storage carry events only and have no value to set. For the others the
		// flags ask for a plain store: no propagation, no telemetry, and no release of an old
		// value.
		for (unsigned long p = 0; p < node.ports.size(); ++p)
			if (jexGetPortContextData(jexGetNodeContextPortContext(node.context, p)))
				node.setPortValue(compositionState, node.ports[p].identifier.c_str(),
				                  node.ports[p].initialValue.c_str(), false, false, false, false, true);
	}
}

void JexNodeMetadata::finiContexts()
{
	for (Node &node : nodes) {
		if (!node.context)
			continue;
		// Values go first: freeing the context frees each port's storage cell, but not what the
		// value in it refers to. Without a release function that content is left alone.
		for (unsigned long p = 0; p < node.ports.size(); ++p) {
			void *data = jexGetPortContextData(jexGetNodeContextPortContext(node.context, p));
			if (data && node.releasePortData)
				node.releasePortData(data, node.ports[p].typeIndex);
		}
		jexFreeNodeContext(node.context);
		// Marks the context as ended, so a second call skips this node instead of freeing it
		// twice.
		node.context = nullptr;
	}
}

JexNodeContext *JexNodeMetadata::getNodeContext(unsigned long nodeIndex) const
{
	return nodeIndex < nodes.size() ? nodes[nodeIndex].context : nullptr;
}

std::optional<JexNodeMetadata::PortLocation> JexNodeMetadata::find(const char *portIdentifier) const
{
	// Building the map's std::string key from a null pointer would be undefined behaviour.
	if (!portIdentifier)
		return std::nullopt;
	auto found = portsByIdentifier.find(portIdentifier);
	if (found == portsByIdentifier.end())
		return std::nullopt;
	return found->second;
}

JexPortContext *JexNodeMetadata::getPortContext(PortLocation location) const
{
	return jexGetNodeContextPortContext(getNodeContext(location.nodeIndex), location.portIndex);
}

namespace {

JexNodeMetadata *metadataOf(JexCompositionState *compositionState)
{
	// Null when the composition state is null or has no runtime state yet.
	JexRuntimeState *runtime = JexRuntimeState::fromCompositionState(compositionState);
	return runtime ? &runtime->getNodeMetadata() : nullptr;
}

std::string text(const char *value)
{
	// A std::string can't be made from a null pointer, so null text is stored as "".
	return value ? value : "";
}

} // namespace

extern "C" {

void jexAddNodeMetadata(JexCompositionState *compositionState, const char *nodeIdentifier,
                        JexCreateContextForNodeFunction createContextForNode, JexSetPortValueFunction setPortValue,
                        JexGetPortValueFunction getPortValue, JexFireTriggerPortEventFunction fireTriggerPortEvent,
                        JexReleasePortDataFunction releasePortData)
{
	// The values follow the order of Node's fields; the last two are the empty port list and the
	// context, which is null until initContexts.
	if (JexNodeMetadata *metadata = metadataOf(compositionState))
		metadata->addNode({text(nodeIdentifier),
		                   createContextForNode,
		                   setPortValue,
		                   getPortValue,
		                   fireTriggerPortEvent,
		                   releasePortData,
		                   {},
		                   nullptr});
}

void jexAddPortMetadata(JexCompositionState *compositionState, const char *portIdentifier, const char *portName,
                        unsigned long typeIndex, const char *initialValue)
{
	if (JexNodeMetadata *metadata = metadataOf(compositionState))
		metadata->addPort({text(portIdentifier), text(portName), typeIndex, text(initialValue)});
}

void jexInitContextForTopLevelComposition(JexCompositionState *compositionState, bool, unsigned long)
{
	if (JexNodeMetadata *metadata = metadataOf(compositionState))
		metadata->initContexts(compositionState);
}

void jexFiniContextForTopLevelComposition(JexCompositionState *compositionState)
{
	if (JexNodeMetadata *metadata = metadataOf(compositionState))
		metadata->finiContexts();
}

JexNodeContext *jexGetNodeContext(JexCompositionState *compositionState, unsigned long nodeIndex)
{
	JexNodeMetadata *metadata = metadataOf(compositionState);
	return metadata ? metadata->getNodeContext(nodeIndex) : nullptr;
}

void *jexGetDataForPort(JexCompositionState *compositionState, const char *portIdentifier)
{
	JexNodeMetadata *metadata = metadataOf(compositionState);
	// A location exists only if the registry does, so the next line doesn't reach through a null
	// registry. The lookups below rely on the same rule.
	auto location = metadata ? metadata->find(portIdentifier) : std::nullopt;
	return location ? jexGetPortContextData(metadata->getPortContext(*location)) : nullptr;
}

JexDispatchSemaphore *jexGetNodeSemaphoreForPort(JexCompositionState *compositionState, const char *portIdentifier)
{
	JexNodeMetadata *metadata = metadataOf(compositionState);
	auto location = metadata ? metadata->find(portIdentifier) : std::nullopt;
	return location ? jexGetNodeContextSemaphore(metadata->getNodeContext(location->nodeIndex)) : nullptr;
}

unsigned long jexGetTypeIndexForPort(JexCompositionState *compositionState, const char *portIdentifier)
{
	JexNodeMetadata *metadata = metadataOf(compositionState);
	auto location = metadata ? metadata->find(portIdentifier) : std::nullopt;
	// 0 is a valid index, so an unknown port needs a value outside the usable range.
	return location ? metadata->getPort(*location).typeIndex : ULONG_MAX;
}

unsigned long jexGetNodeIndexForPort(JexCompositionState *compositionState, const char *portIdentifier)
{
	JexNodeMetadata *metadata = metadataOf(compositionState);
	auto location = metadata ? metadata->find(portIdentifier) : std::nullopt;
	return location ? location->nodeIndex : ULONG_MAX;
}

char *jexGetInputPortString(JexCompositionState *compositionState, const char *portIdentifier, int serialization)
{
	JexNodeMetadata *metadata = metadataOf(compositionState);
	auto location = metadata ? metadata->find(portIdentifier) : std::nullopt;
	if (!location)
		return nullptr;
	// The getter belongs to the node, so it is given the port's identifier to tell its ports
	// apart. The final true asks it for a thread-safe read.
	JexGetPortValueFunction getPortValue = metadata->getNode(location->nodeIndex).getPortValue;
	return getPortValue ? getPortValue(compositionState, portIdentifier, serialization, true) : nullptr;
}

bool jexIsNodeBeingAddedOrReplaced(JexCompositionState *, const char *, struct json_object **replacementJson)
{
	if (replacementJson)
		*replacementJson = nullptr;
	return true;
}

bool jexIsNodeBeingRemovedOrReplaced(JexCompositionState *, const char *, struct json_object **replacementJson)
{
	if (replacementJson)
		*replacementJson = nullptr;
	return true;
}

} // extern "C"
