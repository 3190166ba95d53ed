#pragma once
// Runs each event's workers: a trigger worker on its trigger's serial queue, then chain
// workers on the queue they name once every upstream chain of the same event is done. Each
// worker is granted threads from the composition's budget: as many as it asks for up to its
// maximum while the budget lasts, and always its minimum, so no worker ever waits for threads
// (a worker that holds node claims could otherwise starve the others).
//
// An event's record lives from the scheduling of its trigger worker until its last chain (or
// its trigger worker, when it runs no chain) returns its threads; an event whose record ends
// without having been reported finished is reported then.

#include "JexCompositionState.h"
#include "JexDispatch.h"

#include <stdint.h>

#ifdef __cplusplus
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>
extern "C" {
#endif

typedef void (*JexWorkerFunction)(void *context);

// Entered by every trigger callback and left by its worker; trigger stop waits on it.
JexDispatchGroup *jexGetTriggerWorkersScheduled(JexCompositionState *compositionState);
// Queues the worker on the trigger's queue before returning.
void jexScheduleTriggerWorker(JexCompositionState *compositionState, JexDispatchQueue *triggerQueue, void *context,
                              JexWorkerFunction worker, int minThreads, int maxThreads, uint64_t eventId,
                              unsigned long chainCount);
// Grants the trigger worker's own chain its threads, in place of the trigger worker's.
void jexGrantThreadsToChain(JexCompositionState *compositionState, int minThreads, int maxThreads, uint64_t eventId,
                            unsigned long chainIndex);
// upstreamChainIndices: an array allocated with malloc, or NULL; the scheduler frees it.
void jexScheduleChainWorker(JexCompositionState *compositionState, JexDispatchQueue *queue, void *context,
                            JexWorkerFunction worker, int minThreads, int maxThreads, uint64_t eventId,
                            unsigned long chainIndex, unsigned long *upstreamChainIndices, unsigned long upstreamCount);
// The chain is done: chains waiting for it may start.
void jexReturnThreadsForChainWorker(JexCompositionState *compositionState, uint64_t eventId, unsigned long chainIndex);
// Ends a trigger worker that ran no chain, and with it the event's record.
void jexReturnThreadsForTriggerWorker(JexCompositionState *compositionState, uint64_t eventId);
// The event is done; reported to the host once.
void jexSendEventFinished(JexCompositionState *compositionState, uint64_t eventId);

#ifdef __cplusplus
}

class JexScheduler {
public:
	// threadBudget: how many threads the granted workers share before grants fall to minimums.
	explicit JexScheduler(int threadBudget);
	~JexScheduler();
	JexScheduler(const JexScheduler &) = delete;
	JexScheduler &operator=(const JexScheduler &) = delete;

	// Called, outside every lock, for an event that is finished for the first time (whether
	// reported by the composition or found at the end of its record).
	void setEventFinishedHandler(std::function<void(uint64_t eventId)> handler);

	JexDispatchGroup *getTriggerWorkersScheduled() const { return triggerWorkersScheduled; }
	void scheduleTriggerWorker(JexDispatchQueue *queue, void *context, JexWorkerFunction worker, int minThreads,
	                           int maxThreads, uint64_t eventId, unsigned long chainCount);
	void grantThreadsToChain(int minThreads, int maxThreads, uint64_t eventId, unsigned long chainIndex);
	void scheduleChainWorker(JexDispatchQueue *queue, void *context, JexWorkerFunction worker, int minThreads,
	                         int maxThreads, uint64_t eventId, unsigned long chainIndex,
	                         std::vector<unsigned long> upstreamChains);
	void returnThreadsForChainWorker(uint64_t eventId, unsigned long chainIndex);
	void returnThreadsForTriggerWorker(uint64_t eventId);
	void eventFinished(uint64_t eventId);

	// Waits until every event's record has ended, then refuses new events (the composition is
	// being torn down).
	void waitForEveryEventToEndAndClose();
	int getAvailableThreads();

	// While a capture is in place, the ids of the events scheduled on this thread are appended
	// to it (the host learns the id of the event its firing started).
	static void setEventIdCaptureForThisThread(std::vector<uint64_t> *capture);

private:
	struct PendingChain {
		JexDispatchQueue *queue;
		void *context;
		JexWorkerFunction worker;
		int minThreads, maxThreads;
		unsigned long chainIndex;
		std::vector<unsigned long> upstreamChains;
	};
	struct EventRecord {
		unsigned long chainCount = 0;
		std::vector<bool> chainDone;
		std::map<unsigned long, int> chainThreads;
		int triggerThreads = 0;
		std::vector<PendingChain> pendingChains;
		bool finished = false;
	};
	int grant(int minThreads, int maxThreads);
	bool upstreamDone(const EventRecord &record, const std::vector<unsigned long> &upstreamChains) const;
	// With the lock held: the chain's threads, as it starts.
	void grantChain(EventRecord &record, const PendingChain &chain);
	static void dispatchChain(const PendingChain &chain);
	// Ends the record; returns the finished report to make, if any.
	bool endRecord(std::map<uint64_t, EventRecord>::iterator record);
	void reportFinished(uint64_t eventId);

	std::mutex lock;
	std::condition_variable recordEnded;
	std::map<uint64_t, EventRecord> records;
	int availableThreads;
	bool closed = false;
	std::function<void(uint64_t)> eventFinishedHandler;
	JexDispatchGroup *triggerWorkersScheduled;
};

#endif
