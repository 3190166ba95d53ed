#include "JexApp.h"

#include "JexDispatch.h"
#include "JexLog.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<bool> initialized{false};
std::shared_ptr<JexMenu> mainMenu;

bool isDirectory(const std::string &path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentOf(const std::string &path, int levels)
{
	std::string result = path;
	for (int i = 0; i < levels; ++i) {
		size_t slash = result.find_last_of('/');
		if (slash == std::string::npos || slash == 0)
			return "";
		result.erase(slash);
	}
	return result;
}

// This library lies in Frameworks/JexRunner.framework/Versions/2/Modules/; the Frameworks
// folder is five levels above the library's own path.
std::string frameworksFolder()
{
	Dl_info info;
	if (!dladdr(reinterpret_cast<void *>(&frameworksFolder), &info) || !info.dli_fname)
		return "";
	char *resolved = realpath(info.dli_fname, nullptr);
	if (!resolved)
		return "";
	std::string folder = parentOf(resolved, 5);
	free(resolved);
	return folder;
}

char *frameworkPathHolding(const char *framework)
{
	std::string folder = frameworksFolder();
	if (folder.empty() || !isDirectory(folder + "/" + framework))
		folder.clear();
	return strdup(folder.c_str());
}

// Callbacks kept for the end of the process when there is no composition to end.
struct ExitCallbacks {
	std::mutex lock;
	std::vector<void (*)(void)> callbacks;
	bool registered = false;
};

ExitCallbacks &exitCallbacks()
{
	static ExitCallbacks *kept = new ExitCallbacks;
	return *kept;
}

void runExitCallbacks()
{
	std::vector<void (*)(void)> callbacks;
	{
		std::lock_guard<std::mutex> guard(exitCallbacks().lock);
		callbacks.swap(exitCallbacks().callbacks);
	}
	for (void (*callback)(void) : callbacks)
		callback();
}

void keepForExit(void (*callback)(void))
{
	std::lock_guard<std::mutex> guard(exitCallbacks().lock);
	exitCallbacks().callbacks.push_back(callback);
	if (!std::exchange(exitCallbacks().registered, true))
		atexit(runExitCallbacks);
}

} // namespace

JexPlatformWindow *JexApp_splashWindow = nullptr;

void JexApp_executeOnMainThread(std::function<void()> block)
{
	JexDispatch_sync(JexDispatch_getMainQueue(), std::move(block));
}

std::shared_ptr<JexMenu> JexApp_setMenuItems(std::vector<std::shared_ptr<JexMenuItem>> items)
{
	auto menu = std::make_shared<JexMenu>();
	menu->items = std::move(items);
	return std::exchange(mainMenu, menu);
}

void JexApp_setMenu(std::shared_ptr<JexMenu> menu)
{
	mainMenu = std::move(menu);
}

std::shared_ptr<JexMenu> JexApp_getMainMenu(void)
{
	return mainMenu;
}

bool JexApp_performKeyEquivalent(const std::string &key, unsigned modifiers)
{
	if (!mainMenu)
		return false;
	std::shared_ptr<JexMenuItem> item = mainMenu->itemForKeyEquivalent(key, modifiers);
	if (!item || !item->isEnabled())
		return false;
	// Held while it runs: the action may install another menu.
	std::function<void()> action = item->action;
	action();
	return true;
}

extern "C" {

const int JexGraphicsWindowDefaultWidth = 1024;
double JexApp_windowFadeSeconds = 0.15;

void JexApp_init(bool isApplication)
{
	// No dock icon or application menu to set up here: the shell records that it was
	// started as an application, and windows open the display lazily when first needed.
	initialized.store(true);
	if (JexIsDebugEnabled())
		JEX_LOG("application shell initialised (application: %s)", isApplication ? "yes" : "no");
}

bool JexApp_isInitialized(void)
{
	return initialized.load();
}

char *JexApp_getName(void)
{
	return strdup(program_invocation_short_name);
}

void JexAddCompositionFiniCallback(void (*callback)(void))
{
	if (!callback)
		return;
	// The runtime glue in the program knows the current composition (a NULL state names it).
	using Adder = void (*)(void *, void (*)(void));
	if (auto adder = reinterpret_cast<Adder>(dlsym(RTLD_DEFAULT, "jexAddCompositionFiniCallback")))
		adder(nullptr, callback);
	else
		keepForExit(callback);
}

char *JexGetWorkingDirectory(void)
{
	// The runtime glue in the program knows the composition's working directory.
	using Getter = char *(*)(void *);
	if (auto getter = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "jexGetWorkingDirectory")))
		return getter(nullptr);
	char *directory = getcwd(nullptr, 0);
	return directory ? directory : strdup("");
}

char *JexGetFrameworkPath(void)
{
	return frameworkPathHolding("Jex.framework");
}

char *JexGetRunnerFrameworkPath(void)
{
	return frameworkPathHolding("JexRunner.framework");
}

} // extern "C"
