#pragma once
// The image: a picture in GPU memory, a reference-counted record around one GL texture with its
// size and format. Its pixels and size don't change once it is made (only the texture's wrap
// mode can be set); filters and copies make new images. It keeps a cache of CPU copies of its
// pixels, one per pixel format, made on demand and freed with it; the last release gives the
// texture back to the GL pool.

#include "JexDispatch.h"
#include "JexGlTexturePool.h"
#include "JexImageColorDepth.h"
#include "JexImageWrapMode.h"
#include "JexRectangle.h"

#include <json-c/json.h>

#include <stdint.h>

#include <functional>

// The first seven fields are laid out as JexGlTextureRecord, which a client-owned texture's free
// callback receives in an image's place.
struct _JexImage {
	uint32_t glTextureName; // never 0 in an image
	uint32_t glInternalFormat;
	uint64_t glTextureTarget; // GL_TEXTURE_2D, or GL_TEXTURE_RECTANGLE
	uint64_t pixelsWide;
	uint64_t pixelsHigh;
	float scaleFactor; // pixels per point; 1 when made
	void *freeCallbackContext;
	long cpuQueueInitialized;    // once-token of the two fields below
	JexDispatchQueue *cpuQueue;  // serialises every use of cpuData
	struct json_object *cpuData; // the CPU copies: format name -> {"buffer", "freeCallback"}
};
typedef struct _JexImage *JexImage;

// Receives a record of the texture (see above) once no image uses it any more.
typedef void (*JexImage_freeCallbackFunction)(JexImage texture);

