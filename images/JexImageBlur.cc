/*
 * Each blur turns its radius into a one-row image of weights, sizes the output from their count,
 * sets a shader's uniforms and renders. The entry points share one path: a radius below the
 * threshold gives back the input, otherwise a Blur on the stack holds the weights, inset and
 * output size, and its methods set the uniforms and draw. JexImageBlur_blur draws a disc in one
 * pass with a shader of its own and the other types in two passes, across and then up. Uniforms
 * stay on the shader between draws, which the second pass relies on, so two blurs must not
 * interleave on one blur object.
 */
#include "JexImageBlur.h"

#include "JexHeap.h"
#include "JexImageRenderer.h"
#include "JexList_JexReal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" {
const char *JexImageBlur__moduleDetails =
    "{ \"title\" : \"JexImageBlur\", \"dependencies\" : [ \"JexImageRenderer\", \"JexInteger\", \"JexReal\" ] }";
}

namespace {

// The inset border maps outside 0 … 1 on the input, where an expanded blur sees transparency. The
// image and the mask are sampled through the image macros, so each program is compiled for their
// texture targets, 2D or rectangle; the weights are always a 2D image.
#define JEX_BLUR_COMMON                                                                                                \
	"#version 120\n"                                                                                                   \
	"#include \"JexGlslAlpha.glsl\"\n"                                                                                 \
	"#include \"JexGlslRandom.glsl\"\n"                                                                                \
	"#include \"JexGlslHsl.glsl\"\n"                                                                                   \
	"//uniform JexImage texture;\n"                                                                                    \
	"uniform sampler2D gaussianWeights;\n"                                                                             \
	"//uniform JexImage mask;\n"                                                                                       \
	"uniform float aspectRatio;\n"                                                                                     \
	"uniform float width;\n"                                                                                           \
	"uniform float height;\n"                                                                                          \
	"uniform float inset;\n"                                                                                           \
	"uniform float quality;\n"                                                                                         \
	"uniform bool hasMask;\n"                                                                                          \
	"vec4 sampleInset(vec2 p)\n"                                                                                       \
	"{\n"                                                                                                              \
	"	if (inset > 0. && (p.x < 0. || p.x > 1. || p.y < 0. || p.y > 1.))\n"                                             \
	"		return vec4(0.);\n"                                                                                             \
	"	return IMG_NORM_PIXEL(texture, p);\n"                                                                            \
	"}\n"                                                                                                              \
	"vec2 insetCoordinate(vec2 uv)\n"                                                                                  \
	"{\n"                                                                                                              \
	"	return vec2((uv.x - inset / width) * width / (width - 2. * inset),\n"                                            \
	"	            (uv.y - inset / height) * height / (height - 2. * inset));\n"                                        \
	"}\n"                                                                                                              \
	"float maskLightness(vec2 uv)\n"                                                                                   \
	"{\n"                                                                                                              \
	"	return JexGlsl_rgbToHsl(IMG_NORM_PIXEL(mask, uv).rgb).z;\n"                                                      \
	"}\n"

// Averages taps along a line, or along an arc around the centre when radial. Tap i reads weight
// int(i / quality) and lies that many steps out: 9 weights at quality 0.5 give 5 iterations, at
// steps 0, 2, 4, 6 and 8. Zoom multiplies the step by the distance from the centre, so the centre
// itself stays sharp. The mask scales the spacing of the taps, not their number; where it is black
// they all fall on one pixel, which stays unblurred. Dividing by mixSum means the weights needn't
// add up to 1.
const char *blurFragment = JEX_BLUR_COMMON R"glsl(
uniform bool radial;
uniform bool zoom;
uniform int gaussianWeightCount;
uniform int symmetry;
uniform vec2 center;
uniform vec2 direction;

float weight(float x)
{
	return texture2D(gaussianWeights, vec2((x + .5) / float(gaussianWeightCount), .5)).r;
}

vec2 turn(vec2 v, float angle)
{
	float c = cos(angle), s = sin(angle);
	return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

void main()
{
	vec2 uv = insetCoordinate(fragmentTextureCoordinate);
	vec2 dir = direction;
	if (zoom)
		dir *= uv - center;
	float scale = 1.;
	if (hasMask) {
		scale = maskLightness(uv);
		dir *= scale;
	}
	int iterations = int(ceil(float(gaussianWeightCount) * quality));
	vec2 fuzz = vec2(0.);
	if (quality < .75) {
		fuzz = JexGlsl_random2D2D(uv);
		if (symmetry == 0)
			fuzz *= .5;
		else if (symmetry == 1)
			fuzz *= -.5;
		else if (symmetry == 2)
			fuzz -= vec2(.5);
		fuzz *= dir * float(gaussianWeightCount) * 2. / (1. + float(iterations));
	}
	float mixSum = weight(0.);
	vec4 colorSum = sampleInset(uv + fuzz) * mixSum;
	if (radial) {
		vec2 n = uv - center;
		n.y /= aspectRatio;
		float dist = distance(uv, center) * direction.x * scale;
		for (int i = 1; i < iterations; ++i) {
			float is = float(int(float(i) / quality));
			float w = weight(is);
			if (symmetry == 0 || symmetry == 2) {
				vec2 p = turn(n, is * dist);
				p.y *= aspectRatio;
				colorSum += sampleInset(p + center + fuzz) * w;
				mixSum += w;
			}
			if (symmetry == 1 || symmetry == 2) {
				vec2 p = turn(n, -is * dist);
				p.y *= aspectRatio;
				colorSum += sampleInset(p + center + fuzz) * w;
				mixSum += w;
			}
		}
	} else {
		for (int i = 1; i < iterations; ++i) {
			float is = float(int(float(i) / quality));
			float w = weight(is);
			if (symmetry == 0 || symmetry == 2) {
				colorSum += sampleInset(uv + dir * is + fuzz) * w;
				mixSum += w;
			}
			if (symmetry == 1 || symmetry == 2) {
				colorSum += sampleInset(uv - dir * is + fuzz) * w;
				mixSum += w;
			}
		}
	}
	gl_FragColor = colorSum / mixSum;
}
)glsl";

// The edge of the disc is smoothed over one pixel: the coverage falls from 1 inside R - delta to 0
// outside R + delta.
const char *discFragment = JEX_BLUR_COMMON R"glsl(
uniform float radius;

void main()
{
	float delta = fwidth(fragmentTextureCoordinate.x) * width / 2.;
	vec2 uv = insetCoordinate(fragmentTextureCoordinate);
	float R = radius;
	if (hasMask)
		R *= maskLightness(uv);
	vec2 fuzz = vec2(0.);
	if (quality < .75)
		fuzz = (JexGlsl_random2D2D(uv) - vec2(.5)) * (.75 - quality) * R / vec2(width, height) / .75;
	int P = int(ceil(R * quality));
	float mixSum = 0.;
	vec4 colorSum = vec4(0.);
	for (int x = 0; x <= P; ++x)
		for (int y = 0; y <= P; ++y) {
			float dist = length(vec2(float(x), float(y)) / quality);
			float f = 1. - smoothstep(R - delta, R + delta, dist);
			vec2 s = vec2(float(x) / quality / width, float(y) / quality / height);
			vec4 sum = sampleInset(uv + s + fuzz);
			float count = 1.;
			if (x > 0) {
				sum += sampleInset(uv + vec2(-s.x, s.y) + fuzz);
				count += 1.;
			}
			if (y > 0) {
				sum += sampleInset(uv + vec2(s.x, -s.y) + fuzz);
				count += 1.;
			}
			if (x > 0 && y > 0) {
				sum += sampleInset(uv - s + fuzz);
				count += 1.;
			}
			colorSum += sum * f;
			mixSum += f * count;
		}
	gl_FragColor = colorSum / mixSum;
}
)glsl";

