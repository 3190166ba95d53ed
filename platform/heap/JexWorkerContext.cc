/*
 * Allocates and frees the small records that carry a composition state and an event id, or a port
 * and its value, to scheduled workers. They come from malloc because free releases them, here or
 * in the worker. Of the two destructors, the chain's also releases the composition state.
 */
#include "JexWorkerContext.h"

#include "JexHeap.h"

#include <cstdlib>

static_assert(sizeof(JexTriggerWorkerContext) == 24 && sizeof(JexChainWorkerContext) == 16 &&
                  sizeof(JexPublishedInputWorkerContext) == 32,
              "generated code reads worker contexts as 8-byte slots");

extern "C" {

void *jexCreateTriggerWorkerContext(JexCompositionState *compositionState, void *data, uint64_t *eventIdPointer)
{
	auto *context = static_cast<JexTriggerWorkerContext *>(malloc(sizeof(JexTriggerWorkerContext)));
	*context = {compositionState, data, eventIdPointer};
	return context;
}

void jexFreeTriggerWorkerContext(void *context)
{
	if (!context)
		return;
	// The cell goes first, since its address is read from the record.
	free(static_cast<JexTriggerWorkerContext *>(context)->eventIdPointer);
	free(context);
}

void jexFreeChainWorkerContext(void *context)
{
	if (!context)
		return;
	auto *chainContext = static_cast<JexChainWorkerContext *>(context);
	JexRelease(chainContext->compositionState);
	free(chainContext->eventIdPointer);
	free(chainContext);
}

void *jexCreatePublishedInputWorkerContext(JexCompositionState *compositionState, const char *portIdentifier,
                                           const char *valueAsString, bool shouldPropagate)
{
	// The flag is widened to 0 or 1 so that its whole slot is defined.
	auto *context = static_cast<JexPublishedInputWorkerContext *>(malloc(sizeof(JexPublishedInputWorkerContext)));
	*context = {compositionState, portIdentifier, valueAsString, shouldPropagate ? 1u : 0u};
	return context;
}

} // extern "C"
