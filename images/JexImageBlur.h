#pragma once
// Blurring images on the GPU: Gaussian, linear (triangle), box and disc blurs over the whole
// image, along one direction, and around or towards a centre, each optionally scaled per pixel by
// a mask's lightness and optionally growing the image so the blur spreads past its edges. The
// weights of a blur are a one-row float image that the shader reads.

#include "JexImage.h"
#include "JexPoint2d.h"
#include "JexShader.h"

#include <stdint.h>

typedef enum : int32_t {
	JexImageBlurType_Gaussian = 0,
	JexImageBlurType_Linear = 1,
	JexImageBlurType_Box = 2,
	JexImageBlurType_Disc = 3,
} JexImageBlurType;

// Holds the two shaders. Their uniforms are set per call, so one blur object serves one blur at a
// time; a user that blurs every frame keeps one.
struct _JexImageBlur {
	JexShader shader;     // separable, directional and radial blurs
	JexShader discShader; // the disc blur
};
typedef struct _JexImageBlur *JexImageBlur;

extern "C" {

extern const char *JexImageBlur__moduleDetails;

// A new blur object (unretained).
JexImageBlur JexImageBlur_make(void);
// The heap's deallocator of blur objects: releases both shaders.
void JexImageBlur_free(void *blur);

// Each blur gives NULL for a NULL image, the image itself (not retained) for a radius below
// 0.0001 points, and otherwise a new image (unretained) with the input's wrap mode and colour
// depth, or NULL when it can't be drawn. The radius is in points (times the image's scale factor
// in pixels); the taps are spaced 1 / quality apart (quality limited to 0 … 1, the disc's to
// 0.01 … 1). Expanding the bounds grows each side by the weight count less one pixel.
JexImage JexImageBlur_blur(JexImageBlur blur, JexImage image, JexImage mask, JexImageBlurType type, bool expandBounds,
                           double radius, double quality);
// Along the angle (degrees); symmetric blurs both ways.
JexImage JexImageBlur_blurDirectionally(JexImageBlur blur, JexImage image, JexImage mask, JexImageBlurType type,
                                        bool symmetric, bool expandBounds, double radius, double quality, double angle);
// Around the centre (mode 1, at twice the radius) or towards it (any other mode); symmetry 0
// forward, 1 backward, 2 both; the centre in the image's composition coordinates.
JexImage JexImageBlur_blurRadially(JexImageBlur blur, JexImage image, JexImage mask, JexImageBlurType type,
                                   int32_t mode, int32_t symmetry, JexPoint2d center, double radius, double quality,
                                   bool expandBounds);
// A Gaussian blur of the whole image, no mask, bounds kept, quality 1.
JexImage JexImage_blur(JexImage image, double radius);

// The weights for a blur of r pixels: an n x 1 image (unretained) of 32-bit luminance floats,
// weight 0 the centre tap; n is at most 16384. NULL for a radius that isn't positive.
JexImage JexImageBlur_calculateWeights(JexImageBlurType type, double r);
}