#undef JEX_BLUR_COMMON

// Bounds the width of the weights' image and, for the Gaussian, the length of the loop that makes
// them, however large the radius.
constexpr double maximumWeightCount = 16384;

// Limits a count before it becomes an integer, as converting a NaN or an infinity would be
// undefined. NaN fails the comparison and gives 0; infinity gives the maximum.
uint64_t clampCount(double count)
{
	return static_cast<uint64_t>(count > 0 ? std::min(count, maximumWeightCount) : 0);
}

std::vector<float> linearWeights(double r)
{
	// The triangle reaches 0 at span pixels, which is past the last tap, so each weight is above
	// 0. A radius of 5 gives a span of 8 and the 8 weights 1, 0.875, down to 0.125.
	double span = 1.4 * r + 1;
	std::vector<float> weights(clampCount(std::ceil(span)));
	for (size_t i = 0; i < weights.size(); ++i)
		weights[i] = static_cast<float>(1 - static_cast<float>(i) / span);
	return weights;
}

// The standard deviation is 0.6 r; each weight is the bell's area over one pixel. Weights are
// taken until one falls to a tenth of an 8-bit step, that one included, and at least out to three
// standard deviations: a wide bell's weights are all that small, and stopping at the first would
// leave the image unblurred. The shader divides by the sum of the weights it takes, so the longer
// tail doesn't darken anything.
std::vector<float> gaussianWeights(double r)
{
	// With k = 1 / (sigma * sqrt(2)), half the difference of erf at i + 0.5 and i - 0.5 is the
	// normal distribution's area over pixel i.
	double sigma = r * 0.6;
	double k = 1 / (sigma * std::sqrt(2.));
	JexList_JexReal list = JexListCreate_JexReal();
	JexRetain(list);
	// Here previous is the weight last taken and i - 1 its index; starting previous at 1 lets the
	// centre weight in. For r = 10 sigma is 6: weight 19 is about 0.00044, still above 0.1 / 255 =
	// 0.00039, weight 20 is about 0.00026 and ends the loop, so there are 21 weights.
	for (double previous = 1, i = 0; (previous > 0.1 / 255 || i - 1 < 3 * sigma) && i < maximumWeightCount; ++i) {
		previous = (std::erf(k * (i + 0.5)) - std::erf(k * (i - 0.5))) * 0.5;
		JexListAppendValue_JexReal(list, previous);
	}
	std::vector<float> weights(clampCount(static_cast<double>(JexListGetCount_JexReal(list))));
	// List positions count from 1, the vector's from 0.
	for (size_t i = 0; i < weights.size(); ++i)
		weights[i] = static_cast<float>(JexListGetValue_JexReal(list, i + 1));
	JexRelease(list);
	return weights;
}

