/*
 * Wraps OpenGL textures in reference-counted image records and moves pixels between them and main
 * memory. The makers that take a texture name end in makeInternal; those that take pixels work out
 * a row layout, upload into a pooled texture and then go through JexImage_make. Each image can
 * have a CPU cache, created on first use and filled on the image's own serial queue, that maps a
 * format name to a buffer and the callback that frees it. JexImage_getBuffer fills it on demand,
 * and the comparisons and the emptiness test read pixels through that. JexImage_free hands back
 * the texture and empties the cache.
 */
#include "JexImage.h"

#include "JexGlConstant.h"
#include "JexGlTextureFormat.h"
#include "JexHeap.h"
#include "JexLog.h"
#include "JexText.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern "C" {
const char *JexImage__moduleDetails =
    "{ \"title\" : \"Image\", \"description\" : \"An image residing in GPU memory (GL Texture Object).\", "
    "\"keywords\" : [ ], \"version\" : \"1.0.0\", \"dependencies\" : [ \"JexBoolean\", \"JexColor\", "
    "\"JexImageColorDepth\", \"JexImageWrapMode\", \"JexPoint2d\", \"JexGlContext\", \"JexGlPool\", "
    "\"JexImageRenderer\", \"JexImageBlur\", \"JexImageMapColors\", \"CoreFoundation.framework\", "
    "\"IOSurface.framework\" ] }";
}

#define JEX_SAME_FIELD(field) offsetof(_JexImage, field) == offsetof(JexGlTextureRecord, field)
// The listed fields must sit at the same offsets in both structs; moving one in only one of them
// stops the build here.
static_assert(JEX_SAME_FIELD(glTextureName) && JEX_SAME_FIELD(glInternalFormat) && JEX_SAME_FIELD(glTextureTarget) &&
              JEX_SAME_FIELD(pixelsWide) && JEX_SAME_FIELD(pixelsHigh) && JEX_SAME_FIELD(scaleFactor) &&
              JEX_SAME_FIELD(freeCallbackContext));
#undef JEX_SAME_FIELD

