/*
 * Turns the command line into a running composition and offers C functions for use while it runs.
 * jexInit deals with the options that print and exit, then passes the others to jexInitInProcess,
 * which can also take a ZeroMQ context or a runtime state from its caller. A missing executable
 * handle or a JexException is logged and remembered instead of passed on, so the caller has to ask
 * jexDidStartupFail before it goes on. Functions that take a composition state use the runtime
 * state it names, or else the process-wide one set by the latest start-up.
 */
#include "JexRuntime.h"

#include "JexApp.h"
#include "JexEventLoop.h"
#include "JexLog.h"
#include "JexRuntimeState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <getopt.h>
#include <string>
#include <unistd.h>
#include <vector>

static JexRuntimeState *runtimeState = nullptr;
static bool startupFailed = false;
// Start-up's own composition state: kept for the life of the process, never freed.
__attribute__((used)) static JexCompositionState *startupCompositionState = nullptr;

extern "C" {
// The exported twin of runtimeState. jexInitInProcess sets both together, and the functions here
// read the static one.
JexRuntimeState *jexRuntimeState = nullptr;
// Set by a constructor in runtime/JexRuntimeMain.cc, before main runs.
pthread_t JexApp_mainThread;
const char *jexTopLevelCompositionIdentifier = "Top";
}

namespace {

// The defaults stand for options that weren't given. It owns its two strings and frees them, so it
// is passed by reference: a copy would free them twice.
struct Options {
	char *controlURL = nullptr;
	char *telemetryURL = nullptr;
	bool isPaused = false;
	int runnerPid = 0;
	// 0 is a valid descriptor, so -1 stands for no pipe. JexRunnerProcess supplies the number, as
	// in --jex-runner-pipe=5.
	int runnerPipe = -1;
	bool continueIfRunnerDies = false;
	bool licenses = false;
	bool help = false;
	bool launchedAsApplication = false;

