#include "JexRunnerWatch.h"

#include "JexLog.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool isFifo(int fd)
{
	struct stat info;
	return fd >= 0 && fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

int openProcessDescriptor(int pid)
{
	return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool processIsGone(int pid)
{
	return kill(pid, 0) != 0 && errno == ESRCH;
}

// Without a process descriptor (an old kernel), the process is looked at this often.
const int processCheckMilliseconds = 250;

} // namespace

JexRunnerWatch::JexRunnerWatch(int runnerPid, int runnerPipe, std::function<void()> runnerDied)
    : pid(runnerPid > 0 ? runnerPid : 0), runnerDied(std::move(runnerDied))
{
	if (runnerPipe >= 0 && isFifo(runnerPipe))
		pipe = runnerPipe;
	else if (runnerPipe >= 0)
		JEX_LOG("The runner pipe %d isn't an open pipe; the runner is watched by its process only", runnerPipe);
	// A process descriptor turns readable when the process ends, even while it waits to be reaped.
	if (pid)
		processDescriptor = openProcessDescriptor(pid);
	if (pipe < 0 && !pid)
		return;
	wake = eventfd(0, EFD_CLOEXEC);
	watcher = std::thread([this] { watch(); });
}

JexRunnerWatch::~JexRunnerWatch()
{
	if (watcher.joinable()) {
		uint64_t one = 1;
		ssize_t written = write(wake, &one, sizeof one);
		(void)written;
		watcher.join();
	}
	if (wake >= 0)
		::close(wake);
	if (processDescriptor >= 0)
		::close(processDescriptor);
}

void JexRunnerWatch::watch()
{
	for (;;) {
		if (pid && processDescriptor < 0 && processIsGone(pid))
			break;
		pollfd fds[3] = {{wake, POLLIN, 0}, {pipe, POLLIN, 0}, {processDescriptor, POLLIN, 0}};
		int timeout = pid && processDescriptor < 0 ? processCheckMilliseconds : -1;
		int ready = poll(fds, 3, timeout);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready < 0 || fds[0].revents)
			return;
		if (fds[2].revents)
			break;
		if (fds[1].revents & POLLIN) {
			char buffer[256];
			ssize_t count = read(pipe, buffer, sizeof buffer);
			if (count > 0)
				continue; // the runner may write; only the end of the pipe means it is gone
			if (count < 0 && errno == EINTR)
				continue;
			break;
		}
		if (fds[1].revents & (POLLHUP | POLLERR))
			break;
	}
	runnerDied();
}
