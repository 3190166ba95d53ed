#pragma once
// The state of the running composition as the runtime library keeps it: its channels to the
// host, the composition's entry points, and the orderly start and stop.

#ifdef __cplusplus
#include <exception>
#include <string>
#include <vector>

// Thrown by JexRuntimeState::init; what() gives the message.
class JexException : public std::exception {
public:
	explicit JexException(std::string message) : message(std::move(message)) {}
	const char *what() const noexcept override { return message.c_str(); }

private:
	std::string message;
};

class JexRuntimePersistentState {
public:
	explicit JexRuntimePersistentState(std::string workingDirectory);

	bool isStopRequested() const;
	void setStopRequested(bool requested);
	void addFiniCallback(void (*callback)(void));
	void runFiniCallbacks();
	// A plain allocated string the caller frees.
	char *getWorkingDirectory() const;
	static std::string getCurrentWorkingDirectory();

private:
	std::string workingDirectory;
	bool stopRequested = false;
	std::vector<void (*)(void)> finiCallbacks;
};

class JexRuntimeState {
public:
	JexRuntimeState();
	~JexRuntimeState();

	// Connects the channels and resolves every entry point of the composition; throws
	// JexException when one is missing.
	void init(void *zmqContext, const char *controlURL, const char *telemetryURL, bool isPaused, int runnerPid,
	          int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory, void *executableHandle);
	void startComposition();
	void stopCompositionAsOrderedByComposition();
	bool isStopped() const;
	void fini();

	int getRunnerPid() const;
	void disableTermination();
	void enableTermination();

	JexRuntimePersistentState *persistentState;

	struct Implementation;

private:
	Implementation *implementation;
};

#endif

#include "JexCompositionState.h"
