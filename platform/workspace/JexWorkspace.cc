/*
 * Launches the application a file URL points to as a separate process and words failures for the
 * user. The URL is turned into a path, the path into an executable that is checked, and the
 * executable is then spawned in a session of its own. A step that fails fills in the
 * JexWorkspaceError and ends the launch with -1. On success the process id is returned, and a
 * detached thread waits for the process to end.
 */
#include "JexWorkspace.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

int hexValue(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// "" when an escape is malformed or decodes to a NUL, which no path can hold.
std::string decodePercent(std::string_view text)
{
	std::string decoded;
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] != '%') {
			decoded += text[i];
			continue;
		}
		// The second digit is read only after the first proved valid, which also proves that it is
		// there. "%41" decodes to 4 * 16 + 1 = 65, an "A"; "%4" or "%00" empties the whole result.
		int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
		int low = high < 0 ? -1 : hexValue(text[i + 2]);
		if (low < 0 || (high == 0 && low == 0))
			return "";
		decoded += static_cast<char>(high * 16 + low);
		i += 2;
	}
	return decoded;
}

std::string quotedName(const std::string &path)
{
	// Trailing slashes are taken off first, so "/opt/Tool.app/" is quoted by the name Tool.app and
	// not as an empty one.
	std::string_view name = path;
	while (name.size() > 1 && name.back() == '/')
		name.remove_suffix(1);
	size_t slash = name.rfind('/');
	return "\u201c" + std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)) + "\u201d";
}

// Returns false so that a caller can fail and return in one statement. A code of 0 means that no
// system error lies behind the failure. The error pointer is written without a test, so it must
// not be null.
bool fail(JexWorkspaceError *error, std::string description, int code)
{
	error->description = std::move(description);
	error->underlyingDescription = code ? strerror(code) : "";
	return false;
}

// The bundle's executable: Contents/MacOS/ and the folder's name without its extension.
std::string bundleExecutable(std::string folder)
{
	while (folder.size() > 1 && folder.back() == '/')
		folder.pop_back();
	std::string name = folder.substr(folder.rfind('/') + 1);
	// "/opt/Tool.app/" gives "/opt/Tool.app/Contents/MacOS/Tool". A dot at the very start of the
	// name isn't taken for an extension.
	size_t dot = name.rfind('.');
	if (dot != std::string::npos && dot > 0)
		name.resize(dot);
	return folder + "/Contents/MacOS/" + name;
}

// The file to run for the URL, checked to be a regular file this process may execute.
bool findExecutable(const char *url, std::string *executable, JexWorkspaceError *error)
{
	std::string path = JexWorkspace_getFilePath(url);
	if (path.empty())
		return fail(error, "The application can\u2019t be opened because its URL isn\u2019t a file URL.", 0);
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return fail(error,
		            "The application " + quotedName(path) + " can\u2019t be opened because it can\u2019t be found.",
		            errno);
	*executable = S_ISDIR(info.st_mode) ? bundleExecutable(path) : path;
	// For a folder this second stat overwrites info with the executable's own data, so the checks
	// below judge the file that will run in either case.
	if (S_ISDIR(info.st_mode) && stat(executable->c_str(), &info) != 0)
		return fail(error,
		            "The application " + quotedName(path) + " can\u2019t be opened because it has no executable.",
		            errno);
	// access() is tried for regular files alone. For anything else no call has failed and errno
	// says nothing, so EACCES is reported.
	if (!S_ISREG(info.st_mode) || access(executable->c_str(), X_OK) != 0)
		return fail(error,
		            "The application " + quotedName(path) + " can\u2019t be opened because it isn\u2019t executable.",
		            S_ISREG(info.st_mode) ? errno : EACCES);
	return true;
}

// Standard input from /dev/null, no other descriptor of ours, default signal handling and
// mask, a session of its own.
int spawnDetached(const std::string &executable, pid_t *pid)
{
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	// Closing starts at 3: standard output and standard error stay shared with this process.
	posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t signals;
	sigemptyset(&signals);
	// A signal mask and ignored signals survive exec, so without this and the default set below
	// the application would start with ours.
	posix_spawnattr_setsigmask(&attributes, &signals);
	sigfillset(&signals);
	posix_spawnattr_setsigdefault(&attributes, &signals);
	// The mask and the default set take effect only because their flags are given here.
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
	char *argv[] = {const_cast<char *>(executable.c_str()), nullptr};
	// The error number is the return value, not errno, and the caller passes it on to fail().
	int result = posix_spawn(pid, executable.c_str(), &actions, &attributes, argv, environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	return result;
}

} // namespace

std::string JexWorkspace_getFilePath(const char *url)
{
	// A null URL is treated as an empty one and so gives "".
	std::string_view text = url ? url : "";
	if (!text.starts_with("file:"))
		return "";
	text.remove_prefix(5);
	if (text.starts_with("//")) {
		text.remove_prefix(2);
		size_t slash = text.find('/');
		std::string_view authority = text.substr(0, slash);
		// Without a slash after the host there is no path at all, and a host other than this
		// machine's two spellings can't be reached as a local file.
		if (slash == std::string_view::npos || !(authority.empty() || authority == "localhost"))
			return "";
		text.remove_prefix(slash);
	}
	size_t end = text.find_first_of("?#");
	std::string path = decodePercent(text.substr(0, end));
	return path.starts_with('/') ? path : "";
}

int JexWorkspace_launchApplication(const char *url, JexWorkspaceError *error)
{
	std::string executable;
	if (!findExecutable(url, &executable, error))
		return -1;
	pid_t pid;
	if (int result = spawnDetached(executable, &pid)) {
		fail(error, "The application " + quotedName(executable) + " couldn\u2019t be launched.", result);
		return -1;
	}
	// Collected when it ends, so no launched application lingers as a zombie of ours.
	std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
	// Returned without waiting for the application to get going; it may already have ended by the
	// time the caller uses the id.
	return pid;
}
