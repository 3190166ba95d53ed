#include "JexWindowRecorder.h"

#include "../gl/JexGlTestSupport.h"
#include "../support/JexTestProcess.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Rgb {
	int r, g, b;
};

const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};

// A pooled surface whose texture is filled with one colour, given back when it goes.
class Surface {
public:
	Surface(int width, int height, Rgb colour)
	{
		JexGlContext_perform([&](CGLContextObj context) {
			GLuint texture = 0;
			surface = JexIoSurfacePool_use(context, width, height, &texture);
			JexGlTest::clearTexture(context, GL_TEXTURE_RECTANGLE, texture, colour.r / 255.f, colour.g / 255.f,
			                        colour.b / 255.f, 1);
		});
	}
	~Surface() { JexIoSurfacePool_disuse(surface, false); }
	Surface(const Surface &) = delete;
	Surface &operator=(const Surface &) = delete;
	operator JexIoSurface() const { return surface; }

private:
	JexIoSurface surface = nullptr;
};

class JexWindowRecorderTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/JexWindowRecorderTest.XXXXXX";
		ASSERT_TRUE(mkdtemp(pattern));
		folder = pattern;
		movie = folder + "/movie";
	}
	void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

	std::string url() const { return "file:" + movie; }

	// The recorder of a window of that size showing the surface, recording into movie.
	std::shared_ptr<JexWindowRecorder> record(int width, int height, JexIoSurface shown)
	{
		return JexWindowRecorder::initWithWindow({width, height, shown}, url().c_str());
	}

	// Frames still waiting when the recorder finishes are dropped: let the recorder's queue reach
	// them first.
	static void waitForFrames(const JexWindowRecorder &recorder, int count)
	{
		for (int i = 0; i < 1000 && recorder.getFrameCount() < count; ++i)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		ASSERT_EQ(recorder.getFrameCount(), count);
	}

	// ffprobe's JSON description of the movie, frames counted by decoding them.
	json_object *probe(const char *entries)
	{
		JexTestProcessResult result = JexTestProcess_run(
		    {"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-show_entries", entries, "-of", "json", movie});
		EXPECT_EQ(result.exitStatus, 0) << result.err;
		json_object *description = json_tokener_parse(result.out.c_str());
		descriptions.emplace_back(description, json_object_put);
		return description;
	}

	json_object *videoStream()
	{
		json_object *streams = json_object_object_get(
		    probe("stream=codec_name,width,height,nb_read_frames:format=format_name:format_tags=major_brand"),
		    "streams");
		EXPECT_EQ(json_object_array_length(streams), 1u);
		return json_object_array_get_idx(streams, 0);
	}

	std::vector<double> frameTimes()
	{
		std::vector<double> times;
		json_object *frames = json_object_object_get(probe("frame=pts_time"), "frames");
		for (size_t i = 0; i < json_object_array_length(frames); ++i)
			times.push_back(
			    atof(json_object_get_string(json_object_object_get(json_object_array_get_idx(frames, i), "pts_time"))));
		return times;
	}

	// The colour of one pixel (x from the left, y from the top) of a decoded frame.
	Rgb pixel(int frame, int x, int y, int width)
	{
		std::string raw = folder + "/frame.rgb";
		JexTestProcessResult result = JexTestProcess_run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", movie, "-vf",
		                                                  "select=eq(n\\," + std::to_string(frame) + ")", "-vframes",
		                                                  "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
		EXPECT_EQ(result.exitStatus, 0) << result.err;
		std::ifstream in(raw, std::ios::binary);
		std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		size_t at = (static_cast<size_t>(y) * width + x) * 3;
		if (bytes.size() < at + 3) {
			ADD_FAILURE() << "frame " << frame << " not decoded";
			return {-1, -1, -1};
		}
		return {bytes[at], bytes[at + 1], bytes[at + 2]};
	}

	static void expectColour(Rgb seen, Rgb expected)
	{
		const int tolerance = 24; // 4:2:0 and lossy coding of a flat colour
		EXPECT_NEAR(seen.r, expected.r, tolerance);
		EXPECT_NEAR(seen.g, expected.g, tolerance);
		EXPECT_NEAR(seen.b, expected.b, tolerance);
	}

	std::string folder, movie;
	std::vector<std::unique_ptr<json_object, int (*)(json_object *)>> descriptions;
	JexGlTest::LogCapture log;
};

