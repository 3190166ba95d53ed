// Triggers, chains and node claims: how an event comes into being and travels through the
// composition without two events ever working in one node at the same time.
#include "Brimlow.h"

#include "JexHeap.h"
#include "JexRuntime.h"
#include "JexRuntimeState.h"
#include "JexScheduler.h"
#include "JexTelemetry.h"
#include "JexWorkerContext.h"

#include <cstdlib>
#include <initializer_list>

namespace Brimlow {

void claimNode(JexCompositionState *state, unsigned long node, uint64_t eventId)
{
	Brimlowwgc7VA__compositionWaitForNode(state, node, eventId, true);
}

void releaseNode(JexCompositionState *state, unsigned long node)
{
	JexNodeContext *context = jexGetNodeContext(state, node);
	jexSetNodeContextClaimingEventId(context, 0);
	JexDispatchSemaphore_signal(jexGetNodeContextSemaphore(context));
}

void claimEveryNode(JexCompositionState *state, uint64_t eventId)
{
	for (unsigned long node = 0; node < nodeCount; ++node)
		claimNode(state, node, eventId);
}

void releaseEveryNode(JexCompositionState *state)
{
	for (unsigned long node = 0; node < nodeCount; ++node)
		releaseNode(state, node);
}

namespace {

uint64_t *makeEventIdCell(uint64_t eventId)
{
	auto *cell = static_cast<uint64_t *>(malloc(sizeof(uint64_t)));
	*cell = eventId;
	return cell;
}

void leaveTriggerWorkersScheduled(JexCompositionState *state)
{
	JexDispatchGroup_leave(jexGetTriggerWorkersScheduled(state));
}

// The chain context of an event, shared by its chain workers; the maker holds one reference.
JexChainWorkerContext *makeChainContext(JexCompositionState *state, uint64_t eventId)
{
	auto *chain = static_cast<JexChainWorkerContext *>(malloc(sizeof(JexChainWorkerContext)));
	chain->compositionState = state;
	JexRetain(state);
	chain->eventIdPointer = makeEventIdCell(eventId);
	JexRegisterF(chain, jexFreeChainWorkerContext, nullptr, 0, nullptr, nullptr);
	JexRetain(chain);
	return chain;
}

void scheduleChain(JexChainWorkerContext *chain, JexWorkerFunction worker, unsigned long chainIndex,
                   std::initializer_list<unsigned long> upstream)
{
	auto *upstreamChains = static_cast<unsigned long *>(malloc(upstream.size() * sizeof(unsigned long)));
	unsigned long count = 0;
	for (unsigned long index : upstream)
		upstreamChains[count++] = index;
	JexRetain(chain);
	jexScheduleChainWorker(chain->compositionState, JexDispatch_getGlobalQueue(), chain, worker, 1, 1,
	                       *chain->eventIdPointer, chainIndex, upstreamChains, count);
}

// A trigger callback: a composition state shared with the event's workers, the group entered,
// the event id taken and the worker queued on the trigger's own queue.
void fireTrigger(unsigned long node, unsigned long port, JexWorkerFunction worker, int maxThreads,
                 unsigned long chainCount, uint64_t (*takeEventId)(JexCompositionState *state))
{
	JexCompositionState *state = jexCreateCompositionState(jexRuntimeState, jexTopLevelCompositionIdentifier);
	JexRegisterF(state, free, nullptr, 0, nullptr, nullptr);
	JexRetain(state);
	JexPortContext *trigger = portContext(state, node, port);
	JexDispatchGroup_enter(jexGetTriggerWorkersScheduled(state));
	uint64_t eventId = takeEventId(state);
	void *context = jexCreateTriggerWorkerContext(state, nullptr, makeEventIdCell(eventId));
	jexScheduleTriggerWorker(state, jexGetPortContextTriggerQueue(trigger), context, worker, 1, maxThreads, eventId,
	                         chainCount);
}

uint64_t takeFiringsEvent(JexCompositionState *state)
{
	return jexGetOneExecutingEvent(jexGetCompositionContext(state));
}

uint64_t takeNewEvent(JexCompositionState *state)
{
	return jexGetNextEventId(state);
}

uint64_t takeSpunOffEvent(JexCompositionState *state)
{
	uint64_t eventId = jexGetNextEventId(state);
	jexSpunOffExecutingEvent(jexGetCompositionContext(state), eventId);
	return eventId;
}

// Paused: the event is dropped as finished, under a claim of the node that reports it.
void dropEventWhilePaused(JexCompositionState *state, uint64_t eventId)
{
	claimNode(state, PublishedOutputs, jexGetNextEventId(state));
	jexSendEventFinished(state, eventId);
	releaseNode(state, PublishedOutputs);
	leaveTriggerWorkersScheduled(state);
	jexReturnThreadsForTriggerWorker(state, eventId);
}

struct TriggerWork {
	JexTriggerWorkerContext *trigger;
	JexCompositionState *state;
	uint64_t eventId;
};

TriggerWork beginTriggerWork(void *context)
{
	auto *trigger = static_cast<JexTriggerWorkerContext *>(context);
	return {trigger, trigger->compositionState, *trigger->eventIdPointer};
}

void endTriggerWork(const TriggerWork &work)
{
	jexFreeTriggerWorkerContext(work.trigger);
	JexRelease(work.state);
}

// Paused: the event is dropped and the work ends here; true when that happened.
bool droppedWhilePaused(const TriggerWork &work)
{
	if (!jexIsPaused(work.state))
		return false;
	dropEventWhilePaused(work.state, work.eventId);
	endTriggerWork(work);
	return true;
}

struct ChainWork {
	JexChainWorkerContext *chain;
	JexCompositionState *state;
	uint64_t eventId;
};

ChainWork beginChainWork(void *context)
{
	auto *chain = static_cast<JexChainWorkerContext *>(context);
	return {chain, chain->compositionState, *chain->eventIdPointer};
}

void endChainWork(const ChainWork &work, unsigned long chainIndex)
{
	jexReturnThreadsForChainWorker(work.state, work.eventId, chainIndex);
	JexRelease(work.chain);
}

} // namespace

} // namespace Brimlow

