#pragma once
// Scaling an image to a new pixel size under one of four sizing modes.

#include "JexImage.h"
#include "JexShader.h"

#include <stdint.h>

// The two resize shaders, for 2D and for rectangle textures. Their uniforms are set per call, so
// one resize object serves one resize at a time.
struct _JexImageResize {
	JexShader shader;     // "Resize Image Shader", GL_TEXTURE_2D images
	JexShader shaderRect; // "Resize Image Shader (Rect)", GL_TEXTURE_RECTANGLE images
};
typedef struct _JexImageResize *JexImageResize;

// 32 bits; any other value behaves as stretch.
typedef enum : int32_t {
	JexSizingMode_Stretch,
	JexSizingMode_Fit,          // the whole image inside, centred, with transparent bars
	JexSizingMode_Fill,         // the requested size covered, centred, the overflow cropped
	JexSizingMode_Proportional, // shrunk to fit keeping its aspect ratio, never enlarged
} JexImageSizingMode;

extern "C" {

extern const char *JexImageResize__moduleDetails;

// A new resize object, registered with the heap and unretained.
JexImageResize JexImageResize_make(void);
void JexImageResize_free(void *resize);
// A new image (unretained) of the requested size (proportional: of the fitted size) with the
// image's colour depth; NULL for NULL, and for a texture target other than 2D and rectangle
// (logged).
JexImage JexImageResize_resize(JexImage image, JexImageResize resize, JexImageSizingMode sizingMode, int64_t pixelsWide,
                               int64_t pixelsHigh);
}
