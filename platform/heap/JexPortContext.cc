#include "JexPortContext.h"

#include <atomic>
#include <cstdlib>

struct JexPortContext {
	void *data;
	// Only the event that holds the port's node reads and writes it: the claim is its lock.
	bool event = false;
	std::atomic<JexTriggerFunction> triggerFunction{nullptr};
	JexDispatchQueue *triggerQueue;
};

extern "C" {

JexPortContext *jexCreatePortContext(void *data, bool isTrigger, const char *triggerQueueName)
{
	auto *context = new JexPortContext;
	context->data = data;
	// Serial: the trigger's worker and every setting of a published input take turns on it.
	context->triggerQueue =
	    isTrigger ? JexDispatchQueue_create(triggerQueueName, JexDispatchQueueAttribute_serial) : nullptr;
	return context;
}

void jexFreePortContext(JexPortContext *portContext)
{
	if (!portContext)
		return;
	free(portContext->data);
	if (portContext->triggerQueue)
		JexDispatchQueue_release(portContext->triggerQueue);
	delete portContext;
}

void *jexGetPortContextData(JexPortContext *portContext)
{
	return portContext ? portContext->data : nullptr;
}

bool jexGetPortContextEvent(JexPortContext *portContext)
{
	return portContext && portContext->event;
}

void jexSetPortContextEvent(JexPortContext *portContext, bool event)
{
	if (portContext)
		portContext->event = event;
}

bool jexIsPortContextTrigger(JexPortContext *portContext)
{
	return portContext && portContext->triggerQueue;
}

void jexSetPortContextTriggerFunction(JexPortContext *portContext, JexTriggerFunction triggerFunction)
{
	if (portContext)
		portContext->triggerFunction.store(triggerFunction);
}

JexTriggerFunction jexGetPortContextTriggerFunction(JexPortContext *portContext)
{
	return portContext ? portContext->triggerFunction.load() : nullptr;
}

JexDispatchQueue *jexGetPortContextTriggerQueue(JexPortContext *portContext)
{
	return portContext ? portContext->triggerQueue : nullptr;
}

} // extern "C"
