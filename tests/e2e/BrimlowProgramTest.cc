// The composition Brimlow as a host sees it: its published ports, what an event on each input
// does, what the telemetry shows, and what is refused.
#include "JexTestLaunchable.h"
#include "JexTestProcess.h"
#include "JexTestSession.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string jsonString(const std::string &text)
{
	return JexRunner::quote(text);
}

std::string portsOf(json_object *reply, const char *key)
{
	json_object *ports = nullptr;
	json_object_object_get_ex(reply, key, &ports);
	std::string text;
	for (size_t i = 0; i < json_object_array_length(ports); ++i) {
		json_object *port = json_object_array_get_idx(ports, i);
		text += JexTestJson_text(port, "name") + ":" + JexTestJson_text(port, "type") + " ";
	}
	return text;
}

std::string portValue(JexTestSession &session, const std::string &port, int serialization = 1)
{
	JexTestJson reply = JexTestJson_parse(session->call(
	    "getPort", "\"port\":" + jsonString(port) + ",\"serialization\":" + std::to_string(serialization)));
	return JexTestJson_text(reply.get(), "value");
}

size_t count(const std::vector<std::string> &texts, const std::string &text)
{
	return std::count(texts.begin(), texts.end(), text);
}

std::vector<std::string> nodesStarted(JexTestSession &session)
{
	std::vector<std::string> nodes;
	for (JexTestJson &message : session.ofType("nodeExecutionStarted"))
		nodes.push_back(JexTestJson_text(message.get(), "node"));
	return nodes;
}

std::vector<std::string> logLines(JexTestSession &session)
{
	std::vector<std::string> lines;
	for (JexTestJson &message : session.ofType("log"))
		lines.push_back(JexTestJson_text(message.get(), "message"));
	return lines;
}

TEST(Brimlow, helloListsThePublishedPortsWithTheirTypes)
{
	JexTestSession session;
	JexTestJson reply = JexTestJson_parse(session->call("hello"));
	EXPECT_EQ(portsOf(reply.get(), "publishedInputs"),
	          "time:JexReal width:JexInteger height:JexInteger URL:JexText Activate:JexBoolean ");
	EXPECT_EQ(portsOf(reply.get(), "publishedOutputs"), "outputImage:JexImage ");
	session->stop();
}

TEST(Brimlow, theFireOnStartEventReachesOnlyThePublishedOutputs)
{
	JexTestSession session;
	session->stop();
	std::vector<std::string> types = session.types();
	ASSERT_GE(types.size(), 3u);
	EXPECT_EQ(types[0], "started");
	EXPECT_EQ(count(types, "eventFinished"), 1u);
	// The output node's event port isn't published, so the host hears of no published output.
	EXPECT_EQ(count(types, "publishedOutputPortUpdated"), 0u);
	EXPECT_TRUE(nodesStarted(session).empty());
}

TEST(Brimlow, theDefaultsStandAfterSetUp)
{
	JexTestSession session;
	const std::pair<std::string, std::string> cases[] = {
	    {"PublishedInputs:time", "0.0"},
	    {"PublishedInputs:URL", "\"\""},
	    {"HoldValue:value", "\"\""},
	    {"LaunchApp:url", "\"\\/Applications\\/Calculator.app\""},
	    {"LaunchApp:activate", "false"},
	    {"RenderLayersToImage:colorDepth", "\"8bpc\""},
	    {"RenderLayersToImage:multisampling", "\"4\""},
	    {"MakeTextLayer:text", "\"Hello World!\""},
	    {"PublishedOutputs:outputImage", "null"},
	    {"HoldValue:update", "null"}, // event-only: no value
	};
	for (auto &[port, value] : cases)
		EXPECT_EQ(portValue(session, port), value) << port;
	session->stop();
}

// What a host reads from a published input it can set again, the texts of infinite and NaN reals
// included.
TEST(Brimlow, aPublishedInputTakesBackTheTextItGives)
{
	JexTestSession session;
	for (const char *value : {"1e400", "\"-inf\"", "\"nan\"", "2.5"}) {
		session->setPublishedInput("time", value);
		std::string written = portValue(session, "PublishedInputs:time");
		session->setPublishedInput("time", written);
		EXPECT_EQ(portValue(session, "PublishedInputs:time"), written) << value;
	}
	EXPECT_EQ(portValue(session, "PublishedInputs:time"), "2.5");
	session->stop();
}

