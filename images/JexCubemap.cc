/*
 * Builds, reads and releases cubemaps, reference-counted records of six image pointers. The faces
 * table pairs each record field with its JSON key, and loops over it do the retaining, the JSON
 * output, the summary's sizes and the final release. JSON input is turned into six images that go
 * through JexCubemap_makeFromImages, so a cubemap from JSON is registered and holds its faces like
 * one made directly.
 */
#include "JexCubemap.h"

#include "JexHeap.h"
#include "JexJsonText.h"
#include "JexText.h"

#include <cstdlib>

extern "C" {
const char *JexCubemap__moduleDetails =
    "{ \"title\" : \"Cubemap\", \"description\" : \"A collection of images for the 6 sides of a cube\", "
    "\"keywords\" : [ \"skybox\", \"environment map\", \"360\", \"180\", \"VR\", \"360vr\" ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexImage\", \"JexText\" ] }";
}

namespace {

// The faces in the order of the record, the JSON form and the summary.
struct Face {
	// A pointer to member, so that cubemap->*face.field reaches the same side in whichever cubemap
	// a loop is handling.
	JexImage _JexCubemap::*field;
	const char *key;
	const char *title;
};
// The summary's titles are fixed in its text while its sizes follow this order, so moving an entry
// would put sizes beside the wrong side.
const Face faces[] = {
    {&_JexCubemap::front, "front", "Front"}, {&_JexCubemap::left, "left", "Left"},
    {&_JexCubemap::right, "right", "Right"}, {&_JexCubemap::back, "back", "Back"},
    {&_JexCubemap::top, "top", "Top"},       {&_JexCubemap::bottom, "bottom", "Bottom"},
};

JexImage readFace(json_object *js, const char *key)
{
	json_object *face = nullptr;
	// json_object_object_get_ex also answers false when js is NULL or no object, so such input
	// needs no check of its own.
	return json_object_object_get_ex(js, key, &face) ? JexImage_makeFromJson(face) : nullptr;
}

} // namespace

extern "C" {

JexCubemap JexCubemap_makeFromImages(JexImage front, JexImage left, JexImage right, JexImage back, JexImage top,
                                     JexImage bottom)
{
	auto *cubemap = static_cast<JexCubemap>(calloc(1, sizeof(_JexCubemap)));
	JexRegisterF(cubemap, JexCubemap_free, "type/JexCubemap", __LINE__, "JexCubemap_makeFromImages", "c");
	*cubemap = {front, left, right, back, top, bottom};
	// Each retain is matched by a release in JexCubemap_free; an image used for two sides is
	// retained twice and released twice.
	for (const Face &face : faces)
		JexImage_retain(cubemap->*face.field);
	return cubemap;
}

JexImage JexCubemap_getFront(JexCubemap cubemap)
{
	return cubemap->front;
}

JexImage JexCubemap_getLeft(JexCubemap cubemap)
{
	return cubemap->left;
}

JexImage JexCubemap_getRight(JexCubemap cubemap)
{
	return cubemap->right;
}

JexImage JexCubemap_getBack(JexCubemap cubemap)
{
	return cubemap->back;
}

JexImage JexCubemap_getTop(JexCubemap cubemap)
{
	return cubemap->top;
}

JexImage JexCubemap_getBottom(JexCubemap cubemap)
{
	return cubemap->bottom;
}

JexCubemap JexCubemap_makeFromJson(struct json_object *js)
{
	// Read in the order of the faces, as the form lists them.
	JexImage front = readFace(js, "front");
	JexImage left = readFace(js, "left");
	JexImage right = readFace(js, "right");
	JexImage back = readFace(js, "back");
	JexImage top = readFace(js, "top");
	JexImage bottom = readFace(js, "bottom");
	return JexCubemap_makeFromImages(front, left, right, back, top, bottom);
}

struct json_object *JexCubemap_getJson(const JexCubemap cubemap)
{
	json_object *js = json_object_new_object();
	// json_object_object_add takes over each face's JSON, so releasing js releases the faces' JSON
	// with it.
	for (const Face &face : faces)
		json_object_object_add(js, face.key, JexImage_getJson(cubemap->*face.field));
	return js;
}

char *JexCubemap_getSummary(const JexCubemap cubemap)
{
	// A NULL side counts as 0 by 0 pixels. The cast gives the argument type that %lu requires.
	auto side = [](JexImage image, uint64_t _JexImage::*size) {
		return image ? static_cast<unsigned long>(image->*size) : 0UL;
	};
	unsigned long sizes[12];
	for (size_t i = 0; i < 6; ++i) {
		// Face i fills slots 2i and 2i + 1: a right face (i = 2) of 512 by 256 pixels gives
		// sizes[4] = 512 and sizes[5] = 256.
		sizes[2 * i] = side(cubemap->*faces[i].field, &_JexImage::pixelsWide);
		sizes[2 * i + 1] = side(cubemap->*faces[i].field, &_JexImage::pixelsHigh);
	}
	return JexText_format(
	    "<table><tr><th>Front</th><td>%lu\u00d7%lu</td></tr><tr><th>Left</th><td>%lu\u00d7%lu</td></tr>"
	    "<tr><th>Right</th><td>%lu\u00d7%lu</td></tr><tr><th>Back</th><td>%lu\u00d7%lu</td></tr>"
	    "<tr><th>Top</th><td>%lu\u00d7%lu</td></tr><tr><th>Bottom</th><td>%lu\u00d7%lu</td></tr>"
	    "</table>",
	    sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], sizes[6], sizes[7], sizes[8], sizes[9], sizes[10],
	    sizes[11]);
}

JexCubemap JexCubemap_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexCubemap_makeFromJson);
}

char *JexCubemap_getString(const JexCubemap cubemap)
{
	return JexJsonText::takeString(JexCubemap_getJson(cubemap));
}

void JexCubemap_retain(JexCubemap cubemap)
{
	JexRetain(cubemap);
}

void JexCubemap_release(JexCubemap cubemap)
{
	JexRelease(cubemap);
}

void JexCubemap_free(void *pointer)
{
	auto cubemap = static_cast<JexCubemap>(pointer);
	for (const Face &face : faces)
		JexImage_release(cubemap->*face.field);
	free(cubemap);
}
}
