#pragma once
// The events of one composition: their ids (never 0, which marks a node as unclaimed) and
// which of them are executing, spun off or finished.

#include "JexCompositionState.h"

#include <stdint.h>

#ifdef __cplusplus
#include <atomic>
#include <map>
#include <mutex>
extern "C" {
#endif

typedef struct JexCompositionContext JexCompositionContext;

// A new id, never 0 and never handed out before.
uint64_t jexGetNextEventId(JexCompositionState *compositionState);
JexCompositionContext *jexGetCompositionContext(JexCompositionState *compositionState);
// Registers an event that a firing starts, for the trigger callback that the firing calls.
void jexStartedExecutingEvent(JexCompositionContext *compositionContext, uint64_t eventId);
// The event that the firing being handled on this thread registered; failing that the newest
// executing event; 0 (logged) when none is executing.
uint64_t jexGetOneExecutingEvent(JexCompositionContext *compositionContext);
// Registers an event that a trigger spun off from the running ones.
void jexSpunOffExecutingEvent(JexCompositionContext *compositionContext, uint64_t eventId);

#ifdef __cplusplus
}

struct JexCompositionContext {
public:
	uint64_t getNextEventId();
	void startedExecutingEvent(uint64_t eventId);
	uint64_t getOneExecutingEvent();
	void spunOffExecutingEvent(uint64_t eventId);
	// The event has finished: it is no longer executing.
	void finishedExecutingEvent(uint64_t eventId);

private:
	std::atomic<uint64_t> lastEventId{0};
	std::mutex lock;
	// Event id → whether it was spun off (rather than started by a firing).
	std::map<uint64_t, bool> executingEvents;
};

#endif
