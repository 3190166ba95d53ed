#pragma once
// A program started through libJexRunner with its standard error on a pipe that this process
// reads only when asked, as a host that never reads it leaves it.

#include "JexTestSession.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

class JexTestUnreadStandardError {
public:
	JexTestUnreadStandardError()
	{
		int ends[2];
		EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
		readEnd = ends[0];
		// The program inherits this process's standard error while it is started.
		int saved = dup(STDERR_FILENO);
		dup2(ends[1], STDERR_FILENO);
		close(ends[1]);
		session = std::make_unique<JexTestSession>();
		dup2(saved, STDERR_FILENO);
		close(saved);
	}
	~JexTestUnreadStandardError() { close(readEnd); }

	// What the pipe holds now, and what comes within the time while it is read.
	std::string read(double seconds)
	{
		std::string text;
		auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
		while (std::chrono::steady_clock::now() < deadline) {
			pollfd fd = {readEnd, POLLIN, 0};
			if (poll(&fd, 1, 20) <= 0)
				continue;
			char buffer[65536];
			ssize_t count = ::read(readEnd, buffer, sizeof buffer);
			if (count <= 0)
				break;
			text.append(buffer, count);
		}
		return text;
	}

	std::unique_ptr<JexTestSession> session;

private:
	int readEnd = -1;
};
