// The telemetry a host receives: what each event reports and in what order, what the
// subscriptions let through, and what happens when the host doesn't keep up.
#include "JexTelemetry.h"
#include "JexTestSession.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zmq.h>

namespace {

// The messages are read twice after the stop: first as short lines that pin the order, then for
// the fields they share. Only `number` is fired, so PublishedInputs:labelOut is absent from the
// expected list.
TEST(JexTelemetry, anEventReportsItsNodesPortsAndFinishInOrder)
{
	JexTestSession session;
	session->call("setTelemetry", R"("portData":"all","nodeExecution":true)");
	session->setPublishedInput("number", "21");
	uint64_t event = session->fireEvent({"number"});
	session->waitForEventFinished(event);
	session->stop();

	std::vector<std::string> lines;
	for (const std::string &text : session.messages()) {
		JexTestJson message = JexTestJson_parse(text);
		std::string type = JexTestJson_text(message.get(), "type");
		std::string line = type;
		// A line keeps only the keys its message carries, so a node's start becomes
		// "nodeExecutionStarted Double" while a port's update also gets its summary.
		for (const char *key : {"node", "port", "name", "summary"})
			if (JexTestJson_text(message.get(), key) != "(missing)")
				line += " " + JexTestJson_text(message.get(), key);
		// The event id isn't known beforehand, so it is compared with the one fireEvent returned
		// instead of being written into the expected list.
		if (type == "eventFinished")
			line += JexTestJson_text(message.get(), "eventId") == std::to_string(event) ? " (the firing's)" : "";
		lines.push_back(line);
	}
	// The input 21 doubles to 42, and Describe puts its label in front of that. The event's finish
	// comes before the published outputs' updates because PublishedOutputs reports it while
	// executing, ahead of its transmission.
	const std::vector<std::string> expected = {
	    "started",
	    "inputPortUpdated PublishedInputs:number 21",
	    "outputPortUpdated PublishedInputs:numberOut 21",
	    "inputPortUpdated Double:value 21",
	    "nodeExecutionStarted Double",
	    "nodeExecutionFinished Double",
	    "outputPortUpdated Double:doubled 42",
	    "inputPortUpdated Describe:number 42",
	    "inputPortUpdated PublishedOutputs:doubled 42",
	    "nodeExecutionStarted Describe",
	    "nodeExecutionFinished Describe",
	    "outputPortUpdated Describe:text 42",
	    "inputPortUpdated PublishedOutputs:description 42",
	    "eventFinished (the firing's)",
	    "publishedOutputPortUpdated doubled 42",
	    "publishedOutputPortUpdated description 42",
	    "stopped",
	};
	EXPECT_EQ(lines, expected);

	// Every message carries the protocol version, a sequence number that counts up, and a time.
	uint64_t seq = 0;
	for (const std::string &text : session.messages()) {
		JexTestJson message = JexTestJson_parse(text);
		EXPECT_EQ(JexTestJson_text(message.get(), "v"), "1");
		EXPECT_EQ(JexTestJson_text(message.get(), "seq"), std::to_string(++seq));
		EXPECT_GT(std::stod(JexTestJson_text(message.get(), "t")), 1e9);
	}
}

TEST(JexTelemetry, subscriptionsChooseWhatIsReported)
{
	JexTestSession session;
	// Fires both inputs and returns the ports and node execution types seen so far. It reads the
	// whole session's messages, not just the new ones, so later results include what earlier
	// events reported.
	auto eventOfPorts = [&] {
		size_t before = session.messages().size();
		session->waitForEventFinished(session->fireEvent({"number", "label"}));
		// Without subscriptions an event brings three messages: its finish and two published
		// output updates. The updates follow the finish, so waiting for the finish alone could
		// miss them.
		session->getTelemetry().waitUntil([&] { return session.types().size() >= before + 3; }, 5, [] { return true; });
		std::set<std::string> seen;
		for (const std::string &text : session.messages()) {
			JexTestJson message = JexTestJson_parse(text);
			std::string type = JexTestJson_text(message.get(), "type");
			if (type.find("PortUpdated") != std::string::npos && type != "publishedOutputPortUpdated")
				seen.insert(JexTestJson_text(message.get(), "port"));
			if (type.rfind("nodeExecution", 0) == 0)
				seen.insert(type);
		}
		return seen;
	};
	EXPECT_EQ(eventOfPorts(), std::set<std::string>{}) << "nothing but the event's finish by default";

	session->call("setTelemetry", R"("portData":["Double:doubled","Describe:label"])");
	EXPECT_EQ(eventOfPorts(), (std::set<std::string>{"Double:doubled", "Describe:label"}));

	session->call("setTelemetry", R"("portData":"none","nodeExecution":true)");
	// The two ports are left over from the event before. With port data off, this event adds only
	// the two node execution types; any further port here would mean that "none" let one through.
	EXPECT_EQ(eventOfPorts(), (std::set<std::string>{"Double:doubled", "Describe:label", "nodeExecutionStarted",
	                                                 "nodeExecutionFinished"}));
	session->stop();
	// Published outputs are always reported, with their summaries.
	EXPECT_EQ(session.summaries("publishedOutputPortUpdated", "description").size(), 3u);
}

TEST(JexTelemetry, logLinesReachTheHost)
{
	JexTestSession session;
	// Values are given as JSON, so the text needs its own quotes inside the string.
	session->setPublishedInput("label", "\"log\"");
	session->waitForEventFinished(session->fireEvent({"label"}));
	session->stop();
	std::vector<JexTestJson> logs = session.ofType("log");
	ASSERT_EQ(logs.size(), 1u);
	EXPECT_EQ(JexTestJson_text(logs[0].get(), "message"), "Describe was asked to log");
	EXPECT_EQ(JexTestJson_text(logs[0].get(), "function"), "test_text_describe__nodeEvent");
	EXPECT_NE(JexTestJson_text(logs[0].get(), "file").find("JexTestComposition.cc"), std::string::npos);
	EXPECT_GT(std::stoi(JexTestJson_text(logs[0].get(), "line")), 0);
}

// The host that stops reading: the composition goes on, and the host learns how much it lost.
TEST(JexTelemetry, messagesThatFindTheQueueFullAreCountedAsDropped)
{
	// mkdtemp writes the folder's final name over the X's, so this has to be a writable array.
	char folder[] = "/tmp/jex-telemetry-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	std::string endpoint = std::string("ipc://") + folder + "/telemetry";
	void *context = zmq_ctx_new();
	const int sent = 5000;
	void *pull = zmq_socket(context, ZMQ_PULL);
	ASSERT_EQ(zmq_bind(pull, endpoint.c_str()), 0);
	{
		JexTelemetry telemetry(100);
		ASSERT_EQ(telemetry.connect(context, endpoint.c_str()), "");
		// Nobody reads yet: the sockets and then the queue fill, and the rest is dropped.
		for (int i = 0; i < sent; ++i)
			telemetry.send("started", nullptr);
		EXPECT_GT(telemetry.getDroppedCount(), 0u);

		uint64_t delivered = 0, dropped = 0, lastSeq = 0;
		bool sawStopped = false;
		auto receive = [&](int timeout) {
			// The timeout is in milliseconds. When it runs out zmq_recv returns -1, and the caller
			// sees false.
			zmq_setsockopt(pull, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
			char buffer[512];
			int size = zmq_recv(pull, buffer, sizeof buffer - 1, 0);
			if (size <= 0)
				return false;
			buffer[size] = 0;
			JexTestJson message = JexTestJson_parse(buffer);
			uint64_t seq = std::stoull(JexTestJson_text(message.get(), "seq"));
			// A "dropped" message has a sequence number of its own, so the numbers stay
			// consecutive even where messages were lost.
			EXPECT_EQ(seq, lastSeq + 1) << "no gap in the sequence: losses are reported in their place";
			lastSeq = seq;
			std::string type = JexTestJson_text(message.get(), "type");
			if (type == "dropped")
				dropped += std::stoull(JexTestJson_text(message.get(), "count"));
			else if (type == "stopped")
				sawStopped = true;
			else
				++delivered;
			return true;
		};
		// The host catches up with what was kept; the next message tells it what was lost.
		while (receive(500))
			;
		// This message gives the telemetry an occasion to report the losses, and it also marks
		// where the reading loop ends.
		telemetry.send("stopped", nullptr);
		while (!sawStopped)
			ASSERT_TRUE(receive(5000)) << "the last message never came";
		// Each of the 5000 messages was either read or counted as lost. The "dropped" and
		// "stopped" messages belong to neither sum.
		EXPECT_EQ(delivered + dropped, static_cast<uint64_t>(sent));
		EXPECT_EQ(dropped, telemetry.getDroppedCount());
		zmq_close(pull);
		telemetry.close(1);
	}
	// zmq_ctx_term blocks while a socket of the context is open, so the pull socket and the
	// telemetry are closed before it.
	zmq_ctx_term(context);
	// rmdir removes only an empty folder, so the socket's file has to go first.
	unlink((std::string(folder) + "/telemetry").c_str());
	rmdir(folder);
}

} // namespace
