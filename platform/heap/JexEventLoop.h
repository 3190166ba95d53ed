#pragma once
// The main event loop: it drains the main queue, turns SIGINT, SIGTERM and SIGHUP into an
// orderly stop request, and serves file descriptors that others register (the X connection).

#include "JexDispatch.h"

#ifdef __cplusplus
extern "C" {
#endif

// Once, at start-up, on the main thread. The signals only mark a stop request and wake the
// loop; the stop handler then runs on the main thread, inside processEvent.
void JexEventLoop_installSignalHandlers(void);
// Called with the signal's number on the main thread from processEvent. NULL removes it; a
// signal that arrives while there is none is only recorded (JexEventLoop_isStopSignalled).
void JexEventLoop_setStopRequestHandler(void (*handler)(int signal));
// True once one of the stop signals has arrived. Any thread.
bool JexEventLoop_isStopSignalled(void);

// Nothing on Linux suspends a background process the way App Nap does; kept for the start-up
// sequence.
void JexEventLoop_disableAppNap(void);

// Main thread. Waits (up to one second) for main-queue blocks, a signal, a wake or a
// registered descriptor, handles what is pending and returns. Mode 0 is the only mode; others
// are treated as 0.
void JexEventLoop_processEvent(int mode);
// Any thread: makes a waiting processEvent return soon (a later call returns at once).
void JexEventLoop_wake(void);

// The callback runs on the main thread, from processEvent, while fd is readable (or has hung
// up). Registering an fd again replaces its callback. Any thread.
void JexEventLoop_addFileDescriptor(int fd, void (*callback)(void *context), void *context);
void JexEventLoop_removeFileDescriptor(int fd);
// For a connection whose library reads ahead into a queue of its own (Xlib): before each wait
// the check is asked, and when it says input is already queued the loop doesn't wait and runs
// the descriptor's callback as if it were readable. Any thread, after adding the descriptor.
void JexEventLoop_setFileDescriptorPendingCheck(int fd, bool (*hasPending)(void *context));

// The attribute for serial queues of interactive priority (the graphics layer's draw queue).
JexDispatchQueueAttribute JexEventLoop_getDispatchInteractiveAttribute(void);

#ifdef __cplusplus
}
#endif
