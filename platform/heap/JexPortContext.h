#pragma once
// A port's context: the storage of its value, its event flag and, for a trigger port, the
// trigger's callback and the serial queue its worker runs on.

#include "JexDispatch.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct JexPortContext JexPortContext;
typedef void (*JexTriggerFunction)(void);

// data: the port's storage, allocated with malloc by the caller (NULL for an event-only
// port); the context owns it from now on. A trigger port gets a serial queue made with the
// given label.
JexPortContext *jexCreatePortContext(void *data, bool isTrigger, const char *triggerQueueName);
// Frees the storage (the value it holds must have been released already) and the queue.
void jexFreePortContext(JexPortContext *portContext);

void *jexGetPortContextData(JexPortContext *portContext);
bool jexGetPortContextEvent(JexPortContext *portContext);
void jexSetPortContextEvent(JexPortContext *portContext, bool event);
bool jexIsPortContextTrigger(JexPortContext *portContext);
void jexSetPortContextTriggerFunction(JexPortContext *portContext, JexTriggerFunction triggerFunction);
JexTriggerFunction jexGetPortContextTriggerFunction(JexPortContext *portContext);
// NULL for a port that isn't a trigger.
JexDispatchQueue *jexGetPortContextTriggerQueue(JexPortContext *portContext);

#ifdef __cplusplus
}
#endif
