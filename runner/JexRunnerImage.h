#pragma once
// The host's side of an image the program hands over in its interprocess form,
// {"ioSurface": id, "pixelsWide": w, "pixelsHigh": h, "scaleFactor": s}: its pixels read from
// the shared surface, written as a PNG file.
//
// Reading a shared surface belongs to the shared-surface layer; it installs its reader here.
// Until one is installed, writing fails with a message that says so.

#include <stdint.h>
#include <string>
#include <vector>

// Non-premultiplied RGBA, 8 bits a channel, top row first.
struct JexRunnerPixels {
	unsigned width = 0;
	unsigned height = 0;
	std::vector<uint8_t> rgba;
};

// Fills pixels with the surface's width × height pixels; returns an error, or "".
typedef std::string (*JexRunnerSurfaceReader)(uint64_t surfaceId, unsigned width, unsigned height,
                                              JexRunnerPixels &pixels);

class JexRunnerImage {
public:
	// Surfaces are at most this many pixels a side.
	static constexpr unsigned maximumSide = 65535;

	static void setSurfaceReader(JexRunnerSurfaceReader reader);
	// Returns an error, or "".
	static std::string writePng(const std::string &interprocessForm, const std::string &path);
	static std::string writePng(const JexRunnerPixels &pixels, const std::string &path);
};
