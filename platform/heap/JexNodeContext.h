#pragma once
// A node's context: its ports' contexts in port order, its instance data, and its claim: a
// semaphore of count 1 and the id of the event that holds the node (0 = unclaimed).

#include "JexDispatch.h"
#include "JexPortContext.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct JexNodeContext JexNodeContext;

// A stateful node's instance data arrives later, with jexSetNodeContextInstanceData. The last two
// arguments are reserved; generated code passes 0 for both.
JexNodeContext *jexCreateNodeContext(bool hasInstanceData, bool reservedFlag, unsigned long reservedCount);
// Frees the port contexts (see jexFreePortContext), the instance-data cell and the context.
void jexFreeNodeContext(JexNodeContext *nodeContext);

// portContexts: an array allocated with malloc; the node context owns it and its contexts.
void jexSetNodeContextPortContexts(JexNodeContext *nodeContext, JexPortContext **portContexts, unsigned long count);
unsigned long jexGetNodeContextPortCount(JexNodeContext *nodeContext);
// NULL for an index past the last port.
JexPortContext *jexGetNodeContextPortContext(JexNodeContext *nodeContext, unsigned long portIndex);
// Clears the event flag of every port of the node.
void jexResetNodeContextEvents(JexNodeContext *nodeContext);

// cell: allocated with malloc; the node context frees it when it ends (not its content).
void jexSetNodeContextInstanceData(JexNodeContext *nodeContext, void *cell);
void *jexGetNodeContextInstanceData(JexNodeContext *nodeContext);

JexDispatchSemaphore *jexGetNodeContextSemaphore(JexNodeContext *nodeContext);
uint64_t jexGetNodeContextClaimingEventId(JexNodeContext *nodeContext);
// Setting an event id claims the node; setting 0 releases it, right before its semaphore is
// signalled. A claim over another event's claim, or a release of a node no event holds, would
// put two events inside the node (its semaphore past 1): it is logged, and aborts the program
// when debugging (JEX_DEBUG) or in a build with assertions.
void jexSetNodeContextClaimingEventId(JexNodeContext *nodeContext, uint64_t eventId);

#ifdef __cplusplus
}
#endif