std::vector<float> boxWeights(double r)
{
	// A whole radius r gives r + 1 full weights, the centre included. Otherwise the last one is
	// the fraction: 2.5 gives 1, 1, 1, 0.5, which taken both ways from the centre covers 1 + 2 *
	// 2.5 = 6 pixels. Without the test for 0 a whole radius would lose its outermost tap.
	std::vector<float> weights(clampCount(std::ceil(r + 1)), 1.f);
	float fraction = static_cast<float>(r - std::floor(r));
	if (!weights.empty() && fraction != 0)
		weights.back() = fraction;
	return weights;
}

// What every pass of the blur shader and the disc shader share. A blur that grows the image fades
// into transparency past the input's edges, which an opaque input's output would have no alpha for.
void setCommonUniforms(JexShader shader, JexImage texture, JexImage mask, double inset, double width, double height)
{
	// The width and height are the output's, not the input's, because insetCoordinate measures the
	// border in output pixels. For a 100-pixel input grown by 10 a side, width is 120 and the left
	// edge maps to (0 - 10 / 120) * 120 / 100 = -0.1, ten input pixels outside the picture.
	JexShader_setTransparent(shader, inset > 0);
	JexShader_setUniform_JexReal(shader, "inset", inset);
	JexShader_setUniform_JexReal(shader, "width", width);
	JexShader_setUniform_JexReal(shader, "height", height);
	JexShader_setUniform_JexImage(shader, "texture", texture);
	JexShader_setUniform_JexImage(shader, "mask", mask);
	// Tells the shader whether to sample the mask at all; without one the radius is the same at
	// every pixel.
	JexShader_setUniform_JexBoolean(shader, "hasMask", mask != nullptr);
}

