// Launching by URL: what starts, how detached it is, and what is refused with which words.
#include "JexWorkspace.h"

#include "../support/JexTestLaunchable.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

// Each row pairs a URL with the path it should give, an empty path meaning refusal. Accepted URLs
// have no host, an empty one or localhost; the query and fragment are dropped, and %E2%9C%93
// decodes to the three UTF-8 bytes of one character. An encoded zero byte is refused, since it
// would end a C string early, and so is the cut-off escape %4.
TEST(JexWorkspace, filePathsOfUrls)
{
	const std::pair<const char *, std::string> cases[] = {
	    {"file:/tmp/a%20b", "/tmp/a b"},
	    {"file:///tmp/x", "/tmp/x"},
	    {"file://localhost/tmp/x", "/tmp/x"},
	    {"file:/tmp/%E2%9C%93?query#fragment", "/tmp/\u2713"},
	    {"file://elsewhere/tmp/x", ""},
	    {"file:relative", ""},
	    {"file:/tmp/%00x", ""},
	    {"file:/tmp/%4", ""},
	    {"http://example.com/x", ""},
	    {"/tmp/x", ""},
	    {"", ""},
	    {nullptr, ""},
	};
	for (auto &[url, path] : cases)
		EXPECT_EQ(JexWorkspace_getFilePath(url), path) << (url ? url : "NULL");
}

// Runs the same checks on a bare script and on a bundle, with one descriptor held open across both
// launches.
TEST(JexWorkspace, launchesAnExecutableOrABundleDetachedAndDirectly)
{
	JexTestLaunchable launchable;
	// A descriptor of ours that the application must not inherit, even one not close-on-exec.
	int ours = open("/dev/null", O_RDONLY);
	ASSERT_GE(ours, 0);
	// The first name holds a space, a semicolon and a command substitution, which only a shell
	// would act on.
	for (std::filesystem::path script :
	     {launchable.makeScript("with space;$(touch pwned)"), launchable.makeBundle("Tool") / "Contents/MacOS/Tool"}) {
		// For the bundle the URL names Tool.app, three levels above the script, while the run is
		// still watched at the script inside it.
		std::filesystem::path launched = script.string().find("Tool.app") != std::string::npos
		                                     ? script.parent_path().parent_path().parent_path()
		                                     : script;
		std::string url = "file:" + launched.string();
		// Ends because the replacement holds no space itself.
		for (std::string::size_type at; (at = url.find(' ')) != std::string::npos;)
			url.replace(at, 1, "%20");
		JexWorkspaceError error;
		int pid = JexWorkspace_launchApplication(url.c_str(), &error);
		ASSERT_GT(pid, 0) << url << ": " << error.description;
		EXPECT_EQ(JexTestLaunchable::waitForRun(script), "ran 0") << url;
		// A session other than the test's own shows that the launch is detached.
		EXPECT_NE(getsid(pid), getsid(0));
		std::ifstream fds(script.string() + ".fds");
		std::string fd, all;
		while (fds >> fd)
			all += fd + " ";
		// The spaces around the number keep 4 from matching within 14 or 42.
		EXPECT_EQ(all.find(" " + std::to_string(ours) + " "), std::string::npos) << all;
	}
	EXPECT_FALSE(std::filesystem::exists(launchable.folder / "pwned"));
	close(ours);
}

TEST(JexWorkspace, refusesWhatItCantLaunchWithTheSystemsWords)
{
	JexTestLaunchable launchable;
	std::filesystem::create_directories(launchable.folder / "Plain");
	std::filesystem::create_directories(launchable.folder / "Empty.app/Contents/MacOS");
	std::filesystem::path unreadable = launchable.makeFile("data.txt", std::filesystem::perms::owner_read);
	std::filesystem::path fifo = launchable.folder / "fifo";
	// The pipe has its execute bits set, so it is refused for not being a regular file, not for
	// its mode.
	ASSERT_EQ(mkfifo(fifo.c_str(), 0700), 0);
	struct Case {
		std::string url;
		std::string description;
		std::string underlying;
	};
	const Case cases[] = {
	    {"https://example.com/App.app", "its URL isn\u2019t a file URL", ""},
	    {"file:" + (launchable.folder / "missing").string(),
	     "\u201cmissing\u201d can\u2019t be opened because it can\u2019t be found", "No such file or directory"},
	    {"file:" + (launchable.folder / "Plain").string(),
	     "\u201cPlain\u201d can\u2019t be opened because it has no executable", "No such file or directory"},
	    {"file:" + (launchable.folder / "Empty.app").string(),
	     "\u201cEmpty.app\u201d can\u2019t be opened because it has no executable", "No such file or directory"},
	    {"file:" + unreadable.string(), "\u201cdata.txt\u201d can\u2019t be opened because it isn\u2019t executable",
	     "Permission denied"},
	    {"file:" + fifo.string(), "\u201cfifo\u201d can\u2019t be opened because it isn\u2019t executable",
	     "Permission denied"},
	};
	for (const Case &c : cases) {
		// A new error for each case keeps one case's text from passing for the next.
		JexWorkspaceError error;
		EXPECT_EQ(JexWorkspace_launchApplication(c.url.c_str(), &error), -1) << c.url;
		// The description may say more than the expected words, but the underlying text must match
		// exactly, and is empty where no system error lies behind the refusal.
		EXPECT_NE(error.description.find(c.description), std::string::npos) << error.description;
		EXPECT_EQ(error.underlyingDescription, c.underlying) << c.url;
	}
	EXPECT_FALSE(JexTestLaunchable::didRun(unreadable, 0.2));
}

} // namespace
