/*
 * Holds what belongs to one node: its instance data, its port contexts, a semaphore and the id of
 * the event that has claimed it. The context owns the data and the ports, so replacing either
 * frees the old ones, and freeing the context frees them all. Claims are checked as the id is set:
 * a claim over another event's, or a release of an unclaimed node, is reported with a stack and
 * may abort.
 */
#include "JexNodeContext.h"

#include "JexLog.h"

#include <atomic>
#include <cstdlib>

struct JexNodeContext {
	void *instanceData = nullptr;
	JexPortContext **portContexts = nullptr;
	unsigned long portCount = 0;
	JexDispatchSemaphore *semaphore;
	// Read without the semaphore by claims that check whether their event already holds the node.
	std::atomic<uint64_t> claimingEventId{0};
};

namespace {

// Builds with NDEBUG abort only when JEX_DEBUG is on; other builds always do.
bool shouldAbortOnClaimFault()
{
#ifdef NDEBUG
	return JexIsDebugEnabled();
#else
	return true;
#endif
}

void reportClaimFault(const char *what, uint64_t holder, uint64_t eventId)
{
	JEX_LOG("Two events would be inside one node: %s (held by event %llu, now %llu)", what,
	        static_cast<unsigned long long>(holder), static_cast<unsigned long long>(eventId));
	// Waits briefly for the log to be written, so the message can get out before abort ends the
	// process.
	JexLog_backtrace();
	if (shouldAbortOnClaimFault())
		abort();
}

} // namespace

extern "C" {

JexNodeContext *jexCreateNodeContext(bool, bool, unsigned long)
{
	auto *context = new JexNodeContext;
	context->semaphore = JexDispatchSemaphore_create(1);
	return context;
}

void jexFreeNodeContext(JexNodeContext *nodeContext)
{
	if (!nodeContext)
		return;
	// The ports go first, while the array that points to them still exists.
	for (unsigned long i = 0; i < nodeContext->portCount; ++i)
		jexFreePortContext(nodeContext->portContexts[i]);
	free(nodeContext->portContexts);
	free(nodeContext->instanceData);
	JexDispatchSemaphore_release(nodeContext->semaphore);
	delete nodeContext;
}

void jexSetNodeContextPortContexts(JexNodeContext *nodeContext, JexPortContext **portContexts, unsigned long count)
{
	if (!nodeContext)
		return;
	// The old ports and their array are freed before the new array is stored, so the caller must
	// pass a different array holding other ports.
	for (unsigned long i = 0; i < nodeContext->portCount; ++i)
		jexFreePortContext(nodeContext->portContexts[i]);
	free(nodeContext->portContexts);
	nodeContext->portContexts = portContexts;
	// A null array counts as no ports, whatever count says, which keeps the index checks valid.
	nodeContext->portCount = portContexts ? count : 0;
}

unsigned long jexGetNodeContextPortCount(JexNodeContext *nodeContext)
{
	return nodeContext ? nodeContext->portCount : 0;
}

JexPortContext *jexGetNodeContextPortContext(JexNodeContext *nodeContext, unsigned long portIndex)
{
	if (!nodeContext || portIndex >= nodeContext->portCount)
		return nullptr;
	return nodeContext->portContexts[portIndex];
}

void jexResetNodeContextEvents(JexNodeContext *nodeContext)
{
	for (unsigned long i = 0; nodeContext && i < nodeContext->portCount; ++i)
		jexSetPortContextEvent(nodeContext->portContexts[i], false);
}

void jexSetNodeContextInstanceData(JexNodeContext *nodeContext, void *cell)
{
	if (!nodeContext)
		return;
	// Setting the same cell again must not free it. The cell is released with free, so it has to
	// come from malloc or its kin.
	if (nodeContext->instanceData != cell)
		free(nodeContext->instanceData);
	nodeContext->instanceData = cell;
}

void *jexGetNodeContextInstanceData(JexNodeContext *nodeContext)
{
	return nodeContext ? nodeContext->instanceData : nullptr;
}

JexDispatchSemaphore *jexGetNodeContextSemaphore(JexNodeContext *nodeContext)
{
	return nodeContext ? nodeContext->semaphore : nullptr;
}

uint64_t jexGetNodeContextClaimingEventId(JexNodeContext *nodeContext)
{
	return nodeContext ? nodeContext->claimingEventId.load() : 0;
}

void jexSetNodeContextClaimingEventId(JexNodeContext *nodeContext, uint64_t eventId)
{
	if (!nodeContext)
		return;
	// The exchange stores the new id and fetches the old one in a single step, so of two racing
	// claims the later sees the earlier. With 7 holding, 7 again or 0 passes, while 9 is reported;
	// if the process goes on, 9 is then the holder.
	uint64_t holder = nodeContext->claimingEventId.exchange(eventId);
	if (eventId == 0 && holder == 0)
		reportClaimFault("a node that no event holds is being released", holder, eventId);
	else if (eventId != 0 && holder != 0 && holder != eventId)
		reportClaimFault("a node held by another event is being claimed", holder, eventId);
}

} // extern "C"
