// The image's JSON forms, text forms and summary: the in-process address, the interprocess
// surface copy and a host's solid colour.
#include "JexImage.h"

#include "JexColor.h"
#include "JexGlConstant.h"
#include "JexHeap.h"
#include "JexImageRenderer.h"
#include "JexIoSurfacePool.h"
#include "JexJsonText.h"
#include "JexLog.h"
#include "JexReal.h"
#include "JexShader.h"
#include "JexText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The image at the address, when it is a live image of this process.
JexImage liveImage(int64_t address)
{
	auto image = reinterpret_cast<JexImage>(static_cast<intptr_t>(address));
	// The address comes from JSON and may be any number, so nothing is read through it until the
	// heap has confirmed it as a live block belonging to JexImage_free.
	return image && JexHeap_isLiveBlock(image, JexImage_free) ? image : nullptr;
}

// Returns either the live image itself or a new image that shares its texture, so the caller can't
// count on having an object of its own. No pixels are copied or scaled in either case.
JexImage imageAtPointer(json_object *pointer, unsigned int requestedPixelsWide, unsigned int requestedPixelsHigh)
{
	if (!json_object_is_type(pointer, json_type_int))
		return nullptr;
	JexImage image = liveImage(json_object_get_int64(pointer));
	if (!image)
		return nullptr;
	if ((!requestedPixelsWide && !requestedPixelsHigh) ||
	    (image->pixelsWide == requestedPixelsWide && image->pixelsHigh == requestedPixelsHigh))
		return image;
	// The same texture, described at the requested size.
	JexImage resized =
	    JexImage_make(image->glTextureName, image->glInternalFormat, requestedPixelsWide, requestedPixelsHigh);
	if (resized) {
		// JexImage_make is told neither the target nor the scale, so both are carried over. A
		// rectangle texture described with another target would be bound and sampled wrongly.
		resized->glTextureTarget = image->glTextureTarget;
		resized->scaleFactor = image->scaleFactor;
	}
	return resized;
}

// An interprocess image's pixels, copied from the shared surface into a private 2D image. Inside
// a GL block.
JexImage copySurface(CGLContextObj context, IOSurfaceID id, unsigned long pixelsWide, unsigned long pixelsHigh,
                     unsigned int requestedPixelsWide, unsigned int requestedPixelsHigh)
{
	// The lookup refuses a surface smaller than the sizes given, so nothing reads past it.
	IOSurfaceRef surface = JexSurface_lookup(id, pixelsWide, pixelsHigh);
	if (!surface) {
		JEX_LOG("Error: IOSurfaceLookup(%d) failed.", static_cast<int>(id));
		return nullptr;
	}
	GLuint texture = JexGlTexturePool_use(context, JexGlTexturePool_AllocateIOSurface, GL_TEXTURE_RECTANGLE, GL_RGBA,
	                                      pixelsWide, pixelsHigh, GL_BGRA, surface);
	JexGlContext_getFunctions(context)->Flush();
	JexImage copy = nullptr;
	if (texture) {
		// The wrapper's free callback returns the texture to the pool. The retain and release
		// around the render thus decide how long the texture stays in use.
		JexImage wrapped = JexImage_makeClientOwnedGlTextureRectangle(texture, GL_RGBA, pixelsWide, pixelsHigh,
		                                                              JexImage_IOSurfaceTextureFree, nullptr);
		JexImage_retain(wrapped);
		JexShader shader = JexShader_makeGlTextureRectangleShader(wrapped, 1);
		JexShader_retain(shader);
		// Each side falls back on its own: a 640x480 surface with a request of 320x0 is rendered
		// at 320x480.
		copy = JexImageRenderer_render(shader, requestedPixelsWide ? requestedPixelsWide : pixelsWide,
		                               requestedPixelsHigh ? requestedPixelsHigh : pixelsHigh,
		                               JexImage_getColorDepth(wrapped));
		JexShader_release(shader);
		JexImage_release(wrapped);
	}
	// Comes after the render, so the surface is still held while its pixels are being read. It
	// also runs when no texture could be made, which keeps the signal and the release on every
	// path past the lookup.
	JexIoSurfacePool_signal(surface);
	JexSurface_release(surface);
	return copy;
}

} // namespace

