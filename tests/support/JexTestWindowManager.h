#pragma once
// For window suites that need a window manager (full screen, focus): a private Xvfb with openbox
// running on it, made before the suite's first X connection and ended with the suite's process.
// Private, so that the window manager changes nothing for the suites that share the test display.
// Suites skip when Xvfb or openbox isn't installed.

#include "JexTestDisplay.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

class JexTestWindowManager : public testing::Environment {
public:
	static bool isRunning() { return running; }

	void SetUp() override
	{
		int fds[2];
		if (pipe(fds) != 0)
			return;
		// Xvfb writes its display number to the descriptor it is given.
		server =
		    spawn({"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x800x24"}, fds[1]);
		close(fds[1]);
		std::string number;
		char c;
		while (server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
			number += c;
		close(fds[0]);
		if (number.empty())
			return;
		setenv("DISPLAY", (":" + number).c_str(), 1);
		Display *display = JexXDisplay_get();
		if (!display)
			return;
		windowManager = spawn({"openbox", "--sm-disable"}, -1);
		running = windowManager > 0 && JexTestMainLoop_runUntil([display] { return hasWindowManager(display); });
	}

	// The server goes with the suite's process: the suite's X connection stays open until then.
	void TearDown() override
	{
		if (windowManager <= 0)
			return;
		kill(windowManager, SIGTERM);
		waitpid(windowManager, nullptr, 0);
	}

private:
	// Quiet, and ended with the suite even when it crashes. numberFd becomes descriptor 3.
	static pid_t spawn(std::vector<std::string> arguments, int numberFd)
	{
		std::vector<char *> argv;
		for (std::string &argument : arguments)
			argv.push_back(argument.data());
		argv.push_back(nullptr);
		pid_t parent = getpid();
		pid_t pid = fork();
		if (pid != 0)
			return pid;
		prctl(PR_SET_PDEATHSIG, SIGTERM);
		if (getppid() != parent)
			_exit(1);
		int quiet = open("/dev/null", O_WRONLY);
		dup2(quiet, STDOUT_FILENO);
		dup2(quiet, STDERR_FILENO);
		if (numberFd >= 0)
			dup2(numberFd, 3);
		execvp(argv[0], argv.data());
		_exit(127);
	}

	// An EWMH window manager announces itself on the root window.
	static bool hasWindowManager(Display *display)
	{
		Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
		Atom type;
		int format;
		unsigned long count, remaining;
		unsigned char *data = nullptr;
		XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
		                   &remaining, &data);
		bool found = data && count == 1;
		if (data)
			XFree(data);
		return found;
	}

	static inline bool running = false;
	pid_t server = -1;
	pid_t windowManager = -1;
};

#define JEX_REQUIRE_WINDOW_MANAGER()                                                                                   \
	do {                                                                                                               \
		if (!JexTestWindowManager::isRunning())                                                                        \
			GTEST_SKIP() << "no private display with a window manager (Xvfb and openbox)";                             \
	} while (0)
