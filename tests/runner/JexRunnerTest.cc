// jex-runner as a person uses it: what it prints, what it writes, how it ends, and what becomes
// of the program when the runner itself is killed.
#include "JexTestSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// jex-runner started in the background, its standard output read as it comes.
class Runner {
public:
	explicit Runner(std::vector<std::string> arguments)
	{
		// By convention the first argument is the program's own path, and posix_spawn below takes
		// the path from there as well.
		arguments.insert(arguments.begin(), JEX_RUNNER);
		int out[2], err[2];
		// Close-on-exec keeps the original pipe ends out of the child. The copies made by dup2
		// onto its standard streams don't carry the flag and stay open.
		EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
		EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
		posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
		std::vector<char *> argv;
		// The pointers lead into the strings of arguments, which must not change or go away before
		// the spawn.
		for (std::string &argument : arguments)
			argv.push_back(argument.data());
		argv.push_back(nullptr);
		EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
		posix_spawn_file_actions_destroy(&actions);
		// The parent has to give up its write ends. While it held them, reading would never reach
		// the end of the output, even after the runner had gone.
		close(out[1]);
		close(err[1]);
		outFd = out[0];
		errFd = err[0];
	}
	~Runner()
	{
		// Once a process has been waited for, its number may be given to another, so the signal is
		// sent only if nobody has reaped it yet.
		if (pid > 0 && !ended) {
			kill(pid, SIGKILL);
			reap();
		}
		close(outFd);
		close(errFd);
	}

