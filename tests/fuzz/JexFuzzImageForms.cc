// The image's JSON forms as another process sends them: the interprocess form naming a shared
// surface with sizes of its own, the solid-colour form and the in-process form, read at a
// requested size. An input is two bytes of requested width and height (each taken modulo 17; 0
// asks for none) and the JSON text. An "ioSurface" given as the text "published" names a surface
// this target published itself (6 by 4 pixels), so the sizes a form claims meet a real surface.
// What the reader makes, written in the interprocess form, reads back at its size. The host's
// reader of the form (the runner's, which writes the pixels as a PNG file) takes each input too.
#include "JexFuzzInput.h"

#include "JexImage.h"
#include "JexImageRenderer.h"
#include "JexJsonText.h"
#include "JexRunnerImage.h"

#include <unistd.h>

namespace {

json_object *published = nullptr;
std::string pngPath;

void substitutePublishedSurface(json_object *form)
{
	json_object *id = nullptr;
	if (json_object_object_get_ex(form, "ioSurface", &id) && json_object_is_type(id, json_type_string) &&
	    std::string(json_object_get_string(id)) == "published")
		json_object_object_add(form, "ioSurface", json_object_get(json_object_object_get(published, "ioSurface")));
}

// Memory in proportion to the size a form names is the forms' design (up to gigabytes for the
// largest images); such inputs would only slow the fuzzing and end it at its memory bound.
bool namesHugeImage(json_object *form)
{
	const int64_t mostPixels = 1 << 24;
	json_object *wide = nullptr, *high = nullptr;
	return json_object_object_get_ex(form, "pixelsWide", &wide) &&
	       json_object_object_get_ex(form, "pixelsHigh", &high) &&
	       static_cast<double>(json_object_get_int64(wide)) * static_cast<double>(json_object_get_int64(high)) >
	           mostPixels;
}

void requireReadsBackAtItsSize(JexImage image)
{
	json_object *form = JexImage_getInterprocessJson(image);
	JexImage back = JexImage_makeFromJson(form);
	JexImage_retain(back);
	json_object_put(form);
	auto sizeOf = [](JexImage i) {
		return i ? std::to_string(i->pixelsWide) + "x" + std::to_string(i->pixelsHigh) : std::string("none");
	};
	JexFuzzInput_requireSame("JexImage interprocess form", sizeOf(image), sizeOf(back));
	JexImage_release(back);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	JexImage image = JexImage_makeColorImage(JexColor{1, 0.5, 0, 1}, 6, 4);
	JexImage_retain(image);
	published = JexImage_getInterprocessJson(image);
	JexImage_release(image);
	pngPath = "/tmp/jex-fuzz-image-" + std::to_string(getpid()) + ".png";
	atexit([] { unlink(pngPath.c_str()); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return -1;
	json_object *form = JexJsonText::parse(JexFuzzInput_text(data + 2, size - 2).c_str());
	if (namesHugeImage(form)) {
		json_object_put(form);
		return -1;
	}
	substitutePublishedSurface(form);
	JexRunnerImage::writePng(form ? json_object_to_json_string(form) : "", pngPath);
	JexImage image = JexImage_makeFromJsonWithDimensions(form, data[0] % 17, data[1] % 17);
	JexImage_retain(image);
	json_object_put(form);
	if (image)
		requireReadsBackAtItsSize(image);
	JexImage_release(image);
	return 0;
}
