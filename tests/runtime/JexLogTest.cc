// The log when standard error takes nothing: a host that starts the program with its standard
// error on a pipe it never reads still has a composition that runs, stops and ends.
#include "JexTestSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The test composition started with its standard error on a pipe that is read only when asked.
class UnreadStandardError {
public:
	UnreadStandardError()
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
	~UnreadStandardError() { close(readEnd); }

	// Events that log that many lines each, every one of which must finish.
	void logLines(int events, int linesEach)
	{
		(*session)->setPublishedInput("label", JexRunner::quote("log " + std::to_string(linesEach)));
		for (int i = 0; i < events; ++i)
			(*session)->waitForEventFinished((*session)->fireEvent({"label"}));
	}

	// What the pipe holds now, and what comes within the time while it is read.
	std::string read(double seconds)
	{
		std::string text;
		auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
		while (Clock::now() < deadline) {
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

// Far more lines than the pipe and the log's own queue hold.
const int events = 40, linesEach = 1000;

TEST(JexLog, aStandardErrorNobodyReadsHoldsUpNeitherTheCompositionNorTheStop)
{
	UnreadStandardError program;
	program.logLines(events, linesEach);
	auto stopping = Clock::now();
	(*program.session)->stop();
	EXPECT_LT(Clock::now() - stopping, std::chrono::seconds(3));
	// Every line still reached the host's telemetry.
	EXPECT_EQ(program.session->ofType("log").size(), static_cast<size_t>(events * linesEach));
}

TEST(JexLog, aStandardErrorNobodyReadsLetsATerminationSignalEndTheProgram)
{
	UnreadStandardError program;
	program.logLines(events, linesEach);
	auto signalled = Clock::now();
	kill((*program.session)->getProcess().getPid(), SIGTERM);
	EXPECT_TRUE((*program.session)->getProcess().waitForExit(3));
	EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3));
	EXPECT_TRUE((*program.session)->getProcess().exitedCleanly()) << (*program.session)->getProcess().describeExit();
}

// Once standard error takes lines again, the log says how many it couldn't write.
TEST(JexLog, linesThatCouldntBeWrittenAreCountedOnceStandardErrorTakesLinesAgain)
{
	UnreadStandardError program;
	program.logLines(events, linesEach);
	std::string written = program.read(0.5);
	program.logLines(1, 1);
	written += program.read(2);
	const std::string note = " log lines were dropped: standard error wasn't taking them\n";
	long dropped = 0;
	for (size_t at = written.find(note); at != std::string::npos; at = written.find(note, at + 1)) {
		size_t begin = written.rfind("] ", at) + 2;
		dropped += std::stol(written.substr(begin, at - begin));
	}
	EXPECT_GT(dropped, 0) << written.size() << " bytes read";
	// Every line is either written whole or counted.
	size_t lines = 0;
	for (size_t at = written.find("Describe was asked to log"); at != std::string::npos;
	     at = written.find("Describe was asked to log", at + 1))
		++lines;
	EXPECT_EQ(lines + dropped, static_cast<size_t>(events * linesEach + 1));
	(*program.session)->stop();
}

} // namespace
