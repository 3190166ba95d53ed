#pragma once
// The state of one running composition as node code sees it: its runtime state and its
// identifier ("Top" for the top level). Kept in thread-local storage while node code runs.

#ifdef __cplusplus
extern "C" {
#endif

struct JexCompositionState {
	void *runtimeState;
	const char *compositionIdentifier;
};
typedef struct JexCompositionState JexCompositionState;

// Allocated with the C allocator, so a holder may register it with the heap with free.
JexCompositionState *jexCreateCompositionState(void *runtimeState, const char *compositionIdentifier);
void jexFreeCompositionState(JexCompositionState *compositionState);

void jexAddCompositionStateToThreadLocalStorage(const JexCompositionState *compositionState);
void jexRemoveCompositionStateFromThreadLocalStorage(void);
// The state most recently added on this thread, or NULL.
const JexCompositionState *jexGetCompositionStateFromThreadLocalStorage(void);

// A copy of this thread's current state for work carried to another thread (a window maker
// hands it to the main thread); freed with free by the taker. NULL when there is none.
JexCompositionState *jexCopyCompositionStateFromThreadLocalStorage(void);
// The same for every state of one composition in one runtime: windows remember which
// composition made them by it.
unsigned long long jexGetCompositionUniqueIdentifier(const JexCompositionState *compositionState);

#ifdef __cplusplus
}
#endif