namespace {

using FreeCallback = std::function<void(void *)>;

// Copies the name and frees the C string, so callers have nothing to release.
std::string constantName(GLenum constant)
{
	char *name = JexGl_stringForConstant(constant);
	std::string text = name;
	free(name);
	return text;
}

JexImage makeInternal(GLenum target, unsigned int name, unsigned int internalFormat, unsigned long width,
                      unsigned long height, JexImage_freeCallbackFunction freeCallback, void *freeCallbackContext)
{
	// When the pool gives no texture, its name stays 0, and JexImage_makeFromBufferWithStride
	// relies on this test to turn that into a NULL image. Refusing a zero width also keeps
	// JexImage_getRectangle from dividing by zero.
	if (!name || !width || !height)
		return nullptr;
	// Zeroed memory matters beyond the fields set below: a NULL cpuQueue is how JexImage_free
	// knows that no cache was created.
	auto *image = static_cast<JexImage>(calloc(1, sizeof(_JexImage)));
	image->glTextureName = name;
	image->glInternalFormat = internalFormat;
	image->glTextureTarget = target;
	image->pixelsWide = width;
	image->pixelsHigh = height;
	image->scaleFactor = 1;
	image->freeCallbackContext = freeCallbackContext;
	JexGlTexture_retain(name, freeCallback, freeCallbackContext);
	JexRegisterF(image, JexImage_free, "type/JexImage", __LINE__, "JexImage_make_internal", "t");
	return image;
}

// --- the CPU cache

void initializeCpuCache(JexImage image)
{
	// Several threads may ask for the first buffer at once; the queue and the cache object are
	// created together, a single time per image.
	JexDispatch_once(&image->cpuQueueInitialized, [image] {
		image->cpuQueue = JexDispatchQueue_create("org.jex.image.cpu", JexDispatchQueueAttribute_serial);
		image->cpuData = json_object_new_object();
	});
}

// On the image's queue.
void addCpuEntry(JexImage image, const std::string &key, const void *buffer, const FreeCallback &freeCallback)
{
	json_object *entry = json_object_new_object();
	// JSON has no pointer type, so the address is kept as a 64-bit integer. It means something
	// only inside this process.
	json_object_object_add(entry, "buffer", json_object_new_int64(reinterpret_cast<intptr_t>(buffer)));
	// The callback is copied to the heap because JSON can hold only its address. JexImage_free
	// calls the copy and then deletes it.
	json_object_object_add(entry, "freeCallback",
	                       json_object_new_int64(reinterpret_cast<intptr_t>(new FreeCallback(freeCallback))));
	// Adding a key that exists would replace its entry without running the old callback. Callers
	// therefore add only to a new image's cache or after findCpuEntry found nothing in the same
	// turn on the queue.
	json_object_object_add(image->cpuData, key.c_str(), entry);
}

// On the image's queue.
const unsigned char *findCpuEntry(JexImage image, const std::string &key)
{
	json_object *entry = nullptr;
	if (!json_object_object_get_ex(image->cpuData, key.c_str(), &entry))
		return nullptr;
	json_object *buffer = nullptr;
	json_object_object_get_ex(entry, "buffer", &buffer);
	return reinterpret_cast<const unsigned char *>(json_object_get_int64(buffer));
}

// The requested constant is what callers ask for; type and format are what glGetTexImage is given,
// and they can differ from it: GL_DEPTH_COMPONENT16 is read as GL_DEPTH_COMPONENT in unsigned
// shorts. The channel count and bytes per channel size the buffer, so they must agree with what
// that type and format write.
struct DownloadFormat {
	GLenum requested;
	unsigned long channels, bytesPerChannel;
	GLenum type, format;
};

const DownloadFormat downloadFormats[] = {
    {GL_RGB, 3, 1, GL_UNSIGNED_BYTE, GL_RGB},
    {GL_BGR, 3, 1, GL_UNSIGNED_BYTE, GL_BGR},
    {GL_RGBA, 4, 1, GL_UNSIGNED_BYTE, GL_RGBA},
    {GL_BGRA, 4, 1, GL_UNSIGNED_BYTE, GL_BGRA},
    {GL_LUMINANCE, 1, 1, GL_UNSIGNED_BYTE, GL_LUMINANCE},
    {GL_LUMINANCE_ALPHA, 2, 1, GL_UNSIGNED_BYTE, GL_LUMINANCE_ALPHA},
    {GL_RGBA32F_ARB, 4, 4, GL_FLOAT, GL_BGRA},
    {GL_RGBA16F_ARB, 4, 2, GL_HALF_FLOAT, GL_BGRA},
    {GL_RGBA16I_EXT, 4, 2, GL_UNSIGNED_SHORT, GL_BGRA},
    {GL_DEPTH_COMPONENT16, 1, 2, GL_UNSIGNED_SHORT, GL_DEPTH_COMPONENT},
    {GL_R16, 1, 2, GL_UNSIGNED_SHORT, GL_RED},
};

const DownloadFormat *findDownloadFormat(GLenum requested)
{
	for (const DownloadFormat &format : downloadFormats)
		if (format.requested == requested)
			return &format;
	return nullptr;
}

// Inside the GL block. The buffer is sized by the image's own width and height, so a texture of
// another size (an image describing a texture at a requested size) is not read: GL would write
// the texture's size into it.
unsigned char *download(CGLContextObj context, JexImage image, const DownloadFormat &format)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	auto target = static_cast<GLenum>(image->glTextureTarget);
	gl.BindTexture(target, image->glTextureName);
	GLint textureWidth = 0, textureHeight = 0;
	gl.GetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &textureWidth);
	gl.GetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &textureHeight);
	if (static_cast<uint64_t>(textureWidth) != image->pixelsWide ||
	    static_cast<uint64_t>(textureHeight) != image->pixelsHigh) {
		gl.BindTexture(target, 0);
		JEX_LOG("Error: The image is %llux%llu pixels but its texture is %dx%d; not reading it back.",
		        static_cast<unsigned long long>(image->pixelsWide), static_cast<unsigned long long>(image->pixelsHigh),
		        textureWidth, textureHeight);
		return nullptr;
	}
	// For GL_RGB at 5 by 4 pixels a row takes 3 * 1 * 5 = 15 bytes and the whole buffer 60.
	unsigned long rowBytes = format.channels * format.bytesPerChannel * image->pixelsWide;
	unsigned long bytes = rowBytes * image->pixelsHigh;
	auto *buffer = static_cast<unsigned char *>(malloc(bytes));
	if (!buffer) {
		gl.BindTexture(target, 0);
		JEX_LOG("Error: Couldn't allocate %lu bytes.", bytes);
		return nullptr;
	}
	// By default GL starts each row it writes at a multiple of 4 bytes. Rows of 15 bytes would
	// land 16 apart and run past a buffer sized for 15, so the alignment drops to 1 for such
	// widths.
	bool packed = rowBytes % 4 != 0;
	if (packed)
		gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
	// The context writes the whole buffer whenever the read succeeds, so GL's own error is the
	// verdict, not the buffer's bytes; only the read's error counts, not one left pending before.
	JexGlContext_clearErrors(context);
	gl.GetTexImage(target, 0, format.format, format.type, buffer);
	GLenum error = gl.GetError();
	gl.BindTexture(target, 0);
	// The pack alignment belongs to the context, not to this read, so it goes back to GL's default
	// before either return below.
	if (packed)
		gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
	if (error) {
		JEX_LOG("OpenGL Error: %d", error);
		free(buffer);
		return nullptr;
	}
	return buffer;
}

