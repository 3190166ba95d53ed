/*
 * Keeps one heap flag per node instance; the trigger start calls started while the flag is false
 * and then sets it, so later starts do nothing.
 */
#include "jex.event.fireOnStart.h"

#include "JexHeap.h"

#include <cstdlib>

extern "C" {

const char *jex_event_fireOnStart__moduleDetails =
    "{\"title\":\"Fire on Start\",\"version\":\"1.0.0\",\"keywords\":[\"begin\",\"init\",\"launch\",\"first\","
    "\"main\",\"pulse\",\"signal\"],\"node\":{\"exampleCompositions\":[]}}";

bool *jex_event_fireOnStart__nodeInstanceInit(void)
{
	bool *hasStarted = static_cast<bool *>(malloc(sizeof(bool)));
	*hasStarted = false;
	// Registered with free as its destructor, so the flag is freed when its last retain is
	// released.
	JexRegisterF(hasStarted, free, "node/jex.event/jex.event.fireOnStart", __LINE__, "nodeInstanceInit", "hasStarted");
	return hasStarted;
}

void jex_event_fireOnStart__nodeInstanceTriggerStart(bool **instance, void (*started)(void))
{
	if (**instance)
		return;
	started();
	**instance = true;
}

void jex_event_fireOnStart__nodeInstanceEvent(bool **) {}

// The flag goes with its heap registration.
void jex_event_fireOnStart__nodeInstanceFini(bool **) {}
}
