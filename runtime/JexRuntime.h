#pragma once
// The glue between the program and the runtime library: command line, start-up, and the
// accessors that node code and the runtime library look up in the executable.

#include "JexCompositionState.h"

#include <pthread.h>

#ifdef __cplusplus
class JexRuntimeState;
extern "C" {
#else
typedef struct JexRuntimeState JexRuntimeState;
#endif

extern JexRuntimeState *jexRuntimeState;
extern pthread_t JexApp_mainThread;
extern const char *jexTopLevelCompositionIdentifier;

void jexInit(int argc, char **argv);
void jexInitInProcess(void *zmqContext, const char *controlURL, const char *telemetryURL, bool isPaused, int runnerPid,
                      int runnerPipe, bool continueIfRunnerDies, const char *workingDirectory, void *executableHandle,
                      JexRuntimeState *existingRuntimeState, bool shouldInitializeApp);
JexRuntimeState *jexFini(void);
void jexFiniRuntimeState(JexRuntimeState *runtimeState);
// True once start-up has failed (no executable handle, or init threw): main then exits non-zero.
bool jexDidStartupFail(void);

char *jexGetWorkingDirectory(JexCompositionState *compositionState);
int jexGetRunnerPid(JexCompositionState *compositionState);
void jexStopComposition(JexCompositionState *compositionState);
void jexAddCompositionFiniCallback(JexCompositionState *compositionState, void (*callback)(void));
void jexDisableTermination(JexCompositionState *compositionState);
void jexEnableTermination(JexCompositionState *compositionState);
bool jexIsCurrentCompositionStopped(void);

#ifdef __cplusplus
}
#endif