// An event on URL alone only stores the URL; one on Activate launches what is held.
TEST(Brimlow, activateLaunchesTheApplicationAtTheHeldUrl)
{
	JexTestLaunchable launchable;
	std::filesystem::path script = launchable.makeScript("launched by Brimlow");
	JexTestSession session;
	session->call("setTelemetry", "\"portData\":\"all\",\"nodeExecution\":true");
	session->setPublishedInput("URL", jsonString(JexTestLaunchable::fileUrl(script)));
	EXPECT_EQ(portValue(session, "HoldValue:value"), jsonString(JexTestLaunchable::fileUrl(script)));
	session->waitForEventFinished(session->fireEvent({"URL"}));
	EXPECT_FALSE(JexTestLaunchable::didRun(script, 0.3));
	EXPECT_EQ(count(nodesStarted(session), "LaunchApp"), 0u);
	EXPECT_EQ(count(nodesStarted(session), "HoldValue"), 1u);

	session->setPublishedInput("Activate", "true");
	session->waitForEventFinished(session->fireEvent({"Activate"}));
	EXPECT_EQ(JexTestLaunchable::waitForRun(script), "ran 0");
	EXPECT_EQ(count(nodesStarted(session), "LaunchApp"), 1u);
	EXPECT_EQ(session.summaries("inputPortUpdated", "LaunchApp:activate").back(), "True");
	session->stop();
	EXPECT_TRUE(logLines(session).empty()) << logLines(session).front();
}

TEST(Brimlow, whatCantBeLaunchedIsLoggedAndTheCompositionGoesOn)
{
	JexTestLaunchable launchable;
	std::filesystem::path text = launchable.makeFile("notes.txt", std::filesystem::perms::owner_read);
	JexTestSession session;
	for (const std::string &url : {text.string(), std::string("https://example.com/")}) {
		session->setPublishedInput("URL", jsonString(url));
		session->setPublishedInput("Activate", "true");
		session->waitForEventFinished(session->fireEvent({"Activate"}));
	}
	session->stop();
	std::vector<std::string> lines = logLines(session);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].rfind("Couldn't launch 'file:" + text.string() + "': ", 0), 0u) << lines[0];
	EXPECT_NE(lines[0].find("isn\u2019t executable. \u2014 Permission denied"), std::string::npos) << lines[0];
	EXPECT_EQ(lines[1].rfind("Couldn't launch 'https://example.com': ", 0), 0u) << lines[1];
	EXPECT_FALSE(JexTestLaunchable::didRun(text, 0.1));
}

// The published-inputs trigger fired by itself holds its nodes as a firing would.
TEST(Brimlow, everyTriggerPortFiresAnEventThatFinishes)
{
	JexTestSession session;
	for (const char *port : {"PublishedInputsTrigger:spunOff", "FireOnStart:started", "ManuallyFirableTrigger:spunOff",
	                         "PublishedInputsTrigger:spunOff"})
		session->waitForEventFinished(session->fireTriggerPort(port));
	session->stop();
	EXPECT_EQ(count(session.types(), "eventFinished"), 5u);
}

// A dropped event leaves nothing behind for the next one.
TEST(Brimlow, eventsWhilePausedFinishWithoutRunningANode)
{
	JexTestSession session({"--jex-pause"});
	session->call("setTelemetry", "\"portData\":\"all\",\"nodeExecution\":true");
	session->setPublishedInput("Activate", "true");
	session->waitForEventFinished(session->fireEvent({"Activate", "width"}));
	session->call("unpause");
	session->waitForEventFinished(session->fireEvent({"width"}));
	session->stop();
	EXPECT_EQ(nodesStarted(session), std::vector<std::string>{"RenderLayersToImage"});
}

TEST(Brimlow, malformedValuesAreRefusedAndChangeNothing)
{
	JexTestSession session;
	const std::pair<std::string, std::string> refused[] = {
	    {"{\"type\":\"setPublishedInput\",\"name\":\"width\",\"value\":\"\\\"wide\\\"\"}", "isn't a JexInteger"},
	    {"{\"type\":\"setPublishedInput\",\"name\":\"Activate\",\"value\":\"1\"}", "isn't a JexBoolean"},
	    {"{\"type\":\"setPublishedInput\",\"name\":\"URL\",\"value\":\"{\\\"a\\\":\"}", "isn't a value's text form"},
	    {"{\"type\":\"setPublishedInput\",\"name\":\"depth\",\"value\":\"1\"}", "No published input is named"},
	    {"{\"type\":\"setInputPort\",\"port\":\"HoldValue:update\",\"value\":\"1\"}", "carries events only"},
	    {"{\"type\":\"setInputPort\",\"port\":\"Nowhere:value\",\"value\":\"1\"}", "No port is named"},
	};
	for (auto &[request, error] : refused) {
		JexTestJson reply = JexTestJson_parse(session->request(request));
		EXPECT_EQ(JexTestJson_text(reply.get(), "ok"), "false") << request;
		EXPECT_NE(JexTestJson_text(reply.get(), "error").find(error), std::string::npos)
		    << JexTestJson_text(reply.get(), "error");
	}
	EXPECT_EQ(portValue(session, "PublishedInputs:width"), "0");
	EXPECT_EQ(portValue(session, "PublishedInputs:Activate"), "false");
	session->stop();
}