// One blur over the image: its weights, the output's size and the passes' common uniforms.
struct Blur {
	// Borrowed, not retained: the caller keeps the input alive while the pass exists.
	JexImage image;
	// Owned once prepare has retained it, and released by the destructor. Hand a Blur on by
	// reference, as a copy would release the same weights a second time.
	JexImage weights = nullptr;
	int32_t inset = 0;
	uint32_t width = 0, height = 0;

	// False when there is nothing to draw: r isn't a positive number of pixels.
	bool prepare(JexImageBlurType type, double r, bool expandBounds)
	{
		// This is also NULL when the image of the weights can't be made; the blurs then return
		// their input, as they do for no radius.
		weights = JexImageBlur_calculateWeights(type, r);
		if (!weights)
			return false;
		JexImage_retain(weights);
		// The farthest tap lies count - 1 pixels out, so a border of that width holds the whole
		// spread. With 21 weights each side grows by 20, and a 100-pixel width becomes 140.
		inset = expandBounds ? static_cast<int32_t>(weights->pixelsWide) - 1 : 0;
		width = static_cast<uint32_t>(image->pixelsWide + 2 * inset);
		height = static_cast<uint32_t>(image->pixelsHigh + 2 * inset);
		return true;
	}
	~Blur() { JexImage_release(weights); }

	// Sets the blur shader's uniforms anew for a pass, so that none is left from an earlier kind
	// of blur. The centre isn't among them: the shader reads it only for zoom and radial blurs,
	// and JexImageBlur_blurRadially sets it itself.
	void setPassUniforms(JexShader shader, JexImage mask, double quality, bool radial, int32_t symmetry, bool zoom,
	                     JexPoint2d direction) const
	{
		setCommonUniforms(shader, image, mask, inset, width, height);
		JexShader_setUniform_JexImage(shader, "gaussianWeights", weights);
		JexShader_setUniform_JexInteger(shader, "gaussianWeightCount", static_cast<JexInteger>(weights->pixelsWide));
		// Quality 0 is allowed here: the iterations come to 0, the loops don't run, nothing is
		// divided by it and only the centre tap is taken.
		JexShader_setUniform_JexReal(shader, "quality", std::clamp(quality, 0., 1.));
		JexShader_setUniform_JexBoolean(shader, "radial", radial);
		JexShader_setUniform_JexInteger(shader, "symmetry", symmetry);
		JexShader_setUniform_JexBoolean(shader, "zoom", zoom);
		JexShader_setUniform_JexPoint2d(shader, "direction", direction);
	}

	// The shader drawn at the output's size and the input's colour depth, with its wrap mode.
	JexImage render(JexShader shader) const
	{
		JexImage result = JexImageRenderer_render(shader, width, height, JexImage_getColorDepth(image));
		// Taps past an edge follow the texture's wrap mode, so the image between two passes needs
		// the input's mode as much as the final one does. The test comes first because the wrap
		// mode calls don't accept NULL.
		if (result)
			JexImage_setWrapMode(result, JexImage_getWrapMode(image));
		return result;
	}
};

bool isBelowThreshold(JexImage image, double radius)
{
	// Callers must ask this before they read the image's scale factor. A NULL image counts as
	// below, so the blurs return it as their NULL result. A NaN radius passes here and is stopped
	// by JexImageBlur_calculateWeights.
	return !image || radius < 0.0001;
}

