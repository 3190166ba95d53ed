/*
 * Creates and frees composition states, keeps a stack of pointers to them for each thread, and
 * derives a number that identifies a composition within a runtime. The stack owns nothing: whoever
 * adds a state keeps it alive until the matching remove, and adds and removes must pair up, last
 * in, first out.
 */
#include "JexCompositionState.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// A stack: a composition state may be added while another is in place on the same thread.
thread_local std::vector<const JexCompositionState *> threadStates;

// FNV-1a, over the runtime state's address and the identifier's characters.
constexpr uint64_t fnvOffset = 14695981039346656037ull;
constexpr uint64_t fnvPrime = 1099511628211ull;

uint64_t mixBytes(uint64_t hash, const void *bytes, size_t count)
{
	// Passing an earlier result as hash chains several pieces of data into one number.
	for (size_t i = 0; i < count; ++i)
		hash = (hash ^ static_cast<const unsigned char *>(bytes)[i]) * fnvPrime;
	return hash;
}

} // namespace

extern "C" {

JexCompositionState *jexCreateCompositionState(void *runtimeState, const char *compositionIdentifier)
{
	auto *state = static_cast<JexCompositionState *>(malloc(sizeof(JexCompositionState)));
	state->runtimeState = runtimeState;
	// Just the pointer is stored, so the identifier's text must outlive the state and its copies.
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

JexCompositionState *jexCopyCompositionStateFromThreadLocalStorage(void)
{
	const JexCompositionState *current = jexGetCompositionStateFromThreadLocalStorage();
	return current ? jexCreateCompositionState(current->runtimeState, current->compositionIdentifier) : nullptr;
}

unsigned long long jexGetCompositionUniqueIdentifier(const JexCompositionState *compositionState)
{
	if (!compositionState)
		return 0;
	// The bytes of the pointer itself are hashed, not what it points to, so the number stays the
	// same while the runtime state's contents change.
	uint64_t hash = mixBytes(fnvOffset, &compositionState->runtimeState, sizeof compositionState->runtimeState);
	const char *identifier = compositionState->compositionIdentifier ? compositionState->compositionIdentifier : "";
	return mixBytes(hash, identifier, strlen(identifier));
}

} // extern "C"
