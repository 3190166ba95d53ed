#include "JexDisplaySource.h"

#include "../support/JexEdidFixture.h"

#include <gtest/gtest.h>
// After the test framework, whose names the X headers' macros (None, Bool) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

namespace fs = std::filesystem;

TEST(JexDisplaySource, ProductNamesComeFromTheEdidDescriptor)
{
	EXPECT_EQ(JexDisplay_productNameFromEdid(JexEdidFixture{.productName = "DELL U2715H"}.bytes()), "DELL U2715H");
	EXPECT_EQ(JexDisplay_productNameFromEdid(JexEdidFixture{.productName = "ABCDEFGHIJKLM"}.bytes()), "ABCDEFGHIJKLM");
	EXPECT_EQ(JexDisplay_productNameFromEdid(JexEdidFixture{}.bytes()), std::nullopt);
	EXPECT_EQ(JexDisplay_productNameFromEdid(std::vector<uint8_t>(60, 0)), std::nullopt) << "too short";
}

// A DRM class folder of connector folders, as sysfs lays it out.
class JexDisplayDrm : public testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/jex-drm-XXXXXX";
		folder = mkdtemp(pattern);
	}

	void TearDown() override { fs::remove_all(folder); }

	void connector(const std::string &name, const char *status, const char *modes, const std::vector<uint8_t> &edid,
	               const char *connectorId)
	{
		fs::path path = folder / name;
		fs::create_directories(path);
		std::ofstream(path / "status") << status << "\n";
		std::ofstream(path / "modes") << modes;
		std::ofstream(path / "edid", std::ios::binary)
		    .write(reinterpret_cast<const char *>(edid.data()), static_cast<std::streamsize>(edid.size()));
		if (connectorId)
			std::ofstream(path / "connector_id") << connectorId << "\n";
	}

	fs::path folder;
};

TEST_F(JexDisplayDrm, ConnectedConnectorsStandSideBySide)
{
	connector("card0-eDP-1", "connected", "2560x1600\n1920x1200\n", JexEdidFixture{.productName = "Panel"}.bytes(),
	          "77");
	connector("card0-HDMI-A-1", "disconnected", "", {}, "78");
	connector("card1-DP-2", "connected", "1920x1080\n", {}, nullptr);
	fs::create_directories(folder / "card0");
	fs::create_directories(folder / "renderD128");

	std::shared_ptr<JexDisplaySource> source = JexDisplaySource_makeDrm(folder);
	std::vector<JexDisplay> displays;
	ASSERT_EQ(source->list(displays), 0);
	ASSERT_EQ(displays.size(), 2u);
	EXPECT_EQ(displays[0].id, 77u);
	EXPECT_EQ(displays[0].x, 0);
	EXPECT_EQ(displays[0].width, 2560);
	EXPECT_EQ(displays[0].height, 1600);
	EXPECT_EQ(displays[0].productName, "Panel");
	EXPECT_EQ(displays[0].edid.size(), 128u);
	EXPECT_EQ(displays[1].x, 2560);
	EXPECT_EQ(displays[1].id, 2u) << "without a connector id, the place in the list";
	EXPECT_TRUE(displays[1].edid.empty());
	EXPECT_EQ(source->mainDisplayId(), 77u);
	EXPECT_EQ(source->activeDisplayId(), 77u);
	EXPECT_FALSE(source->display(78));
}

// The kernel keeps a mode's sides in 16 bits; a modes line past them (a screen's sizes are
// integers made from these) is no mode, and the display measures 0 by 0.
TEST_F(JexDisplayDrm, ModesBeyondSixteenBitsAreNoMode)
{
	const struct {
		const char *modes;
		double width, height;
	} cases[] = {{"65535x65535\n", 65535, 65535},
	             {"65536x1080\n", 0, 0},
	             {"1920x18446744073709551616\n", 0, 0},
	             {"99999999999999999999999x1\n", 0, 0},
	             {"1920\n", 0, 0}};
	for (const auto &c : cases) {
		connector("card0-DP-1", "connected", c.modes, {}, "5");
		std::vector<JexDisplay> displays;
		ASSERT_EQ(JexDisplaySource_makeDrm(folder)->list(displays), 0);
		ASSERT_EQ(displays.size(), 1u);
		EXPECT_EQ(displays[0].width, c.width) << c.modes;
		EXPECT_EQ(displays[0].height, c.height) << c.modes;
	}
}

TEST(JexDisplayRandr, WithoutADisplayThereAreNoDisplays)
{
	std::shared_ptr<JexDisplaySource> source = JexDisplaySource_makeRandr(":4242");
	std::vector<JexDisplay> displays;
	EXPECT_EQ(source->list(displays), 0);
	EXPECT_TRUE(displays.empty());
	EXPECT_EQ(source->mainDisplayId(), 0u);
}

std::mutex changesLock;
std::condition_variable changesChanged;
std::vector<std::pair<uint32_t, uint32_t>> changes;

TEST(JexDisplayRandr, ListsTheServersMonitorWithTheOutputsEdid)
{
	const char *name = getenv("DISPLAY");
	if (!name || !*name)
		GTEST_SKIP() << "needs an X server";
	Display *display = XOpenDisplay(nullptr);
	ASSERT_NE(display, nullptr);
	XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
	ASSERT_TRUE(resources && resources->noutput > 0);
	RROutput output = resources->outputs[0];
	XRRFreeScreenResources(resources);

	std::shared_ptr<JexDisplaySource> source = JexDisplaySource_makeRandr(nullptr);
	source->setChangeCallback([](uint32_t displayId, uint32_t flags) {
		std::lock_guard<std::mutex> hold(changesLock);
		changes.push_back({displayId, flags});
		changesChanged.notify_all();
	});
	std::vector<uint8_t> edid = JexEdidFixture{"GSM", 0x5b7f, 42, 9, 2021, "LG HDR 4K"}.bytes();
	Atom edidAtom = XInternAtom(display, "EDID", False);
	XRRChangeOutputProperty(display, output, edidAtom, XA_INTEGER, 8, PropModeReplace, edid.data(),
	                        static_cast<int>(edid.size()));
	XSync(display, False);

	std::vector<JexDisplay> displays;
	ASSERT_EQ(source->list(displays), 0);
	ASSERT_GE(displays.size(), 1u);
	EXPECT_EQ(displays[0].id, output);
	EXPECT_EQ(displays[0].x, 0);
	EXPECT_EQ(displays[0].width, DisplayWidth(display, DefaultScreen(display)));
	EXPECT_EQ(displays[0].pixelWidth, static_cast<uint64_t>(displays[0].width));
	EXPECT_EQ(displays[0].edid, edid);
	EXPECT_EQ(displays[0].productName, "LG HDR 4K");
	EXPECT_EQ(source->mainDisplayId(), output);
	EXPECT_EQ(source->activeDisplayId(), output);
	{
		std::unique_lock<std::mutex> hold(changesLock);
		EXPECT_TRUE(changesChanged.wait_for(hold, std::chrono::seconds(5), [] { return !changes.empty(); }))
		    << "the EDID change is reported";
	}
	source->setChangeCallback({});
	XRRDeleteOutputProperty(display, output, edidAtom);
	XCloseDisplay(display);
}

} // namespace
