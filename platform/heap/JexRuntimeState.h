#pragma once
// The state of the running composition as the runtime library keeps it: its entry points,
// nodes and events, its channels to the host, and its orderly start and stop.

#include "JexCompositionState.h"

#ifdef __cplusplus
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#endif

// True while the composition is paused: trigger workers then drop their events as finished.
bool jexIsPaused(JexCompositionState *compositionState);

#ifdef __cplusplus
}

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

	bool isStopRequested() const { return stopRequested.load(); }
	void setStopRequested(bool requested) { stopRequested.store(requested); }
	void addFiniCallback(void (*callback)(void));
	void runFiniCallbacks();
	void setWorkingDirectory(std::string directory);
	// A plain allocated string the caller frees.
	char *getWorkingDirectory() const;
	static std::string getCurrentWorkingDirectory();

private:
	mutable std::mutex lock;
	std::string workingDirectory;
	std::atomic<bool> stopRequested{false};
	std::vector<void (*)(void)> finiCallbacks;
};

class JexNodeMetadata;
struct JexCompositionContext;
class JexScheduler;
class JexTelemetry;
class JexCompositionGate;
struct JexCompositionEntryPoints;

class JexRuntimeState {
public:
	JexRuntimeState();
	~JexRuntimeState();
	JexRuntimeState(const JexRuntimeState &) = delete;
	JexRuntimeState &operator=(const JexRuntimeState &) = delete;

	// Resolves the composition's entry points, connects the control and telemetry channels
	// (when their endpoints are given) and starts watching the runner (unless told to carry
	// on without it). Throws JexException with a message for a person.
	void init(void *zmqContext, const char *controlURL, const char *telemetryURL, bool isPaused, int runnerPid,
	          int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory, void *executableHandle);
	// Runs jexSetup, jexInstanceInit and jexInstanceTriggerStart, then reports "started".
	void startComposition();
	void stopCompositionAsOrderedByComposition();
	bool isStopped() const;
	// Closes the channels; stops the composition first if it still runs.
	void fini();

	int getRunnerPid() const;
	// Nest: a stop requested while termination is disabled waits for the last enable.
	void disableTermination();
	void enableTermination();

	JexRuntimePersistentState *persistentState;

	// For the runtime library's own modules.
	static JexRuntimeState *fromCompositionState(const JexCompositionState *compositionState);
	const JexCompositionEntryPoints &getEntryPoints() const;
	JexNodeMetadata &getNodeMetadata();
	JexCompositionContext &getCompositionContext();
	JexScheduler &getScheduler();
	JexTelemetry &getTelemetry();
	JexCompositionGate &getCompositionGate();
	bool isPaused() const;
	// Reports "paused" or "unpaused" when the state changes.
	void setPaused(bool paused);
	// An orderly stop, on its own thread (so it can wait for any event, wherever it was asked
	// for). Deferred while the composition is starting or termination is disabled.
	void requestStop(const char *reason);

	struct Implementation;

private:
	void stopInOrder();
	void closeChannels();

	Implementation *implementation;
};

#endif
