/*
 * Turns an image that lives in a shared surface into a PNG file. The interprocess form is parsed
 * and range-checked, readSurface() copies the surface into a top-down, straight-alpha buffer, and
 * the second writePng() encodes that buffer with libpng. Errors come back as texts, with "" for
 * success.
 */
#include "JexRunnerImage.h"

#include "JexSurface.h"

#include <algorithm>
#include <cstdio>
#include <json-c/json.h>
#include <memory>
#include <png.h>

namespace {

// A whole, positive number no larger than the limit; anything else is refused.
bool readCount(json_object *form, const char *key, uint64_t limit, uint64_t &count)
{
	json_object *value = nullptr;
	if (!json_object_object_get_ex(form, key, &value) || !json_object_is_type(value, json_type_int))
		return false;
	// Read as signed 64 bits so that negative numbers are seen and refused before the conversion
	// to unsigned.
	int64_t number = json_object_get_int64(value);
	if (number <= 0 || static_cast<uint64_t>(number) > limit)
		return false;
	count = static_cast<uint64_t>(number);
	return true;
}

} // namespace

namespace {

// Surfaces hold premultiplied BGRA, bottom row first; a PNG wants straight RGBA, top row first.
void unpremultiplyRow(const uint8_t *bgra, unsigned width, uint8_t *rgba)
{
	for (unsigned x = 0; x < width; ++x, bgra += 4, rgba += 4) {
		unsigned alpha = bgra[3];
		// Divides by alpha with rounding: channel 64 at alpha 128 gives (64 * 255 + 64) / 128 =
		// 128. A channel above its alpha would pass 255 and wrap in the byte, hence the min; alpha
		// 0 gives black instead of a division by zero.
		auto straight = [alpha](unsigned channel) {
			return uint8_t(alpha ? std::min(255u, (channel * 255 + alpha / 2) / alpha) : 0);
		};
		rgba[0] = straight(bgra[2]);
		rgba[1] = straight(bgra[1]);
		rgba[2] = straight(bgra[0]);
		rgba[3] = uint8_t(alpha);
	}
}

} // namespace

std::string JexRunnerImage::readSurface(uint32_t surfaceId, unsigned width, unsigned height, JexRunnerPixels &pixels)
{
	IOSurfaceRef surface = JexSurface_lookup(surfaceId, width, height);
	if (!surface)
		return "The image's shared surface " + std::to_string(surfaceId) + " of " + std::to_string(width) + "x" +
		       std::to_string(height) + " pixels can't be read";
	pixels.width = width;
	pixels.height = height;
	// Widened before multiplying: 65535 x 65535 x 4 bytes doesn't fit in 32 bits.
	pixels.rgba.resize(size_t(width) * height * 4);
	auto *base = static_cast<const uint8_t *>(JexSurface_getBaseAddress(surface));
	size_t bytesPerRow = JexSurface_getBytesPerRow(surface);
	// With height 3, output row 0 comes from surface row 2. The surface's rows are stepped by its
	// own bytesPerRow, which may be more than width * 4.
	for (unsigned y = 0; y < height; ++y)
		unpremultiplyRow(base + (height - 1 - y) * bytesPerRow, width, pixels.rgba.data() + size_t(y) * width * 4);
	// Only after the last row is copied, since this marks the surface as read.
	JexSurface_signal(surface);
	JexSurface_release(surface);
	return "";
}

std::string JexRunnerImage::writePng(const std::string &interprocessForm, const std::string &path)
{
	std::unique_ptr<json_object, decltype(&json_object_put)> form(json_tokener_parse(interprocessForm.c_str()),
	                                                              json_object_put);
	uint64_t surface = 0, width = 0, height = 0;
	// The limits also make the narrowing casts below lossless. Text that isn't JSON fails here at
	// the first key.
	if (!readCount(form.get(), "ioSurface", UINT32_MAX, surface) ||
	    !readCount(form.get(), "pixelsWide", maximumSide, width) ||
	    !readCount(form.get(), "pixelsHigh", maximumSide, height))
		return "The image's interprocess form isn't one this runner can read: " + interprocessForm.substr(0, 200);
	JexRunnerPixels pixels;
	std::string error = readSurface(uint32_t(surface), unsigned(width), unsigned(height), pixels);
	if (!error.empty())
		return error;
	return writePng(pixels, path);
}

std::string JexRunnerImage::writePng(const JexRunnerPixels &pixels, const std::string &path)
{
	// The row pointers below rely on the buffer having exactly this size.
	if (pixels.width == 0 || pixels.height == 0 ||
	    pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4)
		return "The image's pixels don't match its size";
	FILE *file = fopen(path.c_str(), "wb");
	if (!file)
		return "couldn't write " + path;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	// Built before setjmp, so that a libpng error jumping back skips no destructor.
	std::vector<png_const_bytep> rows(pixels.height);
	for (unsigned y = 0; y < pixels.height; ++y)
		rows[y] = pixels.rgba.data() + static_cast<size_t>(y) * pixels.width * 4;
	// Volatile because a plain local changed after setjmp has no dependable value after the jump.
	volatile bool written = false;
	if (info && setjmp(png_jmpbuf(png)) == 0) {
		png_init_io(png, file);
		png_set_IHDR(png, info, pixels.width, pixels.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
		             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		png_write_rows(png, const_cast<png_bytepp>(rows.data()), pixels.height);
		png_write_end(png, nullptr);
		written = true;
	}
	png_destroy_write_struct(&png, &info);
	// Buffered data may reach the disk only here, so a full disk can first show up as a failed
	// close.
	bool closed = fclose(file) == 0;
	return written && closed ? "" : "couldn't write " + path;
}
