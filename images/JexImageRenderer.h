#pragma once
// The image renderer: draws a shader's triangle program over one full-frame quad into a new
// texture (or into a pooled surface for another process, or into a texture the caller names) and
// wraps the result as an image. Every image filter, the solid-colour image and the image copies
// end here.

#include "JexColor.h"
#include "JexImage.h"
#include "JexImageColorDepth.h"
#include "JexShader.h"

#include <stdint.h>

// Made once per process, inside the first GL block that draws.
struct JexImageRendererGlobal {
	uint32_t framebuffer;      // every render draws into it
	uint32_t vertexArray;      // bound while drawing
	uint32_t quadVertexBuffer; // 128 bytes from the GL pool: four positions, then four texture coordinates
};

// No renderer object is needed: the handle is always NULL.
typedef void *JexImageRenderer;

extern "C" {

extern const char *JexImageRenderer__moduleDetails;

// A new image (unretained) of that size rendered from the shader, or NULL; it takes the scale
// factor of the shader's first image uniform when that holds an image. Any thread.
JexImage JexImageRenderer_render(JexShader shader, uint32_t pixelsWide, uint32_t pixelsHigh,
                                 JexImageColorDepth imageColorDepth);
JexImageRenderer JexImageRenderer_make(void);
// As JexImageRenderer_render; the renderer is not used.
JexImage JexImageRenderer_draw(JexImageRenderer renderer, JexShader shader, uint32_t pixelsWide, uint32_t pixelsHigh,
                               JexImageColorDepth imageColorDepth);
// Draws into a pooled surface (whose id it returns, the surface given back as published), into
// a pooled rectangle texture, into the given texture, or else into a pooled 2D texture, whose name
// it returns; 0 on failure. The output's internal format goes to outInternalFormat when given.
// Runs its own GL block, and may be called from inside one.
uint32_t JexImageRenderer_draw_internal(JexShader shader, uint32_t pixelsWide, uint32_t pixelsHigh,
                                        JexImageColorDepth imageColorDepth, bool outputToIOSurface,
                                        bool outputToGlTextureRectangle, uint32_t outputToSpecificTexture,
                                        uint32_t *outputInternalFormat);
// Releases the framebuffer, vertex array and quad when the composition ends; no render may
// follow.
void JexImageRenderer_fini(void);

// The image operations that render a shader.
// An image of that size filled with the colour, 8 bits a channel; NULL for a width or height of 0.
JexImage JexImage_makeColorImage(JexColor color, unsigned long pixelsWide, unsigned long pixelsHigh);
// A new 2D image of the image (0: the source's width or height), keeping its colour depth; with
// forceAlpha it keeps an alpha channel even when the source has none. NULL for NULL or a texture
// target other than 2D and rectangle (logged).
JexImage JexImage_makeCopy(JexImage image, bool flip, unsigned long pixelsWide, unsigned long pixelsHigh,
                           bool forceAlpha);
// A new image of the same size and colour depth over a rectangle texture; NULL for NULL, for a
// texture target other than 2D and rectangle (logged), or when nothing could be drawn.
JexImage JexImage_makeGlTextureRectangleCopy(JexImage image);
}
