// A small composition, written the way the framework's compiler writes one, to drive the
// runtime library from outside. Published inputs `number` (integer) and `label` (text);
// published outputs `doubled` and `description`.
//
//   PublishedInputs:numberOut ──> Double:value   Double:doubled ──> Describe:number
//   PublishedInputs:labelOut  ──> Describe:label Double:doubled ──> PublishedOutputs:doubled
//                                                Describe:text  ──> PublishedOutputs:description
//
// An event of the published-inputs trigger runs four chains: 0 PublishedInputs (the trigger
// worker), 1 Double (after 0), 2 Describe (after 0 and 1), 3 PublishedOutputs (after 1 and 2,
// scheduled by chain 2). ManuallyFirableTrigger fires an event that reaches no other node.
//
// For the tests: a label of "stop" makes Describe ask the composition to stop, "disable
// termination" and "enable termination" call those, "log" writes a log line and "log N" N lines;
// JEX_TEST_NODE_DELAY_MS makes Double take that long, JEX_TEST_SETUP_DELAY_MS set-up.
#include "JexCompositionContext.h"
#include "JexDispatch.h"
#include "JexHeap.h"
#include "JexLog.h"
#include "JexNodeMetadata.h"
#include "JexRuntime.h"
#include "JexRuntimeState.h"
#include "JexScheduler.h"
#include "JexTelemetry.h"
#include "JexWorkerContext.h"

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <json-c/json.h>
#include <string>
#include <thread>

// Both value types have to fit the eight bytes allocated for a data port in
// compositionCreateContextForNode. A null TestText is a valid value and means that there is no
// text.
typedef int64_t TestInteger;
typedef char *TestText;

// The two value types, as small as the tests need: integers and heap texts.
namespace {

// The attribute lets the compiler check the arguments against the pattern, as it does for printf.
char *format(const char *pattern, ...) __attribute__((format(printf, 1, 2)));
// Returns a heap string that the caller frees, or null when formatting fails. vasprintf may leave
// its pointer undefined on failure, hence the explicit null.
char *format(const char *pattern, ...)
{
	va_list arguments;
	va_start(arguments, pattern);
	char *text = nullptr;
	if (vasprintf(&text, pattern, arguments) < 0)
		text = nullptr;
	va_end(arguments);
	return text;
}

// Accepts only a JSON integer: "21" gives 21, while a null pointer, "1.5" or text that doesn't
// parse gives 0.
TestInteger TestInteger_makeFromString(const char *text)
{
	json_object *json = json_tokener_parse(text ? text : "");
	TestInteger value = json_object_is_type(json, json_type_int) ? json_object_get_int64(json) : 0;
	json_object_put(json);
	return value;
}

// The caller frees the string. For integers it is the same as the summary; the two differ only for
// texts.
char *TestInteger_getString(TestInteger value)
{
	return format("%lld", static_cast<long long>(value));
}

char *TestInteger_getSummary(TestInteger value)
{
	return format("%lld", static_cast<long long>(value));
}

// Copies the text and registers the copy with free as its destructor, but doesn't retain it.
// Whoever stores the result in a port has to retain it.
TestText TestText_make(const char *text)
{
	if (!text)
		return nullptr;
	char *copy = strdup(text);
	JexRegisterF(copy, free, __FILE__, __LINE__, __func__, "text");
	return copy;
}

// Accepts only a JSON string, so "\"log\"" gives the text log, while log without quotes or the
// number 5 gives no text. The copy is made before json_object_put, which frees json-c's own
// string.
TestText TestText_makeFromString(const char *text)
{
	json_object *json = json_tokener_parse(text ? text : "");
	TestText value =
	    json_object_is_type(json, json_type_string) ? TestText_make(json_object_get_string(json)) : nullptr;
	json_object_put(json);
	return value;
}

// The reverse of TestText_makeFromString: the text comes back quoted and escaped, and a missing
// text as null, which parses to a missing text again. The caller frees the string.
char *TestText_getString(TestText value)
{
	if (!value)
		return strdup("null");
	json_object *json = json_object_new_string(value);
	char *text = strdup(json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN));
	json_object_put(json);
	return text;
}

// Unlike getString, this gives the bare text without quotes or escapes. It too returns a copy, so
// that callers can free either result.
char *TestText_getSummary(TestText value)
{
	return strdup(value ? value : "(no text)");
}

// Port types, by index.
enum : unsigned long { typeInteger = 0, typeText = 1, typeEvent = 2 };

// These numbers index nodeIdentifiers, nodePorts and nodePortCounts, and nodes are registered in
// the same order. A new or moved node has to change in all of these places together.
enum : unsigned long {
	nodePublishedInputsTrigger = 0,
	nodePublishedInputs = 1,
	nodeDouble = 2,
	nodeDescribe = 3,
	nodePublishedOutputs = 4,
	nodeManuallyFirableTrigger = 5,
	nodeCount = 6
};

// One row describes a port for both the metadata and the node context. Event ports get no data
// storage, and only trigger ports get a queue label.
struct PortTable {
	const char *name;
	unsigned long type;
	const char *initialValue;
	bool isTrigger;
};

const char *const nodeIdentifiers[nodeCount] = {"PublishedInputsTrigger", "PublishedInputs",       "Double", "Describe",
                                                "PublishedOutputs",       "ManuallyFirableTrigger"};
// A port's position in its row is the bare index used by the code below: in Double, 0 is refresh,
// 1 is value and 2 is doubled. Both triggers have spunOff at 2, which fireTrigger relies on.
const PortTable nodePorts[nodeCount][5] = {
    {{"refresh", typeEvent, "", false}, {"fire", typeEvent, "", false}, {"spunOff", typeEvent, "", true}},
    {{"refresh", typeEvent, "", false},
     {"number", typeInteger, "", false},
     {"label", typeText, "\"\"", false},
     {"numberOut", typeInteger, "", false},
     {"labelOut", typeText, "", false}},
    {{"refresh", typeEvent, "", false}, {"value", typeInteger, "", false}, {"doubled", typeInteger, "", false}},
    {{"refresh", typeEvent, "", false},
     {"label", typeText, "\"\"", false},
     {"number", typeInteger, "", false},
     {"text", typeText, "", false}},
    {{"refresh", typeEvent, "", false}, {"doubled", typeInteger, "", false}, {"description", typeText, "", false}},
    {{"refresh", typeEvent, "", false}, {"fire", typeEvent, "", false}, {"spunOff", typeEvent, "", true}},
};
// Rows shorter than five are padded with zeroed entries, so loops have to stop at these counts.
// Going one past the end would build a string from a null name.
const unsigned long nodePortCounts[nodeCount] = {3, 5, 3, 4, 3, 3};