JexShader makeShader(const char *name, const char *fragment)
{
	// The reference taken here belongs to the blur object, and JexImageBlur_free gives it back.
	JexShader shader = JexShader_makeFromFile(JexShaderFile(name, "", "", fragment));
	JexShader_retain(shader);
	return shader;
}

JexImage discBlur(JexImageBlur blur, const Blur &pass, JexImage mask, double r, double quality)
{
	// A disc isn't the product of a row and a column, so it can't be split into two passes. The
	// shader covers a square of (2P + 1) x (2P + 1) taps, P being the radius times the quality
	// rounded up: radius 10 takes 441 taps at quality 1 and 121 at 0.5. It reads no weights image;
	// the weights only gave this pass its inset.
	JexShader shader = blur->discShader;
	setCommonUniforms(shader, pass.image, mask, pass.inset, pass.width, pass.height);
	JexShader_setUniform_JexReal(shader, "radius", r);
	// The disc shader divides by the quality even at its centre tap, so 0 must not reach it.
	JexShader_setUniform_JexReal(shader, "quality", std::clamp(quality, 0.01, 1.));
	return pass.render(shader);
}

// Across, then up through what the first pass drew.
JexImage separableBlur(JexImageBlur blur, const Blur &pass, JexImage mask, double quality)
{
	JexShader shader = blur->shader;
	JexImage image = pass.image;
	// Symmetry 2 takes taps on both sides, one input pixel apart for each weight. With 21 weights
	// a pass takes 41 taps, so two passes take 82 where a single one over the square would take
	// 1681.
	pass.setPassUniforms(shader, mask, quality, false, 2, false,
	                     JexPoint2d{static_cast<float>(1. / static_cast<double>(image->pixelsWide)), 0});
	JexImage across = pass.render(shader);
	if (!across)
		return nullptr;
	// The second pass reads this image, so it is held until that has been drawn.
	JexImage_retain(across);
	// Only what differs from the first pass is set again. The image is already at its grown size,
	// so a second inset would shrink the picture inside another border. The shader's transparency
	// stays on from the first pass, which a grown result needs.
	JexShader_setUniform_JexReal(shader, "inset", 0);
	JexShader_setUniform_JexImage(shader, "texture", across);
	// The image read now has the output's height, so one pixel is 1 / pass.height: for a height
	// grown from 100 to 140, 1 / 140.
	JexShader_setUniform_JexPoint2d(shader, "direction", JexPoint2d{0, 1.f / static_cast<float>(pass.height)});
	JexImage result = pass.render(shader);
	JexImage_release(across);
	return result;
}

} // namespace

