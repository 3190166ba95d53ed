#include "JexImageMapColors.h"

#include "JexImageRenderer.h"
#include "JexList_JexColor.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
const char *JexImageMapColors__moduleDetails =
    "{ \"title\" : \"JexImageMapColors\", \"dependencies\" : [ \"JexImageRenderer\" ] }";
}

namespace {

// Half a strip pixel in from either end, so the strip's first and last colours are reached. No
// strip (no colours): the pixel keeps its colour. The image is sampled through the image macros,
// so the program is compiled for its texture target, 2D or rectangle.
const char *mapColorsFragment = R"glsl(#version 120
//uniform JexImage image;
uniform sampler2D gradientStrip;
uniform float gradientCount;
uniform float amount;
void main()
{
	vec4 orig = IMG_NORM_PIXEL(image, fragmentTextureCoordinate);
	vec4 color = orig;
	if (gradientCount >= 1.) {
		float lum = dot(orig.rgb, vec3(.299, .587, .114)) / orig.a;
		float g = (1. / gradientCount) / 2.;
		lum = lum * (1. - 2. * g) + g;
		color = texture2D(gradientStrip, vec2(clamp(lum, g, 1. - g), .5));
	}
	gl_FragColor = mix(orig, color, amount) * orig.a;
}
)glsl";

// A colour channel as a byte; out-of-range components are clamped rather than wrapped.
unsigned char channelByte(float value)
{
	return (unsigned char)std::clamp(value * 255.f, 0.f, 255.f);
}

// The colours premultiplied, as an n x 1 BGRA image; NULL for no colours.
JexImage makeStrip(JexList_JexColor colors)
{
	uint64_t n = JexListGetCount_JexColor(colors);
	if (!n)
		return nullptr;
	auto *bytes = (unsigned char *)malloc(n * 4);
	for (uint64_t i = 0; i < n; ++i) {
		JexColor c = JexListGetValue_JexColor(colors, i + 1);
		unsigned char *pixel = bytes + i * 4;
		pixel[0] = channelByte(c.b * c.a);
		pixel[1] = channelByte(c.g * c.a);
		pixel[2] = channelByte(c.r * c.a);
		pixel[3] = channelByte(c.a);
	}
	JexImage strip = JexImage_makeFromBuffer(bytes, GL_BGRA, n, 1, JexImageColorDepth_8, [](void *p) { free(p); });
	if (!strip)
		free(bytes);
	return strip;
}

} // namespace

extern "C" {

JexImage JexImage_mapColors(JexImage image, JexList_JexColor colors, double amount)
{
	if (!image)
		return nullptr;
	if (!colors)
		return image;
	JexImage strip = makeStrip(colors);
	JexShader shader = JexShader_makeFromFile(JexShaderFile("Map Image Colors Shader", "", "", mapColorsFragment));
	JexShader_retain(shader);
	JexShader_setUniform_JexImage(shader, "image", image);
	JexShader_setUniform_JexImage(shader, "gradientStrip", strip);
	JexShader_setUniform_JexReal(shader, "gradientCount", strip ? strip->pixelsWide : 0);
	JexShader_setUniform_JexReal(shader, "amount", amount);
	JexImage result =
	    JexImageRenderer_render(shader, image->pixelsWide, image->pixelsHigh, JexImage_getColorDepth(image));
	JexShader_release(shader);
	return result;
}
}