// Leaves the size untouched when it returns false, so a caller's initial 0 survives a refused
// member. A fraction is cut off: 4.7 is read as 4, while 0.5 becomes 0 and is refused.
bool JexImage_readInterprocessSize(json_object *js, const char *key, unsigned long *size)
{
	// Read as json-c reads a 64-bit integer, so the 4.0 many hosts write is 4; a real that is no
	// number at all is refused before json-c would convert it.
	json_object *value = nullptr;
	if (!json_object_object_get_ex(js, key, &value) ||
	    (json_object_is_type(value, json_type_double) && !std::isfinite(json_object_get_double(value))))
		return false;
	int64_t number = json_object_get_int64(value);
	// Compared while still signed. Cast first, -1 would become a huge unsigned number instead of
	// failing the lower bound.
	if (number <= 0 || number > JexImage_maximumInterprocessSide)
		return false;
	*size = static_cast<unsigned long>(number);
	return true;
}

extern "C" {

JexImage JexImage_makeFromJson(struct json_object *js)
{
	return JexImage_makeFromJsonWithDimensions(js, 0, 0);
}

JexImage JexImage_makeFromJsonWithDimensions(struct json_object *js, unsigned int requestedPixelsWide,
                                             unsigned int requestedPixelsHigh)
{
	json_object *member = nullptr;
	// A pointer member settles the matter: if its address isn't a live image the result is NULL,
	// even when the form also has a color or an ioSurface. After it, color is tried before
	// ioSurface.
	if (json_object_object_get_ex(js, "pointer", &member))
		return imageAtPointer(member, requestedPixelsWide, requestedPixelsHigh);
	// Sizes come from another process: bounded before any memory is made or read.
	unsigned long pixelsWide = 0, pixelsHigh = 0;
	if (!JexImage_readInterprocessSize(js, "pixelsWide", &pixelsWide) ||
	    !JexImage_readInterprocessSize(js, "pixelsHigh", &pixelsHigh))
		return nullptr;
	// The colour image takes the form's own size; the requested dimensions play no part here.
	if (json_object_object_get_ex(js, "color", &member))
		return JexImage_makeColorImage(JexColor_makeFromJson(member), pixelsWide, pixelsHigh);
	if (!json_object_object_get_ex(js, "ioSurface", &member))
		return nullptr;
	auto id = static_cast<IOSurfaceID>(json_object_get_int(member));
	double scaleFactor = 1;
	if (json_object *scale = nullptr; json_object_object_get_ex(js, "scaleFactor", &scale))
		scaleFactor = JexReal_makeFromJson(scale);
	JexImage copy = nullptr;
	JexGlContext_perform([&](CGLContextObj context) {
		copy = copySurface(context, id, pixelsWide, pixelsHigh, requestedPixelsWide, requestedPixelsHigh);
	});
	// Set after the render, which gives its result the scale of the shader's first image. The
	// sender's scale, or 1 when the form has none, replaces that.
	if (copy)
		copy->scaleFactor = static_cast<float>(scaleFactor);
	return copy;
}

// The form holds only the image's address and takes no reference, so it can be read back only in
// this process and only while something else keeps the image alive.
struct json_object *JexImage_getJson(const JexImage image)
{
	if (!image)
		return nullptr;
	json_object *js = json_object_new_object();
	json_object_object_add(js, "pointer", json_object_new_int64(reinterpret_cast<intptr_t>(image)));
	return js;
}

// Renders the image into a shared surface at the image's own size and describes that surface. What
// the other process gets is a copy, so a later change to this image's texture doesn't reach it.
struct json_object *JexImage_getInterprocessJson(const JexImage image)
{
	if (!image)
		return nullptr;
	uint32_t id = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		// A 2D sampler can't read a rectangle texture, so the shader is chosen by the image's
		// target.
		JexShader shader = image->glTextureTarget == GL_TEXTURE_RECTANGLE
		                       ? JexShader_makeGlTextureRectangleAlphaPassthruShader(image, false)
		                       : JexShader_makeUnlitAlphaPassthruImageShader(image, false);
		JexShader_retain(shader);
		// The first true asks for a surface as output, which makes the result a surface id instead
		// of a texture name. A result of 0 means nothing was drawn, and no form is written then.
		id = JexImageRenderer_draw_internal(shader, static_cast<uint32_t>(image->pixelsWide),
		                                    static_cast<uint32_t>(image->pixelsHigh), JexImage_getColorDepth(image),
		                                    true, false, 0, nullptr);
		JexGlContext_getFunctions(context)->Flush();
		JexShader_release(shader);
	});
	if (!id)
		return nullptr;
	json_object *js = json_object_new_object();
	// The unsigned id goes out as a signed 32-bit number and is cast back by the readers. An id of
	// 4294967294 is written as -2 and read as 4294967294 again.
	json_object_object_add(js, "ioSurface", json_object_new_int(static_cast<int32_t>(id)));
	json_object_object_add(js, "pixelsWide", json_object_new_int64(static_cast<int64_t>(image->pixelsWide)));
	json_object_object_add(js, "pixelsHigh", json_object_new_int64(static_cast<int64_t>(image->pixelsHigh)));
	// A real's JSON form: a scale factor that isn't finite is written as a string, not as bare NaN.
	json_object_object_add(js, "scaleFactor", JexReal_getJson(image->scaleFactor));
	return js;
}

