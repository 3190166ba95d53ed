/*
 * Runs a thread that polls the caller's descriptor together with an eventfd, which the destructor
 * writes to end the loop.
 */
#include "JexDisplayWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

JexDisplayWatch::JexDisplayWatch(int descriptor, std::function<void()> reader)
    : stopDescriptor(eventfd(0, EFD_CLOEXEC)), thread(&JexDisplayWatch::run, this, descriptor, std::move(reader))
{}

JexDisplayWatch::~JexDisplayWatch()
{
	uint64_t one = 1;
	if (write(stopDescriptor, &one, sizeof one) < 0) {
		// An eventfd write fails only when the counter is full, which already wakes the thread.
	}
	// Waits for a reader call in progress, so what the reader uses must live until then.
	thread.join();
	close(stopDescriptor);
}

void JexDisplayWatch::run(int descriptor, std::function<void()> reader)
{
	pollfd waits[2] = {{descriptor, POLLIN, 0}, {stopDescriptor, POLLIN, 0}};
	for (;;) {
		if (poll(waits, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		// Checked before the input, so a steady stream of events can't hold up the stop.
		if (waits[1].revents)
			return;
		if (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL))
			return;
		if (waits[0].revents & POLLIN)
			reader();
	}
}