// --- upload

struct UnpackLayout {
	int alignment = 1;
	long rowLength = 0;  // GL_UNPACK_ROW_LENGTH in pixels; 0: rows follow the alignment
	bool repack = false; // GL can't step rows that far apart: upload a packed copy
};

// How GL reads rows bytesPerRow apart without reading past them; nothing when a row is longer
// than the bytes between rows, or for an odd bytesPerRow that is no whole number of pixels
// (not handled: no image is made).
std::optional<UnpackLayout> unpackLayout(unsigned long bytesPerRow, unsigned long bytesPerPixel, unsigned long width)
{
	// Take 3 bytes a pixel and a width of 5, so packed is 15. A stride of 0 or 15 gives the
	// default layout, 14 gives nothing, and 16 gives alignment 8, because 15 rounded up to a
	// multiple of 8 is 16.
	unsigned long packed = bytesPerPixel * width;
	if (bytesPerRow == 0 || bytesPerRow == packed)
		return UnpackLayout{};
	if (bytesPerRow < packed)
		return std::nullopt;
	// GL rounds each row up to the alignment: right only when that lands exactly on bytesPerRow.
	for (int alignment : {8, 4, 2})
		if (bytesPerRow % alignment == 0 && (packed + alignment - 1) / alignment * alignment == bytesPerRow)
			return UnpackLayout{alignment, 0, false};
	// Wider padding is described as a longer row in whole pixels: with 4 bytes a pixel, a width of
	// 10 and a stride of 64, rounding 40 never reaches 64, but 64 / 4 gives a row length of 16.
	// The upper limit is there because upload passes the length as a GLint.
	if (bytesPerRow % bytesPerPixel == 0 && bytesPerRow / bytesPerPixel <= INT32_MAX)
		return UnpackLayout{1, static_cast<long>(bytesPerRow / bytesPerPixel), false};
	if (bytesPerRow % 2)
		return std::nullopt;
	// Reached, for example, with 3 bytes a pixel, a width of 10 and a stride of 64: packed is 30,
	// rounding gives at most 32, and 64 is no multiple of 3.
	return UnpackLayout{1, 0, true};
}

void logUnhandledStride(unsigned long width, unsigned long height, unsigned long bytesPerRow,
                        unsigned long bytesPerPixel)
{
	JEX_LOG("Not sure how to handle this stride:");
	JEX_LOG("\t%lux%lu", width, height);
	JEX_LOG("\tbytesPerRow   = %lu", bytesPerRow);
	JEX_LOG("\tbytesPerPixel = %lu", bytesPerPixel);
	// Signed, because the stride may be too short: 36 bytes for 10 pixels of 4 bytes gives -4.
	JEX_LOG("\tleftoverBytes = %ld", static_cast<long>(bytesPerRow) - static_cast<long>(bytesPerPixel * width));
}