JexImage JexImage_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexImage_makeFromJson);
}

char *JexImage_getString(const JexImage image)
{
	return JexJsonText::takeString(JexImage_getJson(image));
}

char *JexImage_getInterprocessString(const JexImage image)
{
	return JexJsonText::takeString(JexImage_getInterprocessJson(image));
}

} // extern "C"

namespace {

// Matches the exact internal format, so a sized name such as GL_RGBA8 falls through to the unknown
// text. The strings are literals and are not freed, unlike the two constant names in the summary.
const char *formatDescription(unsigned int internalFormat)
{
	switch (internalFormat) {
	case GL_RGB: return "RGB, each channel 8-bit unsigned integer";
	case GL_RGBA: return "RGBA, each channel 8-bit unsigned integer";
	case GL_LUMINANCE8: return "intensity, 8-bit unsigned integer";
	case GL_LUMINANCE8_ALPHA8: return "intensity+alpha, each channel 8-bit unsigned integer";
	case GL_DEPTH_COMPONENT:
	case GL_LUMINANCE16F_ARB: return "intensity, 16-bit signed float";
	case GL_LUMINANCE_ALPHA16F_ARB: return "intensity+alpha, each channel 16-bit signed float";
	case GL_RGB16F_ARB: return "RGB, each channel 16-bit signed float";
	case GL_RGBA16F_ARB: return "RGBA, each channel 16-bit signed float";
	case GL_LUMINANCE32F_ARB: return "intensity, 32-bit signed float";
	case GL_LUMINANCE_ALPHA32F_ARB: return "intensity+alpha, each channel 32-bit signed float";
	case GL_RGB32F_ARB: return "RGB, each channel 32-bit signed float";
	case GL_RGBA32F_ARB: return "RGBA, each channel 32-bit signed float";
	default: return "(unknown)";
	}
}

} // namespace

extern "C" char *JexImage_getSummary(const JexImage image)
{
	// Even this fixed text goes through the formatter, so the caller can treat the result the same
	// way with or without an image.
	if (!image)
		return JexText_format("No image");
	char *target = JexGl_stringForConstant(static_cast<GLenum>(image->glTextureTarget));
	char *format = JexGl_stringForConstant(image->glInternalFormat);
	// %g drops trailing zeros, so a scale of 2 shows as 2x and one of 1.5 as 1.5x.
	char *summary = JexText_format("<div>%lu\u00d7%lu pixels @ %gx</div><div>%s</div><div>OpenGL: %s, %s, ID %u</div>",
	                               static_cast<unsigned long>(image->pixelsWide),
	                               static_cast<unsigned long>(image->pixelsHigh), image->scaleFactor,
	                               formatDescription(image->glInternalFormat), target, format, image->glTextureName);
	free(target);
	free(format);
	return summary;
}
