#pragma once
// The fire-on-start node class: fires its trigger once, the first time the composition's
// triggers start. Its instance data is the flag that remembers it has.

#ifdef __cplusplus
extern "C" {
#endif

extern const char *jex_event_fireOnStart__moduleDetails;

// A new hasStarted flag, false, on the heap and unretained.
bool *jex_event_fireOnStart__nodeInstanceInit(void);
void jex_event_fireOnStart__nodeInstanceTriggerStart(bool **instance, void (*started)(void));
void jex_event_fireOnStart__nodeInstanceEvent(bool **instance);
void jex_event_fireOnStart__nodeInstanceFini(bool **instance);

#ifdef __cplusplus
}
#endif