// The cache key of uploaded pixels: the plain format name only for tightly packed pixels at 8
// bits a channel, which are exactly what JexImage_getBuffer gives for that format.
std::string uploadKey(GLenum format, const UnpackLayout &layout, unsigned long bytesPerRow, int bitsPerChannel)
{
	// The suffixes keep other layouts from being mistaken for plain pixels. GL_BGRA data at 16
	// bits gets " bitsPerChannel=16", so a later JexImage_getBuffer for GL_BGRA misses it and
	// reads 8-bit pixels back from the texture. The entry still serves to hold the caller's buffer
	// until the image is freed.
	std::string key = constantName(format);
	if (layout.alignment != 1)
		key += " alignment=" + std::to_string(layout.alignment);
	if (layout.rowLength || layout.repack)
		key += " rowLength=" + std::to_string(bytesPerRow);
	if (bitsPerChannel != 8)
		key += " bitsPerChannel=" + std::to_string(bitsPerChannel);
	return key;
}

void upload(CGLContextObj context, GLuint texture, const void *pixels, GLenum format, GLenum type, unsigned long width,
            unsigned long height, unsigned long bytesPerRow, unsigned long bytesPerPixel, const UnpackLayout &layout)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	// Declared outside the branch because pixels may point into it until glTexSubImage2D has read
	// the data.
	std::vector<unsigned char> packed;
	if (layout.repack) {
		unsigned long rowBytes = bytesPerPixel * width;
		packed.resize(rowBytes * height);
		// With rows of 30 bytes and a stride of 64, row 2 is copied from byte 128 to byte 60,
		// leaving the padding behind.
		for (unsigned long row = 0; row < height; ++row)
			memcpy(packed.data() + row * rowBytes, static_cast<const unsigned char *>(pixels) + row * bytesPerRow,
			       rowBytes);
		pixels = packed.data();
	}
	// 4 is GL's default, so that case needs no call. The tests after the upload must mirror these
	// two, or a changed setting would stay behind.
	if (layout.alignment != 4)
		gl.PixelStorei(GL_UNPACK_ALIGNMENT, layout.alignment);
	if (layout.rowLength)
		gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(layout.rowLength));
	gl.BindTexture(GL_TEXTURE_2D, texture);
	// The pool's texture already has storage of this size and format.
	gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, type,
	                 pixels);
	gl.BindTexture(GL_TEXTURE_2D, 0);
	// Unpack settings are context state: left changed, they would make later uploads that count on
	// the defaults read their rows from the wrong places.
	if (layout.alignment != 4)
		gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
	if (layout.rowLength)
		gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

GLenum wrapModeToGl(JexImageWrapMode wrapMode)
{
	switch (wrapMode) {
	case JexImageWrapMode_ClampEdge: return GL_CLAMP_TO_EDGE;
	case JexImageWrapMode_Repeat: return GL_REPEAT;
	case JexImageWrapMode_MirroredRepeat: return GL_MIRRORED_REPEAT;
	// JexImage_getWrapMode has no case for the border mode, so it reports a texture set this way
	// as JexImageWrapMode_None.
	default: return GL_CLAMP_TO_BORDER;
	}
}

// --- comparison

struct Rgba {
	int r, g, b, a;
};

Rgba pixelAt(const unsigned char *bgra, size_t pixel)
{
	// Bytes lie in the order blue, green, red, alpha: pixel 3 starts at byte 12 and has its red in
	// byte 14.
	const unsigned char *p = bgra + 4 * pixel;
	return {p[2], p[1], p[0], p[3]};
}

