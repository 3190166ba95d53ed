// Launching by URL as the launch-app node does it: what is launched, and what is logged when
// nothing can be.
#include "JexAppLaunch.h"

#include "JexLog.h"
#include "JexText.h"

#include "../support/JexTestLaunchable.h"
#include "../values/JexTextTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

std::mutex logLock;
std::vector<std::string> logged;

// Stands in for the log's output and keeps the message alone, dropping the other three arguments.
// It locks because a line may be logged from a thread other than the test's.
void keepLogLine(const char *, unsigned int, const char *, const char *message)
{
	std::lock_guard<std::mutex> guard(logLock);
	logged.push_back(message);
}

class JexAppLaunchTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Emptied before the sink is set, so a test sees no lines from the one before.
		logged.clear();
		JexLog_setSink(keepLogLine);
	}
	void TearDown() override { JexLog_setSink(nullptr); }

	std::vector<std::string> log()
	{
		// Returns a copy made under the lock, so the caller can examine it while further lines are
		// added.
		std::lock_guard<std::mutex> guard(logLock);
		return logged;
	}

	JexTestLaunchable launchable;
};

TEST_F(JexAppLaunchTest, launchesByPathOrUrlWhateverActivateSays)
{
	std::filesystem::path bundle = launchable.makeBundle("Viewer");
	std::filesystem::path script = launchable.makeScript("tool");
	// One plain path with activate on and one file URL with it off: both forms must launch, and
	// neither flag may stop the launch.
	const std::pair<std::string, bool> cases[] = {
	    {bundle.string(), true},
	    {JexTestLaunchable::fileUrl(script), false},
	};
	for (auto &[url, activate] : cases)
		JexAppLaunch_launch(HeldText(url.c_str()), activate);
	EXPECT_EQ(JexTestLaunchable::waitForRun(bundle / "Contents/MacOS/Viewer"), "ran 0");
	EXPECT_EQ(JexTestLaunchable::waitForRun(script), "ran 0");
	// The streamed part is evaluated only when the expectation fails, so front() is never called
	// on an empty list.
	EXPECT_TRUE(log().empty()) << log().front();
}

TEST_F(JexAppLaunchTest, anEmptyUrlLaunchesAndLogsNothing)
{
	// Null and the empty text are separate cases, and both must return without a log line.
	JexAppLaunch_launch(nullptr, true);
	JexAppLaunch_launch(HeldText(""), true);
	EXPECT_TRUE(log().empty());
}

TEST_F(JexAppLaunchTest, failuresAreLoggedWithTheUrlAndBothDescriptions)
{
	// The space in the name matters: the logged URL must show it as %20, while the description
	// keeps it as a plain space.
	std::filesystem::path plain = launchable.folder / "Plain Folder";
	std::filesystem::create_directories(plain);
	// The file exists and can be read but has no execute permission, which leads to "Permission
	// denied" and not to a missing file.
	std::filesystem::path text = launchable.makeFile("notes.txt", std::filesystem::perms::owner_read);
	std::string folder = launchable.folder.string();
	// Each input is paired with the whole line expected: the URL, then the description, then the
	// underlying error after a dash. The first two inputs are plain paths, yet they are logged as
	// file URLs. The mail address never reaches the file system, so it has no underlying error and
	// the line says so.
	const std::pair<std::string, std::string> cases[] = {
	    {plain.string(), "Couldn't launch 'file:" + folder +
	                         "/Plain%20Folder': The application \u201cPlain Folder\u201d can\u2019t be opened because "
	                         "it has no executable. \u2014 No such file or directory"},
	    {text.string(), "Couldn't launch 'file:" + folder +
	                        "/notes.txt': The application \u201cnotes.txt\u201d can\u2019t be opened because it "
	                        "isn\u2019t executable. \u2014 Permission denied"},
	    {"mailto:someone@example.com", "Couldn't launch 'mailto:someone@example.com': The application can\u2019t be "
	                                   "opened because its URL isn\u2019t a file URL. \u2014 (no underlying error)"},
	};
	for (auto &[url, message] : cases) {
		// Lines from the case before would break the count of exactly one below.
		logged.clear();
		JexAppLaunch_launch(HeldText(url.c_str()), false);
		ASSERT_EQ(log().size(), 1u) << url;
		EXPECT_EQ(log()[0], message);
	}
	// The refused file must not have run either, so this watches it for a short while after the
	// failures were logged.
	EXPECT_FALSE(JexTestLaunchable::didRun(text, 0.2));
}

} // namespace
