#pragma once
// A runner's session with one program: it listens on both channels, starts the program with
// their endpoints, waits for "started", and then sets, fires, reads and stops through the
// control channel while the telemetry arrives. Every failure (a time-out, a program that
// dies, a refused request) is thrown as a JexRunnerError with a message for a person.

#include "JexControlClient.h"
#include "JexRunnerEndpoints.h"
#include "JexRunnerProcess.h"
#include "JexTelemetryClient.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class JexRunnerError : public std::runtime_error {
public:
	using std::runtime_error::runtime_error;
};

struct JexRunnerSettings {
	// The program and its own arguments.
	std::vector<std::string> program;
	// "" for private ipc:// sockets; else the address to listen on over TCP.
	std::string tcpAddress;
	double timeoutSeconds = 10;
	JexTelemetryClient::Listener telemetryListener;
};

class JexRunner {
public:
	explicit JexRunner(JexRunnerSettings settings);
	// Stops the program if it still runs (killing it if it won't stop).
	~JexRunner();
	JexRunner(const JexRunner &) = delete;
	JexRunner &operator=(const JexRunner &) = delete;

	// Starts the program and waits for its "started".
	void start();
	// Sends a request (a JSON object's text) and returns the reply's text, whatever it says.
	std::string request(const std::string &text);
	// Sends a request built from a type and fields (a JSON object's text without braces, or "")
	// and returns the reply; throws when the reply is not ok.
	std::string call(const std::string &type, const std::string &fields = "");

	void setPublishedInput(const std::string &name, const std::string &value);
	void setInputPort(const std::string &port, const std::string &value);
	// The id of the event the firing started.
	uint64_t fireEvent(const std::vector<std::string> &names);
	uint64_t fireTriggerPort(const std::string &port);
	// Waits for the event's eventFinished; its arrival time.
	JexTelemetryClient::Clock::time_point waitForEventFinished(uint64_t eventId);
	// A published output's value in the serialization (0 summary, 1 string, 2 interprocess);
	// nothing when the program gives none.
	std::optional<std::string> getPublishedOutput(const std::string &name, int serialization);
	// Asks the program to stop and waits until it has reported "stopped" and exited cleanly.
	void stop();

	JexRunnerProcess &getProcess() { return process; }
	JexTelemetryClient &getTelemetry() { return *telemetry; }

	// A text as a JSON string literal, for building requests.
	static std::string quote(const std::string &text);

private:
	bool isRunning();
	void failIfGone(const std::string &while_);

	JexRunnerSettings settings;
	JexRunnerEndpoints endpoints;
	void *zmqContext;
	std::unique_ptr<JexControlClient> control;
	std::unique_ptr<JexTelemetryClient> telemetry;
	JexRunnerProcess process;
	bool stopped = false;
};