// One image of 4 channels against one of a single channel, whose red byte stands for its grey.
bool areEqualColourAndGrey(const unsigned char *colour, const unsigned char *grey, bool colourFirst, size_t pixels,
                           unsigned long width, int tolerance)
{
	for (size_t i = 0; i < pixels; ++i) {
		// Both buffers have 4 bytes a pixel, the grey one too, since both were fetched as GL_BGRA;
		// one index therefore fits both.
		Rgba c = pixelAt(colour, i), g = pixelAt(grey, i);
		if (abs(g.r - c.b) > tolerance || abs(g.r - c.g) > tolerance || abs(g.r - c.r) > tolerance ||
		    abs(g.a - c.a) > tolerance) {
			if (JexIsDebugEnabled()) {
				// The caller puts the colour image first whichever argument it was. The flag
				// restores the original order for the log, with the grey spread over red, green
				// and blue.
				Rgba first = colourFirst ? c : Rgba{g.r, g.r, g.r, g.a};
				Rgba second = colourFirst ? Rgba{g.r, g.r, g.r, g.a} : c;
				JEX_LOG("Difference found at pixel coordinate (%ld,%ld): RGBA %d,%d,%d,%d vs %d,%d,%d,%d",
				        static_cast<long>(i % width), static_cast<long>(i / width), first.r, first.g, first.b, first.a,
				        second.r, second.g, second.b, second.a);
			}
			return false;
		}
	}
	return true;
}

bool areEqualBytes(const unsigned char *a, const unsigned char *b, size_t pixels, unsigned long width, int tolerance)
{
	// The index counts bytes, not pixels: in an image 10 wide, byte 93 belongs to pixel 23, at
	// (3,2). A difference equal to the tolerance still passes, so with a tolerance of 2 the bytes
	// 100 and 102 match while 100 and 103 do not.
	for (size_t i = 0; i < 4 * pixels; ++i)
		if (abs(a[i] - b[i]) > tolerance) {
			if (JexIsDebugEnabled()) {
				size_t pixel = i / 4;
				Rgba pa = pixelAt(a, pixel), pb = pixelAt(b, pixel);
				JEX_LOG("Difference found at pixel coordinate (%ld,%ld): abs(%d - %d) > %d (RGBA %d,%d,%d,%d vs "
				        "%d,%d,%d,%d)",
				        static_cast<long>(pixel % width), static_cast<long>(pixel / width), a[i], b[i], tolerance, pa.r,
				        pa.g, pa.b, pa.a, pb.r, pb.g, pb.b, pb.a);
			}
			return false;
		}
	return true;
}

} // namespace

extern "C" {

JexImage JexImage_make(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                       unsigned long pixelsHigh)
{
	return makeInternal(GL_TEXTURE_2D, glTextureName, glInternalFormat, pixelsWide, pixelsHigh, nullptr, nullptr);
}

JexImage JexImage_makeClientOwned(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                                  unsigned long pixelsHigh, JexImage_freeCallbackFunction freeCallback,
                                  void *freeCallbackContext)
{
	if (!freeCallback) {
		JEX_LOG("Error: freeCallback may not be NULL.");
		return nullptr;
	}
	return makeInternal(GL_TEXTURE_2D, glTextureName, glInternalFormat, pixelsWide, pixelsHigh, freeCallback,
	                    freeCallbackContext);
}

// Differs from JexImage_makeClientOwned only in the target. The image remembers it for later
// binds, because GL refuses to bind a texture to a target other than the one it was created with.
JexImage JexImage_makeClientOwnedGlTextureRectangle(unsigned int glTextureName, unsigned int glInternalFormat,
                                                    unsigned long pixelsWide, unsigned long pixelsHigh,
                                                    JexImage_freeCallbackFunction freeCallback,
                                                    void *freeCallbackContext)
{
	if (!freeCallback) {
		JEX_LOG("Error: freeCallback may not be NULL.");
		return nullptr;
	}
	return makeInternal(GL_TEXTURE_RECTANGLE, glTextureName, glInternalFormat, pixelsWide, pixelsHigh, freeCallback,
	                    freeCallbackContext);
}

JexImageColorDepth JexImage_getColorDepth(const JexImage image)
{
	if (!image)
		return JexImageColorDepth_8;
	switch (image->glInternalFormat) {
	case GL_RGB:
	case GL_RGBA:
	case GL_BGRA:
	case GL_LUMINANCE8:
	case GL_LUMINANCE8_ALPHA8:
	case GL_RGBA8:
	case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
	case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return JexImageColorDepth_8;
	// Depth textures count as 16-bit, in line with JexImage_getBuffer, which reads them back as
	// 16-bit values.
	case GL_DEPTH_COMPONENT:
	case GL_RGB16:
	case GL_RGBA16:
	case GL_RGBA16F_ARB:
	case GL_RGB16F_ARB:
	case GL_LUMINANCE16F_ARB:
	case GL_LUMINANCE_ALPHA16F_ARB: return JexImageColorDepth_16;
	case GL_RGBA32F_ARB:
	case GL_RGB32F_ARB:
	case GL_LUMINANCE32F_ARB:
	case GL_LUMINANCE_ALPHA32F_ARB: return JexImageColorDepth_32;
	// An unlisted format is logged and treated as 8-bit, so callers get a usable depth in every
	// case.
	default:
		JEX_LOG("Error: Unknown glInternalFormat %x (%s)", image->glInternalFormat,
		        constantName(image->glInternalFormat).c_str());
		return JexImageColorDepth_8;
	}
}

JexImageWrapMode JexImage_getWrapMode(JexImage image)
{
	// Only the S axis is asked, as JexImage_setWrapMode gives S and T the same mode. The starting
	// 0 matches no case below, so without an answer from GL the result is JexImageWrapMode_None.
	GLint wrap = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		auto target = static_cast<GLenum>(image->glTextureTarget);
		gl.BindTexture(target, image->glTextureName);
		gl.GetTexParameteriv(target, GL_TEXTURE_WRAP_S, &wrap);
		gl.BindTexture(target, 0);
	});
	switch (wrap) {
	case GL_CLAMP_TO_EDGE: return JexImageWrapMode_ClampEdge;
	case GL_REPEAT: return JexImageWrapMode_Repeat;
	case GL_MIRRORED_REPEAT: return JexImageWrapMode_MirroredRepeat;
	default: return JexImageWrapMode_None;
	}
}