// The index is the port's position in nodePorts. The helpers below reach values and event flags
// through this lookup.
JexPortContext *port(JexCompositionState *state, unsigned long node, unsigned long index)
{
	return jexGetNodeContextPortContext(jexGetNodeContext(state, node), index);
}

template <class T>
T &value(JexCompositionState *state, unsigned long node, unsigned long index)
{
	// T isn't checked: it has to match the port's type in nodePorts. Event ports have no data, so
	// this mustn't be used on them.
	return *static_cast<T *>(jexGetPortContextData(port(state, node, index)));
}

bool event(JexCompositionState *state, unsigned long node, unsigned long index)
{
	return jexGetPortContextEvent(port(state, node, index));
}

void setEvent(JexCompositionState *state, unsigned long node, unsigned long index, bool flag)
{
	jexSetPortContextEvent(port(state, node, index), flag);
}

// Stores a text into a port: retain the new value, then release the one it replaces.
void storeText(JexCompositionState *state, unsigned long node, unsigned long index, TestText text)
{
	// The new text is retained before the old one is released because both can be the same
	// pointer, as when a label is sent again unchanged. In the other order its last count could go
	// while the port still holds it.
	TestText &stored = value<TestText>(state, node, index);
	TestText old = stored;
	stored = text;
	JexRetain(text);
	JexRelease(old);
}

// Ends an event's claim on a node. The id is cleared before the signal: once signalled, another
// event can take the node and write its own id, which a late 0 would erase.
void releaseNode(JexCompositionState *state, unsigned long node)
{
	JexNodeContext *context = jexGetNodeContext(state, node);
	jexSetNodeContextClaimingEventId(context, 0);
	JexDispatchSemaphore_signal(jexGetNodeContextSemaphore(context));
}

// Balances the enter in fireTrigger. Each trigger worker calls this once on either of its
// branches; a missed call would leave jexInstanceTriggerStop waiting forever.
void leaveTriggerWorkersScheduled(JexCompositionState *state)
{
	JexDispatchGroup_leave(jexGetTriggerWorkersScheduled(state));
}

// Reads a delay in milliseconds from the environment. An unset variable means no delay, and atoi
// turns text that isn't a number into 0.
void delayBy(const char *variable)
{
	const char *delay = getenv(variable);
	if (delay)
		std::this_thread::sleep_for(std::chrono::milliseconds(atoi(delay)));
}

} // namespace

