// The main event loop. It sleeps in poll() on the main queue's wake descriptor, its own wake
// descriptor, the signal pipe and the registered descriptors, then handles what is ready.
// The signal handler only records the stop and writes the signal's number to the pipe; the
// stop handler runs later, on the main thread.

#include "JexEventLoop.h"

#include "JexLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The timeout for poll when no registered descriptor has input queued, so an idle pass ends after
// one second.
constexpr int waitMilliseconds = 1000;

// Both ends are -1 until the handlers are installed. poll skips negative descriptors, so the loop
// also runs before then.
int signalPipe[2] = {-1, -1};
std::atomic<bool> stopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written in a signal handler");
std::atomic<void (*)(int)> stopRequestHandler{nullptr};

struct Registration {
	int fd;
	void (*callback)(void *);
	void *context;
	bool (*hasPending)(void *) = nullptr;
};
std::mutex registrationsMutex;
std::vector<Registration> registrations;

// Does only what is allowed in a signal handler: a lock-free store and a write. errno is put back
// because the interrupted code may be about to read it. If the pipe is full the number is lost,
// but the flag still records the stop.
void handleStopSignal(int signal)
{
	int savedErrno = errno;
	stopSignalled.store(true);
	unsigned char number = static_cast<unsigned char>(signal);
	[[maybe_unused]] ssize_t written = write(signalPipe[1], &number, 1);
	errno = savedErrno;
}

// Made on first use, by whichever thread comes first. Its counter stays readable until cleared, so
// a wake sent before poll begins isn't missed.
int loopWakeFd()
{
	static int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
	return fd;
}

void clearEventFd(int fd)
{
	// An eventfd read takes eight bytes and sets the counter to zero, so three wakes are cleared
	// by one read. With no wake waiting, the read fails at once instead of blocking.
	uint64_t count;
	[[maybe_unused]] ssize_t drained = read(fd, &count, sizeof count);
}

void handleSignals()
{
	if (signalPipe[0] < 0)
		return;
	unsigned char numbers[64];
	ssize_t count;
	// Reads until the non-blocking pipe is empty. Numbers that arrive while no handler is set are
	// discarded here.
	while ((count = read(signalPipe[0], numbers, sizeof numbers)) > 0)
		for (ssize_t i = 0; i < count; ++i)
			if (void (*handler)(int) = stopRequestHandler.load())
				handler(numbers[i]);
}

std::vector<Registration> copyRegistrations()
{
	// The copy lets checks and callbacks run without the mutex, so they may add or remove
	// descriptors themselves.
	std::lock_guard lock(registrationsMutex);
	return registrations;
}

// The registration's current form, when fd is still registered.
bool findRegistration(int fd, Registration &found)
{
	std::lock_guard lock(registrationsMutex);
	for (const Registration &registration : registrations)
		if (registration.fd == fd) {
			found = registration;
			return true;
		}
	return false;
}

// Which registrations have input queued already, in their order.
std::vector<bool> pendingInput(const std::vector<Registration> &registered)
{
	std::vector<bool> pending;
	for (const Registration &registration : registered)
		pending.push_back(registration.hasPending && registration.hasPending(registration.context));
	return pending;
}

// pending starts at the first registered descriptor, while polled has the loop's own entries in
// front: with first = 3, polled[4] goes with pending[1].
void serveDescriptors(const std::vector<pollfd> &polled, size_t first, const std::vector<bool> &pending)
{
	for (size_t i = first; i < polled.size(); ++i) {
		if (polled[i].revents & POLLNVAL) {
			// Closed without being removed: polling it again would return at once, forever.
			JEX_LOG("File descriptor %d was closed while registered; it is no longer served", polled[i].fd);
			JexEventLoop_removeFileDescriptor(polled[i].fd);
			continue;
		}
		Registration registration;
		// The registration is looked up again because an earlier callback in this pass may have
		// removed or replaced it. Hang-ups and errors also reach the callback, which can then
		// notice the lost connection.
		if ((pending[i - first] || (polled[i].revents & (POLLIN | POLLHUP | POLLERR))) &&
		    findRegistration(polled[i].fd, registration))
			registration.callback(registration.context);
	}
}

} // namespace

