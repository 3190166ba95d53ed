/*
 * Carries an event from its trigger worker through its chain workers and hands out threads on the
 * way. The C functions look up the composition's scheduler and forward to the class. Scheduling a
 * trigger worker creates the event's record; each chain that returns its threads marks itself done
 * there and releases the chains that waited for it. One mutex guards all of this state, and
 * workers run after it is released because they call back in.
 */
#include "JexScheduler.h"

#include "JexLog.h"
#include "JexRuntimeState.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Per thread, so that a capture sees just the events scheduled by the thread that set it. The
// vector stays the caller's and must outlive the capture, which a null pointer ends.
thread_local std::vector<uint64_t> *eventIdCapture = nullptr;
// How many chains this thread runs inside the ending of others (bounded, to bound the stack).
thread_local int inlineDepth = 0;
// A chain that ends at depth 16 dispatches its successor instead of calling it, and the stack
// unwinds.
const int maximumInlineDepth = 16;
} // namespace

JexScheduler::JexScheduler(int threadBudget)
    : availableThreads(std::max(threadBudget, 1)), triggerWorkersScheduled(JexDispatchGroup_create())
{}

JexScheduler::~JexScheduler()
{
	JexDispatchGroup_release(triggerWorkersScheduled);
}

void JexScheduler::setEventFinishedHandler(std::function<void(uint64_t)> handler)
{
	std::lock_guard<std::mutex> guard(lock);
	eventFinishedHandler = std::move(handler);
}

void JexScheduler::setEventIdCaptureForThisThread(std::vector<uint64_t> *capture)
{
	eventIdCapture = capture;
}

// Needs the lock held. With 3 threads available, a request for 1 to 8 gets 3 and leaves 0; the
// next such request still gets 1 and leaves -1. The count climbs back as workers return what they
// were granted.
int JexScheduler::grant(int minThreads, int maxThreads)
{
	minThreads = std::max(minThreads, 0);
	maxThreads = std::max(maxThreads, minThreads);
	// The minimum is granted even past the budget: waiting for threads while holding claims
	// could starve everyone.
	int granted = std::clamp(availableThreads, minThreads, maxThreads);
	availableThreads -= granted;
	return granted;
}

void JexScheduler::scheduleTriggerWorker(JexDispatchQueue *queue, void *context, JexWorkerFunction worker,
                                         int minThreads, int maxThreads, uint64_t eventId, unsigned long chainCount)
{
	{
		std::lock_guard<std::mutex> guard(lock);
		// Tested under the lock that also covers the insertion, so an event is either recorded
		// before closing or dropped, never added afterwards.
		if (closed) {
			JEX_LOG("Event %llu was fired after the composition's triggers stopped; it is dropped",
			        static_cast<unsigned long long>(eventId));
			return;
		}
		EventRecord &record = records[eventId];
		record.chainCount = chainCount;
		record.chainDone.assign(chainCount, false);
	}
	if (eventIdCapture)
		eventIdCapture->push_back(eventId);
	// Threads are granted when the worker starts, so events waiting in the queue hold none of the
	// budget.
	JexDispatch_async(queue, [this, context, worker, minThreads, maxThreads, eventId] {
		{
			std::lock_guard<std::mutex> guard(lock);
			auto record = records.find(eventId);
			if (record != records.end())
				record->second.triggerThreads = grant(minThreads, maxThreads);
		}
		worker(context);
	});
}

void JexScheduler::grantThreadsToChain(int minThreads, int maxThreads, uint64_t eventId, unsigned long chainIndex)
{
	std::lock_guard<std::mutex> guard(lock);
	auto record = records.find(eventId);
	if (record == records.end())
		return;
	// The trigger worker's threads go back first so that the chain can have them: with 0 available
	// and 4 held, a chain asking for 1 to 4 gets 4, not 1. Zeroing the field keeps them from being
	// returned twice.
	availableThreads += record->second.triggerThreads;
	record->second.triggerThreads = 0;
	record->second.chainThreads[chainIndex] = grant(minThreads, maxThreads);
}

bool JexScheduler::upstreamDone(const EventRecord &record, const std::vector<unsigned long> &upstreamChains) const
{
	// An index at or past chainCount has no flag and counts as done, as nothing could ever mark
	// it. An empty list is done at once.
	for (unsigned long chain : upstreamChains)
		if (chain < record.chainCount && !record.chainDone[chain])
			return false;
	return true;
}

