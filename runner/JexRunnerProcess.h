#pragma once
// The program a runner starts: spawned with the read end of a pipe whose write end only the
// runner holds, so the program learns of the runner's death however it dies.

#include <string>
#include <sys/types.h>
#include <vector>

class JexRunnerProcess {
public:
	JexRunnerProcess() = default;
	~JexRunnerProcess();
	JexRunnerProcess(const JexRunnerProcess &) = delete;
	JexRunnerProcess &operator=(const JexRunnerProcess &) = delete;

	// arguments[0] is the program's path (or a name found on PATH). Every argument is passed
	// as given, followed by --jex-runner-pipe=FD. Returns an error, or "".
	std::string start(const std::vector<std::string> &arguments);
	pid_t getPid() const { return pid; }
	// True once the program has ended (it is reaped then).
	bool hasExited();
	// Waits up to the time given; true once it has ended.
	bool waitForExit(double seconds);
	// A readable account of how it ended: "exited with status 0", "was killed by Killed".
	std::string describeExit() const;
	bool exitedCleanly() const;
	// SIGTERM, then SIGKILL after the grace time; false when it had to be killed.
	bool terminate(double graceSeconds);

private:
	pid_t pid = -1;
	int pipeWriteEnd = -1;
	bool exited = false;
	int status = 0;
};
