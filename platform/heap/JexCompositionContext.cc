/*
 * Hands out event ids and tracks which events of a composition are executing, through C functions
 * over a map guarded by a mutex. A firing registers its event, and the trigger callback it calls
 * then asks for that id on the same thread. The id is remembered both in a thread-local and in the
 * map, and the map decides whether the remembered one still counts. The id counter is atomic and
 * needs no lock.
 */
#include "JexCompositionContext.h"

#include "JexLog.h"
#include "JexRuntimeState.h"

namespace {
// The event that a firing on this thread registered last; the trigger callback that the same
// firing calls takes it, so concurrent events elsewhere never hand it the wrong id.
thread_local uint64_t eventStartedOnThisThread = 0;
} // namespace

uint64_t JexCompositionContext::getNextEventId()
{
	uint64_t id;
	// fetch_add returns the old value, so the first id is 1. After 18446744073709551615 the sum
	// wraps to 0, which is skipped, and the next round gives 1.
	do
		id = lastEventId.fetch_add(1) + 1;
	while (id == 0);
	return id;
}

void JexCompositionContext::startedExecutingEvent(uint64_t eventId)
{
	std::lock_guard<std::mutex> guard(lock);
	executingEvents[eventId] = false;
	eventStartedOnThisThread = eventId;
}

uint64_t JexCompositionContext::getOneExecutingEvent()
{
	std::lock_guard<std::mutex> guard(lock);
	// Another thread may have finished the event, which leaves this thread's copy set, so the map
	// is asked as well.
	if (eventStartedOnThisThread && executingEvents.count(eventStartedOnThisThread))
		return eventStartedOnThisThread;
	// The map is ordered by id, so walking from the back meets the highest first: with 5 started
	// and 6 spun off, this returns 5.
	for (auto it = executingEvents.rbegin(); it != executingEvents.rend(); ++it)
		if (!it->second)
			return it->first;
	return 0;
}

void JexCompositionContext::spunOffExecutingEvent(uint64_t eventId)
{
	std::lock_guard<std::mutex> guard(lock);
	executingEvents[eventId] = true;
}

void JexCompositionContext::finishedExecutingEvent(uint64_t eventId)
{
	std::lock_guard<std::mutex> guard(lock);
	executingEvents.erase(eventId);
	if (eventStartedOnThisThread == eventId)
		eventStartedOnThisThread = 0;
}

extern "C" {

uint64_t jexGetNextEventId(JexCompositionState *compositionState)
{
	JexRuntimeState *runtime = JexRuntimeState::fromCompositionState(compositionState);
	return runtime ? runtime->getCompositionContext().getNextEventId() : 0;
}

JexCompositionContext *jexGetCompositionContext(JexCompositionState *compositionState)
{
	JexRuntimeState *runtime = JexRuntimeState::fromCompositionState(compositionState);
	return runtime ? &runtime->getCompositionContext() : nullptr;
}

void jexStartedExecutingEvent(JexCompositionContext *compositionContext, uint64_t eventId)
{
	if (compositionContext)
		compositionContext->startedExecutingEvent(eventId);
}

uint64_t jexGetOneExecutingEvent(JexCompositionContext *compositionContext)
{
	uint64_t eventId = compositionContext ? compositionContext->getOneExecutingEvent() : 0;
	if (!eventId)
		JEX_LOG("No event is executing: a trigger that takes the firing's event was fired without a firing");
	return eventId;
}

void jexSpunOffExecutingEvent(JexCompositionContext *compositionContext, uint64_t eventId)
{
	if (compositionContext)
		compositionContext->spunOffExecutingEvent(eventId);
}

} // extern "C"
