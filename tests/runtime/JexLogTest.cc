// The log when standard error takes nothing: a host that starts the program with its standard
// error on a pipe it never reads still has a composition that runs, stops and ends.
#include "JexTestUnreadStandardError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace {

using Clock = std::chrono::steady_clock;

// Events that log that many lines each, every one of which must finish.
void logLines(JexTestUnreadStandardError &program, int events, int linesEach)
{
	(*program.session)->setPublishedInput("label", JexRunner::quote("log " + std::to_string(linesEach)));
	for (int i = 0; i < events; ++i)
		(*program.session)->waitForEventFinished((*program.session)->fireEvent({"label"}));
}

// Far more lines than the pipe and the log's own queue hold.
const int events = 40, linesEach = 1000;

TEST(JexLog, aStandardErrorNobodyReadsHoldsUpNeitherTheCompositionNorTheStop)
{
	JexTestUnreadStandardError program;
	logLines(program, events, linesEach);
	auto stopping = Clock::now();
	(*program.session)->stop();
	EXPECT_LT(Clock::now() - stopping, std::chrono::seconds(3));
	// Every line still reached the host's telemetry.
	EXPECT_EQ(program.session->ofType("log").size(), static_cast<size_t>(events * linesEach));
}

TEST(JexLog, aStandardErrorNobodyReadsLetsATerminationSignalEndTheProgram)
{
	JexTestUnreadStandardError program;
	logLines(program, events, linesEach);
	auto signalled = Clock::now();
	kill((*program.session)->getProcess().getPid(), SIGTERM);
	EXPECT_TRUE((*program.session)->getProcess().waitForExit(3));
	EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3));
	EXPECT_TRUE((*program.session)->getProcess().exitedCleanly()) << (*program.session)->getProcess().describeExit();
}

// Once standard error takes lines again, the log says how many it couldn't write.
TEST(JexLog, linesThatCouldntBeWrittenAreCountedOnceStandardErrorTakesLinesAgain)
{
	JexTestUnreadStandardError program;
	logLines(program, events, linesEach);
	std::string written = program.read(0.5);
	logLines(program, 1, 1);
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