void JexImage_setWrapMode(JexImage image, JexImageWrapMode wrapMode)
{
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		auto target = static_cast<GLenum>(image->glTextureTarget);
		auto wrap = static_cast<GLint>(wrapModeToGl(wrapMode));
		gl.BindTexture(target, image->glTextureName);
		gl.TexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
		gl.TexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
		gl.BindTexture(target, 0);
	});
}

bool JexImage_areEqualWithinTolerance(const JexImage a, const JexImage b, const unsigned char tolerance)
{
	if (!a && !b)
		return true;
	// A NULL image equals only another NULL. Past this test both sizes agree, so one pixel count
	// and one width serve both buffers.
	if (!a || !b || a->pixelsWide != b->pixelsWide || a->pixelsHigh != b->pixelsHigh)
		return false;
	// Two records can share one texture; their pixels are then the same and need no download.
	if (a->glTextureName == b->glTextureName)
		return true;
	// Both are fetched at 8 bits a channel, so deeper images are compared at that precision. A
	// failed fetch counts as unequal. That includes two separate depth textures, for which
	// JexImage_getBuffer refuses GL_BGRA.
	const unsigned char *pixelsA = JexImage_getBuffer(a, GL_BGRA), *pixelsB = JexImage_getBuffer(b, GL_BGRA);
	if (!pixelsA || !pixelsB)
		return false;
	unsigned int channelsA = JexGlTexture_getChannelCount(a->glInternalFormat);
	unsigned int channelsB = JexGlTexture_getChannelCount(b->glInternalFormat);
	size_t pixels = a->pixelsWide * a->pixelsHigh;
	// A grey image (luminance, with alpha or without) reads back as its grey in red alone: against
	// colour, three channels or four, each colour channel is compared with that grey.
	bool greyA = channelsA <= 2, greyB = channelsB <= 2;
	if (!greyA && greyB)
		return areEqualColourAndGrey(pixelsA, pixelsB, true, pixels, a->pixelsWide, tolerance);
	if (greyA && !greyB)
		return areEqualColourAndGrey(pixelsB, pixelsA, false, pixels, a->pixelsWide, tolerance);
	return areEqualBytes(pixelsA, pixelsB, pixels, a->pixelsWide, tolerance);
}

bool JexImage_areEqual(const JexImage a, const JexImage b)
{
	return JexImage_areEqualWithinTolerance(a, b, 0);
}