	~Options()
	{
		free(controlURL);
		free(telemetryURL);
	}
};

// applyOption switches on the position in this table, so an entry that is added, removed or moved
// needs the same change there. The last two fields make getopt_long return 0 for each option and
// report its position through the index.
const struct option options[] = {
    {"help", no_argument, nullptr, 0},
    {"jex-control", required_argument, nullptr, 0},
    {"jex-telemetry", required_argument, nullptr, 0},
    {"jex-pause", no_argument, nullptr, 0},
    {"jex-loader", required_argument, nullptr, 0},
    {"jex-runner-pipe", required_argument, nullptr, 0},
    {"jex-continue-if-runner-dies", no_argument, nullptr, 0},
    {"jex-licenses", no_argument, nullptr, 0},
    {"jex-runner-pid", required_argument, nullptr, 0},
    {nullptr, 0, nullptr, 0},
};

// Lets a repeated option win over the earlier one without leaking its text. The copy is what the
// destructor of Options frees.
void replace(char *&field, const char *value)
{
	free(field);
	field = strdup(value);
}

void applyOption(Options &parsed, int index)
{
	switch (index) {
	case 0: parsed.help = true; break;
	case 1: replace(parsed.controlURL, optarg); break;
	case 2: replace(parsed.telemetryURL, optarg); break;
	case 3: parsed.isPaused = true; break;
	// --jex-loader is accepted and its argument consumed, but it has no effect here.
	case 4: break;
	case 5: parsed.runnerPipe = atoi(optarg); break;
	case 6: parsed.continueIfRunnerDies = true; break;
	case 7: parsed.licenses = true; break;
	case 8: parsed.runnerPid = atoi(optarg); break;
	default: break;
	}
}

void parseCommandLine(int argc, char **argv, Options &parsed)
{
	// The process serial number argument that a launcher may add is no option of ours; its
	// presence means the program was launched as an application.
	std::vector<char *> arguments;
	// The program name at position 0 is kept whatever it looks like, since getopt_long skips the
	// first entry.
	for (int i = 0; i < argc; ++i) {
		if (i > 0 && strncmp(argv[i], "-psn_", 5) == 0)
			parsed.launchedAsApplication = true;
		else
			arguments.push_back(argv[i]);
	}
	// Ends the list as argv does; the count passed to getopt_long leaves it out.
	arguments.push_back(nullptr);

	// getopt keeps its position in a global, so it is set back to the first argument in case
	// something scanned before.
	optind = 1;
	opterr = 1;
	int index = -1;
	int result;
	while ((result = getopt_long(static_cast<int>(arguments.size()) - 1, arguments.data(), "", options, &index)) !=
	       -1) {
		// getopt_long has already printed its complaint. The index may still be that of an earlier
		// option, so nothing is applied and parsing goes on.
		if (result == '?')
			continue;
		applyOption(parsed, index);
	}

	// A parent with pid 1 means that no shell or runner is the direct parent. Without a control
	// URL either, the program counts as launched as an application.
	if (!parsed.launchedAsApplication && !parsed.controlURL && getppid() == 1)
		parsed.launchedAsApplication = true;
}

void printUsage(const char *program)
{
	printf("Usage: %s [options]\n"
	       "Options:\n"
	       "  --help                                   Display this information.\n"
	       "  --jex-licenses                           Display license information.\n",
	       program);
}

// Takes over text from malloc and frees it; NULL becomes "".
std::string takeText(char *text)
{
	std::string result = text ? text : "";
	free(text);
	return result;
}

// The Jex framework is preferred over the runner's. With neither the result is "", for which
// printLicenses opens no folder.
std::string licenseFolder()
{
	char path[1024] = "";
	std::string framework = takeText(JexGetFrameworkPath());
	std::string runnerFramework = takeText(JexGetRunnerFrameworkPath());
	if (!framework.empty())
		snprintf(path, sizeof path, "%s/Jex.framework/Versions/2/Documentation/Licenses", framework.c_str());
	else if (!runnerFramework.empty())
		snprintf(path, sizeof path, "%s/JexRunner.framework/Versions/2/Documentation/Licenses",
		         runnerFramework.c_str());
	return path;
}

void copyFileToStandardOutput(const std::string &path)
{
	FILE *file = fopen(path.c_str(), "rb");
	if (!file)
		return;
	char buffer[1024];
	size_t count;
	while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
		fwrite(buffer, 1, count, stdout);
	fclose(file);
}

void printLicenses()
{
	printf("This composition may include software licensed under the following terms:\n\n");
	bool printedAny = false;
	std::string folder = licenseFolder();
	if (DIR *directory = folder.empty() ? nullptr : opendir(folder.c_str())) {
		while (struct dirent *entry = readdir(directory)) {
			// Skips "." and ".." as well as hidden files.
			if (entry->d_name[0] == '.')
				continue;
			printf("=== %s =====================================================\n\n", entry->d_name);
			fflush(stdout);
			copyFileToStandardOutput(folder + "/" + entry->d_name);
			printf("\n\n\n");
			printedAny = true;
		}
		closedir(directory);
	}
	if (!printedAny)
		printf("(No license information found.)");
	fflush(stdout);
}

// Can be NULL before start-up has created a state, so callers check the result.
JexRuntimeState *stateFor(JexCompositionState *compositionState)
{
	if (compositionState && compositionState->runtimeState)
		return static_cast<JexRuntimeState *>(compositionState->runtimeState);
	return runtimeState;
}

} // namespace

