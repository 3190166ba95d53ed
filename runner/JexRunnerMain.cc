// jex-runner: starts a composition's program, sets its inputs, fires an event, reads its
// outputs and stops it, printing what it did.
#include "JexRunner.h"
#include "JexRunnerImage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <json-c/json.h>
#include <mutex>
#include <unistd.h>

namespace {

// Goes to standard output for --help, and to standard error after a usage error.
const char *usage =
    "Usage: jex-runner [options] [-- PROGRAM [ARGUMENTS]]\n"
    "Starts PROGRAM (by default the Brimlow program built beside jex-runner), sets its published\n"
    "inputs, fires an event into them, waits until it has finished, reads what it was asked for and\n"
    "stops the program.\n"
    "\n"
    "  --width N, --height N       set the published inputs width and height\n"
    "  --set NAME=VALUE            set a published input; VALUE is its JSON text (42, \"\\\"text\\\"\")\n"
    "  --set-port NODE:PORT=VALUE  set any input port\n"
    "  --fire NAMES                the published inputs the event goes into, comma-separated\n"
    "                              (by default the ones set)\n"
    "  --get NAME                  print a published output's value once the event has finished\n"
    "  --out FILE.png              write the published output outputImage as a PNG\n"
    "  --telemetry                 print each telemetry message as a line\n"
    "  --transcript FILE           write each telemetry message to FILE, one JSON text a line\n"
    "  --events N                  fire N events, one after another, and report their latency\n"
    "  --timeout S                 seconds to wait for each step (default 10)\n"
    "  --tcp ADDRESS               listen on TCP at ADDRESS (say 127.0.0.1) instead of private\n"
    "                              ipc:// sockets\n"
    "  --help                      show this\n";

// The command line after parsing. Repeated --set, --set-port, --get and --fire options add up in
// the order given; for the other options that take a value, except --width and --height, the last
// one wins.
struct Options {
	std::vector<std::pair<std::string, std::string>> sets;
	std::vector<std::pair<std::string, std::string>> portSets;
	std::vector<std::string> fire;
	// Tells --fire "" (an event into no input at all) from no --fire (an event into the inputs
	// set).
	bool fireGiven = false;
	std::vector<std::string> gets;
	std::string out;
	bool telemetry = false;
	std::string transcript;
	long events = 1;
	double timeout = 10;
	std::string tcp;
	std::vector<std::string> program;
};

// A mistake in the command line, kept apart from JexRunnerError so that main() can show the usage
// and exit with 2.
struct UsageError {
	std::string message;
};

// Held by say() for a whole line, so lines from different threads can't mix.
std::mutex outputLock;

void say(const std::string &line)
{
	std::lock_guard<std::mutex> guard(outputLock);
	fprintf(stdout, "%s\n", line.c_str());
	// Output to a pipe or file is otherwise buffered in blocks, and a reader would see the lines
	// late.
	fflush(stdout);
}

// Splits at the first '=', so the value may contain more of them: "a=b=c" gives "a" and "b=c".
// "a=" gives an empty value, and "=b" is refused for want of a name.
std::pair<std::string, std::string> splitAssignment(const char *option, const std::string &text)
{
	size_t equals = text.find('=');
	if (equals == std::string::npos || equals == 0)
		throw UsageError{std::string("--") + option + " needs NAME=VALUE, not '" + text + "'"};
	return {text.substr(0, equals), text.substr(equals + 1)};
}

long wholeNumber(const char *option, const char *text, long minimum, long maximum)
{
	// strtol reports overflow only through errno and never clears it. The end pointer catches the
	// rest: an empty text, where it stays at the start, and trailing characters as in "12px".
	errno = 0;
	char *end = nullptr;
	long value = strtol(text, &end, 10);
	if (errno || end == text || *end || value < minimum || value > maximum)
		throw UsageError{std::string("--") + option + " needs a whole number from " + std::to_string(minimum) + " to " +
		                 std::to_string(maximum) + ", not '" + text + "'"};
	return value;
}

// Empty names are dropped: "a,,b," gives "a" and "b", and "" gives an empty list.
std::vector<std::string> splitList(const std::string &text)
{
	std::vector<std::string> names;
	size_t start = 0;
	// start may equal the size after a trailing comma; substr then returns "" and the loop ends.
	while (start <= text.size()) {
		size_t comma = text.find(',', start);
		std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
		if (!name.empty())
			names.push_back(name);
		if (comma == std::string::npos)
			break;
		start = comma + 1;
	}
	return names;
}

// Looks for the program relative to the runner's own executable, not the working directory: a
// runner at /build/tools/jex-runner leads to the bundle in /build.
std::string defaultProgram()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
	if (length <= 0)
		return "Brimlow";
	// readlink adds no terminating zero, so the length it returns is needed here.
	std::string self(path, length);
	std::string folder = self.substr(0, self.find_last_of('/'));
	return folder + "/../Brimlow.app/Contents/MacOS/Brimlow";
}

