/*
 * Carries a composition from init through start and stop to fini. init resolves the entry points
 * and opens the telemetry and control channels, startComposition runs the composition's setup and
 * starts its triggers, and requestStop launches one thread that takes it down in stopInOrder. fini
 * waits for that thread and then closes the channels. stopLock decides between start, stop and
 * deferred stop, so the teardown is launched at most once. Log lines and stop signals go to the
 * runtime state that was initialised last in the process.
 */
#include "JexRuntimeState.h"

#include "JexCompositionContext.h"
#include "JexCompositionEntryPoints.h"
#include "JexCompositionGate.h"
#include "JexControlChannel.h"
#include "JexEventLoop.h"
#include "JexLog.h"
#include "JexNodeMetadata.h"
#include "JexRunnerWatch.h"
#include "JexScheduler.h"
#include "JexTelemetry.h"

#include <cstring>
#include <json-c/json.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <zmq.h>

namespace {

// How long the last telemetry ("stopped" above all) may take to reach the host at the end.
const double telemetryDrainSeconds = 2.0;

// The runtime state whose telemetry receives log lines and whose composition signals stop.
std::mutex processWideLock;
JexRuntimeState *logRuntime = nullptr;
std::atomic<JexRuntimeState *> signalRuntime{nullptr};

void forwardLogLine(const char *file, unsigned int line, const char *function, const char *message)
{
	// Held during the send as well: closeChannels takes the same lock to clear logRuntime, so it
	// waits for a line in progress before telemetry closes.
	std::lock_guard<std::mutex> guard(processWideLock);
	if (!logRuntime)
		return;
	json_object *fields = json_object_new_object();
	json_object_object_add(fields, "file", json_object_new_string(file ? file : ""));
	json_object_object_add(fields, "line", json_object_new_int64(line));
	json_object_object_add(fields, "function", json_object_new_string(function ? function : ""));
	json_object_object_add(fields, "message", json_object_new_string(message ? message : ""));
	logRuntime->getTelemetry().send("log", fields);
}

void stopOnSignal(int signal)
{
	// Once closeChannels has cleared the pointer, a signal is ignored here.
	if (JexRuntimeState *runtime = signalRuntime.load())
		runtime->requestStop(strsignal(signal));
}

int threadBudget()
{
	// hardware_concurrency may return 0 when the count is unknown; the budget is then 1. With 8
	// hardware threads it is 8.
	return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

JexRuntimePersistentState::JexRuntimePersistentState(std::string workingDirectory)
    : workingDirectory(std::move(workingDirectory))
{}

void JexRuntimePersistentState::addFiniCallback(void (*callback)(void))
{
	std::lock_guard<std::mutex> guard(lock);
	if (callback)
		finiCallbacks.push_back(callback);
}

void JexRuntimePersistentState::runFiniCallbacks()
{
	// The list is emptied under the lock but run outside it, so a callback may call
	// addFiniCallback without a deadlock. One added that way waits for another run, and no
	// callback runs twice for one registration.
	std::vector<void (*)(void)> callbacks;
	{
		std::lock_guard<std::mutex> guard(lock);
		callbacks.swap(finiCallbacks);
	}
	for (auto callback : callbacks)
		callback();
}

void JexRuntimePersistentState::setWorkingDirectory(std::string directory)
{
	std::lock_guard<std::mutex> guard(lock);
	workingDirectory = std::move(directory);
}

char *JexRuntimePersistentState::getWorkingDirectory() const
{
	std::lock_guard<std::mutex> guard(lock);
	// The caller gets its own copy and must free it. With no directory set, the process's current
	// one is looked up at each call.
	return strdup(workingDirectory.empty() ? getCurrentWorkingDirectory().c_str() : workingDirectory.c_str());
}

std::string JexRuntimePersistentState::getCurrentWorkingDirectory()
{
	// With a null buffer, getcwd allocates the path itself, hence the free. On failure the result
	// is "".
	char *path = getcwd(nullptr, 0);
	std::string result = path ? path : "";
	free(path);
	return result;
}

struct JexRuntimeState::Implementation {
	JexCompositionEntryPoints entryPoints;
	JexNodeMetadata nodeMetadata;
	JexCompositionContext compositionContext;
	JexScheduler scheduler{threadBudget()};
	JexTelemetry telemetry;
	JexCompositionGate gate;
	std::unique_ptr<JexControlChannel> controlChannel;
	std::unique_ptr<JexRunnerWatch> runnerWatch;
	void *zmqContext = nullptr;
	// True only when init made the ZeroMQ context; one passed in by the host is left open at the
	// end.
	bool ownsZmqContext = false;

	bool initialized = false;
	bool finished = false;
	int runnerPid = 0;
	std::atomic<bool> paused{false};
	std::atomic<bool> stopped{false};
	// Then nobody is left to read the last telemetry: the stop doesn't wait to deliver it.
	std::atomic<bool> runnerDied{false};

	// Guards the flags and the count below and the launch of stopThread. stopLaunched is never
	// cleared, so a composition is stopped once.
	std::mutex stopLock;
	bool started = false;
	int terminationDisabledCount = 0;
	bool stopLaunched = false;
	std::thread stopThread;
};

JexRuntimeState::JexRuntimeState()
    : persistentState(new JexRuntimePersistentState("")), implementation(new Implementation)
{}

JexRuntimeState::~JexRuntimeState()
{
	// The stop thread uses both objects deleted below, so it must be joined first. Destroying a
	// std::thread that is still joinable would also end the program.
	fini();
	delete implementation;
	delete persistentState;
}

JexRuntimeState *JexRuntimeState::fromCompositionState(const JexCompositionState *compositionState)
{
	return compositionState ? static_cast<JexRuntimeState *>(compositionState->runtimeState) : nullptr;
}

const JexCompositionEntryPoints &JexRuntimeState::getEntryPoints() const
{
	return implementation->entryPoints;
}
JexNodeMetadata &JexRuntimeState::getNodeMetadata()
{
	return implementation->nodeMetadata;
}
JexCompositionContext &JexRuntimeState::getCompositionContext()
{
	return implementation->compositionContext;
}
JexScheduler &JexRuntimeState::getScheduler()
{
	return implementation->scheduler;
}
JexTelemetry &JexRuntimeState::getTelemetry()
{
	return implementation->telemetry;
}
JexCompositionGate &JexRuntimeState::getCompositionGate()
{
	return implementation->gate;
}

void JexRuntimeState::init(void *zmqContext, const char *controlURL, const char *telemetryURL, bool isPaused,
                           int runnerPid, int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory,
                           void *executableHandle)
{
	Implementation &state = *implementation;
	if (state.initialized)
		throw JexException("The composition's runtime state was initialised twice");
	state.entryPoints = JexCompositionEntryPoints::resolve(executableHandle);
	state.runnerPid = runnerPid;
	state.paused.store(isPaused);
	persistentState->setWorkingDirectory(workingDirectory ? workingDirectory : "");

	// Set before the composition starts, so it is in place for the first event. The composition
	// context learns of the end before the host does.
	state.scheduler.setEventFinishedHandler([this](uint64_t eventId) {
		implementation->compositionContext.finishedExecutingEvent(eventId);
		json_object *fields = json_object_new_object();
		json_object_object_add(fields, "eventId", json_object_new_uint64(eventId));
		implementation->telemetry.send("eventFinished", fields);
	});

	try {
		if (controlURL || telemetryURL) {
			state.zmqContext = zmqContext;
			// A context is made only if a channel needs one and the host gave none.
			if (!state.zmqContext) {
				state.zmqContext = zmq_ctx_new();
				state.ownsZmqContext = true;
			}
		}
		if (telemetryURL) {
			std::string error = state.telemetry.connect(state.zmqContext, telemetryURL);
			if (!error.empty())
				throw JexException(std::string("The composition couldn't connect its telemetry channel to '") +
				                   telemetryURL + "': " + error);
		}
		if (controlURL) {
			state.controlChannel = std::make_unique<JexControlChannel>(*this);
			std::string error = state.controlChannel->connect(state.zmqContext, controlURL);
			if (!error.empty())
				throw JexException(std::string("The composition couldn't connect its control channel to '") +
				                   controlURL + "': " + error);
		}
	} catch (...) {
		// Undoes whatever was connected before the failure. initialized stays false, so
		// startComposition does nothing and isStopped returns true.
		closeChannels();
		throw;
	}

	// One of the two is enough: with pid 0 and pipe 5, the pipe alone is watched. The callback
	// runs on the watcher's thread and may come before the start, when requestStop merely records
	// the request.
	if (!continueIfRunnerDies && (runnerPid > 0 || runnerPipe >= 0))
		state.runnerWatch = std::make_unique<JexRunnerWatch>(runnerPid, runnerPipe, [this] {
			// Set before the stop is asked for, so closeChannels finds it and doesn't wait for
			// telemetry nobody reads.
			implementation->runnerDied.store(true);
			requestStop("the runner died");
		});
	{
		std::lock_guard<std::mutex> guard(processWideLock);
		logRuntime = this;
	}
	JexLog_setSink(forwardLogLine);
	signalRuntime.store(this);
	JexEventLoop_setStopRequestHandler(stopOnSignal);
	state.initialized = true;
}

void JexRuntimeState::startComposition()
{
	Implementation &state = *implementation;
	if (!state.initialized)
		return;
	state.entryPoints.setup();
	state.entryPoints.instanceInit();
	// The host may act as soon as it sees "started", so its calls are let in first; they wait for
	// the nodes that trigger start claims. "started" goes out before the triggers start, so a host
	// sees it ahead of the first event's telemetry (a fire-on-start trigger fires inside trigger
	// start).
	state.gate.open();
	state.telemetry.send("started", nullptr);
	state.entryPoints.instanceTriggerStart();
	{
		std::lock_guard<std::mutex> guard(state.stopLock);
		// Until here a stop request is recorded but launches nothing, so no teardown overlaps the
		// setup or trigger start. The check below picks it up.
		state.started = true;
	}
	if (persistentState->isStopRequested())
		requestStop("a stop was asked for while the composition started");
}

void JexRuntimeState::requestStop(const char *reason)
{
	Implementation &state = *implementation;
	// Set before the lock is taken, so a stop racing with the start isn't lost: either this call
	// finds started true, or startComposition finds the flag afterwards. enableTermination relies
	// on the same order.
	persistentState->setStopRequested(true);
	std::lock_guard<std::mutex> guard(state.stopLock);
	if (!state.started || state.terminationDisabledCount > 0 || state.stopLaunched)
		return;
	state.stopLaunched = true;
	if (JexIsDebugEnabled())
		JEX_LOG("stopping the composition: %s", reason);
	state.gate.shut();
	// The teardown waits for every event to end. On its own thread it lets a caller that runs
	// inside an event return, where waiting in place would wait for that same event.
	state.stopThread = std::thread([this] { stopInOrder(); });
}

// Host calls are shut out first, then the triggers stop, and the composition is torn down only
// once every event has ended, so no chain worker is still running inside it.
void JexRuntimeState::stopInOrder()
{
	Implementation &state = *implementation;
	// The gate is already shut, so this waits just for host calls that were let in earlier.
	state.gate.waitUntilEmpty();
	state.entryPoints.instanceTriggerStop();
	state.scheduler.waitForEveryEventToEndAndClose();
	state.entryPoints.instanceFini();
	state.entryPoints.cleanup();
	persistentState->runFiniCallbacks();
	state.telemetry.send("stopped", nullptr);
	// Set before the wake, or the main loop could wake, still see a running composition and go
	// back to waiting.
	state.stopped.store(true);
	JexEventLoop_wake();
}

void JexRuntimeState::stopCompositionAsOrderedByComposition()
{
	requestStop("the composition asked to stop");
}

// A runtime state whose init failed has nothing to run: it reports itself stopped, so the
// main loop ends instead of waiting for a composition that never started.
bool JexRuntimeState::isStopped() const
{
	return !implementation->initialized || implementation->stopped.load();
}

void JexRuntimeState::fini()
{
	Implementation &state = *implementation;
	if (state.finished)
		return;
	state.finished = true;
	{
		std::lock_guard<std::mutex> guard(state.stopLock);
		// A composition nobody stopped is stopped here along the same path, even while termination
		// is disabled. One that never started has nothing to take down and just has its channels
		// closed.
		if (state.started && !state.stopLaunched) {
			state.stopLaunched = true;
			state.gate.shut();
			state.stopThread = std::thread([this] { stopInOrder(); });
		}
	}
	// Waits for the teardown whoever launched it, as it still sends telemetry. The stop thread
	// itself must therefore not call fini.
	if (state.stopThread.joinable())
		state.stopThread.join();
	closeChannels();
}

void JexRuntimeState::closeChannels()
{
	Implementation &state = *implementation;
	// A request waiting for a start that never came is answered before the channel closes.
	state.gate.shut();
	// A failed exchange overwrites its expected value, hence the local copy. The handler is
	// removed only if this runtime state still holds it; a later one keeps its own.
	JexRuntimeState *self = this;
	if (signalRuntime.compare_exchange_strong(self, nullptr))
		JexEventLoop_setStopRequestHandler(nullptr);
	{
		std::lock_guard<std::mutex> guard(processWideLock);
		if (logRuntime == this) {
			logRuntime = nullptr;
			JexLog_setSink(nullptr);
		}
	}
	// The watcher is joined first, since its callback uses this object. Telemetry closes after the
	// control channel is gone.
	state.runnerWatch.reset();
	state.controlChannel.reset();
	state.telemetry.close(state.runnerDied.load() ? 0 : telemetryDrainSeconds);
	// zmq_ctx_term blocks until the context's sockets are closed, so it must come after both
	// channels.
	if (state.ownsZmqContext)
		zmq_ctx_term(state.zmqContext);
	state.zmqContext = nullptr;
	state.ownsZmqContext = false;
}

int JexRuntimeState::getRunnerPid() const
{
	return implementation->runnerPid;
}

void JexRuntimeState::disableTermination()
{
	std::lock_guard<std::mutex> guard(implementation->stopLock);
	// Calls nest: each needs its own enableTermination before a stop can go ahead.
	++implementation->terminationDisabledCount;
}

void JexRuntimeState::enableTermination()
{
	{
		std::lock_guard<std::mutex> guard(implementation->stopLock);
		// After two disables, the first enable takes the count from 2 to 1 and returns, and the
		// second reaches 0 and goes on. A surplus enable returns at 0, so the count can't go
		// negative.
		if (implementation->terminationDisabledCount == 0 || --implementation->terminationDisabledCount > 0)
			return;
	}
	// Outside the block above, because requestStop takes stopLock itself and a std::mutex can't be
	// locked twice by one thread.
	if (persistentState->isStopRequested())
		requestStop("a stop deferred while termination was disabled");
}

bool JexRuntimeState::isPaused() const
{
	return implementation->paused.load();
}

void JexRuntimeState::setPaused(bool paused)
{
	// The exchange returns the previous state, so telemetry goes out only on a real change: of two
	// threads pausing at once, one reports it.
	if (implementation->paused.exchange(paused) != paused)
		implementation->telemetry.send(paused ? "paused" : "unpaused", nullptr);
}

extern "C" bool jexIsPaused(JexCompositionState *compositionState)
{
	JexRuntimeState *runtime = JexRuntimeState::fromCompositionState(compositionState);
	// Without a runtime state the composition counts as not paused.
	return runtime && runtime->isPaused();
}
