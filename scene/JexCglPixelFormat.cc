/*
 * Turns pixel-format attribute and renderer numbers into text and logs how two pixel formats
 * differ. Names come from linear searches of constant tables, with an "unknown" text for numbers
 * that aren't listed. For a comparison, each listed attribute is read from both EGL configurations
 * through describe, and it counts as a difference only when both reads succeed and the values
 * differ. The exported functions that return text allocate it with strdup.
 */
#include "JexCglPixelFormat.h"

#include "JexLog.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Attribute {
	int32_t value;
	const char *name;
};

// In the order the difference log visits them.
constexpr Attribute visitedAttributes[] = {
    {1, "kCGLPFAAllRenderers"},
    {3, "kCGLPFATripleBuffer"},
    {5, "kCGLPFADoubleBuffer"},
    {8, "kCGLPFAColorSize"},
    {11, "kCGLPFAAlphaSize"},
    {12, "kCGLPFADepthSize"},
    {13, "kCGLPFAStencilSize"},
    {51, "kCGLPFAMinimumPolicy"},
    {52, "kCGLPFAMaximumPolicy"},
    {55, "kCGLPFASampleBuffers"},
    {56, "kCGLPFASamples"},
    {58, "kCGLPFAColorFloat"},
    {59, "kCGLPFAMultisample"},
    {60, "kCGLPFASupersample"},
    {61, "kCGLPFASampleAlpha"},
    {70, "kCGLPFARendererID"},
    {72, "kCGLPFANoRecovery"},
    {73, "kCGLPFAAccelerated"},
    {74, "kCGLPFAClosestPolicy"},
    {76, "kCGLPFABackingStore"},
    {77, "kCGLPFABackingVolatile"},
    {84, "kCGLPFADisplayMask"},
    {96, "kCGLPFAAllowOfflineRenderers"},
    {97, "kCGLPFAAcceleratedCompute"},
    {99, "kCGLPFAOpenGLProfile"},
    {101, "kCGLPFASupportsAutomaticGraphicsSwitching"},
    {7, "kCGLPFAAuxBuffers"},
    {14, "kCGLPFAAccumSize"},
    {57, "kCGLPFAAuxDepthStencil"},
    {6, "kCGLPFAStereo"},
    {53, "kCGLPFAOffScreen"},
    {80, "kCGLPFAWindow"},
    {83, "kCGLPFACompliant"},
    {90, "kCGLPFAPBuffer"},
    {91, "kCGLPFARemotePBuffer"},
    {71, "kCGLPFASingleRenderer"},
    {75, "kCGLPFARobust"},
    {78, "kCGLPFAMPSafe"},
    {81, "kCGLPFAMultiScreen"},
    {54, "kCGLPFAFullScreen"},
};
// Kept out of the table above so that the difference log doesn't visit it;
// JexCglPixelFormat_getAttributeText checks it separately.
constexpr Attribute virtualScreenCount = {128, "kCGLPFAVirtualScreenCount"};

struct Renderer {
	uint32_t id;
	const char *name;
};

// Keeps bits 8 to 14 and 17 to 23 of a renderer ID and drops the rest, so variants of a family
// compare equal. An entry in the table below must have no bits outside the mask, or it would never
// match.
constexpr uint32_t rendererIdMatchingMask = 0xfe7f00;
constexpr Renderer renderers[] = {
    {0x20400, "Apple Software Renderer (GenericFloat)"},
    {0x20600, "Apple Software Renderer (AppleSW)"},
    {0x21000, "ATI Rage 128"},
    {0x21200, "ATI Radeon"},
    {0x21400, "ATI Rage Pro"},
    {0x21600, "ATI Radeon 8500"},
    {0x21800, "ATI Radeon 9700"},
    {0x21900, "ATI Radeon X1xxx"},
    {0x21a00, "ATI Radeon HD 2xxx/4xxx"},
    {0x21b00, "ATI Radeon HD 5xxx/6xxx"},
    {0x21c00, "ATI Radeon HD 7xxx"},
    {0x21d00, "AMD Radeon X5000"},
    {0x21e00, "AMD Radeon X6000"},
    {0x22000, "NVIDIA GeForce 2MX/4MX"},
    {0x22200, "NVIDIA GeForce 3/4Ti"},
    {0x22400, "NVIDIA GeForce 5xxx/6xxx/7xxx or Quadro FX 4500"},
    {0x22600, "NVIDIA GeForce 8xxx/9xxx/1xx/2xx/3xx or Quadro 4800"},
    {0x22700, "NVIDIA GeForce 6xx or Quadro 4000/K5000"},
    {0x23000, "VTBladeXP2"},
    {0x24000, "Intel GMA 950"},
    {0x24200, "Intel X3100"},
    {0x24300, "Intel HD 3000"},
    {0x24400, "Intel HD 4000"},
    {0x24500, "Intel HD 5000 (Iris)"},
    {0x40000, "Mesa 3DFX"},
};

// The legacy profile: the compatibility profile's counterpart.
constexpr EGLint openGlProfileLegacy = 0x1000;

// The value is widened to long long so that one helper serves both the decimal and the hexadecimal
// text; 64 bytes hold either with the longest number.
char *formatted(const char *format, long long value)
{
	char text[64];
	snprintf(text, sizeof text, format, value);
	return strdup(text);
}