Options parseOptions(int argc, char **argv)
{
	// Starts at 1 and stays well below '?', which getopt_long returns for an unknown option or a
	// missing value and which ends in the default case.
	enum { width = 1, height, set, setPort, fire, get, out, telemetry, transcript, events, timeout, tcp, help };
	static const option table[] = {
	    {"width", required_argument, nullptr, width},
	    {"height", required_argument, nullptr, height},
	    {"set", required_argument, nullptr, set},
	    {"set-port", required_argument, nullptr, setPort},
	    {"fire", required_argument, nullptr, fire},
	    {"get", required_argument, nullptr, get},
	    {"out", required_argument, nullptr, out},
	    {"telemetry", no_argument, nullptr, telemetry},
	    {"transcript", required_argument, nullptr, transcript},
	    {"events", required_argument, nullptr, events},
	    {"timeout", required_argument, nullptr, timeout},
	    {"tcp", required_argument, nullptr, tcp},
	    {"help", no_argument, nullptr, help},
	    {nullptr, 0, nullptr, 0},
	};
	Options options;
	// Silences getopt's own message, as the UsageError carries one.
	opterr = 0;
	int choice;
	// The leading "+" stops parsing at the first argument that isn't an option, so the program's
	// own options are left to it even without "--".
	while ((choice = getopt_long(argc, argv, "+", table, nullptr)) != -1) {
		switch (choice) {
		case width:
		case height:
			// Called only for its check; the text itself is passed on, being valid as the input's
			// JSON value.
			wholeNumber(choice == width ? "width" : "height", optarg, 0, INT_MAX);
			options.sets.push_back({choice == width ? "width" : "height", optarg});
			break;
		case set: options.sets.push_back(splitAssignment("set", optarg)); break;
		case setPort: options.portSets.push_back(splitAssignment("set-port", optarg)); break;
		case fire:
			options.fireGiven = true;
			for (const std::string &name : splitList(optarg))
				options.fire.push_back(name);
			break;
		case get: options.gets.push_back(optarg); break;
		case out: options.out = optarg; break;
		case telemetry: options.telemetry = true; break;
		case transcript: options.transcript = optarg; break;
		case events: options.events = wholeNumber("events", optarg, 1, 1000000); break;
		case timeout: {
			char *end = nullptr;
			double seconds = strtod(optarg, &end);
			// strtod also accepts "inf" and "nan", so isfinite is needed besides the range.
			if (end == optarg || *end || !std::isfinite(seconds) || seconds <= 0 || seconds > 86400)
				throw UsageError{std::string("--timeout needs seconds above 0, up to a day, not '") + optarg + "'"};
			options.timeout = seconds;
			break;
		}
		case tcp: options.tcp = optarg; break;
		case help: fputs(usage, stdout); exit(0);
		default: throw UsageError{std::string("unknown option or missing value: ") + argv[optind - 1]};
		}
	}
	for (int i = optind; i < argc; ++i)
		options.program.push_back(argv[i]);
	if (options.program.empty())
		options.program.push_back(defaultProgram());
	// Each name goes in once, in order of first appearance: --width 640 --set a=1 --width 800
	// fires into width and a, though width is still set twice.
	if (!options.fireGiven)
		for (auto &set : options.sets)
			if (std::find(options.fire.begin(), options.fire.end(), set.first) == options.fire.end())
				options.fire.push_back(set.first);
	return options;
}

std::string describeNames(const std::vector<std::string> &names)
{
	std::string text;
	for (const std::string &name : names)
		text += (text.empty() ? "" : ", ") + name;
	return text.empty() ? "no published input" : text;
}

// Takes a copy because it sorts. The list must not be empty: front() and the size minus one depend
// on that, and run() calls this only for two events or more.
void reportLatency(std::vector<double> milliseconds)
{
	std::sort(milliseconds.begin(), milliseconds.end());
	auto at = [&](double fraction) {
		// Rounds to the nearest position in the sorted list. With 10 values, the median is index
		// 0.5 * 9 + 0.5 = 5 and the 90% mark is 8.6, cut to 8.
		size_t index = static_cast<size_t>(fraction * (milliseconds.size() - 1) + 0.5);
		return milliseconds[index];
	};
	char line[256];
	snprintf(line, sizeof line, "latency of %zu events (ms): min %.3f, median %.3f, 90%% %.3f, 99%% %.3f, max %.3f",
	         milliseconds.size(), milliseconds.front(), at(0.5), at(0.9), at(0.99), milliseconds.back());
	say(line);
}

