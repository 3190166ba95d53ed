// The composition's life as a host sees it: start, events, pause, and every way of stopping.
#include "JexTestSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Waits, with a limit of 10, for the telemetry to report the stop. The end of the process is seen
// separately from its telemetry, so tests that watch the process exit check this as well.
bool hasStopped(JexTestSession &session)
{
	return session->getTelemetry().waitUntil([&] { return session->getTelemetry().hasStopped(); }, 10,
	                                         [] { return true; });
}

TEST(JexRuntimeState, setFireGetThenStop)
{
	JexTestSession session;
	session->setPublishedInput("number", "21");
	session->setPublishedInput("label", "\"Total: \"");
	// Both inputs travel in one event, and waiting for its end ensures that the outputs read next
	// come from it: 21 doubled is 42, appended to "Total: ".
	session->waitForEventFinished(session->fireEvent({"number", "label"}));
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "42");
	EXPECT_EQ(session->getPublishedOutput("description", 1), "\"Total: 42\"");
	session->stop();
	EXPECT_EQ(session.types().front(), "started");
	EXPECT_EQ(session.types().back(), "stopped");
}

TEST(JexRuntimeState, aValueSetWithoutAnEventWaitsForTheNextEvent)
{
	JexTestSession session;
	session->setPublishedInput("number", "4");
	// Asks the channel anew at each call, so it shows the port's value at that moment.
	auto doubleValue = [&] {
		return JexTestJson_text(
		    JexTestJson_parse(session->call("getPort", R"("port":"Double:value","serialization":1)")).get(), "value");
	};
	EXPECT_EQ(doubleValue(), "4") << "the setting reaches the port downstream";
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "0") << "but runs nothing";
	// An event into the label alone leaves Double as it was.
	session->waitForEventFinished(session->fireEvent({"label"}));
	// The label was never set and is empty, so the description is just Double's output, still 0
	// although 4 already waits at its input.
	EXPECT_EQ(session->getPublishedOutput("description", 1), "\"0\"");
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "0");
	// Now the event passes through Double, giving 8, and on into the description, which changes
	// without an event into the label.
	session->waitForEventFinished(session->fireEvent({"number"}));
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "8");
	EXPECT_EQ(session->getPublishedOutput("description", 1), "\"8\"");
	session->stop();
}

TEST(JexRuntimeState, aSignalStopsTheCompositionInOrder)
{
	// Each signal ends its process, so each gets a session of its own. ASSERT_TRUE leaves the
	// whole test, so a signal that doesn't end the program also skips those after it.
	for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
		JexTestSession session;
		session->waitForEventFinished(session->fireEvent({"number"}));
		kill(session->getProcess().getPid(), signal);
		ASSERT_TRUE(session->getProcess().waitForExit(10)) << strsignal(signal);
		EXPECT_TRUE(session->getProcess().exitedCleanly()) << session->getProcess().describeExit();
		EXPECT_TRUE(hasStopped(session)) << strsignal(signal);
	}
}

TEST(JexRuntimeState, theCompositionCanAskToStopFromInsideAnEvent)
{
	JexTestSession session;
	session->setPublishedInput("label", "\"stop\"");
	// The event isn't waited for here because it makes the program end; its single eventFinished
	// is counted after the exit instead.
	session->fireEvent({"label"});
	ASSERT_TRUE(session->getProcess().waitForExit(10));
	EXPECT_TRUE(session->getProcess().exitedCleanly()) << session->getProcess().describeExit();
	EXPECT_TRUE(hasStopped(session));
	EXPECT_EQ(session.ofType("eventFinished").size(), 1u) << "the event that asked ended before the teardown";
}

TEST(JexRuntimeState, disabledTerminationDefersAStopUntilEnabled)
{
	JexTestSession session;
	session->setPublishedInput("label", "\"disable termination\"");
	// The event must have finished before the stop is requested, or the stop could arrive while
	// termination is still enabled.
	session->waitForEventFinished(session->fireEvent({"label"}));
	// The bare request is used in place of session->stop(), since the program is expected to stay
	// alive after it.
	session->call("stop");
	std::this_thread::sleep_for(milliseconds(300));
	EXPECT_FALSE(session->getProcess().hasExited());
	EXPECT_NO_THROW(session->call("hello")) << "still serving while the stop waits";

	session->setPublishedInput("label", "\"enable termination\"");
	// No second stop is sent: enabling termination has to let the one already pending go through.
	session->fireEvent({"label"});
	ASSERT_TRUE(session->getProcess().waitForExit(10));
	EXPECT_TRUE(session->getProcess().exitedCleanly()) << session->getProcess().describeExit();
	EXPECT_TRUE(hasStopped(session));
}

TEST(JexRuntimeState, startedPausedEventsFinishWithoutRunningNodes)
{
	JexTestSession session({"--jex-pause"});
	EXPECT_EQ(JexTestJson_text(JexTestJson_parse(session->call("hello")).get(), "paused"), "true");
	session->setPublishedInput("number", "3");
	// While paused, an event still reports its end, so waiting for it returns, but Double doesn't
	// run: the output stays 0 with 3 at the input. The same holds for an event from a trigger
	// port.
	session->waitForEventFinished(session->fireEvent({"number"}));
	session->waitForEventFinished(session->fireTriggerPort("ManuallyFirableTrigger:spunOff"));
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "0");

	session->call("unpause");
	// The second unpause is accepted but changes nothing; the list below has "unpaused" only once.
	session->call("unpause");
	session->waitForEventFinished(session->fireEvent({"number"}));
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "6");
	session->call("pause");
	session->stop();

	// The first two eventFinished belong to the events fired while paused, which update no output.
	// The third belongs to the event after unpausing, followed by one update for each of the two
	// outputs. The comparison is exact, so an extra, missing or reordered message fails.
	std::vector<std::string> expected = {"started",
	                                     "eventFinished",
	                                     "eventFinished",
	                                     "unpaused",
	                                     "eventFinished",
	                                     "publishedOutputPortUpdated",
	                                     "publishedOutputPortUpdated",
	                                     "paused",
	                                     "stopped"};
	EXPECT_EQ(session.types(), expected);
}

TEST(JexRuntimeState, requestsAfterTheStopAreRefused)
{
	// The delay of 200 ms keeps the event busy in its node, so the stop and the request after it
	// arrive before the teardown.
	JexTestSession session({}, {"JEX_TEST_NODE_DELAY_MS=200"});
	session->fireEvent({"number"});
	session->call("stop");
	// The stop waits for the event in Double; meanwhile the composition is no longer reachable.
	std::string reply = session->request(R"({"type":"fireEvent","names":["number"]})");
	EXPECT_EQ(JexTestJson_text(JexTestJson_parse(reply).get(), "error"), "The composition isn't running") << reply;
	ASSERT_TRUE(session->getProcess().waitForExit(10));
	EXPECT_TRUE(session->getProcess().exitedCleanly()) << session->getProcess().describeExit();
	// Only the event fired before the stop finishes; the refused one leaves no trace.
	EXPECT_EQ(session.ofType("eventFinished").size(), 1u);
}

} // namespace
