#pragma once
// The application shell: initialisation, main-thread calls, framework folders and the
// callbacks run when the composition finishes.

#include <pthread.h>

#ifdef __cplusplus
#include <functional>
extern "C" {
#endif

// Exported by the program, set at load time to the main thread.
extern pthread_t JexApp_mainThread;

// The content width in points of a new graphics window: the points that span the two
// composition units of a window's width.
extern const int JexGraphicsWindowDefaultWidth;

void JexApp_init(bool isApplication);
bool JexApp_isInitialized(void);

// The running composition's working directory (the process's own when the runtime has none).
// A plain allocated string the caller frees.
char *JexGetWorkingDirectory(void);

// The folder holding Jex.framework, or "" when there is none. A plain allocated string.
char *JexGetFrameworkPath(void);
// The folder holding JexRunner.framework (the bundle's Frameworks folder), or "".
char *JexGetRunnerFrameworkPath(void);

#ifdef __cplusplus
}
#endif
