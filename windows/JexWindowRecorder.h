#pragma once
// The window recorder: writes what a graphics window shows into a QuickTime movie with H.264
// video. The window makes one when recording starts and calls finish when it stops; in between
// its layer hands every frame it shows to saveImage. Each frame is read back out of GL while the
// layer waits, then converted and encoded on the recorder's own serial queue, stamped from the
// clock at 60 ticks a second. The movie's size is the window's when recording starts; frames of
// another size are fitted into it.
//
// Frames waiting for the encoder are held in memory up to a fixed budget; when the encoder falls
// that far behind, new frames are dropped (and logged) until it catches up, so a slow encoder
// costs frames, never unbounded memory or a stalled window.

#include "JexDispatch.h"
#include "JexImage.h"
#include "JexIoSurfacePool.h"
#include "JexUrl.h"

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class JexMovieWriter;

extern "C" {
extern const char *JexWindowRecorder__moduleDetails;
// The free callback of a surface's texture wrapped as an image: the texture stays the surface
// pool's, so there is nothing to free.
void JexWindowRecorder_doNothingCallback(JexImage texture);
}

// What the recorder reads of the window it records: the content's size in backing pixels, and the
// frame its layer shows now (NULL before the first frame), which becomes the movie's first.
struct JexWindowRecorderWindow {
	int contentPixelsWide;
	int contentPixelsHigh;
	JexIoSurface ioSurface;
};

class JexWindowRecorder {
public:
	// Movie time stamps count 1/60 s.
	static const int timescale = 60;
	// Frames waiting for the encoder may take this many bytes; one frame is always let through.
	static const size_t maximumBacklogBytes = 128u << 20;

	// A recorder writing to the file URL, or NULL (logged) when the movie can't be started. On the
	// main thread, while the layer keeps the surface of the frame it shows. Shared, so the layer
	// can hold on to the window's recorder for the length of a saveImage while the window lets go
	// of it.
	static std::shared_ptr<JexWindowRecorder> initWithWindow(const JexWindowRecorderWindow &window, JexUrl url);
	// Finishes the movie if finish wasn't called.
	~JexWindowRecorder();
	JexWindowRecorder(const JexWindowRecorder &) = delete;
	JexWindowRecorder &operator=(const JexWindowRecorder &) = delete;

	// Takes one frame (on the layer's draw queue); the surface may go back to its pool once this
	// returns.
	void saveImage(JexIoSurface surface);
	// Ends the movie and returns once the file is complete; frames still waiting are dropped. The
	// recorder takes no frames after.
	void finish();

	int getOriginalWidth() const { return originalWidth; }
	int getOriginalHeight() const { return originalHeight; }
	int getPriorWidth() const { return priorWidth; }
	int getPriorHeight() const { return priorHeight; }
	// Frames read back and handed to the encoder's side (appended there, or dropped once stopping).
	int getFrameCount() const { return frameCount; }
	bool isStopping() const { return stopping; }

private:
	// A frame read back from GL: BGRA rows, bottom row first, packed.
	struct Frame {
		std::vector<unsigned char> bytes;
		int width, height;
		double takenAt; // JexLogGetTime() when saveImage took it
	};

	JexWindowRecorder(int width, int height, std::unique_ptr<JexMovieWriter> writer);
	bool admits(size_t bytes);
	void append(const Frame &frame);
	void appendBuffer(const unsigned char *bytes, int width, int height, double takenAt);
	int64_t stamp(double takenAt);

	JexDispatchQueue *queue;
	std::unique_ptr<JexMovieWriter> writer;
	// Held while a frame is taken and queued, and while finish sets stopping, so no frame is
	// queued once finish has begun.
	std::mutex takeLock;
	std::atomic<bool> stopping{false};
	bool finished = false;
	bool first = true;
	double startTime = 0;
	int64_t priorFrameTime = -1;
	int originalWidth, originalHeight;
	std::atomic<int> priorWidth, priorHeight;
	std::atomic<int> frameCount{0};
	std::atomic<size_t> backlogBytes{0};
	double totalSyncTime = 0;
	double totalAsyncTime = 0;
};
