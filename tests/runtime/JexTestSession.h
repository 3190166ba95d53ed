/*
 * Starts a program in the constructor and gathers its telemetry through a listener that runner
 * calls, which appends each text to received under lock. The queries work on a copy of that list:
 * types, ofType and summaries go through messages(), so a call sees what has arrived up to then.
 * None of them waits, so a test that expects a message has to let it arrive first.
 */
#pragma once
// The test composition, started and driven through libJexRunner, with every telemetry message
// it sent kept in order.

#include "JexRunner.h"

#include <cstdlib>
#include <json-c/json.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef std::unique_ptr<json_object, decltype(&json_object_put)> JexTestJson;

inline JexTestJson JexTestJson_parse(const std::string &text)
{
	return JexTestJson(json_tokener_parse(text.c_str()), json_object_put);
}

// An absent key, or an object that is null because its text didn't parse, gives "(missing)". A
// string comes without its quotes and other values as compact JSON, so the number 5 gives "5".
inline std::string JexTestJson_text(json_object *object, const char *key)
{
	json_object *value = nullptr;
	if (!json_object_object_get_ex(object, key, &value))
		return "(missing)";
	return json_object_is_type(value, json_type_string) ? json_object_get_string(value)
	                                                    : json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN);
}

class JexTestSession {
public:
	// environment: NAME=VALUE entries the program starts with.
	explicit JexTestSession(std::vector<std::string> arguments = {}, std::vector<std::string> environment = {})
	    : runner(settings(std::move(arguments)))
	{
		// putenv keeps the pointer itself, not a copy, so the entries must leave the environment
		// again before the vector dies with the constructor. "A=1" is removed by its name, "A".
		for (const std::string &entry : environment)
			putenv(const_cast<char *>(entry.c_str()));
		runner.start();
		for (const std::string &entry : environment)
			unsetenv(entry.substr(0, entry.find('=')).c_str());
	}

	JexRunner &operator*() { return runner; }
	JexRunner *operator->() { return &runner; }

	std::vector<std::string> messages()
	{
		std::lock_guard<std::mutex> guard(lock);
		return received;
	}

	// The "type" of each message, in order, leaving out the log lines.
	std::vector<std::string> types()
	{
		std::vector<std::string> result;
		for (const std::string &text : messages()) {
			std::string type = JexTestJson_text(JexTestJson_parse(text).get(), "type");
			if (type != "log")
				result.push_back(type);
		}
		return result;
	}

	// Each message of the type, parsed.
	std::vector<JexTestJson> ofType(const std::string &type)
	{
		std::vector<JexTestJson> result;
		for (const std::string &text : messages()) {
			JexTestJson message = JexTestJson_parse(text);
			if (JexTestJson_text(message.get(), "type") == type)
				result.push_back(std::move(message));
		}
		return result;
	}

	// The summary a message of the type about the port (or published name) carried.
	std::vector<std::string> summaries(const std::string &type, const std::string &port)
	{
		std::vector<std::string> result;
		for (JexTestJson &message : ofType(type))
			if (JexTestJson_text(message.get(), "port") == port || JexTestJson_text(message.get(), "name") == port)
				result.push_back(JexTestJson_text(message.get(), "summary"));
		return result;
	}

private:
	JexRunnerSettings settings(std::vector<std::string> arguments)
	{
		JexRunnerSettings result;
		result.program = {JEX_TEST_COMPOSITION};
		result.program.insert(result.program.end(), arguments.begin(), arguments.end());
		result.timeoutSeconds = 30;
		result.telemetryListener = [this](const std::string &text, json_object *) {
			std::lock_guard<std::mutex> guard(lock);
			received.push_back(text);
		};
		return result;
	}

	// These two stand before runner because members are built in order and destroyed in reverse:
	// the listener captures this and must find both alive for as long as runner exists.
	std::mutex lock;
	std::vector<std::string> received;
	JexRunner runner;
};
