#include "JexCglPixelFormat.h"

#include "JexLog.h"

#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> logged;

void keep(const char *, unsigned int, const char *, const char *message)
{
	logged.push_back(message);
}

std::string taken(char *text)
{
	std::string result = text;
	free(text);
	return result;
}

TEST(JexCglPixelFormat, AttributeNames)
{
	EXPECT_EQ(taken(JexCglPixelFormat_getAttributeText(1)), "kCGLPFAAllRenderers");
	EXPECT_EQ(taken(JexCglPixelFormat_getAttributeText(54)), "kCGLPFAFullScreen");
	EXPECT_EQ(taken(JexCglPixelFormat_getAttributeText(128)), "kCGLPFAVirtualScreenCount");
	EXPECT_EQ(taken(JexCglPixelFormat_getAttributeText(2)), "unknown (2)");
	EXPECT_EQ(taken(JexCglPixelFormat_getAttributeText(-7)), "unknown (-7)");
}

TEST(JexCglPixelFormat, RendererNamesMatchUnderTheMask)
{
	EXPECT_EQ(taken(JexCglRenderer_getText(0x24300)), "Intel HD 3000");
	EXPECT_EQ(taken(JexCglRenderer_getText(0x24301)), "Intel HD 3000");
	EXPECT_EQ(taken(JexCglRenderer_getText(0x1024300 | 0x8000 | 0x10000)), "Intel HD 3000");
	EXPECT_EQ(taken(JexCglRenderer_getText(0x40000)), "Mesa 3DFX");
	// The text shows the masked ID, so IDs that differ only outside the mask read the same.
	EXPECT_EQ(taken(JexCglRenderer_getText(0x45500)), "unknown (0x45500)");
	EXPECT_EQ(taken(JexCglRenderer_getText(0x55501)), "unknown (0x45500)");
}

// The display is made once and never terminated, as the program keeps its own until exit:
// terminating Mesa's last display unloads its driver, and each load of llvmpipe leaves blocks
// (its CPU detection's cache-topology masks) that only the unloaded driver pointed to, which
// the leak checker then reports as ours.
EGLDisplay suiteDisplay()
{
	static EGLDisplay display = [] {
		EGLDisplay made = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
		return made != EGL_NO_DISPLAY && eglInitialize(made, nullptr, nullptr) ? made : EGL_NO_DISPLAY;
	}();
	return display;
}

class JexCglPixelFormatDiff : public testing::Test {
protected:
	void SetUp() override
	{
		display = suiteDisplay();
		ASSERT_NE(display, EGL_NO_DISPLAY);
		EGLint count = 0;
		eglGetConfigs(display, nullptr, 0, &count);
		configs.resize(count);
		eglGetConfigs(display, configs.data(), count, &count);
		ASSERT_GE(count, 2);
		logged.clear();
		JexLog_setSink(keep);
	}
	void TearDown() override
	{
		JexLog_setSink(nullptr);
	}

	// Two configurations that differ in depth size.
	std::pair<EGLConfig, EGLConfig> differingInDepth()
	{
		for (EGLConfig a : configs)
			for (EGLConfig b : configs)
				if (depth(a) != depth(b))
					return {a, b};
		return {configs[0], configs[0]};
	}
	EGLint depth(EGLConfig config)
	{
		EGLint value = 0;
		eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &value);
		return value;
	}

	EGLDisplay display;
	std::vector<EGLConfig> configs;
};

TEST_F(JexCglPixelFormatDiff, IdenticalFormatsLogNone)
{
	JexCglPixelFormatObject format = {display, configs[0]};
	JexCglPixelFormat_logDiff(&format, &format);
	EXPECT_EQ(logged, (std::vector<std::string>{"CGLPixelFormat differences:", "\t(none)"}));
}

TEST_F(JexCglPixelFormatDiff, DifferencesAreLoggedWithBothValues)
{
	auto [configA, configB] = differingInDepth();
	ASSERT_NE(depth(configA), depth(configB));
	JexCglPixelFormatObject a = {display, configA}, b = {display, configB};
	JexCglPixelFormat_logDiff(&a, &b);
	char expected[128];
	snprintf(expected, sizeof expected, "\t%30s: %d vs %d", "kCGLPFADepthSize", depth(configA), depth(configB));
	EXPECT_NE(std::find(logged.begin(), logged.end(), expected), logged.end());
	EXPECT_EQ(std::find(logged.begin(), logged.end(), "\t(none)"), logged.end());
}

TEST_F(JexCglPixelFormatDiff, UnreadableFormatsAreLoggedAndCountAsNoDifference)
{
	JexCglPixelFormatObject good = {display, configs[0]};
	JexCglPixelFormatObject bad = {display, reinterpret_cast<EGLConfig>(0x7777)};
	JexCglPixelFormat_logDiff(&good, &bad);
	ASSERT_EQ(logged.size(), 42u);
	EXPECT_EQ(logged[1], "\tError retrieving PFA kCGLPFAAllRenderers: invalid pixel format");
	EXPECT_EQ(logged.back(), "\t(none)");
}

} // namespace