using namespace Brimlow;

extern "C" {

bool Brimlowwgc7VA__compositionWaitForNode(JexCompositionState *compositionState, unsigned long nodeIndex,
                                           uint64_t eventId, bool block)
{
	bool keepTrying = true;
	double slice = block ? 0.001 : 0;
	for (;;) {
		JexDispatchTime deadline = JexDispatchTime_after(slice);
		JexNodeContext *node = jexGetNodeContext(compositionState, nodeIndex);
		if (jexGetNodeContextClaimingEventId(node) == eventId)
			return keepTrying;
		if (!keepTrying)
			return false;
		if (JexDispatchSemaphore_wait(jexGetNodeContextSemaphore(node), deadline))
			jexSetNodeContextClaimingEventId(node, eventId);
		else if (!block)
			keepTrying = false;
	}
}

void Top__Brimlowwgc7VA__PublishedInputsTrigger__spunOff(void)
{
	fireTrigger(PublishedInputsTrigger, spinOffSpunOff, Brimlowwgc7VA__PublishedInputsTrigger__spunOff, 2, 5,
	            takeFiringsEvent);
}

void Top__Brimlowwgc7VA__FireOnStart__started(void)
{
	fireTrigger(FireOnStart, fireOnStartStarted, Brimlowwgc7VA__FireOnStart__started, 1, 1, takeNewEvent);
}

void Top__Brimlowwgc7VA__ManuallyFirableTrigger__spunOff(void)
{
	fireTrigger(ManuallyFirableTrigger, spinOffSpunOff, Brimlowwgc7VA__ManuallyFirableTrigger__spunOff, 1, 0,
	            takeSpunOffEvent);
}

// The firing holds PublishedInputsTrigger, PublishedInputs and PublishedOutputs for the event.
void Brimlowwgc7VA__PublishedInputsTrigger__spunOff(void *context)
{
	TriggerWork work = beginTriggerWork(context);
	JexCompositionState *state = work.state;
	uint64_t eventId = work.eventId;
	if (jexIsPaused(state)) {
		// The inputs the dropped event named must not carry it into the next one.
		jexResetNodeContextEvents(jexGetNodeContext(state, PublishedInputs));
		jexSendEventFinished(state, eventId);
		releaseNode(state, PublishedInputs);
		releaseNode(state, PublishedInputsTrigger);
		releaseNode(state, PublishedOutputs);
		leaveTriggerWorkersScheduled(state);
		jexReturnThreadsForTriggerWorker(state, eventId);
		endTriggerWork(work);
		return;
	}
	releaseNode(state, PublishedOutputs);
	releaseNode(state, PublishedInputsTrigger);
	leaveTriggerWorkersScheduled(state);
	JexChainWorkerContext *chain = makeChainContext(state, eventId);
	jexGrantThreadsToChain(state, 1, 1, eventId, 0);
	bool ran = PublishedInputs__execute(state, eventId, 0);
	for (unsigned long node : {HoldValue, LaunchApp, RenderLayersToImage, PublishedOutputs})
		claimNode(state, node, eventId);
	PublishedInputs__transmit(state, ran);
	releaseNode(state, PublishedInputs);
	scheduleChain(chain, PublishedInputsTrigger__spunOff__HoldValue__worker, 1, {0});
	scheduleChain(chain, PublishedInputsTrigger__spunOff__LaunchApp__worker, 2, {0, 1});
	scheduleChain(chain, PublishedInputsTrigger__spunOff__RenderLayersToImage__worker, 3, {0});
	jexReturnThreadsForChainWorker(state, eventId, 0);
	JexRelease(chain);
	endTriggerWork(work);
}

void Brimlowwgc7VA__FireOnStart__started(void *context)
{
	TriggerWork work = beginTriggerWork(context);
	if (droppedWhilePaused(work))
		return;
	JexCompositionState *state = work.state;
	uint64_t eventId = work.eventId;
	claimNode(state, FireOnStart, eventId);
	claimNode(state, PublishedOutputs, eventId);
	jexSendOutputPortsUpdated(state, "FireOnStart:started", true, false, nullptr);
	setPortEvent(state, PublishedOutputs, outGather, true);
	jexSendInputPortsUpdated(state, "PublishedOutputs:gather", true, false, nullptr);
	releaseNode(state, FireOnStart);
	leaveTriggerWorkersScheduled(state);
	JexChainWorkerContext *chain = makeChainContext(state, eventId);
	jexGrantThreadsToChain(state, 1, 1, eventId, 0);
	PublishedOutputs__transmit(state, PublishedOutputs__execute(state, eventId, 0));
	releaseNode(state, PublishedOutputs);
	jexReturnThreadsForChainWorker(state, eventId, 0);
	JexRelease(chain);
	endTriggerWork(work);
}

void Brimlowwgc7VA__ManuallyFirableTrigger__spunOff(void *context)
{
	TriggerWork work = beginTriggerWork(context);
	if (droppedWhilePaused(work))
		return;
	JexCompositionState *state = work.state;
	uint64_t eventId = work.eventId;
	claimNode(state, ManuallyFirableTrigger, eventId);
	jexSendOutputPortsUpdated(state, "ManuallyFirableTrigger:spunOff", true, false, nullptr);
	releaseNode(state, ManuallyFirableTrigger);
	leaveTriggerWorkersScheduled(state);
	jexReturnThreadsForTriggerWorker(state, eventId);
	endTriggerWork(work);
}

void PublishedInputsTrigger__spunOff__HoldValue__worker(void *context)
{
	ChainWork work = beginChainWork(context);
	bool ran = HoldValue__execute(work.state, work.eventId, 1);
	claimNode(work.state, LaunchApp, work.eventId);
	HoldValue__transmit(work.state, ran);
	releaseNode(work.state, HoldValue);
	endChainWork(work, 1);
}

void PublishedInputsTrigger__spunOff__LaunchApp__worker(void *context)
{
	ChainWork work = beginChainWork(context);
	bool ran = LaunchApp__execute(work.state, work.eventId, 2);
	claimNode(work.state, PublishedOutputs, work.eventId);
	LaunchApp__transmit(work.state, ran);
	releaseNode(work.state, LaunchApp);
	scheduleChain(work.chain, PublishedInputsTrigger__spunOff__PublishedOutputs__worker, 4, {2, 3});
	endChainWork(work, 2);
}

void PublishedInputsTrigger__spunOff__RenderLayersToImage__worker(void *context)
{
	ChainWork work = beginChainWork(context);
	bool ran = RenderLayersToImage__execute(work.state, work.eventId, 3);
	claimNode(work.state, PublishedOutputs, work.eventId);
	RenderLayersToImage__transmit(work.state, ran);
	releaseNode(work.state, RenderLayersToImage);
	endChainWork(work, 3);
}

void PublishedInputsTrigger__spunOff__PublishedOutputs__worker(void *context)
{
	ChainWork work = beginChainWork(context);
	PublishedOutputs__transmit(work.state, PublishedOutputs__execute(work.state, work.eventId, 4));
	releaseNode(work.state, PublishedOutputs);
	endChainWork(work, 4);
}
}