extern "C" {

bool Doublingk3F9d__compositionWaitForNode(JexCompositionState *state, unsigned long nodeIndex, uint64_t eventId,
                                           bool block)
{
	// Claims a node for an event and returns true once the event holds it. Without `block` it
	// makes one attempt, clears keepTrying when that fails, and returns false on the next pass.
	bool keepTrying = true;
	// A blocking wait is cut into short slices so that the claiming id is looked at again and
	// again. If another worker of the same event claims the node meanwhile, this call sees the id
	// and returns instead of waiting for a semaphore its own event holds.
	double slice = block ? 0.001 : 0;
	for (;;) {
		JexDispatchTime deadline = JexDispatchTime_after(slice);
		JexNodeContext *node = jexGetNodeContext(state, nodeIndex);
		// A claim belongs to the event, not to the thread. Chain 0 claims Describe, for instance,
		// and when chain 1 asks for it with the same id it gets true here without touching the
		// semaphore.
		if (jexGetNodeContextClaimingEventId(node) == eventId)
			return keepTrying;
		if (!keepTrying)
			return false;
		// After a successful wait the id is stored, and the next pass returns through the
		// comparison above.
		if (JexDispatchSemaphore_wait(jexGetNodeContextSemaphore(node), deadline))
			jexSetNodeContextClaimingEventId(node, eventId);
		else if (!block)
			keepTrying = false;
	}
}

// Node classes.

void test_in_2_number_label__nodeEvent(TestInteger number, bool numberEvent, TestText label, bool labelEvent,
                                       TestInteger *numberOut, bool *numberOutEvent, TestText *labelOut,
                                       bool *labelOutEvent)
{
	// An output is written only when its input has an event; otherwise it keeps its former value.
	// The label is passed on as a pointer without a retain, which PublishedInputs__execute makes
	// up for.
	if (numberEvent) {
		*numberOut = number;
		*numberOutEvent = true;
	}
	if (labelEvent) {
		*labelOut = label;
		*labelOutEvent = true;
	}
}

// The counter starts at 0 and is registered but not retained; jexInstanceInit retains it when it
// stores it in the node.
void *test_math_double__nodeInstanceInit(void)
{
	auto *executions = static_cast<TestInteger *>(calloc(1, sizeof(TestInteger)));
	JexRegisterF(executions, free, __FILE__, __LINE__, __func__, "executions");
	return executions;
}

// Gets the address of the instance pointer, so it could replace the instance. Double__execute
// therefore treats the pointer as possibly changed afterwards.
void test_math_double__nodeInstanceEvent(void **instance, TestInteger value, TestInteger *doubled)
{
	delayBy("JEX_TEST_NODE_DELAY_MS");
	++*static_cast<TestInteger *>(*instance);
	// Wraps past the largest integer a host can set, instead of overflowing.
	*doubled = static_cast<TestInteger>(2 * static_cast<uint64_t>(value));
}

// The label is both a command and a prefix of the result. With label "log 3" and number 42 it logs
// three lines, counting 2, 1 and 0 more, and the text becomes "log 342". A null label gives the
// number alone.
void test_text_describe__nodeEvent(TestText label, TestInteger number, TestText *text)
{
	if (label && strcmp(label, "stop") == 0)
		jexStopComposition(nullptr);
	else if (label && strcmp(label, "disable termination") == 0)
		jexDisableTermination(nullptr);
	else if (label && strcmp(label, "enable termination") == 0)
		jexEnableTermination(nullptr);
	else if (label && strcmp(label, "log") == 0)
		JEX_LOG("Describe was asked to log");
	else if (label && strncmp(label, "log ", 4) == 0)
		for (int i = atoi(label + 4); i > 0; --i)
			JEX_LOG("Describe was asked to log %d more lines", i - 1);
	// TestText_make copies the string, so the formatted one is freed here. The result isn't
	// retained yet; Describe__execute does that.
	char *described = format("%s%lld", label ? label : "", static_cast<long long>(number));
	*text = TestText_make(described);
	free(described);
}

// Graph.

JexNodeContext *Doublingk3F9d__compositionCreateContextForNode(unsigned long nodeIndex);
void Doublingk3F9d__compositionSetPortValue(JexCompositionState *state, const char *portIdentifier,
                                            const char *valueAsString, bool isThreadSafe, bool shouldPropagate,
                                            bool shouldSendTelemetry, bool shouldReleaseOldValue,
                                            bool shouldSetNewValue);
char *Doublingk3F9d__compositionGetPortValue(JexCompositionState *state, const char *portIdentifier, int serialization,
                                             bool isThreadSafe);
void Doublingk3F9d__compositionFireTriggerPortEvent(JexCompositionState *state, const char *portIdentifier);
void Doublingk3F9d__compositionReleasePortData(void *portData, unsigned long typeIndex);

// Registers nodes and ports in table order, which is what makes the index constants valid for the
// runtime's lookups. Each node gets the same five functions, and these tell nodes apart by index
// or by identifier.
void Doublingk3F9d__compositionAddNodeMetadata(JexCompositionState *state)
{
	for (unsigned long node = 0; node < nodeCount; ++node) {
		jexAddNodeMetadata(state, nodeIdentifiers[node], Doublingk3F9d__compositionCreateContextForNode,
		                   Doublingk3F9d__compositionSetPortValue, Doublingk3F9d__compositionGetPortValue,
		                   Doublingk3F9d__compositionFireTriggerPortEvent, Doublingk3F9d__compositionReleasePortData);
		for (unsigned long p = 0; p < nodePortCounts[node]; ++p) {
			// Ports are addressed from outside by this form, such as "Double:value".
			std::string identifier = std::string(nodeIdentifiers[node]) + ":" + nodePorts[node][p].name;
			jexAddPortMetadata(state, identifier.c_str(), nodePorts[node][p].name, nodePorts[node][p].type,
			                   nodePorts[node][p].initialValue);
		}
	}
}

// Builds a node's storage from its table row, or returns null for an index outside the table.
// Double is the one node created with the first flag set, and the one whose instance data is used
// below.
JexNodeContext *Doublingk3F9d__compositionCreateContextForNode(unsigned long nodeIndex)
{
	if (nodeIndex >= nodeCount)
		return nullptr;
	JexNodeContext *node = jexCreateNodeContext(nodeIndex == nodeDouble, false, 0);
	unsigned long count = nodePortCounts[nodeIndex];
	auto **ports = static_cast<JexPortContext **>(malloc(count * sizeof(JexPortContext *)));
	for (unsigned long p = 0; p < count; ++p) {
		const PortTable &table = nodePorts[nodeIndex][p];
		// Event ports carry only a flag and so get no storage. The other ports get eight bytes,
		// enough for an integer or a text pointer.
		void *data = table.type == typeEvent ? nullptr : malloc(8);
		std::string label;
		// Only a trigger port needs a label, such as
		// "org.example.composition.ManuallyFirableTrigger:spunOff".
		if (table.isTrigger)
			label = std::string("org.example.composition.") + nodeIdentifiers[nodeIndex] + ":" + table.name;
		ports[p] = jexCreatePortContext(data, table.isTrigger, label.c_str());
	}
	jexSetNodeContextPortContexts(node, ports, count);
	return node;
}

// Gives up the count that the port held on its text. Integers are stored in place and have nothing
// to release.
void Doublingk3F9d__compositionReleasePortData(void *portData, unsigned long typeIndex)
{
	if (typeIndex == typeText)
		JexRelease(*static_cast<TestText *>(portData));
}

// Execution and transmission.

bool PublishedInputs__execute(JexCompositionState *state, uint64_t, unsigned long)
{
	// The node runs if any of its three inputs has an event. A false result tells
	// PublishedInputs__transmit that there is nothing to send and no flag to reset.
	bool refresh = event(state, nodePublishedInputs, 0);
	if (!(refresh || event(state, nodePublishedInputs, 1) || event(state, nodePublishedInputs, 2)))
		return false;
	// The node may overwrite this port, so the old label is kept aside to be released after the
	// call.
	TestText oldLabel = value<TestText>(state, nodePublishedInputs, 4);
	bool numberOutEvent = false, labelOutEvent = false;
	jexAddCompositionStateToThreadLocalStorage(state);
	test_in_2_number_label__nodeEvent(
	    value<TestInteger>(state, nodePublishedInputs, 1), event(state, nodePublishedInputs, 1),
	    value<TestText>(state, nodePublishedInputs, 2), event(state, nodePublishedInputs, 2),
	    &value<TestInteger>(state, nodePublishedInputs, 3), &numberOutEvent,
	    &value<TestText>(state, nodePublishedInputs, 4), &labelOutEvent);
	jexRemoveCompositionStateFromThreadLocalStorage();
	// A refresh fires both outputs even when neither input had an event, and they then send the
	// values they already hold.
	setEvent(state, nodePublishedInputs, 3, numberOutEvent || refresh);
	setEvent(state, nodePublishedInputs, 4, labelOutEvent || refresh);
	// If only `number` fired, the label output still holds the old pointer. The retain and the
	// release then cancel out; releasing first could free a text still in use.
	JexRetain(value<TestText>(state, nodePublishedInputs, 4));
	JexRelease(oldLabel);
	return true;
}

// One output's transmission along one data cable, with its telemetry.
void transmitInteger(JexCompositionState *state, const char *output, TestInteger sent,
                     std::initializer_list<std::pair<const char *, std::pair<unsigned long, unsigned long>>> cables)
{
	// Room for four cables per output; the calls below use one and two.
	bool wanted[4] = {};
	bool any = false;
	size_t i = 0;
	// The assignment runs for each cable, since |= doesn't stop at the first true as || would. The
	// loop below needs an answer for each one.
	for (auto &cable : cables)
		any |= wanted[i++] = jexShouldSendPortDataTelemetry(state, cable.first);
	any |= jexShouldSendPortDataTelemetry(state, output);
	// The summary is built once, and only if the output or one of its cables is subscribed. All
	// the messages of this transmission share it.
	char *summary = any ? TestInteger_getSummary(sent) : nullptr;
	jexSendOutputPortsUpdated(state, output, true, summary != nullptr, summary);
	i = 0;
	for (auto &cable : cables) {
		// Writes straight into the destination's port, so the event must already have claimed each
		// destination node.
		value<TestInteger>(state, cable.second.first, cable.second.second) = sent;
		setEvent(state, cable.second.first, cable.second.second, true);
		bool data = wanted[i++];
		jexSendInputPortsUpdated(state, cable.first, true, data, data ? summary : nullptr);
	}
	// These sends leave the summary with the caller, unlike those for published outputs, which
	// take it over.
	free(summary);
}

void transmitText(JexCompositionState *state, const char *output, TestText sent, const char *destination,
                  unsigned long node, unsigned long index)
{
	// The destination's answer is kept because it also decides whether the input message carries
	// the summary, while the output's subscription alone is enough to have one built.
	bool wanted = jexShouldSendPortDataTelemetry(state, destination);
	char *summary = wanted || jexShouldSendPortDataTelemetry(state, output) ? TestText_getSummary(sent) : nullptr;
	jexSendOutputPortsUpdated(state, output, true, summary != nullptr, summary);
	// The destination takes its own count on the text, so the source can later replace its output
	// without taking the text away from here.
	storeText(state, node, index, sent);
	setEvent(state, node, index, true);
	jexSendInputPortsUpdated(state, destination, true, wanted, wanted ? summary : nullptr);
	free(summary);
}

void PublishedInputs__transmit(JexCompositionState *state, bool ran)
{
	if (!ran)
		return;
	// The flag set during execution decides what is sent. With only `number` fired, Double gets a
	// value and an event, while Describe's label stays as it was.
	if (event(state, nodePublishedInputs, 3))
		transmitInteger(state, "PublishedInputs:numberOut", value<TestInteger>(state, nodePublishedInputs, 3),
		                {{"Double:value", {nodeDouble, 1}}});
	if (event(state, nodePublishedInputs, 4))
		transmitText(state, "PublishedInputs:labelOut", value<TestText>(state, nodePublishedInputs, 4),
		             "Describe:label", nodeDescribe, 1);
	// The flags have to be cleared before the node is released, or the next event would find them
	// set and run the node for inputs that didn't fire.
	jexResetNodeContextEvents(jexGetNodeContext(state, nodePublishedInputs));
}

bool Double__execute(JexCompositionState *state, uint64_t, unsigned long)
{
	if (!(event(state, nodeDouble, 0) || event(state, nodeDouble, 1)))
		return false;
	jexSendNodeExecutionStarted(state, "Double");
	// The instance data is a cell that points to the instance. The extra level lets the node class
	// exchange the instance while the cell stays where it is.
	void **instance = static_cast<void **>(jexGetNodeContextInstanceData(jexGetNodeContext(state, nodeDouble)));
	void *oldInstance = *instance;
	jexAddCompositionStateToThreadLocalStorage(state);
	test_math_double__nodeInstanceEvent(instance, value<TestInteger>(state, nodeDouble, 1),
	                                    &value<TestInteger>(state, nodeDouble, 2));
	jexRemoveCompositionStateFromThreadLocalStorage();
	// The instance is normally the same before and after, so retaining first keeps its count from
	// reaching zero in between.
	JexRetain(*instance);
	JexRelease(oldInstance);
	// Double fires its output on each run, even when the result equals the previous one.
	setEvent(state, nodeDouble, 2, true);
	jexSendNodeExecutionFinished(state, "Double");
	return true;
}

void Double__transmit(JexCompositionState *state, bool ran)
{
	if (!ran)
		return;
	// One result goes along two cables, so an input of 21 puts 42 into both Describe:number and
	// PublishedOutputs:doubled. The worker has to hold both nodes by now.
	if (event(state, nodeDouble, 2))
		transmitInteger(
		    state, "Double:doubled", value<TestInteger>(state, nodeDouble, 2),
		    {{"Describe:number", {nodeDescribe, 2}}, {"PublishedOutputs:doubled", {nodePublishedOutputs, 1}}});
	jexResetNodeContextEvents(jexGetNodeContext(state, nodeDouble));
}

bool Describe__execute(JexCompositionState *state, uint64_t, unsigned long)
{
	// Chain 2 starts after chains 0 and 1, so label and number have both arrived by now. An event
	// that fires both inputs runs Describe once, not twice.
	if (!(event(state, nodeDescribe, 0) || event(state, nodeDescribe, 1) || event(state, nodeDescribe, 2)))
		return false;
	jexSendNodeExecutionStarted(state, "Describe");
	TestText oldText = value<TestText>(state, nodeDescribe, 3);
	jexAddCompositionStateToThreadLocalStorage(state);
	test_text_describe__nodeEvent(value<TestText>(state, nodeDescribe, 1), value<TestInteger>(state, nodeDescribe, 2),
	                              &value<TestText>(state, nodeDescribe, 3));
	jexRemoveCompositionStateFromThreadLocalStorage();
	// The new text came back without a count of its own; this retain is the port's. The text it
	// replaces is released only afterwards.
	JexRetain(value<TestText>(state, nodeDescribe, 3));
	JexRelease(oldText);
	setEvent(state, nodeDescribe, 3, true);
	jexSendNodeExecutionFinished(state, "Describe");
	return true;
}

void Describe__transmit(JexCompositionState *state, bool ran)
{
	if (!ran)
		return;
	if (event(state, nodeDescribe, 3))
		transmitText(state, "Describe:text", value<TestText>(state, nodeDescribe, 3), "PublishedOutputs:description",
		             nodePublishedOutputs, 2);
	jexResetNodeContextEvents(jexGetNodeContext(state, nodeDescribe));
}

bool PublishedOutputs__execute(JexCompositionState *state, uint64_t eventId, unsigned long)
{
	bool ran = event(state, nodePublishedOutputs, 0) || event(state, nodePublishedOutputs, 1) ||
	           event(state, nodePublishedOutputs, 2);
	// Sent whether or not an input has an event, so an event that reaches no published output
	// still finishes. It also goes out before the transmission's messages about the outputs' new
	// values.
	jexSendEventFinished(state, eventId);
	return ran;
}

void PublishedOutputs__transmit(JexCompositionState *state, bool ran)
{
	// Without an event on its ports nothing is reported here; the event's finish has gone out
	// already.
	if (!ran)
		return;
	if (event(state, nodePublishedOutputs, 0))
		jexSendPublishedOutputPortsUpdated(state, "refresh", false, nullptr);
	// The summaries are handed over: the runtime library frees them.
	if (event(state, nodePublishedOutputs, 1))
		jexSendPublishedOutputPortsUpdated(state, "doubled", true,
		                                   TestInteger_getSummary(value<TestInteger>(state, nodePublishedOutputs, 1)));
	if (event(state, nodePublishedOutputs, 2))
		jexSendPublishedOutputPortsUpdated(state, "description", true,
		                                   TestText_getSummary(value<TestText>(state, nodePublishedOutputs, 2)));
	jexResetNodeContextEvents(jexGetNodeContext(state, nodePublishedOutputs));
}

// Triggers and chains.

JexChainWorkerContext *makeChainContext(JexCompositionState *state, uint64_t eventId)
{
	// One context is shared by the chains of an event. It owns a copy of the event id and a count
	// on the state, both of which have to last until the final chain is done.
	auto *chain = static_cast<JexChainWorkerContext *>(malloc(sizeof(JexChainWorkerContext)));
	chain->compositionState = state;
	JexRetain(state);
	chain->eventIdPointer = static_cast<uint64_t *>(malloc(sizeof(uint64_t)));
	*chain->eventIdPointer = eventId;
	JexRegisterF(chain, jexFreeChainWorkerContext, nullptr, 0, nullptr, nullptr);
	// This first count belongs to the trigger worker, which drops it after scheduling. Each
	// scheduled chain gets a further count in scheduleChain.
	JexRetain(chain);
	return chain;
}

void scheduleChain(JexCompositionState *state, JexChainWorkerContext *chain, JexWorkerFunction worker,
                   unsigned long chainIndex, std::initializer_list<unsigned long> upstream)
{
	// The array is handed on together with its length and isn't freed here.
	auto *upstreamChains = static_cast<unsigned long *>(malloc(upstream.size() * sizeof(unsigned long)));
	size_t i = 0;
	for (unsigned long index : upstream)
		upstreamChains[i++] = index;
	// Taken on behalf of the scheduled worker, which releases it as its last step. Retaining only
	// after scheduling would let a quick worker release a count it hadn't been given yet.
	JexRetain(chain);
	jexScheduleChainWorker(state, JexDispatch_getGlobalQueue(), chain, worker, 1, 1, *chain->eventIdPointer, chainIndex,
	                       upstreamChains, upstream.size());
}

void PublishedInputsTrigger__spunOff__PublishedOutputs__worker(void *context)
{
	auto *chain = static_cast<JexChainWorkerContext *>(context);
	JexCompositionState *state = chain->compositionState;
	uint64_t eventId = *chain->eventIdPointer;
	// Chain 3 makes no further claim: earlier chains have claimed PublishedOutputs for this event,
	// and it has no destination nodes.
	PublishedOutputs__transmit(state, PublishedOutputs__execute(state, eventId, 3));
	// Released only after the transmission, so another event can't overwrite the outputs while
	// their summaries are being made.
	releaseNode(state, nodePublishedOutputs);
	jexReturnThreadsForChainWorker(state, eventId, 3);
	// Has to come last: the chain's count is what keeps the state usable for the calls above.
	JexRelease(chain);
}

void PublishedInputsTrigger__spunOff__Describe__worker(void *context)
{
	auto *chain = static_cast<JexChainWorkerContext *>(context);
	JexCompositionState *state = chain->compositionState;
	uint64_t eventId = *chain->eventIdPointer;
	bool ran = Describe__execute(state, eventId, 2);
	// Chain 0 has normally claimed PublishedOutputs already, in which case this returns at once.
	// The transmission below writes into that node.
	Doublingk3F9d__compositionWaitForNode(state, nodePublishedOutputs, eventId, true);
	Describe__transmit(state, ran);
	releaseNode(state, nodeDescribe);
	// Chain 3 is scheduled while this chain still runs, but it names chain 2 as upstream and so
	// can't start before the threads are returned below. It takes its own count on the context
	// before this worker drops its count.
	scheduleChain(state, chain, PublishedInputsTrigger__spunOff__PublishedOutputs__worker, 3, {1, 2});
	jexReturnThreadsForChainWorker(state, eventId, 2);
	JexRelease(chain);
}

void PublishedInputsTrigger__spunOff__Double__worker(void *context)
{
	auto *chain = static_cast<JexChainWorkerContext *>(context);
	JexCompositionState *state = chain->compositionState;
	uint64_t eventId = *chain->eventIdPointer;
	bool ran = Double__execute(state, eventId, 1);
	// Double feeds both of these nodes, so the event must hold both before the transmission writes
	// into them.
	Doublingk3F9d__compositionWaitForNode(state, nodeDescribe, eventId, true);
	Doublingk3F9d__compositionWaitForNode(state, nodePublishedOutputs, eventId, true);
	Double__transmit(state, ran);
	// Double has read its input and sent its output, so the next event may now write to it.
	releaseNode(state, nodeDouble);
	jexReturnThreadsForChainWorker(state, eventId, 1);
	JexRelease(chain);
}

void Doublingk3F9d__PublishedInputsTrigger__spunOff(void *context)
{
	auto *trigger = static_cast<JexTriggerWorkerContext *>(context);
	JexCompositionState *state = trigger->compositionState;
	// The firing has claimed three nodes under this id: the trigger, PublishedInputs and
	// PublishedOutputs. Both branches have to release each of them.
	uint64_t eventId = *trigger->eventIdPointer;
	// A paused composition drops the event: it is reported finished and its claims are released,
	// but no node runs. No chain is granted threads, so they go back under the trigger worker.
	if (jexIsPaused(state)) {
		jexSendEventFinished(state, eventId);
		releaseNode(state, nodePublishedInputs);
		releaseNode(state, nodePublishedInputsTrigger);
		releaseNode(state, nodePublishedOutputs);
		leaveTriggerWorkersScheduled(state);
		jexReturnThreadsForTriggerWorker(state, eventId);
	} else {
		// PublishedOutputs is given up here and claimed again after Double and Describe. The
		// worker thus doesn't wait for those two while holding it, and the claims follow the order
		// of the node indexes.
		releaseNode(state, nodePublishedOutputs);
		releaseNode(state, nodePublishedInputsTrigger);
		leaveTriggerWorkersScheduled(state);
		JexChainWorkerContext *chain = makeChainContext(state, eventId);
		// This worker runs chain 0 itself, so its thread is booked to that chain and returned
		// below as a chain worker's.
		jexGrantThreadsToChain(state, 1, 1, eventId, 0);
		bool ran = PublishedInputs__execute(state, eventId, 0);
		// The whole way downstream is claimed before PublishedInputs is released. A later event
		// has to get PublishedInputs first, so it can't overtake this one on the way to the
		// outputs.
		Doublingk3F9d__compositionWaitForNode(state, nodeDouble, eventId, true);
		Doublingk3F9d__compositionWaitForNode(state, nodeDescribe, eventId, true);
		Doublingk3F9d__compositionWaitForNode(state, nodePublishedOutputs, eventId, true);
		PublishedInputs__transmit(state, ran);
		releaseNode(state, nodePublishedInputs);
		// Chains 1 and 2 are scheduled before chain 0 returns its threads, which is what lets
		// chain 1 start. Chain 2 also waits for chain 1, because Describe needs Double's result.
		scheduleChain(state, chain, PublishedInputsTrigger__spunOff__Double__worker, 1, {0});
		scheduleChain(state, chain, PublishedInputsTrigger__spunOff__Describe__worker, 2, {0, 1});
		jexReturnThreadsForChainWorker(state, eventId, 0);
		JexRelease(chain);
	}
	// The state pointer was read out beforehand, so it can still be released after the context is
	// gone.
	jexFreeTriggerWorkerContext(trigger);
	JexRelease(state);
}

void Doublingk3F9d__ManuallyFirableTrigger__spunOff(void *context)
{
	auto *trigger = static_cast<JexTriggerWorkerContext *>(context);
	JexCompositionState *state = trigger->compositionState;
	uint64_t eventId = *trigger->eventIdPointer;
	if (jexIsPaused(state)) {
		// PublishedOutputs is claimed under a fresh id, while the finish is reported under the
		// event's own id. Holding the node keeps this report from mixing with another event that
		// is in PublishedOutputs.
		uint64_t claimId = jexGetNextEventId(state);
		Doublingk3F9d__compositionWaitForNode(state, nodePublishedOutputs, claimId, true);
		jexSendEventFinished(state, eventId);
		releaseNode(state, nodePublishedOutputs);
	} else {
		// The trigger function claims nothing, so the worker claims its own node here, just for
		// the time it reports the port. It sends no finish on this branch; the event was scheduled
		// with a chain count of 0.
		Doublingk3F9d__compositionWaitForNode(state, nodeManuallyFirableTrigger, eventId, true);
		jexSendOutputPortsUpdated(state, "ManuallyFirableTrigger:spunOff", true, false, nullptr);
		releaseNode(state, nodeManuallyFirableTrigger);
	}
	leaveTriggerWorkersScheduled(state);
	jexReturnThreadsForTriggerWorker(state, eventId);
	jexFreeTriggerWorkerContext(trigger);
	JexRelease(state);
}

// A trigger callback: a composition state shared with the workers, the group entered, the
// event id taken, the worker scheduled on the trigger's queue.
void fireTrigger(unsigned long node, JexWorkerFunction worker, int maxThreads, unsigned long chainCount,
                 bool takesFiringsEvent)
{
	// The worker outlives this call, so the state is counted instead of being freed here as in the
	// entry points. The one count taken below is the worker's, and its release frees the state.
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	JexRegisterF(state, free, nullptr, 0, nullptr, nullptr);
	JexRetain(state);
	JexPortContext *trigger = port(state, node, 2);
	// Entered before the worker is scheduled, so that a stop waiting on the group also waits for a
	// worker that hasn't begun.
	JexDispatchGroup_enter(jexGetTriggerWorkersScheduled(state));
	uint64_t eventId;
	// The published-inputs trigger continues the event that firePublishedInputPortEvent recorded
	// and claimed nodes for. With a new id, the worker would wait for nodes held under the old
	// one. The other trigger starts an event of its own.
	if (takesFiringsEvent) {
		eventId = jexGetOneExecutingEvent(jexGetCompositionContext(state));
	} else {
		eventId = jexGetNextEventId(state);
		jexSpunOffExecutingEvent(jexGetCompositionContext(state), eventId);
	}
	// The id gets a heap cell because the worker reads it after this function has returned.
	auto *eventIdCell = static_cast<uint64_t *>(malloc(sizeof(uint64_t)));
	*eventIdCell = eventId;
	void *context = jexCreateTriggerWorkerContext(state, nullptr, eventIdCell);
	jexScheduleTriggerWorker(state, jexGetPortContextTriggerQueue(trigger), context, worker, 1, maxThreads, eventId,
	                         chainCount);
}

// The 4 counts the chains that the worker and its successors run, numbered 0 to 3. It has to
// change along with the chains.
void Top__Doublingk3F9d__PublishedInputsTrigger__spunOff(void)
{
	fireTrigger(nodePublishedInputsTrigger, Doublingk3F9d__PublishedInputsTrigger__spunOff, 2, 4, true);
}

// No chains follow this trigger, and the event is a new one because firing it involves no
// published inputs.
void Top__Doublingk3F9d__ManuallyFirableTrigger__spunOff(void)
{
	fireTrigger(nodeManuallyFirableTrigger, Doublingk3F9d__ManuallyFirableTrigger__spunOff, 1, 0, false);
}

// Port values.

char *Doublingk3F9d__compositionGetPortValue(JexCompositionState *state, const char *portIdentifier, int serialization,
                                             bool isThreadSafe)
{
	// A port without data gives null. Otherwise the result is a new string that the caller frees.
	void *data = jexGetDataForPort(state, portIdentifier);
	if (!data)
		return nullptr;
	JexDispatchSemaphore *semaphore = jexGetNodeSemaphoreForPort(state, portIdentifier);
	unsigned long type = jexGetTypeIndexForPort(state, portIdentifier);
	// Waits on the semaphore directly, without recording an event id. A caller that already holds
	// the node has to pass false, or it would wait for itself.
	if (isThreadSafe)
		JexDispatchSemaphore_wait(semaphore, JexDispatchTime_forever);
	char *text;
	// Serialization 0 asks for the summary and any other value for the string that can be parsed
	// back. For the text log that is log or "log" with its quotes.
	if (type == typeInteger)
		text = serialization == 0 ? TestInteger_getSummary(*static_cast<TestInteger *>(data))
		                          : TestInteger_getString(*static_cast<TestInteger *>(data));
	else
		text = serialization == 0 ? TestText_getSummary(*static_cast<TestText *>(data))
		                          : TestText_getString(*static_cast<TestText *>(data));
	if (isThreadSafe)
		JexDispatchSemaphore_signal(semaphore);
	return text;
}

// The published inputs' values reach the ports downstream, without events and telemetry.
void transmitPublishedInputsDataOnly(JexCompositionState *state)
{
	// Both flags are set so that the node copies both values to its outputs, whichever of them was
	// changed.
	setEvent(state, nodePublishedInputs, 1, true);
	setEvent(state, nodePublishedInputs, 2, true);
	PublishedInputs__execute(state, 0, 0);
	// The values are written without setting the destinations' event flags, so Double and Describe
	// don't run. They find the values when a later event reaches them.
	value<TestInteger>(state, nodeDouble, 1) = value<TestInteger>(state, nodePublishedInputs, 3);
	storeText(state, nodeDescribe, 1, value<TestText>(state, nodePublishedInputs, 4));
	// Clears the flags set above; left in place, they would make the next event look as if both
	// inputs had fired.
	jexResetNodeContextEvents(jexGetNodeContext(state, nodePublishedInputs));
}

// After a published input is set, its value reaches the ports downstream (without an event).
void propagatePublishedInputs(JexCompositionState *state)
{
	// The claims need an id of their own, though no event with this id is ever fired or reported
	// from here. PublishedInputs itself is already held by the caller.
	uint64_t eventId = jexGetNextEventId(state);
	Doublingk3F9d__compositionWaitForNode(state, nodeDouble, eventId, true);
	Doublingk3F9d__compositionWaitForNode(state, nodeDescribe, eventId, true);
	transmitPublishedInputsDataOnly(state);
	releaseNode(state, nodeDouble);
	releaseNode(state, nodeDescribe);
}

void Doublingk3F9d__compositionSetPortValue(JexCompositionState *state, const char *portIdentifier,
                                            const char *valueAsString, bool isThreadSafe, bool shouldPropagate,
                                            bool shouldSendTelemetry, bool shouldReleaseOldValue,
                                            bool shouldSetNewValue)
{
	// A port without data ends the call silently: nothing is set, sent or reported.
	void *data = jexGetDataForPort(state, portIdentifier);
	if (!data)
		return;
	JexDispatchSemaphore *semaphore = jexGetNodeSemaphoreForPort(state, portIdentifier);
	unsigned long type = jexGetTypeIndexForPort(state, portIdentifier);
	unsigned long node = jexGetNodeIndexForPort(state, portIdentifier);
	// Held until the value is stored and passed on, so a running event sees either the old value
	// or the new one.
	if (isThreadSafe)
		JexDispatchSemaphore_wait(semaphore, JexDispatchTime_forever);
	// The old text is picked up before it is overwritten. It stays null for integers, which have
	// nothing to release.
	TestText oldText = shouldReleaseOldValue && type == typeText ? *static_cast<TestText *>(data) : nullptr;
	char *summary = nullptr;
	if (shouldSetNewValue) {
		if (type == typeInteger) {
			*static_cast<TestInteger *>(data) = TestInteger_makeFromString(valueAsString);
			if (shouldSendTelemetry)
				summary = TestInteger_getSummary(*static_cast<TestInteger *>(data));
		} else {
			TestText text = TestText_makeFromString(valueAsString);
			*static_cast<TestText *>(data) = text;
			// The port's own count on the new text, taken before the old text is let go.
			JexRetain(text);
			if (shouldSendTelemetry)
				summary = TestText_getSummary(text);
		}
	}
	if (shouldReleaseOldValue)
		JexRelease(oldText);
	// Only PublishedInputs passes values on this way; its semaphore is still held, so they can't
	// change on the way. Setting a port of another node changes that port alone.
	if (shouldPropagate && node == nodePublishedInputs)
		propagatePublishedInputs(state);
	if (isThreadSafe)
		JexDispatchSemaphore_signal(semaphore);
	// The summary was made while the node was held, so the message can go out after the release
	// without reading the port again.
	if (shouldSendTelemetry) {
		jexSendInputPortsUpdated(state, portIdentifier, false, true, summary);
		free(summary);
	}
}

// Calls the trigger's function on the calling thread; the worker it schedules does the rest. An
// identifier other than these two is ignored.
void Doublingk3F9d__compositionFireTriggerPortEvent(JexCompositionState *state, const char *portIdentifier)
{
	unsigned long node;
	if (strcmp(portIdentifier, "PublishedInputsTrigger:spunOff") == 0)
		node = nodePublishedInputsTrigger;
	else if (strcmp(portIdentifier, "ManuallyFirableTrigger:spunOff") == 0)
		node = nodeManuallyFirableTrigger;
	else
		return;
	jexGetPortContextTriggerFunction(port(state, node, 2))();
}

void jex_in__setWorker(void *context)
{
	auto *setting = static_cast<JexPublishedInputWorkerContext *>(context);
	JexCompositionState *state = setting->compositionState;
	const char *portIdentifier = setting->portIdentifier;
	const char *valueAsString = setting->valueAsString;
	// One flag decides about locking, propagation and telemetry together. It is false only during
	// set-up and true when a host sets a value.
	bool flag = static_cast<uint32_t>(setting->shouldPropagate);
	// The fields have been copied out above, so the struct can go before the value is set.
	free(setting);
	Doublingk3F9d__compositionSetPortValue(state, portIdentifier, valueAsString, flag, flag, flag, true, true);
}

void Doublingk3F9d__compositionSetPublishedInputPortValue(JexCompositionState *state, const char *name,
                                                          const char *valueAsString, bool flag)
{
	const char *portIdentifier;
	if (strcmp(name, "number") == 0)
		portIdentifier = "PublishedInputs:number";
	else if (strcmp(name, "label") == 0)
		portIdentifier = "PublishedInputs:label";
	else
		return;
	// An unknown name has returned by now, so no context is made that nobody would free.
	void *context = jexCreatePublishedInputWorkerContext(state, portIdentifier, valueAsString, flag);
	// Runs on the queue that also takes the published-inputs trigger's workers, and returns only
	// once the value is set. Two settings made one after the other by a host therefore take effect
	// in that order.
	JexDispatch_sync(jexGetPortContextTriggerQueue(port(state, nodePublishedInputsTrigger, 2)),
	                 [context] { jex_in__setWorker(context); });
}

// Exported entry points.

static const char *publishedInputNames[] = {"number", "label"};
// Names, types and details are parallel arrays: entry 1 of the inputs is `label`, of type JexText.
// An addition has to be made in each of them and in the port count functions.
static const char *publishedInputTypes[] = {"JexInteger", "JexText"};
static const char *publishedInputDetails[] = {"{}", "{\"default\":\"\"}"};
static const char *publishedOutputNames[] = {"doubled", "description"};
static const char *publishedOutputTypes[] = {"JexInteger", "JexText"};
static const char *publishedOutputDetails[] = {"{}", "{}"};

// Written by hand, so it has to match the arrays above: a larger number would let a reader run
// past their end.
unsigned int getPublishedInputPortCount(void)
{
	return 2;
}
unsigned int getPublishedOutputPortCount(void)
{
	return 2;
}
// Returns the static array itself. The cast only fits the signature: callers mustn't change or
// free the result.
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

// Sets any data port by its identifier, on the calling thread. Like the other entry points, it
// makes a short-lived state on the shared runtime state and frees it before returning.
void jexSetInputPortValue(const char *portIdentifier, const char *valueAsString)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	Doublingk3F9d__compositionSetPortValue(state, portIdentifier, valueAsString, true, true, true, true, true);
	jexFreeCompositionState(state);
}