extern "C" {

JexImageBlur JexImageBlur_make(void)
{
	auto *blur = static_cast<JexImageBlur>(calloc(1, sizeof(_JexImageBlur)));
	// Puts the object under reference counting with JexImageBlur_free as its deallocator, so
	// callers retain and release it and don't free it themselves.
	JexRegisterF(blur, JexImageBlur_free, "library/JexImageBlur", __LINE__, "JexImageBlur_make", "bi");
	blur->shader = makeShader("Blur Shader", blurFragment);
	blur->discShader = makeShader("Disc Blur Shader", discFragment);
	return blur;
}

void JexImageBlur_free(void *pointer)
{
	auto blur = static_cast<JexImageBlur>(pointer);
	JexShader_release(blur->shader);
	JexShader_release(blur->discShader);
	free(blur);
}

JexImage JexImageBlur_calculateWeights(JexImageBlurType type, double r)
{
	// A scale factor of 0 or less gives no radius in pixels: there is nothing to weigh.
	if (!(r > 0))
		return nullptr;
	// Any type other than Gaussian and linear gets box weights. For the disc in JexImageBlur_blur
	// only their count matters; the directional and radial blurs treat a disc as a box.
	std::vector<float> weights = type == JexImageBlurType_Gaussian ? gaussianWeights(r)
	                             : type == JexImageBlurType_Linear ? linearWeights(r)
	                                                               : boxWeights(r);
	// The image takes the floats over and frees them through its callback, so they need a block of
	// their own: the vector's storage ends with this function.
	auto *floats = static_cast<float *>(malloc(weights.size() * sizeof(float)));
	std::copy(weights.begin(), weights.end(), floats);
	JexImage image = JexImage_makeFromBuffer(floats, GL_LUMINANCE, weights.size(), 1, JexImageColorDepth_32,
	                                         [](void *pixels) { free(pixels); });
	// After a failure the pixels still belong to this function and the callback won't run.
	if (!image)
		free(floats);
	return image;
}

JexImage JexImageBlur_blur(JexImageBlur blur, JexImage image, JexImage mask, JexImageBlurType type, bool expandBounds,
                           double radius, double quality)
{
	if (isBelowThreshold(image, radius))
		return image;
	// Points to pixels: a radius of 5 at scale factor 2 blurs by 10 pixels.
	double r = image->scaleFactor * radius;
	Blur pass{image};
	if (!pass.prepare(type, r, expandBounds))
		return image;
	if (type == JexImageBlurType_Disc)
		return discBlur(blur, pass, mask, r, quality);
	return separableBlur(blur, pass, mask, quality);
}

JexImage JexImageBlur_blurDirectionally(JexImageBlur blur, JexImage image, JexImage mask, JexImageBlurType type,
                                        bool symmetric, bool expandBounds, double radius, double quality, double angle)
{
	if (isBelowThreshold(image, radius))
		return image;
	Blur pass{image};
	if (!pass.prepare(type, image->scaleFactor * radius, expandBounds))
		return image;
	double theta = angle * M_PI / 180;
	// Each component is divided by its own side, so a step is one pixel long at any angle and
	// image shape. At 45 degrees on a 200 x 100 image it is about (0.0035, 0.0071), which is 0.71
	// pixels each way.
	JexPoint2d direction{static_cast<float>(std::cos(theta) / static_cast<double>(image->pixelsWide)),
	                     static_cast<float>(std::sin(theta) / static_cast<double>(image->pixelsHigh))};
	// Symmetry 1 takes taps against the direction, so each pixel gathers colour from behind it and
	// the picture smears towards the angle.
	pass.setPassUniforms(blur->shader, mask, quality, false, symmetric ? 2 : 1, false, direction);
	return pass.render(blur->shader);
}

JexImage JexImageBlur_blurRadially(JexImageBlur blur, JexImage image, JexImage mask, JexImageBlurType type,
                                   int32_t mode, int32_t symmetry, JexPoint2d center, double radius, double quality,
                                   bool expandBounds)
{
	if (isBelowThreshold(image, radius))
		return image;
	double r = image->scaleFactor * radius * (mode == 1 ? 2 : 1);
	Blur pass{image};
	if (!pass.prepare(type, r, expandBounds))
		return image;
	// Both components are the same because the shader multiplies them by the offset from the
	// centre: tap i lies at 1 + i / pixelsWide times the pixel's own distance, so on a 200-pixel
	// width tap 10 is 5% farther out. In mode 1 the x component sets the angle between taps
	// instead.
	auto step = static_cast<float>(1. / static_cast<double>(image->pixelsWide));
	pass.setPassUniforms(blur->shader, mask, quality, mode == 1, symmetry, true, JexPoint2d{step, step});
	// The shader works in texture coordinates, so the centre is converted from the image's
	// composition coordinates.
	JexShader_setUniform_JexPoint2d(blur->shader, "center",
	                                JexShader_samplerCoordinatesFromJexCoordinates(center, image));
	return pass.render(blur->shader);
}

JexImage JexImage_blur(JexImage image, double radius)
{
	// Makes both shaders and drops them again on each call. The result is unretained, and is the
	// input itself when the radius is below the threshold.
	JexImageBlur blur = JexImageBlur_make();
	JexRetain(blur);
	JexImage result = JexImageBlur_blur(blur, image, nullptr, JexImageBlurType_Gaussian, false, radius, 1);
	JexRelease(blur);
	return result;
}
}