// A layer set into the list's items reaches the render node's list without an event.
TEST(Brimlow, settingAListItemRebuildsTheListDownstream)
{
	JexTestSession session;
	EXPECT_EQ(portValue(session, "RenderLayersToImage:layers"), "[null,null]");
	session->call("setTelemetry", "\"portData\":\"all\"");
	session->setInputPort("MakeList:2", "{\"type\":\"group\",\"id\":7}");
	std::string layers = portValue(session, "RenderLayersToImage:layers");
	EXPECT_EQ(layers.rfind("[null,{", 0), 0u) << layers;
	EXPECT_NE(layers.find("\"id\":7"), std::string::npos) << layers;
	session->stop();
	// (The fire-on-start event may reach PublishedOutputs:gather after the subscription.)
	std::vector<std::string> reported;
	for (JexTestJson &update : session.ofType("inputPortUpdated"))
		if (JexTestJson_text(update.get(), "port") != "PublishedOutputs:gather")
			reported.push_back(JexTestJson_text(update.get(), "port") + " event " +
			                   JexTestJson_text(update.get(), "event") + " data " +
			                   JexTestJson_text(update.get(), "data"));
	EXPECT_EQ(reported, (std::vector<std::string>{"RenderLayersToImage:layers event false data true",
	                                              "MakeList:2 event false data true"}));
	EXPECT_TRUE(nodesStarted(session).empty());
}

TEST(Brimlow, manyEventsInARowAllFinish)
{
	JexTestProcessResult result =
	    JexTestProcess_run({JEX_RUNNER, "--events", "300", "--set", "URL=\"\"", "--set", "width=8", "--set",
	                        "Activate=false", "--", JEX_TEST_COMPOSITION});
	EXPECT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_NE(result.out.find("latency of 300 events"), std::string::npos) << result.out;
}

// An image address from elsewhere is no image of this process.
TEST(Brimlow, anImagePortTakesOnlyImagesOfThisProcess)
{
	JexTestSession session;
	session->setInputPort("PublishedOutputs:outputImage", "{\"pointer\":4096}");
	EXPECT_EQ(portValue(session, "PublishedOutputs:outputImage"), "null");
	EXPECT_EQ(portValue(session, "PublishedOutputs:outputImage", 0), "No image");
	session->stop();
}

TEST(Brimlow, theRunnersTelemetryShowsNodeExecutions)
{
	JexTestLaunchable launchable;
	std::filesystem::path script = launchable.makeScript("tool");
	JexTestProcessResult result =
	    JexTestProcess_run({JEX_RUNNER, "--telemetry", "--set", "URL=" + jsonString(script.string()), "--set",
	                        "Activate=true", "--set", "width=64", "--", JEX_TEST_COMPOSITION});
	EXPECT_EQ(result.exitStatus, 0) << result.err;
	std::vector<std::string> inOrder = {"] output PublishedInputs:URLOut sent an event = ",
	                                    "] input HoldValue:value received an event = ",
	                                    "] node HoldValue started",
	                                    "] node LaunchApp started",
	                                    "] node LaunchApp finished",
	                                    "] event ",
	                                    "] stopped"};
	size_t at = 0;
	for (const std::string &line : inOrder) {
		size_t found = result.out.find(line, at);
		ASSERT_NE(found, std::string::npos) << "'" << line << "' after offset " << at << " in\n" << result.out;
		at = found;
	}
	EXPECT_NE(result.out.find("] node RenderLayersToImage started"), std::string::npos) << result.out;
	EXPECT_EQ(JexTestLaunchable::waitForRun(script), "ran 0");

	result = JexTestProcess_run({JEX_RUNNER, "--set", "width=\"wide\"", "--", JEX_TEST_COMPOSITION});
	EXPECT_EQ(result.exitStatus, 1);
	EXPECT_NE(result.err.find("isn't a JexInteger"), std::string::npos) << result.err;
}

} // namespace
