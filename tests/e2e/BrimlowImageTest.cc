// The composition's published output image as a host gets it: jex-runner sets the size, fires
// the event, and writes outputImage as a PNG, which is read back here pixel by pixel.
#include "JexTestPng.h"
#include "JexTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Rgba = std::array<int, 4>;

// A text layer in the list's first item: the one layer a host can hand over in JSON.
const char *textLayer = "MakeList:1={\"type\":\"text\",\"text\":\"Brimlow\",\"textFont\":{\"pointSize\":48,\"color\":"
                        "{\"r\":1,\"g\":0.8,\"b\":0.2,\"a\":1}},\"textScaleWithScene\":true}";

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

	std::string path;
};

TEST_F(BrimlowImage, theDefaultLayersRenderToATransparentImageOfTheRequestedSize)
{
	JexTestProcessResult result = run({"--width", "48", "--height", "27"});
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_NE(result.out.find("wrote " + path), std::string::npos) << result.out;
	JexTestPng png = JexTestPng_read(path);
	ASSERT_EQ(png.width, 48u);
	ASSERT_EQ(png.height, 27u);
	for (unsigned y = 0; y < png.height; y += 13)
		for (unsigned x = 0; x < png.width; x += 23)
			EXPECT_EQ(png.pixel(x, y), (Rgba{0, 0, 0, 0})) << x << ", " << y;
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

TEST_F(BrimlowImage, aLayerInTheListIsDrawnInTheMiddleOfThePicture)
{
	JexTestProcessResult result = run({"--set-port", textLayer, "--width", "320", "--height", "180"});
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	JexTestPng png = JexTestPng_read(path);
	ASSERT_EQ(png.width, 320u);
	ASSERT_EQ(png.height, 180u);
	unsigned inked = 0;
	for (unsigned y = 60; y < 120; ++y)
		for (unsigned x = 80; x < 240; ++x) {
			Rgba p = png.pixel(x, y);
			if (p[3] > 200) {
				++inked;
				EXPECT_NEAR(p[0], 255, 3) << x << ", " << y;
				EXPECT_NEAR(p[1], 204, 3) << x << ", " << y;
				EXPECT_NEAR(p[2], 51, 3) << x << ", " << y;
			}
		}
	EXPECT_GT(inked, 200u) << "the text's strokes cover the middle";
	for (auto [x, y] : {std::pair{0u, 0u}, {319u, 0u}, {0u, 179u}, {319u, 179u}, {20u, 90u}, {300u, 90u}})
		EXPECT_EQ(png.pixel(x, y)[3], 0) << x << ", " << y;
}

} // namespace