extern "C" {

void jexInit(int argc, char **argv)
{
	Options parsed;
	parseCommandLine(argc, argv, parsed);

	// Both printing options exit before any runtime state exists; with both given, help wins.
	if (parsed.help) {
		printUsage(argv[0]);
		exit(0);
	}
	if (parsed.licenses) {
		printLicenses();
		exit(0);
	}

	if (JexIsDebugEnabled())
		JexLog(__FILE__, __LINE__, __func__,
		       "control %s, telemetry %s, runner pid %d, runner pipe %d, paused %d, continue if runner dies %d, "
		       "application %d",
		       parsed.controlURL ? parsed.controlURL : "(none)", parsed.telemetryURL ? parsed.telemetryURL : "(none)",
		       parsed.runnerPid, parsed.runnerPipe, parsed.isPaused, parsed.continueIfRunnerDies,
		       parsed.launchedAsApplication);

	// glibc refuses to open a running position-independent program by its path; the handle of
	// the program itself reaches the same exported entry points.
	void *executableHandle = dlopen(nullptr, RTLD_NOW);
	if (!executableHandle) {
		JexLog(__FILE__, __LINE__, __func__,
		       "The composition couldn't be started because a handle to the executable couldn't be obtained : %s",
		       dlerror());
		// runtimeState is still NULL at this point, so jexIsCurrentCompositionStopped answers
		// true.
		startupFailed = true;
		return;
	}
	jexInitInProcess(nullptr, parsed.controlURL, parsed.telemetryURL, parsed.isPaused, parsed.runnerPid,
	                 parsed.runnerPipe, parsed.continueIfRunnerDies, "", executableHandle, nullptr,
	                 parsed.launchedAsApplication);
	// The main program stays loaded after this, so addresses already looked up through the handle
	// remain valid.
	dlclose(executableHandle);
}

void jexInitInProcess(void *zmqContext, const char *controlURL, const char *telemetryURL, bool isPaused, int runnerPid,
                      int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory, void *executableHandle,
                      JexRuntimeState *existingRuntimeState, bool shouldInitializeApp)
{
	JexRuntimeState *state = existingRuntimeState;
	// Signal handlers are installed only along with a state created here; a state handed in is
	// used as it is.
	if (!state) {
		state = new JexRuntimeState();
		JexEventLoop_installSignalHandlers();
		JexEventLoop_disableAppNap();
	}
	// Set before init and startComposition, so that code they run can already find the state
	// through the process-wide pointers.
	runtimeState = state;
	jexRuntimeState = state;

	// Start-up's own composition state lives as long as the process.
	startupCompositionState = jexCreateCompositionState(state, "");
	jexAddCompositionStateToThreadLocalStorage(startupCompositionState);

	// A JexException ends start-up here, before the application is initialized or the composition
	// started.
	try {
		state->init(zmqContext, controlURL, telemetryURL, isPaused, runnerPid, runnerPipe, continueIfRunnerDies,
		            workingDirectory, executableHandle);
	} catch (const JexException &exception) {
		JexLog(__FILE__, __LINE__, __func__, "%s", exception.what());
		startupFailed = true;
		return;
	}

	if (shouldInitializeApp) {
		// Looked up by name at run time, so the application code needn't be linked in: first
		// through the executable's handle, then among all global symbols. If neither has it, this
		// step is skipped.
		auto initApp = reinterpret_cast<void (*)(bool)>(dlsym(executableHandle, "JexApp_init"));
		if (!initApp)
			initApp = reinterpret_cast<void (*)(bool)>(dlsym(RTLD_DEFAULT, "JexApp_init"));
		if (initApp)
			initApp(true);
	}

	state->startComposition();
	// A stop requested during start-up is carried out only now, once startComposition has
	// returned.
	if (state->persistentState->isStopRequested())
		state->stopCompositionAsOrderedByComposition();

	jexRemoveCompositionStateFromThreadLocalStorage();
}

// Finishes the runtime state but doesn't free it. The pointer is returned so that the caller can
// hand it to jexFiniRuntimeState, which deletes it.
JexRuntimeState *jexFini(void)
{
	if (runtimeState)
		runtimeState->fini();
	return runtimeState;
}

void jexFiniRuntimeState(JexRuntimeState *state)
{
	delete state;
}

bool jexDidStartupFail(void)
{
	return startupFailed;
}

char *jexGetWorkingDirectory(JexCompositionState *compositionState)
{
	JexRuntimeState *state = stateFor(compositionState);
	// With no runtime state the answer is the process's current directory, as allocated text that
	// the caller frees.
	if (!state)
		return strdup(JexRuntimePersistentState::getCurrentWorkingDirectory().c_str());
	return state->persistentState->getWorkingDirectory();
}

int jexGetRunnerPid(JexCompositionState *compositionState)
{
	JexRuntimeState *state = stateFor(compositionState);
	// Here -1 means that there is no runtime state.
	return state ? state->getRunnerPid() : -1;
}

void jexStopComposition(JexCompositionState *compositionState)
{
	if (JexRuntimeState *state = stateFor(compositionState))
		state->stopCompositionAsOrderedByComposition();
}

void jexAddCompositionFiniCallback(JexCompositionState *compositionState, void (*callback)(void))
{
	if (JexRuntimeState *state = stateFor(compositionState))
		state->persistentState->addFiniCallback(callback);
}

void jexDisableTermination(JexCompositionState *compositionState)
{
	if (JexRuntimeState *state = stateFor(compositionState))
		state->disableTermination();
}

void jexEnableTermination(JexCompositionState *compositionState)
{
	if (JexRuntimeState *state = stateFor(compositionState))
		state->enableTermination();
}

// Asks the process-wide state. Having none counts as stopped, so main's event loop ends instead of
// running with nothing to run.
bool jexIsCurrentCompositionStopped(void)
{
	return !runtimeState || runtimeState->isStopped();
}

} // extern "C"
