#pragma once
// The application shell: initialisation, main-thread calls, framework folders and the
// callbacks run when the composition finishes.

#include <pthread.h>

#ifdef __cplusplus
#include "JexMenu.h"

#include <functional>
#include <memory>
#include <vector>

class JexPlatformWindow;
extern "C" {
#endif

// Exported by the program, set at load time to the main thread.
extern pthread_t JexApp_mainThread;

// The content width in points of a new graphics window: the points that span the two
// composition units of a window's width.
extern const int JexGraphicsWindowDefaultWidth;

// Seconds a window takes to fade in when made and to fade out when closed.
extern double JexApp_windowFadeSeconds;

// Prepares for window-system work (true: windows and the mouse; false: screens only). Called
// before every such use; repeated calls are harmless. The X display itself opens lazily, when
// a window first needs it, so headless runs need no X server.
void JexApp_init(bool isApplication);
bool JexApp_isInitialized(void);

// The application's name, for window titles and default file names. A plain allocated string
// the caller frees.
char *JexApp_getName(void);

// Runs the callback when the current composition ends (the runtime glue's composition fini
// callbacks). Without a composition, as in tests, the callbacks run at exit, in the order
// added. Any thread.
void JexAddCompositionFiniCallback(void (*callback)(void));

// The running composition's working directory (the process's own when the runtime has none).
// A plain allocated string the caller frees.
char *JexGetWorkingDirectory(void);

// The folder holding Jex.framework, or "" when there is none. A plain allocated string.
char *JexGetFrameworkPath(void);
// The folder holding JexRunner.framework (the bundle's Frameworks folder), or "".
char *JexGetRunnerFrameworkPath(void);

#ifdef __cplusplus
}

// When set, a new window is ordered just below it rather than to the front.
extern JexPlatformWindow *JexApp_splashWindow;

// Runs the block on the main thread and returns once it has run; on the main thread it runs
// at once. What the block wrote can be read right after the call.
void JexApp_executeOnMainThread(std::function<void()> block);

// Puts the items into a new main menu and returns the one that was in place (possibly none),
// which the caller keeps to give back with JexApp_setMenu. Main thread.
std::shared_ptr<JexMenu> JexApp_setMenuItems(std::vector<std::shared_ptr<JexMenuItem>> items);
void JexApp_setMenu(std::shared_ptr<JexMenu> menu);
// The main menu in place now, or none. Main thread.
std::shared_ptr<JexMenu> JexApp_getMainMenu(void);
// Performs the enabled main-menu item whose key equivalent matches; false when none does.
// Main thread.
bool JexApp_performKeyEquivalent(const std::string &key, unsigned modifiers);
#endif
