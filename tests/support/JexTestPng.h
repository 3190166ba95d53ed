#pragma once
// A PNG file read back as a host would: its size and straight RGBA pixels, top row first.

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct JexTestPng {
	unsigned width = 0;
	unsigned height = 0;
	std::vector<uint8_t> rgba; // empty when the file isn't a PNG

	std::array<int, 4> pixel(unsigned x, unsigned y) const
	{
		const uint8_t *p = rgba.data() + (size_t(y) * width + x) * 4;
		return {p[0], p[1], p[2], p[3]};
	}
};

inline JexTestPng JexTestPng_read(const std::string &path)
{
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	JexTestPng png;
	if (!png_image_begin_read_from_file(&image, path.c_str()))
		return png;
	image.format = PNG_FORMAT_RGBA;
	png.rgba.resize(PNG_IMAGE_SIZE(image));
	if (!png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) {
		png.rgba.clear();
		return png;
	}
	png.width = image.width;
	png.height = image.height;
	return png;
}