extern "C" {

extern const char *JexImage__moduleDetails;

// An image over an existing 2D texture, holding a pool reference to it; NULL when the name, the
// width or the height is 0.
JexImage JexImage_make(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                       unsigned long pixelsHigh);
// As JexImage_make, but the texture stays the caller's: once no image uses it the pool calls
// freeCallback instead of recycling it. freeCallback is required.
JexImage JexImage_makeClientOwned(unsigned int glTextureName, unsigned int glInternalFormat, unsigned long pixelsWide,
                                  unsigned long pixelsHigh, JexImage_freeCallbackFunction freeCallback,
                                  void *freeCallbackContext);
// The same for a rectangle texture.
JexImage JexImage_makeClientOwnedGlTextureRectangle(unsigned int glTextureName, unsigned int glInternalFormat,
                                                    unsigned long pixelsWide, unsigned long pixelsHigh,
                                                    JexImage_freeCallbackFunction freeCallback,
                                                    void *freeCallbackContext);

JexImageColorDepth JexImage_getColorDepth(const JexImage image);
// Image must not be NULL. The wrap mode lives on the texture: every image sharing it sees it.
JexImageWrapMode JexImage_getWrapMode(JexImage image);
void JexImage_setWrapMode(JexImage image, JexImageWrapMode wrapMode);

// Compares the pixels as BGRA bytes, each within the tolerance (0-255); a 4-channel and a
// 1-channel image compare grey against colour. An image whose pixels can't be read back is
// equal to nothing but itself.
bool JexImage_areEqualWithinTolerance(const JexImage a, const JexImage b, const unsigned char tolerance);
bool JexImage_areEqual(const JexImage a, const JexImage b);
// By width, then height; NULL after every image.
bool JexImage_isLessThan(const JexImage a, const JexImage b);
// NULL, no pixels, or every pixel's alpha 0. An image that can't be read back isn't empty.
bool JexImage_isEmpty(const JexImage image);
bool JexImage_isPopulated(const JexImage image);
// The image in composition coordinates: centre (0, 0), width 2. Image must not be NULL.
JexRectangle JexImage_getRectangle(const JexImage image);

// The image's pixels in a pixel format (GL_RGB, GL_BGR, GL_RGBA, GL_BGRA, GL_LUMINANCE,
// GL_LUMINANCE_ALPHA at 8 bits a channel; GL_RGBA32F_ARB, GL_RGBA16F_ARB, GL_RGBA16I_EXT in BGRA
// order; GL_DEPTH_COMPONENT16 and GL_R16), rows bottom first without gaps; NULL when it can't be
// had. The buffer stays the image's until it is freed. Any thread.
const unsigned char *JexImage_getBuffer(JexImage image, unsigned int requestedFormat);

void JexImage_retain(JexImage image);
void JexImage_release(JexImage image);
// The heap's deallocator of images.
void JexImage_free(void *image);

// The JSON forms. In-process, {"pointer": address}: a reader accepts only the address of a live
// image made in this process; read at another size than the image's own, it gives a new image over
// the same texture describing it at that size. Interprocess, {"ioSurface": id, "pixelsWide",
// "pixelsHigh", "scaleFactor"}: the reader copies the shared surface into a new image (of the
// requested size, when one is given) and signals the surface. Solid colour, {"pixelsWide",
// "pixelsHigh", "color"}: a new image of that colour and size. Sizes outside 1 to 65535 read as
// no image.
JexImage JexImage_makeFromJson(struct json_object *js);
JexImage JexImage_makeFromJsonWithDimensions(struct json_object *js, unsigned int requestedPixelsWide,
                                             unsigned int requestedPixelsHigh);
struct json_object *JexImage_getJson(const JexImage image);
// A new surface copy of the image, published for another process to read; NULL for NULL or when
// it can't be drawn.
struct json_object *JexImage_getInterprocessJson(const JexImage image);
JexImage JexImage_makeFromString(const char *string);
char *JexImage_getString(const JexImage image);
char *JexImage_getInterprocessString(const JexImage image);
// New HTML text; the caller frees it.
char *JexImage_getSummary(const JexImage image);

// A host brings an interprocess image into its own GL context. Each looks the surface up (out
// surface: the caller signals it with JexIoSurfacePool_signal and releases it when done).
// Into a texture the provider makes of the form's size: its name, or 0 on failure.
GLuint JexImage_resolveInterprocessJsonUsingTextureProvider(
    struct json_object *js, const std::function<GLuint(unsigned long pixelsWide, unsigned long pixelsHigh)> &provider,
    unsigned long *outPixelsWide, unsigned long *outPixelsHigh, IOSurfaceRef *outIOSurface);
// Into the caller's rectangle texture, drawn to the given size when it differs from the form's.
bool JexImage_resolveInterprocessJsonUsingClientTexture(struct json_object *js, GLuint textureName,
                                                        unsigned long pixelsWide, unsigned long pixelsHigh,
                                                        IOSurfaceRef *outIOSurface);
// Onto the framebuffer bound in the caller's context, one pixel per pixel, centred horizontally
// from the first row (rows reversed when flipped); signals and releases the surface itself.
bool JexImage_resolveInterprocessJsonOntoFramebuffer(struct json_object *js, CGLContextObj context, bool flip);
// The free callback of an image over a texture of an imported surface: gives the texture back to
// the pool.
void JexImage_IOSurfaceTextureFree(JexImage texture);
}

// Interprocess sizes are surface sizes.
constexpr long JexImage_maximumInterprocessSide = 65535;
// The form's member as a size of 1 to 65535; false when it is missing or outside that.
bool JexImage_readInterprocessSize(struct json_object *js, const char *key, unsigned long *size);

// A new 2D image of the caller's pixels, which the image takes over: it calls freeCallback with
// them when it is freed. format is a base format (GL_BGRA, GL_RGBA, GL_RGB, GL_BGR, GL_LUMINANCE,
// GL_LUMINANCE_ALPHA); rows are bottom first, bytesPerRow apart (0: tightly packed), each channel
// of the colour depth's size (16 bits: half floats, 32 bits: floats). NULL, with the pixels still
// the caller's, when they can't be uploaded.
JexImage JexImage_makeFromBuffer(const void *pixels, unsigned int format, unsigned long pixelsWide,
                                 unsigned long pixelsHigh, JexImageColorDepth colorDepth,
                                 std::function<void(void *pixels)> freeCallback);
JexImage JexImage_makeFromBufferWithStride(const void *pixels, unsigned int format, unsigned long pixelsWide,
                                           unsigned long pixelsHigh, unsigned long bytesPerRow,
                                           JexImageColorDepth colorDepth,
                                           std::function<void(void *pixels)> freeCallback);