bool JexImage_isLessThan(const JexImage a, const JexImage b)
{
	// NULL sorts after every image, and two NULLs are not less than each other. Otherwise width
	// decides, then height: 640 by 360 comes before 640 by 480. Images of equal size tie, whatever
	// their pixels.
	if (!a || !b)
		return a && !b;
	if (a->pixelsWide != b->pixelsWide)
		return a->pixelsWide < b->pixelsWide;
	return a->pixelsHigh < b->pixelsHigh;
}

bool JexImage_isEmpty(const JexImage image)
{
	if (!image || !image->pixelsWide || !image->pixelsHigh)
		return true;
	const unsigned char *pixels = JexImage_getBuffer(image, GL_BGRA);
	// Pixels that can't be read count as not empty, so past the size test only an image whose
	// alpha was seen to be 0 throughout is reported as empty.
	if (!pixels)
		return false;
	// In BGRA the alpha is the last of each 4 bytes, so colour left under full transparency
	// doesn't matter.
	for (size_t i = 0; i < image->pixelsWide * image->pixelsHigh; ++i)
		if (pixels[4 * i + 3])
			return false;
	return true;
}

// Looks at the size alone: a fully transparent image is populated and, by JexImage_isEmpty, empty
// as well.
bool JexImage_isPopulated(const JexImage image)
{
	return image && image->pixelsWide && image->pixelsHigh;
}

JexRectangle JexImage_getRectangle(const JexImage image)
{
	// The width is always 2 units and the height keeps the proportions: 640 by 480 pixels gives 2
	// * 480 / 640 = 1.5. Starting with 2.f keeps the division in floating point. The image must
	// not be NULL.
	return JexRectangle_make(0, 0, 2, 2.f * image->pixelsHigh / image->pixelsWide);
}

// The buffer returned belongs to the image and lasts until JexImage_free, so callers must not free
// it and must hold the image while they read. A first lookup needs only the queue; a miss
// downloads from GL and caches the result under the same key.
const unsigned char *JexImage_getBuffer(JexImage image, unsigned int requestedFormat)
{
	if (!image)
		return nullptr;
	if (image->glInternalFormat == GL_DEPTH_COMPONENT && requestedFormat != GL_DEPTH_COMPONENT16) {
		JEX_LOG("Error: Image has format GL_DEPTH_COMPONENT, which must be fetched as GL_DEPTH_COMPONENT16.");
		return nullptr;
	}
	initializeCpuCache(image);
	std::string key = constantName(requestedFormat);
	const unsigned char *buffer = nullptr;
	JexDispatch_sync(image->cpuQueue, [&] { buffer = findCpuEntry(image, key); });
	if (buffer)
		return buffer;
	const DownloadFormat *format = findDownloadFormat(requestedFormat);
	if (!format) {
		JEX_LOG("Error: Unknown format %s.", key.c_str());
		return nullptr;
	}
	// The context first, then the queue: no thread ever waits for the context while it holds an
	// image's queue.
	JexGlContext_perform([&](CGLContextObj context) {
		JexDispatch_sync(image->cpuQueue, [&] {
			// Another thread may have fetched it meanwhile.
			if ((buffer = findCpuEntry(image, key)))
				return;
			// A failed download adds no entry: this call returns NULL and the next one tries
			// again.
			if (unsigned char *downloaded = download(context, image, *format)) {
				addCpuEntry(image, key, downloaded, [](void *b) { free(b); });
				buffer = downloaded;
			}
		});
	});
	return buffer;
}

void JexImage_retain(JexImage image)
{
	JexRetain(image);
}

void JexImage_release(JexImage image)
{
	JexRelease(image);
}

void JexImage_free(void *pointer)
{
	auto image = static_cast<JexImage>(pointer);
	// GL copied any caller pixels when they were uploaded, so the texture never refers to client
	// memory and is handed back as it is: another image may still share it.
	JexGlTexture_release(JexGlTexturePool_Allocate, static_cast<GLenum>(image->glTextureTarget),
	                     image->glInternalFormat, image->pixelsWide, image->pixelsHigh, image->glTextureName);
	// The queue and cpuData are created together, so a NULL queue means there are no buffers to
	// give back.
	if (image->cpuQueue) {
		JexDispatchQueue_release(image->cpuQueue);
		json_object_object_foreach(image->cpuData, key, entry)
		{
			(void)key;
			json_object *buffer = nullptr, *callback = nullptr;
			json_object_object_get_ex(entry, "buffer", &buffer);
			json_object_object_get_ex(entry, "freeCallback", &callback);
			// Each buffer goes to its own callback: free() for a download, the caller's function
			// for uploaded pixels. This has to come before json_object_put, because json-c sees
			// only integers here and would release neither the buffers nor the callbacks.
			auto *freeCallback = reinterpret_cast<FreeCallback *>(json_object_get_int64(callback));
			(*freeCallback)(reinterpret_cast<void *>(json_object_get_int64(buffer)));
			delete freeCallback;
		}
		json_object_put(image->cpuData);
	}
	free(image);
}
}

