/*
 * Starts the program with its output and error on two pipes, reads both together until each
 * closes, and only then reaps it. Reading them in turn could hang: the child would block on a full
 * pipe while this side waited on the other.
 */
#pragma once
// Runs a program to its end and collects what it printed and how it ended, for tests that
// observe the system from outside.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

struct JexTestProcessResult {
	std::string out;
	std::string err;
	// Also -1 when the program never started; after a failed spawn, err says so.
	int exitStatus = -1; // -1 when it ended by a signal
};

// environment: extra NAME=VALUE entries added to this process's environment.
inline JexTestProcessResult JexTestProcess_run(const std::vector<std::string> &arguments,
                                               const std::vector<std::string> &environment = {})
{
	int outPipe[2], errPipe[2];
	// Close-on-exec keeps the original pipe ends out of the child; the copies made by adddup2 stay
	// open there.
	if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
		return {};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

	std::vector<char *> argv;
	for (auto &argument : arguments)
		argv.push_back(const_cast<char *>(argument.c_str()));
	argv.push_back(nullptr);
	std::vector<std::string> envStrings;
	for (char **e = environ; *e; ++e)
		envStrings.push_back(*e);
	envStrings.insert(envStrings.end(), environment.begin(), environment.end());
	std::vector<char *> envp;
	// Pointers are taken only once envStrings is complete, since growing it could move the
	// strings.
	for (auto &entry : envStrings)
		envp.push_back(const_cast<char *>(entry.c_str()));
	envp.push_back(nullptr);

	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
	posix_spawn_file_actions_destroy(&actions);
	// While this process held a write end, the reads below would never see the end of output.
	close(outPipe[1]);
	close(errPipe[1]);
	JexTestProcessResult result;
	if (spawned != 0) {
		close(outPipe[0]);
		close(errPipe[0]);
		result.err = "could not start " + arguments[0];
		return result;
	}

	pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
	std::string *sinks[2] = {&result.out, &result.err};
	int open = 2;
	while (open > 0 && poll(fds, 2, -1) > 0) {
		for (int i = 0; i < 2; ++i) {
			if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
				continue;
			char buffer[4096];
			ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
			if (count > 0) {
				sinks[i]->append(buffer, count);
			} else {
				close(fds[i].fd);
				// poll skips negative descriptors, so a finished pipe drops out while the other is
				// still read.
				fds[i].fd = -1;
				--open;
			}
		}
	}
	int status = 0;
	waitpid(pid, &status, 0);
	result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}
