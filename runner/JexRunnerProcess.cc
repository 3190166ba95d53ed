/*
 * Spawns a program with posix_spawnp, leaves it the read end of a pipe and follows it until it has
 * ended. hasExited is where the child gets reaped; waitForExit polls it, and terminate and the
 * destructor build on the two. The wait status saved there feeds describeExit and exitedCleanly,
 * so these two notice the end only after a call that polls.
 */
#include "JexRunnerProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

JexRunnerProcess::~JexRunnerProcess()
{
	if (pid > 0 && !hasExited())
		terminate(2);
	if (pipeWriteEnd >= 0)
		close(pipeWriteEnd);
}

std::string JexRunnerProcess::start(const std::vector<std::string> &arguments)
{
	if (arguments.empty())
		return "no program to start";
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return std::string("couldn't make the runner pipe: ") + strerror(errno);
	// argv below points into these strings, so the list must be complete before the pointers are
	// taken and must outlive the spawn.
	std::vector<std::string> all = arguments;
	all.push_back("--jex-runner-pipe=" + std::to_string(ends[0]));
	std::vector<char *> argv;
	for (std::string &argument : all)
		argv.push_back(argument.data());
	argv.push_back(nullptr);

	// The child keeps the read end across exec; the write end stays with the runner alone.
	fcntl(ends[0], F_SETFD, 0);
	int spawned = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
	close(ends[0]);
	if (spawned != 0) {
		close(ends[1]);
		// After a failed spawn, -1 makes hasExited and the destructor see nothing to wait for.
		pid = -1;
		return "couldn't start " + arguments[0] + ": " + strerror(spawned);
	}
	pipeWriteEnd = ends[1];
	return "";
}

bool JexRunnerProcess::hasExited()
{
	// A reaped pid can be given to another process, so it isn't waited for again.
	if (exited || pid <= 0)
		return true;
	int result = waitpid(pid, &status, WNOHANG);
	if (result == pid || (result < 0 && errno == ECHILD))
		exited = true;
	return exited;
}

bool JexRunnerProcess::waitForExit(double seconds)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!hasExited()) {
		// Checked after hasExited, so even a wait of 0 seconds looks once.
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return true;
}

std::string JexRunnerProcess::describeExit() const
{
	if (!exited)
		return "is still running";
	if (WIFEXITED(status))
		return "exited with status " + std::to_string(WEXITSTATUS(status));
	if (WIFSIGNALED(status))
		return std::string("was ended by signal ") + strsignal(WTERMSIG(status));
	return "ended";
}

bool JexRunnerProcess::exitedCleanly() const
{
	return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool JexRunnerProcess::terminate(double graceSeconds)
{
	if (hasExited())
		return true;
	kill(pid, SIGTERM);
	if (waitForExit(graceSeconds))
		return true;
	kill(pid, SIGKILL);
	waitForExit(graceSeconds);
	return false;
}
