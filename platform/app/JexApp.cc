#include "JexApp.h"

#include "JexLog.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> initialized{false};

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

} // namespace

extern "C" {

const int JexGraphicsWindowDefaultWidth = 1024;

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
