#pragma once
// The cubemap: six images, one for each side of a cube (environment maps, sky boxes). Each face
// is retained by the cubemap and may be NULL.

#include "JexImage.h"

#include <json-c/json.h>

struct _JexCubemap {
	JexImage front;
	JexImage left;
	JexImage right;
	JexImage back;
	JexImage top;
	JexImage bottom;
};
typedef struct _JexCubemap *JexCubemap;

extern "C" {

extern const char *JexCubemap__moduleDetails;

// A new cubemap (unretained) that retains each image.
JexCubemap JexCubemap_makeFromImages(JexImage front, JexImage left, JexImage right, JexImage back, JexImage top,
                                     JexImage bottom);
// The faces, borrowed. The cubemap must not be NULL.
JexImage JexCubemap_getFront(JexCubemap cubemap);
JexImage JexCubemap_getLeft(JexCubemap cubemap);
JexImage JexCubemap_getRight(JexCubemap cubemap);
JexImage JexCubemap_getBack(JexCubemap cubemap);
JexImage JexCubemap_getTop(JexCubemap cubemap);
JexImage JexCubemap_getBottom(JexCubemap cubemap);

// {"front", "left", "right", "back", "top", "bottom"}, each a face's in-process image JSON or
// null. Missing or unsuitable JSON reads as six NULL faces, the type's default.
JexCubemap JexCubemap_makeFromJson(struct json_object *js);
struct json_object *JexCubemap_getJson(const JexCubemap cubemap);
// New HTML text; the caller frees it.
char *JexCubemap_getSummary(const JexCubemap cubemap);
JexCubemap JexCubemap_makeFromString(const char *string);
char *JexCubemap_getString(const JexCubemap cubemap);
void JexCubemap_retain(JexCubemap cubemap);
void JexCubemap_release(JexCubemap cubemap);
// The heap's deallocator of cubemaps.
void JexCubemap_free(void *cubemap);
}
