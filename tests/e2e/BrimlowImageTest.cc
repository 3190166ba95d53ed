// The composition's published output image as a host gets it: the size set, the event fired,
// outputImage read in its interprocess form and written as a PNG, which is read back here.
#include "JexRunnerImage.h"
#include "JexTestPng.h"
#include "JexTestProcess.h"
#include "JexTestSession.h"
#include "JexTestUnreadStandardError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using Rgba = std::array<int, 4>;

class BrimlowImage : public testing::Test {
protected:
	BrimlowImage() : path(testing::TempDir() + "brimlow-" + std::to_string(getpid()) + ".png") {}
	~BrimlowImage() override { std::filesystem::remove(path); }

	JexTestProcessResult run(std::vector<std::string> arguments)
	{
		arguments.insert(arguments.begin(), JEX_RUNNER);
		for (const char *argument : {"--out", path.c_str(), "--", JEX_TEST_COMPOSITION})
			arguments.push_back(argument);
		return JexTestProcess_run(arguments);
	}

	// Nothing feeds the composition's layer list: what it renders is the clear colour.
	void expectTransparent(const JexTestPng &png)
	{
		for (unsigned y = 0; y < png.height; ++y)
			for (unsigned x = 0; x < png.width; ++x)
				if (png.pixel(x, y) != Rgba{0, 0, 0, 0}) {
					ADD_FAILURE() << "pixel " << x << ", " << y << " isn't transparent";
					return;
				}
	}

	std::string path;
};

TEST_F(BrimlowImage, theRunnerWritesTheImageOfTheRequestedSize)
{
	JexTestProcessResult result = run({"--width", "48", "--height", "27"});
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_NE(result.out.find("wrote " + path), std::string::npos) << result.out;
	JexTestPng png = JexTestPng_read(path);
	EXPECT_EQ(png.width, 48u);
	EXPECT_EQ(png.height, 27u);
	expectTransparent(png);
}

// Each event on a size renders again, into a new image of the sizes the node now holds.
TEST_F(BrimlowImage, eachSizeEventRendersANewImage)
{
	JexTestSession session;
	const struct {
		const char *input, *value;
		unsigned width, height;
	} steps[] = {{"width", "64", 64, 0}, {"height", "20", 64, 20}, {"width", "30", 30, 20}};
	std::string previous;
	for (auto &step : steps) {
		session->setPublishedInput(step.input, step.value);
		session->waitForEventFinished(session->fireEvent({step.input}));
		std::optional<std::string> image = session->getPublishedOutput("outputImage", 2);
		ASSERT_TRUE(image);
		if (!step.height) {
			EXPECT_EQ(*image, "null") << "a side of 0 gives no image";
			continue;
		}
		EXPECT_NE(*image, previous);
		previous = *image;
		ASSERT_EQ(JexRunnerImage::writePng(*image, path), "");
		JexTestPng png = JexTestPng_read(path);
		EXPECT_EQ(png.width, step.width);
		EXPECT_EQ(png.height, step.height);
		expectTransparent(png);
	}
	session->stop();
}

// A size no texture can have renders nothing: the host is told there is no image to write.
TEST_F(BrimlowImage, aSizeNoImageCanHaveGivesNoImage)
{
	for (const char *width : {"width=0", "width=-1", "width=70000"}) {
		JexTestProcessResult result = run({"--set", width, "--set", "height=8"});
		EXPECT_EQ(result.exitStatus, 1) << width;
		EXPECT_NE(result.err.find("null"), std::string::npos) << result.err;
		EXPECT_FALSE(std::filesystem::exists(path)) << width;
	}
}

// Every read of the image that its host never signals costs the surface pool a warning once
// eight are waiting; a host that reads it over and over, with standard error on a pipe it never
// reads, fills that pipe while the GL context is held, and the program must still stop.
TEST(BrimlowUnsignalledImage, readsThatFillAnUnreadStandardErrorLeaveTheProgramStoppable)
{
	JexTestUnreadStandardError program;
	JexRunner &runner = **program.session;
	runner.setPublishedInput("width", "8");
	runner.setPublishedInput("height", "8");
	runner.waitForEventFinished(runner.fireEvent({"width", "height"}));
	const int reads = 3000;
	for (int i = 0; i < reads; ++i)
		ASSERT_TRUE(runner.getPublishedOutput("outputImage", 2)) << "read " << i;
	auto stopping = std::chrono::steady_clock::now();
	runner.stop();
	EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3));
	size_t warnings = 0;
	for (JexTestJson &line : program.session->ofType("log"))
		warnings += JexTestJson_text(line.get(), "message").find("never signalled it") != std::string::npos;
	EXPECT_GE(warnings, static_cast<size_t>(reads - 8)) << "every warning still reached the host";
}

} // namespace
