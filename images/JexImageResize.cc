/*
 * Scales an image by drawing it through a fragment shader into an output of the requested size.
 * The sizing mode first settles the pixel size and a placement, which is a scale and an offset in
 * texture coordinates. The shader for the image's texture target then samples the image through
 * that placement. The two shaders are shared by every call on one resize object, so the uniforms
 * that depend on the image or the mode must be set before each render.
 */
#include "JexImageResize.h"

#include "JexGlConstant.h"
#include "JexHeap.h"
#include "JexImageRenderer.h"
#include "JexLog.h"

#include <cstdlib>

extern "C" {
const char *JexImageResize__moduleDetails =
    "{ \"title\" : \"JexImageResize\", \"dependencies\" : [ \"JexImageRenderer\" ] }";
}

namespace {

// Texture coordinates outside the placed image stay transparent.
#define JEX_RESIZE_FRAGMENT(SAMPLER, UNIFORMS, SAMPLE)                                                                 \
	"#version 120\n"                                                                                                   \
	"#include \"JexGlslAlpha.glsl\"\n"                                                                                 \
	"uniform " SAMPLER " texture;\n"                                                                                   \
	"uniform vec2 scale;\n"                                                                                            \
	"uniform vec2 offset;\n" UNIFORMS "varying vec2 fragmentTextureCoordinate;\n"                                      \
	"void main()\n"                                                                                                    \
	"{\n"                                                                                                              \
	"	vec2 uv = (fragmentTextureCoordinate - offset) * scale;\n"                                                       \
	"	if (uv.x < 0. || uv.y < 0. || uv.x > 1. || uv.y > 1.)\n"                                                         \
	"		gl_FragColor = vec4(0.);\n"                                                                                     \
	"	else\n"                                                                                                          \
	"		gl_FragColor = " SAMPLE ";\n"                                                                              \
	"}\n"

const char *resizeFragment = JEX_RESIZE_FRAGMENT("sampler2D", "", "JexGlsl_sample(texture, uv)");
// Rectangle textures are addressed in pixels, so uv is multiplied by the texture's size at the
// sample; the bounds test still works on 0 to 1.
const char *resizeRectFragment = JEX_RESIZE_FRAGMENT("sampler2DRect", "uniform vec2 textureSize;\n",
                                                     "JexGlsl_sampleRect(texture, uv * textureSize)");

// The shader is retained here and released in JexImageResize_free.
JexShader makeShader(const char *name, const char *fragment)
{
	JexShader shader = JexShader_make(name);
	JexShader_retain(shader);
	JexShader_addSource(shader, JexMesh_IndividualTriangles, nullptr, nullptr, fragment);
	return shader;
}

// The largest size of the image's proportions within w x h, never larger than the image.
void fitProportionally(uint64_t imageWide, uint64_t imageHigh, int64_t &w, int64_t &h)
{
	int64_t width = imageWide, height = imageHigh;
	// Width is limited first, then height on the result: 400x400 within 200x100 becomes 200x200,
	// then 100x100. The casts truncate, so a 1000x1 image limited to 100 wide gets height 0.
	if (imageWide > (uint64_t)w) {
		width = w;
		height = (int64_t)((float)imageHigh * ((float)w / (float)imageWide));
	}
	if (height > h) {
		width = (int64_t)((float)width * ((float)h / (float)height));
		height = h;
	}
	w = width;
	h = height;
}

// The shader computes uv = (coordinate - offset) * scale, so these defaults spread the whole image
// over the whole output. A scale above 1 shrinks the image inside the output, one below 1 crops
// it.
struct Placement {
	JexPoint2d scale{1, 1};
	JexPoint2d offset{0, 0};
};

// Bars (or crops) above and below the image, or to its sides.
Placement vertical(float h, float sx, float H)
{
	// Fitting 200x100 into 100x100 has sx 0.5, giving scale y 2 and offset y 0.25: the image
	// covers 0.25 to 0.75 of the height.
	return Placement{{1, h / (sx * H)}, {0, (h - sx * H) * 0.5f / h}};
}

Placement horizontal(float w, float sy, float W)
{
	// Filling 100x100 from 200x100 has sy 1, giving scale x 0.5 and offset x -0.5: uv.x runs from
	// 0.25 to 0.75 and the sides are cut.
	return Placement{{w / (sy * W), 1}, {(w - sy * W) * 0.5f / w, 0}};
}

Placement placementFor(JexImageSizingMode mode, float W, float H, float w, float h)
{
	// Fit uses the smaller of these two factors and Fill the larger.
	float sx = w / W, sy = h / H;
	if (mode == JexSizingMode_Fit)
		return sy > sx && h > sx * H ? vertical(h, sx, H) : horizontal(w, sy, W);
	if (mode == JexSizingMode_Fill)
		return sx > sy ? vertical(h, sx, H) : horizontal(w, sy, W);
	// Proportional needs no placement, as its output size already has the image's proportions.
	return Placement{};
}

} // namespace

extern "C" {

JexImageResize JexImageResize_make(void)
{
	auto resize = (JexImageResize)calloc(1, sizeof(_JexImageResize));
	JexRegisterF(resize, JexImageResize_free, "library/JexImageResize", __LINE__, "JexImageResize_make", "ir");
	resize->shader = makeShader("Resize Image Shader", resizeFragment);
	resize->shaderRect = makeShader("Resize Image Shader (Rect)", resizeRectFragment);
	return resize;
}

void JexImageResize_free(void *value)
{
	auto resize = (JexImageResize)value;
	JexShader_release(resize->shader);
	JexShader_release(resize->shaderRect);
	free(resize);
}

JexImage JexImageResize_resize(JexImage image, JexImageResize resize, JexImageSizingMode sizingMode, int64_t pixelsWide,
                               int64_t pixelsHigh)
{
	if (!image || !resize)
		return nullptr;
	// Fitting comes before the range check, so that a side truncated to 0 is caught there.
	if (sizingMode == JexSizingMode_Proportional)
		fitProportionally(image->pixelsWide, image->pixelsHigh, pixelsWide, pixelsHigh);
	// The renderer takes 32-bit sizes: a size it can't hold, or none, renders nothing.
	if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > UINT32_MAX || pixelsHigh > UINT32_MAX)
		return nullptr;
	Placement placement =
	    placementFor(sizingMode, image->pixelsWide, image->pixelsHigh, (float)pixelsWide, (float)pixelsHigh);

	JexShader shader = nullptr;
	if (image->glTextureTarget == GL_TEXTURE_RECTANGLE) {
		shader = resize->shaderRect;
		JexShader_setUniform_JexPoint2d(shader, "textureSize",
		                                JexPoint2d{(float)image->pixelsWide, (float)image->pixelsHigh});
	} else if (image->glTextureTarget == GL_TEXTURE_2D)
		shader = resize->shader;
	else {
		char *name = JexGl_stringForConstant((GLenum)image->glTextureTarget);
		JEX_LOG("Error: Unknown texture target %s.", name);
		free(name);
		return nullptr;
	}
	// Fit's bars are transparent, which an opaque image's output would have no alpha channel for.
	JexShader_setTransparent(shader, sizingMode == JexSizingMode_Fit);
	JexShader_setUniform_JexImage(shader, "texture", image);
	JexShader_setUniform_JexPoint2d(shader, "scale", placement.scale);
	JexShader_setUniform_JexPoint2d(shader, "offset", placement.offset);
	return JexImageRenderer_render(shader, pixelsWide, pixelsHigh, JexImage_getColorDepth(image));
}
}