void JexScheduler::grantChain(EventRecord &record, const PendingChain &chain)
{
	// The entry also marks the chain as running, even with 0 threads: a chain's return doesn't end
	// the record while one remains.
	record.chainThreads[chain.chainIndex] = grant(chain.minThreads, chain.maxThreads);
}

void JexScheduler::dispatchChain(const PendingChain &chain)
{
	JexDispatch_async(chain.queue, [worker = chain.worker, context = chain.context] { worker(context); });
}

void JexScheduler::scheduleChainWorker(JexDispatchQueue *queue, void *context, JexWorkerFunction worker, int minThreads,
                                       int maxThreads, uint64_t eventId, unsigned long chainIndex,
                                       std::vector<unsigned long> upstreamChains)
{
	PendingChain chain{queue, context, worker, minThreads, maxThreads, chainIndex, std::move(upstreamChains)};
	{
		std::lock_guard<std::mutex> guard(lock);
		auto record = records.find(eventId);
		// Without a record to wait on (the event was never scheduled here) it runs rather than is lost.
		if (record != records.end()) {
			// Checking and queuing under one lock means an upstream chain can't finish unnoticed
			// in between.
			if (!upstreamDone(record->second, chain.upstreamChains)) {
				record->second.pendingChains.push_back(std::move(chain));
				return;
			}
			grantChain(record->second, chain);
		}
	}
	dispatchChain(chain);
}

void JexScheduler::returnThreadsForChainWorker(uint64_t eventId, unsigned long chainIndex)
{
	std::vector<PendingChain> ready;
	bool report = false;
	{
		std::lock_guard<std::mutex> guard(lock);
		auto record = records.find(eventId);
		if (record == records.end())
			return;
		EventRecord &event = record->second;
		auto threads = event.chainThreads.find(chainIndex);
		if (threads != event.chainThreads.end()) {
			availableThreads += threads->second;
			event.chainThreads.erase(threads);
		}
		if (chainIndex < event.chainCount)
			event.chainDone[chainIndex] = true;

		std::vector<PendingChain> stillWaiting;
		for (PendingChain &chain : event.pendingChains) {
			if (upstreamDone(event, chain.upstreamChains)) {
				grantChain(event, chain);
				ready.push_back(std::move(chain));
			} else {
				stillWaiting.push_back(std::move(chain));
			}
		}
		event.pendingChains = std::move(stillWaiting);

		// A record with no chains passes this test too. Chains released just above have entries in
		// chainThreads again, which keeps the record alive while they run.
		bool allDone = std::all_of(event.chainDone.begin(), event.chainDone.end(), [](bool done) { return done; });
		if (allDone && event.pendingChains.empty() && event.chainThreads.empty())
			report = endRecord(record);
	}
	// A chain worker that ends on the queue the next chain runs on hands it to its own thread,
	// rather than waking another to run it while this one goes idle.
	PendingChain *continuation = nullptr;
	// If chains 1 and 2 both waited for 0, chain 1 is dispatched and chain 2, the last, may
	// continue on this thread. Dispatching comes first because the inline worker holds this thread
	// until it ends.
	if (!ready.empty() && inlineDepth < maximumInlineDepth && JexDispatch_getCurrentQueue() == ready.back().queue &&
	    ready.back().queue == JexDispatch_getGlobalQueue())
		continuation = &ready.back();
	for (PendingChain &chain : ready)
		if (&chain != continuation)
			dispatchChain(chain);
	if (continuation) {
		++inlineDepth;
		continuation->worker(continuation->context);
		--inlineDepth;
	}
	// Never set together with a released chain, whose entry in chainThreads would have kept the
	// record, so the report doesn't wait behind an inline worker.
	if (report)
		reportFinished(eventId);
}

void JexScheduler::returnThreadsForTriggerWorker(uint64_t eventId)
{
	bool report = false;
	{
		std::lock_guard<std::mutex> guard(lock);
		auto record = records.find(eventId);
		if (record == records.end())
			return;
		availableThreads += record->second.triggerThreads;
		for (auto &chain : record->second.chainThreads)
			availableThreads += chain.second;
		report = endRecord(record);
	}
	if (report)
		reportFinished(eventId);
}