// Takes the bare name, such as "number", and goes through the trigger's queue instead of setting
// the port directly.
void setPublishedInputPortValue(const char *name, const char *valueAsString)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	Doublingk3F9d__compositionSetPublishedInputPortValue(state, name, valueAsString, true);
	jexFreeCompositionState(state);
}

char *getPublishedInputPortValue(const char *name, int serialization)
{
	// An unknown name is turned away before a state is made, so this return has nothing to free.
	if (strcmp(name, "number") != 0 && strcmp(name, "label") != 0)
		return nullptr;
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	char *text = jexGetInputPortString(state, (std::string("PublishedInputs:") + name).c_str(), serialization);
	jexFreeCompositionState(state);
	return text;
}

// A published output is an input port of the PublishedOutputs node, which is why it is read with
// the input port function.
char *getPublishedOutputPortValue(const char *name, int serialization)
{
	if (strcmp(name, "doubled") != 0 && strcmp(name, "description") != 0)
		return nullptr;
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	char *text = jexGetInputPortString(state, (std::string("PublishedOutputs:") + name).c_str(), serialization);
	jexFreeCompositionState(state);
	return text;
}

// An empty list still makes an event: PublishedInputs doesn't run, but the chains go through and
// PublishedOutputs reports the finish. Names other than the two inputs are skipped.
void firePublishedInputPortEvent(const char *const *names, unsigned int count)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	uint64_t eventId = jexGetNextEventId(state);
	Doublingk3F9d__compositionWaitForNode(state, nodePublishedInputsTrigger, eventId, true);
	Doublingk3F9d__compositionWaitForNode(state, nodePublishedInputs, eventId, true);
	// An earlier event holds PublishedOutputs until its last chain is done, so a host that fires
	// quickly is slowed down here to the pace of the composition.
	Doublingk3F9d__compositionWaitForNode(state, nodePublishedOutputs, eventId, true);
	// Has to come before the trigger function is called, because fireTrigger asks the context for
	// this event's id.
	jexStartedExecutingEvent(jexGetCompositionContext(state), eventId);
	for (unsigned int i = 0; i < count; ++i) {
		// The flags are set only after PublishedInputs has been claimed, so they can't be mistaken
		// for part of an earlier event.
		if (strcmp(names[i], "number") == 0)
			setEvent(state, nodePublishedInputs, 1, true);
		else if (strcmp(names[i], "label") == 0)
			setEvent(state, nodePublishedInputs, 2, true);
	}
	jexGetPortContextTriggerFunction(port(state, nodePublishedInputsTrigger, 2))();
	// Only the state is freed. The three claims stay with the event, and its worker releases them.
	jexFreeCompositionState(state);
}

