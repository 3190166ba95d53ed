#include "JexWindowRecorder.h"

#include "JexHeap.h"
#include "JexLog.h"
#include "JexMovieWriter.h"

#include <GL/gl.h>

#include <string>

const char *JexWindowRecorder__moduleDetails = "{ \"title\" : \"JexWindowRecorder\", \"dependencies\" : [ "
                                               "\"JexImage\", \"AVFoundation.framework\" ] }";

namespace {

// The movie is written out in fragments of 10 seconds.
const int64_t fragmentInterval = 600;

// The surface's pixels as BGRA rows, bottom first, read through an image wrapping its texture.
bool readBack(JexIoSurface surface, int width, int height, std::vector<unsigned char> &bytes)
{
	JexImage image = JexImage_makeClientOwnedGlTextureRectangle(JexIoSurfacePool_getTexture(surface), GL_RGBA8, width,
	                                                            height, JexWindowRecorder_doNothingCallback, nullptr);
	JexImage_retain(image);
	const unsigned char *pixels = image ? JexImage_getBuffer(image, GL_BGRA) : nullptr;
	if (pixels)
		bytes.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
	JexImage_release(image);
	return pixels;
}

std::string posixPath(JexUrl url)
{
	JexText path = JexUrl_getPosixPath(url);
	JexRetain(path);
	std::string result = path ? path : "";
	JexRelease(path);
	return result;
}

} // namespace

void JexWindowRecorder_doNothingCallback(JexImage) {}

std::shared_ptr<JexWindowRecorder> JexWindowRecorder::initWithWindow(const JexWindowRecorderWindow &window, JexUrl url)
{
	std::string error;
	std::unique_ptr<JexMovieWriter> writer = JexMovieWriter::make(
	    posixPath(url), window.contentPixelsWide, window.contentPixelsHigh, timescale, fragmentInterval, error);
	if (!writer) {
		JEX_LOG("Error adding AVAssetWriterInput: %s", error.c_str());
		return nullptr;
	}
	if (!writer->startWriting(error)) {
		JEX_LOG("Error starting writing: %s", error.c_str());
		return nullptr;
	}
	std::shared_ptr<JexWindowRecorder> recorder(
	    new JexWindowRecorder(window.contentPixelsWide, window.contentPixelsHigh, std::move(writer)));
	recorder->saveImage(window.ioSurface);
	return recorder;
}

JexWindowRecorder::JexWindowRecorder(int width, int height, std::unique_ptr<JexMovieWriter> writer)
    : queue(JexDispatchQueue_create("org.jex.JexWindowRecorder", JexDispatchQueueAttribute_serial)),
      writer(std::move(writer)), originalWidth(width), originalHeight(height), priorWidth(width), priorHeight(height)
{}

JexWindowRecorder::~JexWindowRecorder()
{
	finish();
	JexDispatchQueue_release(queue);
}

void JexWindowRecorder::saveImage(JexIoSurface surface)
{
	if (!surface) {
		JEX_LOG("Error: NULL IOSurface. Skipping frame.");
		return;
	}
	int width = JexIoSurfacePool_getWidth(surface), height = JexIoSurfacePool_getHeight(surface);
	if (!width || !height) {
		JEX_LOG("Error: Invalid viewport size %dx%d. Skipping frame.", width, height);
		return;
	}
	double t0 = JexLogGetElapsedTime();
	std::lock_guard<std::mutex> guard(takeLock);
	if (stopping)
		return;
	size_t bytes = static_cast<size_t>(width) * height * 4;
	if (!admits(bytes)) {
		JEX_LOG("Warning: AVFoundation video encoder isn't keeping up. Dropping this frame.");
		return;
	}
	auto frame = std::make_shared<Frame>();
	if (!readBack(surface, width, height, frame->bytes)) {
		JEX_LOG("Error: Couldn't download image.");
		backlogBytes -= bytes;
		return;
	}
	frame->width = width;
	frame->height = height;
	frame->takenAt = JexLogGetTime();
	JexDispatch_async(queue, [this, frame] { append(*frame); });
	priorWidth = width;
	priorHeight = height;
	totalSyncTime += JexLogGetElapsedTime() - t0;
}

// Counts the frame into the backlog unless the backlog is already full. Only the queue takes
// frames out of the backlog, so a stale reading errs towards dropping.
bool JexWindowRecorder::admits(size_t bytes)
{
	size_t waiting = backlogBytes;
	if (waiting && waiting + bytes > maximumBacklogBytes)
		return false;
	backlogBytes += bytes;
	return true;
}

void JexWindowRecorder::append(const Frame &frame)
{
	double t = JexLogGetElapsedTime();
	appendBuffer(frame.bytes.data(), frame.width, frame.height, frame.takenAt);
	backlogBytes -= frame.bytes.size();
	totalAsyncTime += JexLogGetElapsedTime() - t;
	++frameCount;
}

// Frames are stamped with the time they were taken, not the time the encoder gets to them, so a
// backlog doesn't bunch them together.
void JexWindowRecorder::appendBuffer(const unsigned char *bytes, int width, int height, double takenAt)
{
	int64_t time = stamp(takenAt);
	if (stopping)
		return;
	// GL's rows start at the bottom, the movie's at the top.
	ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * 4;
	std::string error;
	if (!writer->appendFrame(bytes + (height - 1) * rowBytes, width, height, -rowBytes, time, error))
		JEX_LOG("Error appending buffer: %s", error.c_str());
	priorFrameTime = time;
}

// The first frame shows at 0; each later one at its time since the first, and always after the
// frame before it.
int64_t JexWindowRecorder::stamp(double takenAt)
{
	int64_t time = 0;
	if (first) {
		first = false;
		startTime = takenAt;
	} else
		time = static_cast<int64_t>((takenAt - startTime) * timescale);
	return time > priorFrameTime ? time : priorFrameTime + 1;
}

void JexWindowRecorder::finish()
{
	{
		std::lock_guard<std::mutex> guard(takeLock);
		if (finished)
			return;
		finished = true;
		stopping = true;
	}
	JexDispatch_sync(queue, [this] {
		std::string error;
		if (!writer->finishWriting(error))
			JEX_LOG("Error: %s", error.c_str());
	});
	if (JexIsDebugEnabled()) {
		JEX_LOG("Average render-blocking record time per frame: %g", totalSyncTime / frameCount);
		JEX_LOG("Average background      record time per frame: %g", totalAsyncTime / frameCount);
	}
}