bool JexScheduler::endRecord(std::map<uint64_t, EventRecord>::iterator record)
{
	// Read before the erase, which also invalidates the caller's iterator. Needs the lock held.
	bool unreported = !record->second.finished;
	if (!record->second.pendingChains.empty()) {
		JEX_LOG("Event %llu ended with %zu chains that never started", static_cast<unsigned long long>(record->first),
		        record->second.pendingChains.size());
	}
	records.erase(record);
	recordEnded.notify_all();
	return unreported;
}

void JexScheduler::eventFinished(uint64_t eventId)
{
	{
		std::lock_guard<std::mutex> guard(lock);
		auto record = records.find(eventId);
		if (record != records.end()) {
			// The flag lets just the first call through and tells endRecord that no report is left
			// to make.
			if (record->second.finished)
				return;
			record->second.finished = true;
		}
	}
	reportFinished(eventId);
}

void JexScheduler::reportFinished(uint64_t eventId)
{
	std::function<void(uint64_t)> handler;
	{
		std::lock_guard<std::mutex> guard(lock);
		handler = eventFinishedHandler;
	}
	if (handler)
		handler(eventId);
}

void JexScheduler::waitForEveryEventToEndAndClose()
{
	std::unique_lock<std::mutex> guard(lock);
	// The wait returns with the lock held, so no event can slip in before closed is set. A worker
	// whose own event is still on record must not call this, as it would wait for itself.
	recordEnded.wait(guard, [this] { return records.empty(); });
	closed = true;
}

int JexScheduler::getAvailableThreads()
{
	std::lock_guard<std::mutex> guard(lock);
	return availableThreads;
}

namespace {
JexScheduler *schedulerOf(JexCompositionState *compositionState)
{
	JexRuntimeState *runtime = JexRuntimeState::fromCompositionState(compositionState);
	return runtime ? &runtime->getScheduler() : nullptr;
}
} // namespace

extern "C" {

JexDispatchGroup *jexGetTriggerWorkersScheduled(JexCompositionState *compositionState)
{
	JexScheduler *scheduler = schedulerOf(compositionState);
	return scheduler ? scheduler->getTriggerWorkersScheduled() : nullptr;
}

void jexScheduleTriggerWorker(JexCompositionState *compositionState, JexDispatchQueue *triggerQueue, void *context,
                              JexWorkerFunction worker, int minThreads, int maxThreads, uint64_t eventId,
                              unsigned long chainCount)
{
	if (JexScheduler *scheduler = schedulerOf(compositionState))
		scheduler->scheduleTriggerWorker(triggerQueue, context, worker, minThreads, maxThreads, eventId, chainCount);
}

void jexGrantThreadsToChain(JexCompositionState *compositionState, int minThreads, int maxThreads, uint64_t eventId,
                            unsigned long chainIndex)
{
	if (JexScheduler *scheduler = schedulerOf(compositionState))
		scheduler->grantThreadsToChain(minThreads, maxThreads, eventId, chainIndex);
}

void jexScheduleChainWorker(JexCompositionState *compositionState, JexDispatchQueue *queue, void *context,
                            JexWorkerFunction worker, int minThreads, int maxThreads, uint64_t eventId,
                            unsigned long chainIndex, unsigned long *upstreamChainIndices, unsigned long upstreamCount)
{
	std::vector<unsigned long> upstream;
	if (upstreamChainIndices)
		upstream.assign(upstreamChainIndices, upstreamChainIndices + upstreamCount);
	// Freed before the lookup, so the array is released even when there is no scheduler.
	free(upstreamChainIndices);
	if (JexScheduler *scheduler = schedulerOf(compositionState))
		scheduler->scheduleChainWorker(queue, context, worker, minThreads, maxThreads, eventId, chainIndex,
		                               std::move(upstream));
}

void jexReturnThreadsForChainWorker(JexCompositionState *compositionState, uint64_t eventId, unsigned long chainIndex)
{
	if (JexScheduler *scheduler = schedulerOf(compositionState))
		scheduler->returnThreadsForChainWorker(eventId, chainIndex);
}

void jexReturnThreadsForTriggerWorker(JexCompositionState *compositionState, uint64_t eventId)
{
	if (JexScheduler *scheduler = schedulerOf(compositionState))
		scheduler->returnThreadsForTriggerWorker(eventId);
}

void jexSendEventFinished(JexCompositionState *compositionState, uint64_t eventId)
{
	if (JexScheduler *scheduler = schedulerOf(compositionState))
		scheduler->eventFinished(eventId);
}

} // extern "C"