// Lifecycle.

void jexSetup(void)
{
	delayBy("JEX_TEST_SETUP_DELAY_MS");
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	// The metadata comes first: the lookups below find ports by the indexes and identifiers it
	// registers.
	Doublingk3F9d__compositionAddNodeMetadata(state);
	jexInitContextForTopLevelComposition(state, true, 1);
	// With the flag false, the defaults are stored without locking, propagation or telemetry, so
	// the host sees no port messages for them.
	Doublingk3F9d__compositionSetPublishedInputPortValue(state, "number", "", false);
	Doublingk3F9d__compositionSetPublishedInputPortValue(state, "label", "\"\"", false);
	// The data-only transmission: the defaults reach the ports downstream.
	transmitPublishedInputsDataOnly(state);
	// The trigger functions are installed last, when the ports hold their defaults, so an event
	// can't start from unset values.
	jexSetPortContextTriggerFunction(port(state, nodePublishedInputsTrigger, 2),
	                                 Top__Doublingk3F9d__PublishedInputsTrigger__spunOff);
	jexSetPortContextTriggerFunction(port(state, nodeManuallyFirableTrigger, 2),
	                                 Top__Doublingk3F9d__ManuallyFirableTrigger__spunOff);
	jexFreeCompositionState(state);
}

void jexCleanup(void)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	jexFiniContextForTopLevelComposition(state);
	jexFreeCompositionState(state);
}

