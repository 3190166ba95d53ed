#include "JexCompositionState.h"

#include <cstdlib>
#include <vector>

namespace {
// A stack: a composition state may be added while another is in place on the same thread.
thread_local std::vector<const JexCompositionState *> threadStates;
} // namespace

extern "C" {

JexCompositionState *jexCreateCompositionState(void *runtimeState, const char *compositionIdentifier)
{
	auto *state = static_cast<JexCompositionState *>(malloc(sizeof(JexCompositionState)));
	state->runtimeState = runtimeState;
	state->compositionIdentifier = compositionIdentifier;
	return state;
}

void jexFreeCompositionState(JexCompositionState *compositionState)
{
	free(compositionState);
}

void jexAddCompositionStateToThreadLocalStorage(const JexCompositionState *compositionState)
{
	threadStates.push_back(compositionState);
}

void jexRemoveCompositionStateFromThreadLocalStorage(void)
{
	if (!threadStates.empty())
		threadStates.pop_back();
}

const JexCompositionState *jexGetCompositionStateFromThreadLocalStorage(void)
{
	return threadStates.empty() ? nullptr : threadStates.back();
}

} // extern "C"
