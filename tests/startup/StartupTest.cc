// The program's command line and start-up, observed from outside: what it prints and how it
// ends.
#include "JexTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::string usage = "Usage: " JEX_PROGRAM " [options]\n"
                          "Options:\n"
                          "  --help                                   Display this information.\n"
                          "  --jex-licenses                           Display license information.\n";
const std::string licenseHeader = "This composition may include software licensed under the following terms:\n\n";

TEST(Startup, helpPrintsTheUsageAndWinsOverLicenses)
{
	for (auto arguments : std::vector<std::vector<std::string>>{{JEX_PROGRAM, "--help"},
	                                                            {JEX_PROGRAM, "--jex-licenses", "--help"},
	                                                            {JEX_PROGRAM, "--help", "--jex-licenses"}}) {
		JexTestProcessResult result = JexTestProcess_run(arguments);
		EXPECT_EQ(result.out, usage);
		EXPECT_EQ(result.exitStatus, 0);
	}
}

TEST(Startup, licensesPrintEachFileWithItsBanner)
{
	JexTestProcessResult result = JexTestProcess_run({JEX_PROGRAM, "--jex-licenses"});
	EXPECT_EQ(result.exitStatus, 0);
	ASSERT_EQ(result.out.rfind(licenseHeader, 0), 0u) << result.out.substr(0, 200);
	EXPECT_NE(result.out.find("=== libjson-c5 =====================================================\n\n"),
	          std::string::npos);
	EXPECT_EQ(result.out.find("(No license information found.)"), std::string::npos);
}

// A copy of the bundle whose licence folder holds only what the test puts there.
struct BundleCopy {
	fs::path root = fs::temp_directory_path() / ("jex-bundle-" + std::to_string(getpid()));
	fs::path program = root / "Brimlow.app/Contents/MacOS/Brimlow";
	fs::path licenses = root / "Brimlow.app/Contents/Frameworks/JexRunner.framework/Versions/2/Documentation/Licenses";

	BundleCopy()
	{
		fs::remove_all(root);
		fs::create_directories(root);
		fs::copy(fs::path(JEX_PROGRAM).parent_path().parent_path().parent_path(), root / "Brimlow.app",
		         fs::copy_options::recursive);
		fs::remove_all(licenses);
		fs::create_directories(licenses);
	}
	~BundleCopy() { fs::remove_all(root); }
};

TEST(Startup, licensesFromAFolderWithoutLicenseFiles)
{
	BundleCopy bundle;
	std::ofstream(bundle.licenses / ".hidden") << "not shown";
	JexTestProcessResult result = JexTestProcess_run({bundle.program.string(), "--jex-licenses"});
	EXPECT_EQ(result.out, licenseHeader + "(No license information found.)");
	EXPECT_EQ(result.exitStatus, 0);

	std::ofstream(bundle.licenses / "zlib") << "zlib terms";
	result = JexTestProcess_run({bundle.program.string(), "--jex-licenses"});
	EXPECT_EQ(result.out,
	          licenseHeader + "=== zlib =====================================================\n\nzlib terms\n\n\n");

	// No licence folder at all reads as one without licences.
	fs::remove_all(bundle.licenses);
	result = JexTestProcess_run({bundle.program.string(), "--jex-licenses"});
	EXPECT_EQ(result.out, licenseHeader + "(No license information found.)");
	EXPECT_EQ(result.exitStatus, 0);
}

TEST(Startup, aProgramWithoutTheCompositionsEntryPointsSaysWhichAndFails)
{
	JexTestProcessResult result = JexTestProcess_run({JEX_NO_COMPOSITION_PROGRAM});
	EXPECT_NE(result.exitStatus, 0);
	EXPECT_NE(result.err.find("jexSetup"), std::string::npos) << result.err;
}

TEST(Startup, aCompositionStartsAndStops)
{
	JexTestProcessResult result = JexTestProcess_run({JEX_STUB_PROGRAM});
	EXPECT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_NE(result.err.find("stub: setup"), std::string::npos) << result.err;
	EXPECT_NE(result.err.find("stub: cleanup"), std::string::npos) << result.err;
}

TEST(Startup, commandLineOptions)
{
	struct Case {
		std::vector<std::string> arguments;
		std::vector<std::string> expected;
		std::vector<std::string> unexpected;
	};
	const std::vector<Case> cases = {
	    {{"-psn_0_12345"}, {"application 1", "application shell initialised"}, {}},
	    {{"--jex-control=ipc://first", "--jex-control", "ipc://second"},
	     {"control ipc://second", "application 0"},
	     {"ipc://first", "application shell initialised"}},
	    {{}, {"runner pid 0, runner pipe -1", "paused 0"}, {}},
	    {{"--jex-runner-pid=42", "--jex-runner-pipe", "7", "--jex-pause", "--jex-loader=x", "--unknown"},
	     {"runner pid 42, runner pipe 7", "paused 1"},
	     {}},
	    {{"--jex-runner-pid=abc", "--jex-continue-if-runner-dies"}, {"runner pid 0", "continue if runner dies 1"}, {}},
	};
	for (const Case &c : cases) {
		std::vector<std::string> arguments = {JEX_STUB_PROGRAM};
		arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
		JexTestProcessResult result = JexTestProcess_run(arguments, {"JEX_DEBUG=1"});
		EXPECT_EQ(result.exitStatus, 0) << result.err;
		for (auto &text : c.expected)
			EXPECT_NE(result.err.find(text), std::string::npos) << text << " in:\n" << result.err;
		for (auto &text : c.unexpected)
			EXPECT_EQ(result.err.find(text), std::string::npos) << text << " in:\n" << result.err;
	}
}

} // namespace