// Creates Double's instance when the node is new or being replaced; otherwise the instance it has
// is left alone. Double is the only node with an instance to create.
void jexInstanceInit(void)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	json_object *replacement = nullptr;
	if (jexIsNodeBeingAddedOrReplaced(state, "Double", &replacement)) {
		JexNodeContext *node = jexGetNodeContext(state, nodeDouble);
		// The node class runs with the state in thread-local storage here too, just as it does
		// when it executes.
		jexAddCompositionStateToThreadLocalStorage(state);
		void *instance = test_math_double__nodeInstanceInit();
		jexRemoveCompositionStateFromThreadLocalStorage();
		void **cell = static_cast<void **>(malloc(sizeof(void *)));
		*cell = instance;
		jexSetNodeContextInstanceData(node, cell);
		// The node's own count on its instance, which jexInstanceFini gives back.
		JexRetain(instance);
		json_object_put(replacement);
	}
	jexFreeCompositionState(state);
}

void jexInstanceFini(void)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	json_object *replacement = nullptr;
	// The counterpart of the check in jexInstanceInit: an instance that stays in use keeps its
	// count.
	if (jexIsNodeBeingRemovedOrReplaced(state, "Double", &replacement)) {
		void **cell = static_cast<void **>(jexGetNodeContextInstanceData(jexGetNodeContext(state, nodeDouble)));
		JexRelease(*cell);
		json_object_put(replacement);
	}
	jexFreeCompositionState(state);
}

