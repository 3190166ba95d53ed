#pragma once
// The movie writer: one H.264 video track in a QuickTime movie file. Frames come as 8-bit BGRA
// rows and are converted (and, when their size differs from the movie's, fitted into it) on the
// caller's thread; each frame is encoded before appendFrame returns, so the caller decides how
// many frames may wait for it.

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

class JexMovieWriter {
public:
	// A writer of a movie of width x height pixels (H.264 with 4:2:0 chroma needs even sizes, so
	// each is rounded down to even, and is at least 2), its time stamps counted in 1/timescale
	// seconds and written out in fragments of fragmentInterval ticks, so that a movie cut short
	// stays readable up to its last fragment. NULL with error set when no encoder can be had.
	static std::unique_ptr<JexMovieWriter> make(const std::string &path, int width, int height, int timescale,
	                                            int64_t fragmentInterval, std::string &error);
	~JexMovieWriter();
	JexMovieWriter(const JexMovieWriter &) = delete;
	JexMovieWriter &operator=(const JexMovieWriter &) = delete;

	// Creates the file and writes the movie's header.
	bool startWriting(std::string &error);
	// One frame: rows of width x 4 bytes starting with the top row at top, rowStride bytes apart
	// (negative when the rows lie bottom first in memory), shown from time (in ticks, later than
	// the frame before). A frame of the size asked for at make loses what rounding took off; one of
	// any other size is scaled to fit inside the movie, keeping its aspect ratio, centred on black.
	bool appendFrame(const uint8_t *top, int width, int height, ptrdiff_t rowStride, int64_t time, std::string &error);
	// Encodes what the encoder still holds and completes the file. Nothing may be appended after.
	bool finishWriting(std::string &error);

	int width() const;
	int height() const;

private:
	struct State;
	explicit JexMovieWriter(std::unique_ptr<State> state);
	std::unique_ptr<State> state;
};