void JexEventLoop_installSignalHandlers(void)
{
	if (signalPipe[0] >= 0)
		return;
	// Non-blocking at both ends: the signal handler can't get stuck on a full pipe, and
	// handleSignals can stop at an empty one. The pipe must exist before the first sigaction,
	// since a signal may arrive right after it.
	if (pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
		JEX_LOG("Couldn't make the signal pipe: %s", strerror(errno));
		return;
	}
	struct sigaction action = {};
	action.sa_handler = handleStopSignal;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	for (int signal : stopSignals)
		if (sigaction(signal, &action, nullptr) != 0)
			JEX_LOG("Couldn't install the handler of signal %d: %s", signal, strerror(errno));
}

void JexEventLoop_setStopRequestHandler(void (*handler)(int signal))
{
	stopRequestHandler.store(handler);
}

bool JexEventLoop_isStopSignalled(void)
{
	return stopSignalled.load();
}

void JexEventLoop_disableAppNap(void)
{
	if (JexIsDebugEnabled())
		JEX_LOG("App Nap doesn't exist on Linux: nothing to turn off");
}

void JexEventLoop_processEvent(int)
{
	std::vector<pollfd> polled = {
	    {JexDispatch_getMainQueueWakeFileDescriptor(), POLLIN, 0},
	    {loopWakeFd(), POLLIN, 0},
	    {signalPipe[0], POLLIN, 0},
	};
	const size_t firstRegistered = polled.size();
	std::vector<Registration> registered = copyRegistrations();
	for (const Registration &registration : registered)
		polled.push_back({registration.fd, POLLIN, 0});
	std::vector<bool> pending = pendingInput(registered);
	// One queued input is enough to make the timeout 0. poll still runs, so other ready
	// descriptors are noticed in the same pass.
	int wait = std::find(pending.begin(), pending.end(), true) != pending.end() ? 0 : waitMilliseconds;

	// A stop signal can interrupt poll, which is no error: the pass goes on and reads the pipe
	// below. revents started at 0, so after a failed poll only descriptors with pending input are
	// served.
	if (poll(polled.data(), polled.size(), wait) < 0 && errno != EINTR)
		JEX_LOG("poll failed: %s", strerror(errno));

	// Cleared before the work is handled: a wake that comes during the handling leaves the counter
	// set, and the next poll returns at once.
	clearEventFd(loopWakeFd());
	handleSignals();
	JexDispatch_drainMainQueue();
	serveDescriptors(polled, firstRegistered, pending);
}

void JexEventLoop_wake(void)
{
	uint64_t one = 1;
	[[maybe_unused]] ssize_t written = write(loopWakeFd(), &one, sizeof one);
}

void JexEventLoop_addFileDescriptor(int fd, void (*callback)(void *context), void *context)
{
	if (fd < 0 || !callback) {
		JEX_LOG("Can't serve file descriptor %d with callback %p", fd, reinterpret_cast<void *>(callback));
		return;
	}
	std::lock_guard lock(registrationsMutex);
	for (Registration &registration : registrations)
		if (registration.fd == fd) {
			// A replaced registration keeps its pending check and its place in the order.
			registration = {fd, callback, context, registration.hasPending};
			return;
		}
	registrations.push_back({fd, callback, context});
}

void JexEventLoop_setFileDescriptorPendingCheck(int fd, bool (*hasPending)(void *context))
{
	// Does nothing when fd isn't registered; a null check turns the asking off.
	std::lock_guard lock(registrationsMutex);
	for (Registration &registration : registrations)
		if (registration.fd == fd)
			registration.hasPending = hasPending;
}

void JexEventLoop_removeFileDescriptor(int fd)
{
	std::lock_guard lock(registrationsMutex);
	std::erase_if(registrations, [fd](const Registration &registration) { return registration.fd == fd; });
}

JexDispatchQueueAttribute JexEventLoop_getDispatchInteractiveAttribute(void)
{
	return JexDispatchQueueAttribute_serialInteractive;
}