// Waits until one id holds all the nodes at once, which means that no event is in the middle of
// the graph, then lets them go. Claiming in index order matches the order in which events move
// through the nodes.
static void claimAndReleaseEveryNode(JexCompositionState *state)
{
	uint64_t eventId = jexGetNextEventId(state);
	for (unsigned long node = 0; node < nodeCount; ++node)
		Doublingk3F9d__compositionWaitForNode(state, node, eventId, true);
	for (unsigned long node = 0; node < nodeCount; ++node)
		releaseNode(state, node);
}

void jexInstanceTriggerStart(void)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	claimAndReleaseEveryNode(state);
	jexFreeCompositionState(state);
}

// The first pass waits for the events now holding nodes, and the group wait for trigger workers
// that are scheduled but haven't begun. Such a worker leaves the group while it still holds
// PublishedInputs and has its chains ahead of it, so a second pass is needed to wait for those.
void jexInstanceTriggerStop(void)
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, "Top");
	claimAndReleaseEveryNode(state);
	JexDispatchGroup_wait(jexGetTriggerWorkersScheduled(state), JexDispatchTime_forever);
	claimAndReleaseEveryNode(state);
	jexFreeCompositionState(state);
}

bool jexShouldShowSplashWindow(void)
{
	return false;
}

} // extern "C"