const char *text(json_object *object, const char *key)
{
	return json_object_get_string(json_object_object_get(object, key));
}

TEST_F(JexWindowRecorderTest, RecordsEachFrameIntoAnH264QuickTimeMovie)
{
	const std::vector<Rgb> colours = {red, green, blue, white, red, green};
	std::vector<std::unique_ptr<Surface>> surfaces;
	for (Rgb colour : colours)
		surfaces.push_back(std::make_unique<Surface>(64, 48, colour));

	// The frame on screen when recording starts is the movie's first.
	std::shared_ptr<JexWindowRecorder> recorder = record(64, 48, *surfaces[0]);
	ASSERT_TRUE(recorder);
	for (size_t i = 1; i < surfaces.size(); ++i)
		recorder->saveImage(*surfaces[i]);
	waitForFrames(*recorder, 6);
	recorder->finish();
	recorder->saveImage(*surfaces[0]);
	EXPECT_EQ(recorder->getFrameCount(), 6) << "a finished recorder takes no frames";

	json_object *stream = videoStream();
	EXPECT_STREQ(text(stream, "codec_name"), "h264");
	EXPECT_STREQ(text(stream, "width"), "64");
	EXPECT_STREQ(text(stream, "height"), "48");
	EXPECT_STREQ(text(stream, "nb_read_frames"), "6");
	json_object *format = json_object_object_get(descriptions.back().get(), "format");
	EXPECT_NE(std::string(text(format, "format_name")).find("mov"), std::string::npos);
	EXPECT_STREQ(text(json_object_object_get(format, "tags"), "major_brand"), "qt  ");

	for (int frame : {0, 1, 2, 3})
		expectColour(pixel(frame, 32, 24, 64), colours[frame]);

	std::vector<double> times = frameTimes();
	ASSERT_EQ(times.size(), 6u);
	EXPECT_EQ(times[0], 0);
	for (size_t i = 1; i < times.size(); ++i)
		EXPECT_GT(times[i], times[i - 1]) << "frame " << i;
}

TEST_F(JexWindowRecorderTest, StampsFramesFromTheClockAtSixtyTicksASecond)
{
	Surface first(32, 32, red), second(32, 32, green);
	std::shared_ptr<JexWindowRecorder> recorder = record(32, 32, first);
	ASSERT_TRUE(recorder);
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	recorder->saveImage(second);
	waitForFrames(*recorder, 2);
	recorder->finish();

	std::vector<double> times = frameTimes();
	ASSERT_EQ(times.size(), 2u);
	EXPECT_EQ(times[0], 0);
	EXPECT_GE(times[1], 0.5);
	EXPECT_LT(times[1], 0.5 + 3.0 / 60);
}

