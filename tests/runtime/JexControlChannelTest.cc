// The control channel seen from the host: what each request does, and how each malformed one
// is refused while the composition goes on serving.
#include "JexTestSession.h"

#include <gtest/gtest.h>

namespace {

// Checks that the request was refused and returns the reason. A reply whose "ok" isn't "false" is
// recorded as a failure together with the whole reply, but the test goes on, so the caller's
// comparison of the error text is reported as well.
std::string errorOf(const std::string &reply)
{
	JexTestJson parsed = JexTestJson_parse(reply);
	EXPECT_EQ(JexTestJson_text(parsed.get(), "ok"), "false") << reply;
	return JexTestJson_text(parsed.get(), "error");
}

// Reads a published input back through the channel with serialization 1, so a text comes back with
// its JSON quotes: "kept", quotes included. The name is pasted into the request unescaped and so
// must hold nothing that JSON would escape.
std::string publishedInput(JexTestSession &session, const char *name)
{
	// The parsed reply is a temporary that lives until the end of the whole expression, long
	// enough for the pointer from get() to be read.
	return JexTestJson_text(JexTestJson_parse(session->call("getPublishedInput", "\"name\":\"" + std::string(name) +
	                                                                                 "\",\"serialization\":1"))
	                            .get(),
	                        "value");
}

TEST(JexControlChannel, helloDescribesTheComposition)
{
	JexTestSession session;
	JexTestJson hello = JexTestJson_parse(session->call("hello"));
	EXPECT_EQ(JexTestJson_text(hello.get(), "v"), "1");
	// The process id must be that of the child this session started, which ties the answer to that
	// very process.
	EXPECT_EQ(JexTestJson_text(hello.get(), "pid"), std::to_string(session->getProcess().getPid()));
	EXPECT_EQ(JexTestJson_text(hello.get(), "paused"), "false");
	// Lists are compared as text, so the order of the ports, the order of the keys and the absence
	// of spaces all count.
	EXPECT_EQ(JexTestJson_text(hello.get(), "publishedInputs"),
	          R"([{"name":"number","type":"JexInteger"},{"name":"label","type":"JexText"}])");
	EXPECT_EQ(JexTestJson_text(hello.get(), "publishedOutputs"),
	          R"([{"name":"doubled","type":"JexInteger"},{"name":"description","type":"JexText"}])");
	session->stop();
}

TEST(JexControlChannel, portValuesInEachSerialization)
{
	// One input is set by its published name and the other through its port, then a single event
	// carries both. The number 5 is doubled to 10, and the label "n=" put before it gives "n=10".
	// The outputs are read only after the event has finished, or they could still hold earlier
	// values.
	JexTestSession session;
	session->setPublishedInput("label", "\"n=\"");
	session->setInputPort("PublishedInputs:number", "5");
	session->waitForEventFinished(session->fireEvent({"number", "label"}));

	// The request holds only the members of the object; the loop below adds the braces.
	struct Case {
		std::string request;
		std::string value;
	};
	// Serialization 0 gives the bare text n=10, while 1 gives the same text as JSON, with quotes.
	// A number looks alike in both. Double:refresh has no value, so its answer is null rather than
	// an error.
	const std::vector<Case> cases = {
	    {R"("type":"getPublishedOutput","name":"doubled","serialization":0)", "10"},
	    {R"("type":"getPublishedOutput","name":"description","serialization":0)", "n=10"},
	    {R"("type":"getPublishedOutput","name":"description","serialization":1)", "\"n=10\""},
	    // Only images have an interprocess form; other values give their string.
	    {R"("type":"getPublishedOutput","name":"description","serialization":2)", "\"n=10\""},
	    {R"("type":"getPublishedInput","name":"label","serialization":1)", "\"n=\""},
	    {R"("type":"getPort","port":"Describe:number","serialization":1)", "10"},
	    {R"("type":"getPort","port":"PublishedInputs:numberOut","serialization":0)", "5"},
	    {R"("type":"getPort","port":"Double:refresh","serialization":1)", "null"},
	};
	// The cases only read, so their order doesn't matter and one event serves them all.
	for (const Case &c : cases)
		EXPECT_EQ(JexTestJson_text(JexTestJson_parse(session->request("{" + c.request + "}")).get(), "value"), c.value)
		    << c.request;
	session->stop();
}

// count copies of item, separated by commas.
static std::string repeated(const std::string &item, size_t count)
{
	// The list starts with one item, so a count of 0 also gives one copy. A count of 4097 gives
	// 4097 items and 4096 commas.
	std::string list = item;
	for (size_t i = 1; i < count; ++i)
		list += "," + item;
	return list;
}

TEST(JexControlChannel, malformedRequestsAreRefusedAndChangeNothing)
{
	// One session serves the whole table, so a request that damaged the channel would also show in
	// the cases after it. The two values set here are the ones looked for at the end.
	JexTestSession session;
	session->setPublishedInput("number", "7");
	session->setPublishedInput("label", "\"kept\"");

	// Here the request is the complete text as sent, braces included, because many cases are
	// broken at that very level.
	struct Case {
		std::string request;
		std::string error;
	};
	// The table goes from text that isn't JSON, through missing or mistyped members and unknown
	// names, to values of the wrong type and the upper bounds. The oversized request is 17 MiB of
	// spaces, which isn't JSON either, so its expected error also shows that the size is judged
	// before the parsing. The lists of 4097 are one past the bound of 4096 and repeat a valid
	// name, which leaves the length as the only thing to refuse.
	const std::vector<Case> cases = {
	    {"<html>", "The request isn't JSON: unexpected character"},
	    {"{\"type\":\"hello\"} trailing", "The request isn't JSON: more follows the value"},
	    {"[1,2]", "The request must be a JSON object"},
	    {"{}", "The request has no 'type'"},
	    {R"({"type":7})", "The request's 'type' must be a text"},
	    {R"({"type":"explode"})", "Unknown request type 'explode'"},
	    {R"({"type":"setPublishedInput","value":"1"})", "'setPublishedInput' needs 'name', a text"},
	    {R"({"type":"setPublishedInput","name":"number"})", "'setPublishedInput' needs 'value', a text"},
	    {R"({"type":"setPublishedInput","name":"number","value":3})", "'setPublishedInput' needs 'value', a text"},
	    {R"({"type":"setPublishedInput","name":"nope","value":"1"})", "No published input is named 'nope'"},
	    {R"({"type":"setPublishedInput","name":"number","value":"12abc"})",
	     "The value '12abc' isn't a value's text form (JSON): more follows the value"},
	    {R"({"type":"setPublishedInput","name":"number","value":""})",
	     "The value '' isn't a value's text form (JSON): unexpected end of data"},
	    {R"({"type":"setPublishedInput","name":"number","value":"\"twelve\""})",
	     "The value '\"twelve\"' isn't a JexInteger"},
	    {R"({"type":"setPublishedInput","name":"label","value":"12"})", "The value '12' isn't a JexText"},
	    {R"({"type":"setInputPort","port":"Nowhere:value","value":"1"})", "No port is named 'Nowhere:value'"},
	    {R"({"type":"setInputPort","port":"Double:refresh","value":"1"})",
	     "Port 'Double:refresh' carries events only and has no value"},
	    {R"({"type":"setInputPort","port":"Double:value","value":"[1,"})",
	     "The value '[1,' isn't a value's text form (JSON): unexpected end of data"},
	    {R"({"type":"fireEvent"})", "'fireEvent' needs 'names', a list of published inputs"},
	    {R"({"type":"fireEvent","names":"number"})", "'fireEvent' needs 'names', a list of published inputs"},
	    {R"({"type":"fireEvent","names":["number",3]})", "'names' must list texts"},
	    {R"({"type":"fireEvent","names":["number","nope"]})", "No published input is named 'nope'"},
	    {R"({"type":"fireTriggerPort","port":"Double:value"})", "Port 'Double:value' isn't a trigger port"},
	    {R"({"type":"fireTriggerPort","port":"Nowhere:fire"})", "No port is named 'Nowhere:fire'"},
	    {R"({"type":"getPublishedOutput","name":"doubled"})",
	     "'getPublishedOutput' needs 'serialization': 0 (summary), 1 (string) or 2 (interprocess)"},
	    {R"({"type":"getPublishedOutput","name":"doubled","serialization":3})",
	     "'getPublishedOutput' needs 'serialization': 0 (summary), 1 (string) or 2 (interprocess)"},
	    {R"({"type":"getPublishedOutput","name":"number","serialization":1})", "No published output is named 'number'"},
	    {R"({"type":"setTelemetry"})", "'setTelemetry' needs 'portData' or 'nodeExecution'"},
	    {R"({"type":"setTelemetry","portData":"some"})",
	     "'portData' must be \"none\", \"all\" or a list of port identifiers"},
	    {R"({"type":"setTelemetry","portData":["Nowhere:x"]})", "No port is named 'Nowhere:x'"},
	    {R"({"type":"setTelemetry","nodeExecution":"yes"})", "'nodeExecution' must be true or false"},
	    {std::string(17 << 20, ' '), "The request is larger than the 16 MiB a request may be"},
	    {R"({"type":"hello","deep":)" + std::string(1100, '[') + std::string(1100, ']') + "}",
	     "The request isn't JSON: nesting too deep"},
	    {R"({"type":"fireEvent","names":[)" + repeated("\"number\"", 4097) + "]}",
	     "'names' lists more than 4096 inputs"},
	    {R"({"type":"setTelemetry","portData":[)" + repeated("\"Double:value\"", 4097) + "]}",
	     "'portData' lists more than 4096 ports"},
	};
	// Only the first 100 characters of a request go into a failure message, which keeps the 17 MiB
	// one from flooding the output.
	for (const Case &c : cases)
		EXPECT_EQ(errorOf(session->request(c.request)), c.error) << c.request.substr(0, 100);

	// Several refused requests were aimed at these two inputs, such as "12abc" for the number and
	// 12 for the label; neither may have replaced the value set before the table.
	EXPECT_EQ(publishedInput(session, "number"), "7");
	EXPECT_EQ(publishedInput(session, "label"), "\"kept\"");
	// An ordinary event must still run after all the refusals: the kept 7 is doubled to 14.
	session->waitForEventFinished(session->fireEvent({"number"}));
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "14");
	session->stop();
}

} // namespace
