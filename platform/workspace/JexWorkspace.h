#pragma once
// Launching applications by URL, in the role the system's workspace plays elsewhere. An
// application is a file URL naming an executable file, or a bundle folder whose executable is
// Contents/MacOS/<the bundle's name without its extension>. It is started detached (a session
// of its own, standard input from /dev/null, none of this process's other descriptors) and
// directly, never through a shell.

#include <string>

struct JexWorkspaceError {
	// What went wrong, for a person; and what the system said, or "" when it said nothing.
	std::string description;
	std::string underlyingDescription;
};

// The path a file URL names ("file:" then an optional "//" and empty or "localhost" authority,
// then the percent-escaped path); "" when the text is not such a URL.
std::string JexWorkspace_getFilePath(const char *url);

// Starts the application and returns its process id, or -1 with the error filled in.
int JexWorkspace_launchApplication(const char *url, JexWorkspaceError *error);
