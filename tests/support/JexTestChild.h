#pragma once
// Another process running the same test program in a role, for tests that need two processes:
// the role goes in an environment variable that the program checks before its tests start, and
// the two talk a line at a time over the child's standard input and output.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

class JexTestChild {
public:
	JexTestChild(const std::string &variable, const std::string &role)
	{
		int toChild[2], fromChild[2];
		EXPECT_EQ(pipe(toChild), 0);
		EXPECT_EQ(pipe(fromChild), 0);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
		posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
		posix_spawn_file_actions_addclose(&actions, toChild[1]);
		posix_spawn_file_actions_addclose(&actions, fromChild[0]);
		std::string assignment = variable + "=" + role;
		std::vector<char *> environment;
		for (char **e = environ; *e; ++e)
			environment.push_back(*e);
		environment.push_back(assignment.data());
		environment.push_back(nullptr);
		char self[] = "/proc/self/exe";
		char *arguments[] = {self, nullptr};
		EXPECT_EQ(posix_spawn(&pid, self, &actions, nullptr, arguments, environment.data()), 0);
		posix_spawn_file_actions_destroy(&actions);
		close(toChild[0]);
		close(fromChild[1]);
		input = fdopen(toChild[1], "w");
		output = fdopen(fromChild[0], "r");
	}
	~JexTestChild()
	{
		fclose(input);
		fclose(output);
		if (pid > 0)
			waitpid(pid, nullptr, 0);
	}
	JexTestChild(const JexTestChild &) = delete;
	JexTestChild &operator=(const JexTestChild &) = delete;

	// The next line without its newline; "" at the end of the output.
	std::string readLine()
	{
		std::string line;
		char part[4096];
		while (fgets(part, sizeof part, output)) {
			line += part;
			if (line.back() == '\n') {
				line.pop_back();
				break;
			}
		}
		return line;
	}
	void say(const char *line)
	{
		fputs(line, input);
		fflush(input);
	}
	// The exit status as waitpid gives it.
	int wait()
	{
		int status = 0;
		waitpid(pid, &status, 0);
		pid = -1;
		return status;
	}
	// Ends the child at once, as a crash would, and reaps it.
	void kill9()
	{
		kill(pid, SIGKILL);
		wait();
	}

private:
	pid_t pid = -1;
	FILE *input, *output;
};
