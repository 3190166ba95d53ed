/*
 * Passes images through JSON as their address in memory, so the JSON holds no pixels and means
 * something only while that image lives in this process. Reading checks the address against the
 * heap's live blocks before touching the image.
 */
#include "JexImage.h"

#include "JexHeap.h"
#include "JexJsonText.h"

#include <cstdint>

namespace {

// The image at the address, when it is a live image of this process.
JexImage liveImage(int64_t address)
{
	auto image = reinterpret_cast<JexImage>(static_cast<intptr_t>(address));
	return image && JexHeap_isLiveBlock(image, JexImage_free) ? image : nullptr;
}

} // namespace

extern "C" {

JexImage JexImage_makeFromJson(struct json_object *js)
{
	return JexImage_makeFromJsonWithDimensions(js, 0, 0);
}

JexImage JexImage_makeFromJsonWithDimensions(struct json_object *js, unsigned int requestedPixelsWide,
                                             unsigned int requestedPixelsHigh)
{
	json_object *pointer = nullptr;
	if (!json_object_object_get_ex(js, "pointer", &pointer))
		return nullptr;
	if (!json_object_is_type(pointer, json_type_int))
		return nullptr;
	// The number can be anything, so it becomes an image only after the live check; a stale
	// address gives NULL.
	JexImage image = liveImage(json_object_get_int64(pointer));
	if (!image)
		return nullptr;
	// Two zeros ask for the image at its own size. With one zero, as in 0 by 100, the sizes are
	// still compared and can lead to a new image.
	if ((!requestedPixelsWide && !requestedPixelsHigh) ||
	    (image->pixelsWide == requestedPixelsWide && image->pixelsHigh == requestedPixelsHigh))
		return image;
	// The same texture, described at the requested size.
	JexImage resized =
	    JexImage_make(image->glTextureName, image->glInternalFormat, requestedPixelsWide, requestedPixelsHigh);
	if (resized) {
		// JexImage_make isn't given these two, so they are carried over here.
		resized->glTextureTarget = image->glTextureTarget;
		resized->scaleFactor = image->scaleFactor;
	}
	return resized;
}

struct json_object *JexImage_getJson(const JexImage image)
{
	if (!image)
		return nullptr;
	json_object *js = json_object_new_object();
	json_object_object_add(js, "pointer", json_object_new_int64(reinterpret_cast<intptr_t>(image)));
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
}
