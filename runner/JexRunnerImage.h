#pragma once
// The host's side of an image the program hands over in its interprocess form,
// {"ioSurface": id, "pixelsWide": w, "pixelsHigh": h, "scaleFactor": s}: its pixels read from
// the shared surface, written as a PNG file.

#include <stdint.h>
#include <string>
#include <vector>

// Non-premultiplied RGBA, 8 bits a channel, top row first.
struct JexRunnerPixels {
	unsigned width = 0;
	unsigned height = 0;
	std::vector<uint8_t> rgba;
};

class JexRunnerImage {
public:
	// Surfaces are at most this many pixels a side.
	static constexpr unsigned maximumSide = 65535;

	// Reads width × height pixels of the surface and signals it as read; returns an error, or "".
	static std::string readSurface(uint32_t surfaceId, unsigned width, unsigned height, JexRunnerPixels &pixels);
	// Returns an error, or "".
	static std::string writePng(const std::string &interprocessForm, const std::string &path);
	static std::string writePng(const JexRunnerPixels &pixels, const std::string &path);
};
