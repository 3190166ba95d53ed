#include "JexRuntimeState.h"

#include "JexEventLoop.h"
#include "JexLog.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace {

typedef void (*EntryPoint)(void);

// The composition's lifecycle entry points, all resolved during init so nothing depends on
// the executable handle staying open afterwards.
struct EntryPoints {
	EntryPoint setup, cleanup, instanceInit, instanceFini, instanceTriggerStart, instanceTriggerStop;
};

EntryPoint resolve(void *handle, const char *name)
{
	dlerror();
	void *symbol = dlsym(handle, name);
	if (!symbol) {
		const char *error = dlerror();
		throw JexException(std::string("The composition couldn't be started because its entry point '") + name +
		                   "' wasn't found in the executable: " + (error ? error : "no such symbol"));
	}
	return reinterpret_cast<EntryPoint>(symbol);
}

} // namespace

struct JexRuntimeState::Implementation {
	EntryPoints entryPoints{};
	bool initialized = false;
	int runnerPid = 0;
	std::atomic<bool> stopped{false};
	std::atomic<int> terminationDisabledCount{0};
	std::once_flag stopOnce;
};

JexRuntimePersistentState::JexRuntimePersistentState(std::string workingDirectory)
    : workingDirectory(std::move(workingDirectory))
{
}

bool JexRuntimePersistentState::isStopRequested() const { return stopRequested; }

void JexRuntimePersistentState::setStopRequested(bool requested) { stopRequested = requested; }

void JexRuntimePersistentState::addFiniCallback(void (*callback)(void))
{
	if (callback)
		finiCallbacks.push_back(callback);
}

void JexRuntimePersistentState::runFiniCallbacks()
{
	for (auto callback : finiCallbacks)
		callback();
	finiCallbacks.clear();
}

char *JexRuntimePersistentState::getWorkingDirectory() const
{
	return strdup(workingDirectory.empty() ? getCurrentWorkingDirectory().c_str() : workingDirectory.c_str());
}

std::string JexRuntimePersistentState::getCurrentWorkingDirectory()
{
	char *path = getcwd(nullptr, 0);
	std::string result = path ? path : "";
	free(path);
	return result;
}

JexRuntimeState::JexRuntimeState()
    : persistentState(new JexRuntimePersistentState("")), implementation(new Implementation)
{
}

JexRuntimeState::~JexRuntimeState()
{
	delete implementation;
	delete persistentState;
}

void JexRuntimeState::init(void *, const char *, const char *, bool, int runnerPid, int, bool,
                           const char *workingDirectory, void *executableHandle)
{
	if (!executableHandle)
		throw JexException("The composition couldn't be started because no handle to the executable was given");
	EntryPoints points;
	points.setup = resolve(executableHandle, "jexSetup");
	points.cleanup = resolve(executableHandle, "jexCleanup");
	points.instanceInit = resolve(executableHandle, "jexInstanceInit");
	points.instanceFini = resolve(executableHandle, "jexInstanceFini");
	points.instanceTriggerStart = resolve(executableHandle, "jexInstanceTriggerStart");
	points.instanceTriggerStop = resolve(executableHandle, "jexInstanceTriggerStop");
	implementation->entryPoints = points;
	implementation->runnerPid = runnerPid;
	*persistentState = JexRuntimePersistentState(workingDirectory ? workingDirectory : "");
	implementation->initialized = true;
}

void JexRuntimeState::startComposition()
{
	if (!implementation->initialized)
		return;
	EntryPoints &points = implementation->entryPoints;
	points.setup();
	points.instanceInit();
	points.instanceTriggerStart();
}

void JexRuntimeState::stopCompositionAsOrderedByComposition()
{
	persistentState->setStopRequested(true);
	if (implementation->terminationDisabledCount.load() > 0)
		return;
	std::call_once(implementation->stopOnce, [this] {
		if (implementation->initialized) {
			EntryPoints &points = implementation->entryPoints;
			points.instanceTriggerStop();
			points.instanceFini();
			points.cleanup();
		}
		persistentState->runFiniCallbacks();
		implementation->stopped.store(true);
		JexEventLoop_wake();
	});
}

// A runtime state whose init failed has nothing to run: it reports itself stopped, so the
// main loop ends instead of waiting for a composition that never started.
bool JexRuntimeState::isStopped() const { return !implementation->initialized || implementation->stopped.load(); }

void JexRuntimeState::fini() {}

int JexRuntimeState::getRunnerPid() const { return implementation->runnerPid; }

void JexRuntimeState::disableTermination() { implementation->terminationDisabledCount.fetch_add(1); }

void JexRuntimeState::enableTermination()
{
	if (implementation->terminationDisabledCount.fetch_sub(1) == 1 && persistentState->isStopRequested())
		stopCompositionAsOrderedByComposition();
}