// Frames of another size than the window had when recording started are fitted into the movie,
// centred on black; the movie's size never changes. Rows come out top first.
TEST_F(JexWindowRecorderTest, FitsFramesOfAnotherSizeAndKeepsRowsTheRightWayUp)
{
	Surface narrow(32, 48, red), wide(128, 48, blue);
	Surface topHalfWhite(64, 48, black);
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		// GL's row 0 is the bottom row: light the top 24 rows only.
		gl.Enable(GL_SCISSOR_TEST);
		gl.Scissor(0, 24, 64, 24);
		JexGlTest::clearTexture(context, GL_TEXTURE_RECTANGLE, JexIoSurfacePool_getTexture(topHalfWhite), 1, 1, 1, 1);
		gl.Disable(GL_SCISSOR_TEST);
	});

	std::shared_ptr<JexWindowRecorder> recorder = record(64, 48, topHalfWhite);
	ASSERT_TRUE(recorder);
	recorder->saveImage(narrow);
	recorder->saveImage(wide);
	EXPECT_EQ(recorder->getPriorWidth(), 128);
	waitForFrames(*recorder, 3);
	recorder->finish();

	json_object *stream = videoStream();
	EXPECT_STREQ(text(stream, "width"), "64");
	EXPECT_STREQ(text(stream, "height"), "48");
	EXPECT_STREQ(text(stream, "nb_read_frames"), "3");

	expectColour(pixel(0, 32, 4, 64), white);
	expectColour(pixel(0, 32, 43, 64), black);
	// 32 x 48 fits at full height, with black bars left and right.
	expectColour(pixel(1, 32, 24, 64), red);
	expectColour(pixel(1, 4, 24, 64), black);
	expectColour(pixel(1, 60, 24, 64), black);
	// 128 x 48 fits at half size, 64 x 24, with black bars above and below.
	expectColour(pixel(2, 32, 24, 64), blue);
	expectColour(pixel(2, 32, 4, 64), black);
	expectColour(pixel(2, 32, 44, 64), black);
}

TEST_F(JexWindowRecorderTest, StartingBeforeAnyFrameAndStoppingWithoutFramesIsReportedNotFatal)
{
	std::shared_ptr<JexWindowRecorder> recorder = record(40, 30, nullptr);
	ASSERT_TRUE(recorder);
	EXPECT_TRUE(log.contains("Error: NULL IOSurface. Skipping frame."));
	recorder->finish();
	EXPECT_EQ(recorder->getFrameCount(), 0);
	EXPECT_TRUE(recorder->isStopping());
	// A complete movie with its one track and no frames.
	json_object *stream = videoStream();
	EXPECT_STREQ(text(stream, "codec_name"), "h264");
	EXPECT_STREQ(text(stream, "width"), "40");
	EXPECT_EQ(json_object_object_get(stream, "nb_read_frames"), nullptr);
}

// Odd sizes can't be coded with half-size chroma: the movie is one pixel smaller there, and the
// window's frames lose that column and row. A window under two pixels on a side is recorded in a
// movie of two, its last row or column repeated.
TEST_F(JexWindowRecorderTest, RecordsWindowsOfOddAndTinySizes)
{
	const struct {
		int width, height, movieWidth, movieHeight;
	} cases[] = {{33, 17, 32, 16}, {3, 1, 2, 2}};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
		Surface shown(c.width, c.height, blue);
		std::shared_ptr<JexWindowRecorder> recorder = record(c.width, c.height, shown);
		ASSERT_TRUE(recorder);
		waitForFrames(*recorder, 1);
		recorder->finish();
		EXPECT_EQ(recorder->getOriginalWidth(), c.width);

		json_object *stream = videoStream();
		EXPECT_EQ(std::string(text(stream, "width")), std::to_string(c.movieWidth));
		EXPECT_EQ(std::string(text(stream, "height")), std::to_string(c.movieHeight));
		EXPECT_STREQ(text(stream, "nb_read_frames"), "1");
		// Not scaled: the colour reaches the last column and row.
		for (int x : {0, c.movieWidth - 1})
			for (int y : {0, c.movieHeight - 1})
				expectColour(pixel(0, x, y, c.movieWidth), blue);
	}
}

TEST_F(JexWindowRecorderTest, AMovieThatCantBeWrittenIsReportedAndNotStarted)
{
	// Even root can't make a file inside a regular file.
	std::ofstream(folder + "/plain") << "x";
	for (std::string url : {"file:" + folder + "/plain/movie", std::string("http://example.com/movie")}) {
		SCOPED_TRACE(url);
		JexGlTest::LogCapture capture;
		Surface shown(16, 16, red);
		EXPECT_FALSE(JexWindowRecorder::initWithWindow({16, 16, shown}, url.c_str()));
		EXPECT_TRUE(capture.contains("Error starting writing: "));
	}
}

} // namespace
