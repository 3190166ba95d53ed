#pragma once
// Recolouring an image through a gradient of colours indexed by each pixel's luminance.

#include "JexImage.h"
#include "JexShader.h"

extern "C" {

extern const char *JexImageMapColors__moduleDetails;

// A new image (unretained): each pixel takes the gradient's colour at its luminance, mixed with
// the pixel by amount (0: the pixel, 1: the colour) and multiplied by the pixel's alpha. NULL for
// a NULL image; a NULL list gives the image itself. An empty list leaves the colours as they are.
JexImage JexImage_mapColors(JexImage image, JexList_JexColor colors, double amount);
}
