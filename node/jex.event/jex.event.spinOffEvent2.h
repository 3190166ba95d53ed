#pragma once
// The spin-off node class: an event into fire goes on as a new event from spunOff.

#ifdef __cplusplus
extern "C" {
#endif

extern const char *jex_event_spinOffEvent2__moduleDetails;

void jex_event_spinOffEvent2__nodeEvent(bool fireEvent, void (*spunOff)(void));

#ifdef __cplusplus
}
#endif
