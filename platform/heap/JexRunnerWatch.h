#pragma once
// Watches the host (the runner) that started the composition and calls back once when it
// dies: the end of the pipe it passed (all its write ends closed), or the end of its process.

#ifdef __cplusplus
#include <functional>
#include <thread>

class JexRunnerWatch {
public:
	// runnerPipe: the read end of the runner's pipe (a FIFO), or -1; runnerPid: 0 for none.
	// Anything else on the pipe descriptor (not a FIFO, not open) is ignored, with a log line.
	JexRunnerWatch(int runnerPid, int runnerPipe, std::function<void()> runnerDied);
	~JexRunnerWatch();
	JexRunnerWatch(const JexRunnerWatch &) = delete;
	JexRunnerWatch &operator=(const JexRunnerWatch &) = delete;

private:
	void watch();

	int pipe = -1;
	int processDescriptor = -1;
	int pid = 0;
	int wake = -1;
	std::function<void()> runnerDied;
	std::thread watcher;
};

#endif
