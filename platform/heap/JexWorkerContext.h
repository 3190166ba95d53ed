#pragma once
// The records that a trigger callback, a chain and a published-input setting hand to the
// workers they schedule. Plain records of 8-byte slots, as generated code reads them.

#include "JexCompositionState.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct JexTriggerWorkerContext {
	JexCompositionState *compositionState;
	void *data;
	uint64_t *eventIdPointer;
};

struct JexChainWorkerContext {
	JexCompositionState *compositionState;
	uint64_t *eventIdPointer;
};

struct JexPublishedInputWorkerContext {
	JexCompositionState *compositionState;
	const char *portIdentifier;
	const char *valueAsString;
	uint64_t shouldPropagate; // the low 32 bits hold the bool
};

// eventIdPointer: a malloc'd cell holding the event id; the context owns it.
void *jexCreateTriggerWorkerContext(JexCompositionState *compositionState, void *data, uint64_t *eventIdPointer);
// Frees the event-id cell and the record; the composition state and the data stay the
// worker's to release.
void jexFreeTriggerWorkerContext(void *context);

// The destructor a chain context is registered with: releases the composition state, frees
// the event-id cell and the record.
void jexFreeChainWorkerContext(void *context);

// The texts are borrowed: the setting runs the worker before they go. The worker frees the
// record with free.
void *jexCreatePublishedInputWorkerContext(JexCompositionState *compositionState, const char *portIdentifier,
                                           const char *valueAsString, bool shouldPropagate);

#ifdef __cplusplus
}
#endif