int run(const Options &options)
{
	// Opened before the program is started, so a path that can't be written fails at once.
	FILE *transcript = nullptr;
	if (!options.transcript.empty() && !(transcript = fopen(options.transcript.c_str(), "w")))
		throw JexRunnerError("couldn't write the transcript " + options.transcript + ": " + strerror(errno));

	JexRunnerSettings settings;
	settings.program = options.program;
	settings.tcpAddress = options.tcp;
	settings.timeoutSeconds = options.timeout;
	bool print = options.telemetry;
	// Holds a copy of the flag and of the FILE pointer, so the transcript has to stay open as long
	// as the runner can call this.
	settings.telemetryListener = [print, transcript](const std::string &text, json_object *message) {
		if (transcript)
			fprintf(transcript, "%s\n", text.c_str());
		if (print)
			say("telemetry " + JexTelemetryClient::describe(message));
	};

	{
		// The enclosing block destroys the runner, and with it the telemetry client, before the
		// transcript is closed. If a step below throws, the runner's destructor ends the program.
		JexRunner runner(settings);
		runner.start();
		say("started " + options.program[0] + " (process " + std::to_string(runner.getProcess().getPid()) + ")");
		// With --transcript alone this isn't requested, so the file gets just what the program
		// sends unasked.
		if (options.telemetry)
			runner.call("setTelemetry", "\"portData\":\"all\",\"nodeExecution\":true");

		// Ports are set once, ahead of the first event, while the published inputs are set again
		// for each event.
		for (auto &port : options.portSets) {
			runner.setInputPort(port.first, port.second);
			say("set port " + port.first + " to " + port.second);
		}
		std::vector<double> latencies;
		// Steps are told only for a single event; in a longer run the printing would add to the
		// measured times.
		bool tell = options.events == 1;
		for (long i = 0; i < options.events; ++i) {
			// Starts before the inputs are set, so the latency covers a request and reply for each
			// input as well as the firing and the event itself.
			auto begin = JexTelemetryClient::Clock::now();
			for (auto &set : options.sets) {
				runner.setPublishedInput(set.first, set.second);
				if (tell)
					say("set " + set.first + " to " + set.second);
			}
			uint64_t eventId = runner.fireEvent(options.fire);
			if (tell)
				say("fired event " + std::to_string(eventId) + " into " + describeNames(options.fire));
			// The time the message arrived, not the time this thread woke up. Waiting here also
			// means that events never overlap.
			auto end = runner.waitForEventFinished(eventId);
			latencies.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
			if (tell)
				say("event " + std::to_string(eventId) + " finished");
		}
		if (options.events > 1)
			reportLatency(latencies);

		for (const std::string &name : options.gets) {
			// Outputs are read after the last event and before stop(), since a request needs a
			// running program.
			std::optional<std::string> value = runner.getPublishedOutput(name, 1);
			if (!value)
				throw JexRunnerError("The program gave no value for the published output '" + name + "'");
			say(name + " = " + *value);
		}
		if (!options.out.empty()) {
			// The interprocess form holds only the surface's id and size; writePng() fetches the
			// pixels from the surface.
			std::optional<std::string> image = runner.getPublishedOutput("outputImage", 2);
			if (!image)
				throw JexRunnerError("The program gave no outputImage");
			std::string error = JexRunnerImage::writePng(*image, options.out);
			if (!error.empty())
				throw JexRunnerError(error);
			say("wrote " + options.out);
		}
		runner.stop();
		say("stopped");
	}
	// Buffered lines may be written only now, so the result of the close tells whether the
	// transcript is complete.
	if (transcript && fclose(transcript) != 0)
		throw JexRunnerError("couldn't write the transcript " + options.transcript);
	return 0;
}

} // namespace

// Exits with 0 when everything was done, 1 when the session failed and 2 when the command line was
// wrong.
int main(int argc, char **argv)
{
	try {
		return run(parseOptions(argc, argv));
	} catch (const UsageError &error) {
		fprintf(stderr, "jex-runner: %s\n%s", error.message.c_str(), usage);
		return 2;
	} catch (const JexRunnerError &error) {
		fprintf(stderr, "jex-runner: %s\n", error.what());
		return 1;
	}
}
