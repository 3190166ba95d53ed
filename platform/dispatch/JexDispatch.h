#pragma once
// Queues, groups, semaphores, once-tokens and timers over one elastic thread pool.
//
// Queues: serial queues run their blocks in FIFO order, one at a time; concurrent queues start
// them in FIFO order and run them side by side, except that a barrier block runs alone after
// everything submitted before it. The global queue is concurrent (barriers on it are plain
// blocks). The main queue is serial and runs only on the main thread, when the event loop
// drains it. `sync` waits for the block's turn and then runs it on the caller's thread (on
// the main queue: on the main thread, inline when the caller is the main thread); a `sync`
// onto a queue the calling thread is already running exclusively is a deadlock and asserts in
// debug builds.
//
// Handles are reference counted: create returns one reference. A queue, group, semaphore or
// timer released while it still has work finishes that work first. The global and main
// queues are never freed; retaining and releasing them does nothing.
//
// Deadlines are JexDispatchTime values: nanoseconds on the monotonic clock.

#include <stdint.h>

#ifdef __cplusplus
#include <functional>
extern "C" {
#endif

typedef struct JexDispatchQueue JexDispatchQueue;
typedef struct JexDispatchGroup JexDispatchGroup;
typedef struct JexDispatchSemaphore JexDispatchSemaphore;
typedef struct JexDispatchTimer JexDispatchTimer;

typedef enum {
	JexDispatchQueueAttribute_serial = 0,
	JexDispatchQueueAttribute_concurrent = 1,
	// Serial, and its blocks are taken by the pool ahead of other work (drawing).
	JexDispatchQueueAttribute_serialInteractive = 2,
} JexDispatchQueueAttribute;

// Deadlines.
typedef uint64_t JexDispatchTime;
static const JexDispatchTime JexDispatchTime_forever = UINT64_MAX;
JexDispatchTime JexDispatchTime_now(void);
// Now plus seconds; a negative or NaN interval gives now, one too large to count gives forever.
JexDispatchTime JexDispatchTime_after(double seconds);

// Queues. The label is copied; NULL counts as "".
JexDispatchQueue *JexDispatchQueue_create(const char *label, JexDispatchQueueAttribute attribute);
void JexDispatchQueue_retain(JexDispatchQueue *queue);
void JexDispatchQueue_release(JexDispatchQueue *queue);
// The queue's label, valid while the queue lives; "" for NULL.
const char *JexDispatchQueue_getLabel(JexDispatchQueue *queue);
JexDispatchQueue *JexDispatch_getGlobalQueue(void);
JexDispatchQueue *JexDispatch_getMainQueue(void);
// The queue whose block the calling thread is running (the innermost one, under nested syncs),
// or NULL outside every queue.
JexDispatchQueue *JexDispatch_getCurrentQueue(void);

// The main thread. By default it is the process's initial thread; the start-up code may name
// another one once, before the main queue is first drained.
void JexDispatch_setMainThread(void);
bool JexDispatch_isMainThread(void);
// Readable while the main queue has blocks waiting; the event loop polls it.
int JexDispatch_getMainQueueWakeFileDescriptor(void);
// Runs the blocks that were waiting on the main queue when called, in order; main thread only.
// Blocks queued meanwhile wait for the next call (the wake descriptor stays readable).
void JexDispatch_drainMainQueue(void);

// A thread of the pool about to wait on something other than this layer's own waits (a lock
// held across long work, say) calls these around the wait, so the pool can grow meanwhile.
// Semaphores, group waits, once and sync already do. Nested pairs count once. Harmless on
// other threads.
void JexDispatch_enterBlockingWait(void);
void JexDispatch_leaveBlockingWait(void);

// Groups: a count of outstanding work.
JexDispatchGroup *JexDispatchGroup_create(void);
void JexDispatchGroup_retain(JexDispatchGroup *group);
void JexDispatchGroup_release(JexDispatchGroup *group);
void JexDispatchGroup_enter(JexDispatchGroup *group);
// Each leave matches one enter; an unmatched leave asserts in debug builds and is ignored.
void JexDispatchGroup_leave(JexDispatchGroup *group);
// True once the group is empty, false when the deadline passes first.
bool JexDispatchGroup_wait(JexDispatchGroup *group, JexDispatchTime deadline);

// Counting semaphores. A wait takes one from the count, or waits while it is 0 or below.
JexDispatchSemaphore *JexDispatchSemaphore_create(long count);
void JexDispatchSemaphore_retain(JexDispatchSemaphore *semaphore);
void JexDispatchSemaphore_release(JexDispatchSemaphore *semaphore);
// True when the semaphore was taken, false when the deadline passed first.
bool JexDispatchSemaphore_wait(JexDispatchSemaphore *semaphore, JexDispatchTime deadline);
void JexDispatchSemaphore_signal(JexDispatchSemaphore *semaphore);

// Timers: made suspended and unscheduled. Configure with setTimer and the handlers, then
// resume. Handlers run on the target queue; one tick's event handler never overlaps the next
// (ticks that fall due meanwhile merge into one). After cancel returns no event handler starts;
// the cancel handler runs once, on the queue, after the last event handler has returned.
JexDispatchTimer *JexDispatchTimer_create(JexDispatchQueue *queue);
void JexDispatchTimer_retain(JexDispatchTimer *timer);
// A timer released while it is scheduled keeps running until it is cancelled.
void JexDispatchTimer_release(JexDispatchTimer *timer);
// First fire at start, then every interval seconds (interval <= 0: fire once). The timer may
// fire up to leeway seconds late, which lets the timer thread wake once for several timers.
void JexDispatchTimer_setTimer(JexDispatchTimer *timer, JexDispatchTime start, double intervalSeconds,
                               double leewaySeconds);
// Suspensions nest: each suspend needs one resume; a timer fires only while none is left.
void JexDispatchTimer_resume(JexDispatchTimer *timer);
void JexDispatchTimer_suspend(JexDispatchTimer *timer);
// Any thread, also from inside the event handler.
void JexDispatchTimer_cancel(JexDispatchTimer *timer);
bool JexDispatchTimer_isCancelled(JexDispatchTimer *timer);

#ifdef __cplusplus
}

void JexDispatch_async(JexDispatchQueue *queue, std::function<void()> block);
// An exception the block throws reaches the caller, and the queue goes on.
void JexDispatch_sync(JexDispatchQueue *queue, std::function<void()> block);
void JexDispatch_barrierAsync(JexDispatchQueue *queue, std::function<void()> block);
void JexDispatch_barrierSync(JexDispatchQueue *queue, std::function<void()> block);

// The token is a plain integer field that starts at 0; the block runs once per token, and
// every caller returns after it has finished.
void JexDispatch_once(long *token, std::function<void()> block);

// Leaves the group when the block has run.
void JexDispatchGroup_async(JexDispatchGroup *group, JexDispatchQueue *queue, std::function<void()> block);
// Submits the block to the queue once the group is empty (at once if it is empty now).
void JexDispatchGroup_notify(JexDispatchGroup *group, JexDispatchQueue *queue, std::function<void()> block);

// Setting a handler replaces the previous one (any time; a running handler finishes first).
void JexDispatchTimer_setEventHandler(JexDispatchTimer *timer, std::function<void()> handler);
void JexDispatchTimer_setCancelHandler(JexDispatchTimer *timer, std::function<void()> handler);
#endif