JexImage JexImage_makeFromBuffer(const void *pixels, unsigned int format, unsigned long pixelsWide,
                                 unsigned long pixelsHigh, JexImageColorDepth colorDepth,
                                 std::function<void(void *pixels)> freeCallback)
{
	// A stride of 0 stands for rows that follow one another without padding.
	return JexImage_makeFromBufferWithStride(pixels, format, pixelsWide, pixelsHigh, 0, colorDepth,
	                                         std::move(freeCallback));
}

JexImage JexImage_makeFromBufferWithStride(const void *pixels, unsigned int format, unsigned long pixelsWide,
                                           unsigned long pixelsHigh, unsigned long bytesPerRow,
                                           JexImageColorDepth colorDepth,
                                           std::function<void(void *pixels)> freeCallback)
{
	if (!pixels || !pixelsWide || !pixelsHigh)
		return nullptr;
	if (!freeCallback) {
		static std::atomic<bool> logged{false};
		// The exchange lets a single call in the whole process log this, even when several threads
		// arrive together.
		if (!logged.exchange(true)) {
			JEX_LOG("JexImage_makeFromBuffer() and JexImage_makeFromBufferWithStride() now take ownership of "
			        "`pixels`, and therefore `freeCallback` is required.  Since there's no `freeCallback`, I'm giving "
			        "up and outputting an empty image.  Please update the plugin listed in the backtrace below.");
			JexLog_backtrace();
		}
		return nullptr;
	}
	unsigned long channels = JexGlTexture_getChannelCount(format);
	int bits = colorDepth == JexImageColorDepth_16 ? 16 : colorDepth == JexImageColorDepth_32 ? 32 : 8;
	// GL_BGRA at 16 bits takes 4 * 2 = 8 bytes a pixel, uploaded as half floats. Any depth other
	// than 16 or 32 was taken as 8 above.
	unsigned long bytesPerPixel = channels * static_cast<unsigned long>(bits / 8);
	GLenum type = bits == 16 ? GL_HALF_FLOAT : bits == 32 ? GL_FLOAT : JexGlTexture_getType(format);
	// Settled before a texture is taken from the pool, so an unusable stride leaves nothing to
	// hand back.
	std::optional<UnpackLayout> layout = unpackLayout(bytesPerRow, bytesPerPixel, pixelsWide);
	if (!layout) {
		logUnhandledStride(pixelsWide, pixelsHigh, bytesPerRow, bytesPerPixel);
		return nullptr;
	}
	unsigned int internalFormat = JexImageColorDepth_getGlInternalFormat(format, colorDepth);
	GLuint texture = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		texture = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_2D, internalFormat, pixelsWide,
		                               pixelsHigh, format, nullptr);
		if (texture)
			upload(context, texture, pixels, format, type, pixelsWide, pixelsHigh, bytesPerRow, bytesPerPixel, *layout);
	});
	JexImage image = JexImage_make(texture, internalFormat, pixelsWide, pixelsHigh);
	if (!image)
		return nullptr;
	initializeCpuCache(image);
	std::string key = uploadKey(format, *layout, bytesPerRow, bits);
	// GL has its own copy by now, yet the caller's buffer is kept: for tightly packed 8-bit
	// pixels, JexImage_getBuffer in the same format returns this very memory without a download.
	// The caller must therefore leave it unchanged until freeCallback runs in JexImage_free.
	JexDispatch_sync(image->cpuQueue, [&] { addCpuEntry(image, key, pixels, freeCallback); });
	return image;
}