// ok carries over from read to read: once it is false, EGL isn't called again and the value is 0.
// That keeps a NULL format from being dereferenced, and it leaves the first failure's code for
// eglGetError, which reports on the latest EGL call.
EGLint configAttribute(JexCglPixelFormatObj format, EGLint attribute, bool &ok)
{
	EGLint value = 0;
	ok = ok && eglGetConfigAttrib(format->display, format->config, attribute, &value);
	return value;
}

// Reads the attribute's counterpart; false (with EGL's error code) when the configuration
// can't be read.
bool describe(JexCglPixelFormatObj format, int32_t attribute, EGLint &value, EGLint &error)
{
	bool ok = format != nullptr;
	// Read for every attribute, even those that don't use it, so a configuration that can't be
	// read fails for all of them.
	EGLint surfaces = ok ? configAttribute(format, EGL_SURFACE_TYPE, ok) : 0;
	switch (attribute) {
	// Window surfaces in EGL are drawn through a back buffer, so the window bit answers for double
	// buffering too.
	case 5:
	case 80: value = (surfaces & EGL_WINDOW_BIT) ? 1 : 0; break;
	case 90: value = (surfaces & EGL_PBUFFER_BIT) ? 1 : 0; break;
	// EGL's buffer size includes alpha: 8 bits each of red, green, blue and alpha give 32.
	case 8: value = configAttribute(format, EGL_BUFFER_SIZE, ok); break;
	case 11: value = configAttribute(format, EGL_ALPHA_SIZE, ok); break;
	case 12: value = configAttribute(format, EGL_DEPTH_SIZE, ok); break;
	case 13: value = configAttribute(format, EGL_STENCIL_SIZE, ok); break;
	case 55: value = configAttribute(format, EGL_SAMPLE_BUFFERS, ok); break;
	case 56: value = configAttribute(format, EGL_SAMPLES, ok); break;
	// Reduces the number of sample buffers to yes or no, unlike case 55, which reports the number
	// itself.
	case 59: value = configAttribute(format, EGL_SAMPLE_BUFFERS, ok) > 0 ? 1 : 0; break;
	// Only the slow caveat counts as not accelerated; a non-conformant configuration still gives
	// 1.
	case 73: value = configAttribute(format, EGL_CONFIG_CAVEAT, ok) != EGL_SLOW_CONFIG ? 1 : 0; break;
	case 99:
		value = (configAttribute(format, EGL_RENDERABLE_TYPE, ok) & EGL_OPENGL_BIT) ? openGlProfileLegacy : 0;
		break;
	// Attributes without a counterpart read as 0 in both formats, so they never show up as a
	// difference.
	default: value = 0;
	}
	// A NULL format made no EGL call and so has no EGL error to fetch; it is reported as an
	// invalid pixel format.
	error = ok ? EGL_SUCCESS : (format ? eglGetError() : EGL_BAD_CONFIG);
	return ok;
}

// Returns constant text, which must not be freed.
const char *errorText(EGLint error)
{
	switch (error) {
	case EGL_NOT_INITIALIZED: return "display not initialized";
	case EGL_BAD_ATTRIBUTE: return "invalid pixel format attribute";
	case EGL_BAD_CONFIG: return "invalid pixel format";
	case EGL_BAD_DISPLAY: return "invalid display";
	default: return "unknown error";
	}
}

// One attribute's value in the format, logging when it can't be read.
bool readLogged(JexCglPixelFormatObj format, const Attribute &attribute, EGLint &value)
{
	EGLint error;
	if (describe(format, attribute.value, value, error))
		return true;
	JEX_LOG("\tError retrieving PFA %s: %s", attribute.name, errorText(error));
	return false;
}

} // namespace

extern "C" {

// 8 gives "kCGLPFAColorSize", 128 is found by the separate check, and 2, which isn't listed, gives
// "unknown (2)".
char *JexCglPixelFormat_getAttributeText(int32_t attribute)
{
	if (attribute == virtualScreenCount.value)
		return strdup(virtualScreenCount.name);
	for (const Attribute &known : visitedAttributes)
		if (known.value == attribute)
			return strdup(known.name);
	return formatted("unknown (%lld)", attribute);
}

void JexCglPixelFormat_logDiff(JexCglPixelFormatObj a, JexCglPixelFormatObj b)
{
	JEX_LOG("CGLPixelFormat differences:");
	bool differenceFound = false;
	for (const Attribute &attribute : visitedAttributes) {
		char *name = JexCglPixelFormat_getAttributeText(attribute.value);
		EGLint valueA, valueB;
		// The second format is read only if the first could be, so an attribute logs at most one
		// error. The values are compared only after both reads have succeeded.
		if (readLogged(a, attribute, valueA) && readLogged(b, attribute, valueB) && valueA != valueB) {
			// Depths of 24 and 16 give "kCGLPFADepthSize: 24 vs 16", with the name right-aligned
			// to 30 characters.
			JEX_LOG("\t%30s: %d vs %d", name, valueA, valueB);
			differenceFound = true;
		}
		free(name);
	}
	if (!differenceFound)
		JEX_LOG("\t(none)");
}

// 0x1021b07 is masked to 0x21b00 and gives "ATI Radeon HD 5xxx/6xxx". An unlisted ID is shown
// masked, not as passed: 0x1099901 gives "unknown (0x81900)".
char *JexCglRenderer_getText(uint32_t rendererId)
{
	uint32_t masked = rendererId & rendererIdMatchingMask;
	for (const Renderer &renderer : renderers)
		if (renderer.id == masked)
			return strdup(renderer.name);
	return formatted("unknown (0x%llx)", masked);
}

} // extern "C"
