#pragma once
// The telemetry channel: one-way JSON messages to the host over a ZeroMQ PUSH socket,
// {"v":1, "seq", "t", "type", …}. Sending never blocks the composition: each message goes
// straight into the socket's bounded queue (no thread of ours in between, so none to wake), and
// those that find it full are counted and reported in a "dropped" message once there is room
// again.

#include "JexCompositionState.h"

#ifdef __cplusplus
#include <atomic>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>
extern "C" {
#endif

void jexSendNodeExecutionStarted(JexCompositionState *compositionState, const char *nodeIdentifier);
void jexSendNodeExecutionFinished(JexCompositionState *compositionState, const char *nodeIdentifier);
// Whether the host wants this port's updates (and so its data).
bool jexShouldSendPortDataTelemetry(JexCompositionState *compositionState, const char *portIdentifier);
// The summary is the caller's: copied before returning.
void jexSendOutputPortsUpdated(JexCompositionState *compositionState, const char *portIdentifier, bool sentEvent,
                               bool sentData, const char *summary);
void jexSendInputPortsUpdated(JexCompositionState *compositionState, const char *portIdentifier, bool receivedEvent,
                              bool receivedData, const char *summary);
// Takes over the summary (a plain allocated string, or NULL) and frees it.
void jexSendPublishedOutputPortsUpdated(JexCompositionState *compositionState, const char *portName, bool sentData,
                                        char *summary);

#ifdef __cplusplus
}

struct json_object;

class JexTelemetry {
public:
	static constexpr size_t defaultCapacity = 65536;

	explicit JexTelemetry(size_t capacity = defaultCapacity);
	~JexTelemetry();
	JexTelemetry(const JexTelemetry &) = delete;
	JexTelemetry &operator=(const JexTelemetry &) = delete;

	// Connects to the host's endpoint. Returns an error message, or "".
	std::string connect(void *zmqContext, const char *endpoint);
	bool isConnected() const { return connected.load(); }
	// Queues {"v", "seq", "t", "type"} plus the fields (an object, or NULL), which it takes over.
	void send(const char *type, json_object *fields);
	// Delivers what is queued within the time given, then closes the socket.
	void close(double drainSeconds);

	enum class PortData { none, all, listed };
	void setPortDataSubscription(PortData portData, std::set<std::string> ports = {});
	void setNodeExecutionSubscription(bool wanted) { nodeExecutionWanted.store(wanted); }
	bool wantsPortData(const char *portIdentifier);
	bool wantsNodeExecution() const { return connected.load() && nodeExecutionWanted.load(); }
	uint64_t getDroppedCount() const { return totalDropped.load(); }

private:
	// With the lock held: sends the message with the next sequence number, unless the socket's
	// queue is full. body: the message after its sequence number, up to the closing brace.
	bool sendNext(const std::string &body);
	// With the lock held: tells the host how many messages it missed, in their place in the
	// sequence. False while that can't be sent yet.
	bool reportDropped();

	const size_t capacity;
	std::atomic<bool> connected{false};

	std::mutex lock;
	void *socket = nullptr;
	uint64_t nextSeq = 1;
	uint64_t pendingDropped = 0;
	std::atomic<uint64_t> totalDropped{0};

	std::atomic<PortData> portDataWanted{PortData::none};
	std::shared_mutex subscriptionLock;
	std::set<std::string> portsWanted;
	std::atomic<bool> nodeExecutionWanted{false};
};

#endif