	// Reads standard output until it holds the text; false at the deadline or its end.
	bool readUntil(const std::string &text, double seconds = 20)
	{
		auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
		// The search covers everything read so far, so text that came with an earlier read is
		// found without waiting.
		while (out.find(text) == std::string::npos) {
			// Worked out again for each read, so the limit holds for the whole call and a steady
			// trickle of output can't extend it.
			int left = static_cast<int>(
			    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
			pollfd fd = {outFd, POLLIN, 0};
			if (left <= 0 || poll(&fd, 1, left) <= 0)
				return false;
			char buffer[4096];
			ssize_t count = read(outFd, buffer, sizeof buffer);
			if (count <= 0)
				return false;
			out.append(buffer, count);
		}
		return true;
	}

	// Waits for the runner alone (a program it started may still hold its output open).
	void reap()
	{
		int status = 0;
		waitpid(pid, &status, 0);
		ended = true;
	}

	// Waits for the end; the exit status, or -1 after a signal.
	int finish()
	{
		// This text never comes, so the call collects standard output until it ends, or for at
		// most 60 s. Standard error is read afterwards, up to its end.
		readUntil("\x01(never printed)", 60);
		char buffer[4096];
		ssize_t count;
		while ((count = read(errFd, buffer, sizeof buffer)) > 0)
			err.append(buffer, count);
		int status = 0;
		waitpid(pid, &status, 0);
		ended = true;
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	pid_t programPid()
	{
		if (!readUntil(" (process "))
			return -1;
		// A read may stop in the middle of the number, so this waits for the closing bracket
		// before the digits are used.
		readUntil(")\n");
		// The marker is 10 characters long, so at is the first digit. In " (process 4321)" stol
		// reads 4321 and stops at the bracket.
		size_t at = out.find(" (process ") + 10;
		return static_cast<pid_t>(std::stol(out.substr(at)));
	}

	// Public so that a test can kill the runner itself; such a test then calls reap, so that the
	// destructor leaves the number alone.
	pid_t pid = -1;
	std::string out;
	std::string err;

private:
	int outFd = -1, errFd = -1;
	bool ended = false;
};

// How the program ended: -1 when it hasn't within the time. Orphaned programs become this
// process's children (it is their subreaper), so their status can be read.
int waitForProgram(pid_t pid, double seconds)
{
	auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
	while (Clock::now() < deadline) {
		int status = 0;
		// With WNOHANG the call returns 0 while the program is still running, and the loop tries
		// again. A death by signal is reported as a shell does it: SIGKILL, number 9, gives 137,
		// which can't be mistaken for a normal exit with 0.
		if (waitpid(pid, &status, WNOHANG) == pid)
			return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return -1;
}

// Each test's runners make their channel folders in a folder of the test's own, removed
// afterwards: a runner killed outright can't remove its own.
class JexRunnerCommand : public ::testing::Test {
protected:
	// Without this an orphaned program would pass to another process, and waitForProgram could
	// never collect its status.
	static void SetUpTestSuite() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
	void SetUp() override
	{
		std::filesystem::create_directories(temporary);
		// The runner is spawned with this process's environment, so it must be set before a test
		// starts one. The folder has to exist by then, too.
		setenv("TMPDIR", temporary.c_str(), 1);
	}
	void TearDown() override
	{
		unsetenv("TMPDIR");
		std::filesystem::remove_all(temporary);
	}

	std::filesystem::path temporary =
	    std::filesystem::path(testing::TempDir()) / ("jex-runner-test-" + std::to_string(getpid()));
};

TEST_F(JexRunnerCommand, setFireGetPrintsTheComputedValueAndStops)
{
	// The composition doubles the number and joins the label to the result, so 21 gives 42 and
	// "Total: 42". The label carries its own quotes because values are written as JSON.
	Runner runner({"--set", "number=21", "--set", "label=\"Total: \"", "--get", "doubled", "--get", "description", "--",
	               JEX_TEST_COMPOSITION});
	EXPECT_EQ(runner.finish(), 0) << runner.err;
	// Values must be set before the event is fired; searching for the lines as one piece checks
	// their order as well.
	EXPECT_NE(runner.out.find("set number to 21\nset label to \"Total: \"\nfired event"), std::string::npos)
	    << runner.out;
	EXPECT_NE(runner.out.find("finished\ndoubled = 42\ndescription = \"Total: 42\"\nstopped\n"), std::string::npos)
	    << runner.out;
}

// A port set by itself waits for the event that --fire sends in through the input named.
TEST_F(JexRunnerCommand, setPortAndFireNamedInput)
{
	// No number is given, so the description ends in 0. The new label appears in it only because
	// the event fired through number makes the node run after the port was set.
	Runner runner({"--set-port", "Describe:label=\"Port \"", "--fire", "number", "--get", "description", "--",
	               JEX_TEST_COMPOSITION});
	EXPECT_EQ(runner.finish(), 0) << runner.err;
	EXPECT_NE(runner.out.find("set port Describe:label to \"Port \"\nfired event"), std::string::npos) << runner.out;
	EXPECT_NE(runner.out.find(" into number\n"), std::string::npos) << runner.out;
	EXPECT_NE(runner.out.find("description = \"Port 0\"\n"), std::string::npos) << runner.out;
}

TEST_F(JexRunnerCommand, telemetryShowsTheEventFromStartToStop)
{
	Runner runner({"--telemetry", "--set", "number=2", "--", JEX_TEST_COMPOSITION});
	EXPECT_EQ(runner.finish(), 0) << runner.err;
	std::vector<std::string> inOrder = {"telemetry [1] started",
	                                    "] output PublishedInputs:numberOut sent an event = 2",
	                                    "] node Double started",
	                                    "] node Double finished",
	                                    "] input PublishedOutputs:doubled received an event = 4",
	                                    "] event ",
	                                    "] published output doubled = 4",
	                                    "] stopped"};
	// Each search starts where the last line was found, so a line that comes too early doesn't
	// count. Other output may lie in between.
	size_t at = 0;
	for (const std::string &line : inOrder) {
		size_t found = runner.out.find(line, at);
		ASSERT_NE(found, std::string::npos) << "'" << line << "' after offset " << at << " in\n" << runner.out;
		at = found;
	}
}

TEST_F(JexRunnerCommand, transcriptHoldsEveryMessageAsAJsonLine)
{
	std::string path = testing::TempDir() + "/transcript-" + std::to_string(getpid()) + ".jsonl";
	Runner runner({"--transcript", path, "--events", "20", "--set", "number=1", "--", JEX_TEST_COMPOSITION});
	EXPECT_EQ(runner.finish(), 0) << runner.err;
	EXPECT_NE(runner.out.find("latency of 20 events (ms): min "), std::string::npos) << runner.out;

	std::ifstream file(path);
	std::vector<std::string> types;
	// Each line is parsed by itself, so a message broken over two lines would fail here.
	for (std::string line; std::getline(file, line);) {
		JexTestJson message = JexTestJson_parse(line);
		ASSERT_TRUE(message) << line;
		types.push_back(JexTestJson_text(message.get(), "type"));
	}
	// Stops the test before front and back are called on an empty list.
	ASSERT_FALSE(types.empty());
	EXPECT_EQ(types.front(), "started");
	EXPECT_EQ(types.back(), "stopped");
	// The 20 events are the total: setting the number doesn't add one of its own.
	EXPECT_EQ(std::count(types.begin(), types.end(), "eventFinished"), 20);
	unlink(path.c_str());
}

TEST_F(JexRunnerCommand, failuresEndNonZeroWithAClearMessage)
{
	// Status 1 is for a run that failed and 2 for arguments the runner can't use. The message must
	// be on standard error.
	struct Case {
		std::vector<std::string> arguments;
		int status;
		std::string message;
	};
	// After sh -c and its script, the composition's path becomes $0 and whatever follows it
	// becomes "$@", so the script can start the composition with its arguments unchanged. In the
	// case that kills it, the shell passes on its child's status, 128 + 9 = 137. A node delay of
	// 3000 ms against a timeout of 0.5 s makes the event overrun.
	const std::vector<Case> cases = {
	    {{"--get", "nothing", "--", JEX_TEST_COMPOSITION}, 1, "No published output is named 'nothing'"},
	    {{"--set", "number=\"x\"", "--", JEX_TEST_COMPOSITION}, 1, "isn't a JexInteger"},
	    {{"--", "/nonexistent/program"}, 1, "couldn't start /nonexistent/program"},
	    {{"--", "/bin/true"}, 1, "The program exited with status 0 while starting"},
	    {{"--timeout", "0.5", "--", "/bin/sh", "-c", "exec sleep 5"}, 1, "The program didn't start within 0.5 s"},
	    {{"--timeout", "0.5", "--set", "number=1", "--", "/bin/sh", "-c",
	      "JEX_TEST_NODE_DELAY_MS=3000 exec \"$0\" \"$@\"", JEX_TEST_COMPOSITION},
	     1,
	     "didn't finish within 0.5 s"},
	    {{"--set", "number=1", "--", "/bin/sh", "-c",
	      "JEX_TEST_NODE_DELAY_MS=5000 \"$0\" \"$@\" & sleep 1; kill -9 $!; wait $!", JEX_TEST_COMPOSITION},
	     1,
	     "The program exited with status 137 while"},
	    {{"--events", "0"}, 2, "--events needs a whole number from 1 to 1000000, not '0'"},
	    {{"--set", "number"}, 2, "--set needs NAME=VALUE, not 'number'"},
	    {{"--bogus"}, 2, "unknown option or missing value: --bogus"},
	};
	for (const Case &c : cases) {
		Runner runner(c.arguments);
		EXPECT_EQ(runner.finish(), c.status) << c.arguments[0] << "\n" << runner.err;
		EXPECT_NE(runner.err.find(c.message), std::string::npos) << runner.err;
	}
}

TEST_F(JexRunnerCommand, tcpOnlyOnTheAddressGiven)
{
	Runner runner({"--tcp", "127.0.0.1", "--set", "number=5", "--get", "doubled", "--", JEX_TEST_COMPOSITION});
	EXPECT_EQ(runner.finish(), 0) << runner.err;
	EXPECT_NE(runner.out.find("doubled = 10\n"), std::string::npos) << runner.out;
}

// By default the channels are sockets in a folder only this user can open, which the runner
// removes when it ends; nothing listens on TCP.
TEST_F(JexRunnerCommand, channelsLieInAPrivateFolderRemovedAtTheEnd)
{
	// Firing 300 events gives the test time to look at the folder while the runner is still using
	// it.
	Runner runner({"--events", "300", "--set", "number=1", "--", JEX_TEST_COMPOSITION});
	// The process number is printed once the program has been started, so waiting for it means
	// that the channels are there to be examined.
	ASSERT_GT(runner.programPid(), 0) << runner.out << runner.err;
	std::vector<std::filesystem::path> folders;
	for (const auto &entry : std::filesystem::directory_iterator(temporary))
		folders.push_back(entry.path());
	ASSERT_EQ(folders.size(), 1u);
	struct stat status = {};
	ASSERT_EQ(stat(folders[0].c_str(), &status), 0);
	EXPECT_TRUE(S_ISDIR(status.st_mode));
	// The mask drops the file type bits and leaves the permissions: full access for the owner and
	// none for others.
	EXPECT_EQ(status.st_mode & 0777, 0700u);
	size_t sockets = 0;
	for (const auto &entry : std::filesystem::directory_iterator(folders[0]))
		sockets += entry.is_socket();
	EXPECT_EQ(sockets, 2u) << "control and telemetry";
	EXPECT_EQ(runner.out.find("tcp://"), std::string::npos) << runner.out;
	EXPECT_EQ(runner.finish(), 0) << runner.err;
	// Has to follow finish, since the runner removes the folder as it ends.
	EXPECT_FALSE(std::filesystem::exists(folders[0]));
}

// A runner busy firing events, killed outright.
TEST_F(JexRunnerCommand, theProgramStopsWhenItsRunnerIsKilled)
{
	// A million events can't be done within the test, so the runner is sure to be busy when it is
	// killed.
	Runner runner({"--events", "1000000", "--set", "number=1", "--", JEX_TEST_COMPOSITION});
	pid_t program = runner.programPid();
	ASSERT_GT(program, 0) << runner.out << runner.err;
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	kill(runner.pid, SIGKILL);
	auto killed = Clock::now();
	// Collects the runner alone. The program is now an orphan and has passed to this process,
	// which lets the next call wait for it.
	runner.reap();
	// Status 0 means that the program noticed the loss and exited by itself; a death by signal
	// would give 128 or more, and -1 would mean that it is still running.
	EXPECT_EQ(waitForProgram(program, 2), 0) << "stopped in order within 2 s";
	EXPECT_LT(Clock::now() - killed, std::chrono::seconds(2));
}

TEST_F(JexRunnerCommand, theProgramCarriesOnWithoutItsRunnerWhenToldTo)
{
	// The last option stands after the program's path, so it goes to the program and not to the
	// runner.
	Runner runner({"--events", "1000000", "--", JEX_TEST_COMPOSITION, "--jex-continue-if-runner-dies"});
	pid_t program = runner.programPid();
	ASSERT_GT(program, 0) << runner.out << runner.err;
	kill(runner.pid, SIGKILL);
	runner.reap();
	// The wait is longer than the 2 s in which a program without this option must have stopped, so
	// still running here is the option's doing.
	EXPECT_EQ(waitForProgram(program, 3), -1) << "still running";
	// The program has to be ended by hand, as nothing else would stop it. Its exit status of 0
	// shows that it handles the signal and isn't simply killed by it.
	kill(program, SIGTERM);
	EXPECT_EQ(waitForProgram(program, 10), 0) << "and stops in order on a signal";
}

} // namespace
