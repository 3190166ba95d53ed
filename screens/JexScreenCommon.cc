#include "JexScreenCommon.h"

#include "JexApp.h"
#include "JexDispatch.h"
#include "JexDisplaySource.h"
#include "JexLog.h"
#include "JexOsStatus.h"
#include "JexPnpId.h"
#include "JexTriggerSet.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

extern "C" {
const char *JexScreenCommon__moduleDetails =
    "{ \"title\" : \"Screen Common\", \"keywords\" : [ ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexScreen\", \"JexList_JexScreen\", \"JexPnpId\", \"JexOsStatus\", \"JexTriggerSet\" ] }";
}

namespace {

// EDID bytes 8 to 17: the manufacturer id, the product code, the serial, the week and the year.
const size_t edidNamingLength = 18;
const int edidYearBase = 1990;
const double debounceSeconds = .25, debounceLeewaySeconds = .025;

bool contains(const std::optional<std::string> &text, const char *part)
{
	return text && text->find(part) != std::string::npos;
}

struct Identification {
	std::optional<std::string> vendor;
	int32_t serial = 0;
	int week = 0;
	int year = 0; // 0 when unknown
};

Identification identificationOf(const JexDisplay &display)
{
	Identification identification;
	// A block too short to hold bytes 8 to 17 counts as no EDID.
	if (display.edid.size() >= edidNamingLength) {
		const std::vector<uint8_t> &edid = display.edid;
		char *vendor = JexPnpId_getString(static_cast<uint16_t>(edid[8] << 8 | edid[9]));
		identification.vendor = vendor;
		free(vendor);
		identification.serial = static_cast<int32_t>(static_cast<uint32_t>(edid[12]) | edid[13] << 8 | edid[14] << 16 |
		                                             static_cast<uint32_t>(edid[15]) << 24);
		identification.week = edid[16];
		identification.year = edid[17] + edidYearBase;
	} else if (contains(display.location, "SRXDisplayCard"))
		identification.vendor = "Splashtop XDisplay";
	else if (contains(display.location, "info_orlapenn_proxyframebuffer_fbuffer"))
		identification.vendor = "GoodDual Display";
	if (contains(display.location, "com_tuvask_TuvDisplayDriver"))
		identification.vendor.reset();
	return identification;
}

std::string nameOf(const JexDisplay &display)
{
	Identification identification = identificationOf(display);
	std::string base;
	if (display.productName && !display.productName->empty())
		base = identification.vendor ? *identification.vendor + ": " + *display.productName : *display.productName;
	else
		base = identification.vendor.value_or("");
	char *name;
	if (identification.year && identification.serial)
		name = JexText_format("%s (%d, %d-W%02d)", base.c_str(), identification.serial, identification.year,
		                      identification.week);
	else if (identification.year)
		name = JexText_format("%s (%d-W%02d)", base.c_str(), identification.year, identification.week);
	else
		return base;
	std::string result = name;
	free(name);
	return result;
}

// 72 times the whole pixels per point; 0 for a display that reports no width.
JexInteger dpiOf(const JexDisplay &display)
{
	if (display.width == 0 || display.pixelWidth == 0)
		return 0;
	double pixelsPerPoint = static_cast<double>(display.pixelWidth) / display.width;
	if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint >= INT32_MAX / 72)
		return 0;
	return static_cast<int32_t>(pixelsPerPoint) * 72;
}

JexScreen screenOf(const JexDisplay &display)
{
	JexInteger dpi = dpiOf(display);
	JexScreen screen;
	screen.type = JexScreenType_MatchId;
	screen.id = display.id;
	screen.displayMask = display.openGlMask;
	screen.name = JexText_make(nameOf(display).c_str());
	screen.isRealized = true;
	screen.topLeft = {static_cast<float>(display.x), static_cast<float>(display.y)};
	screen.width = static_cast<JexInteger>(display.width);
	screen.height = static_cast<JexInteger>(display.height);
	screen.dpiHorizontal = screen.dpiVertical = dpi;
	return screen;
}

// The online displays, or the status of the failed query, logged.
int32_t onlineDisplays(std::vector<JexDisplay> &displays)
{
	int32_t status = JexDisplaySource_getCurrent()->list(displays);
	if (status != 0) {
		char *text = JexOsStatus_getText(status);
		JEX_LOG("Error: Couldn't get display info: %s", text);
		free(text);
	}
	return status;
}

JexScreen placeholder()
{
	return {JexScreenType_MatchName, -1, -1, nullptr, false, {0, 0}, 0, 0, 0, 0};
}

// Change notification.

typedef JexTriggerSet<JexList_JexScreen, void *> Callbacks;
Callbacks *JexScreen_callbacks;

std::atomic<int32_t> JexScreen_useCount{0};
std::mutex registrationLock;
std::shared_ptr<JexDisplaySource> registeredSource;

std::mutex timerLock;
JexDispatchTimer *timer;

void destroyCallbacks()
{
	delete JexScreen_callbacks;
	JexScreen_callbacks = nullptr;
}

__attribute__((constructor)) void makeCallbacks()
{
	JexScreen_callbacks = new Callbacks;
	atexit(destroyCallbacks);
}

// Calls the function with a fresh list of the screens, which lives until the call returns unless
// the function keeps it.
void withFreshList(const std::function<void(JexList_JexScreen)> &function)
{
	JexList_JexScreen screens = JexScreen_getList();
	JexList_JexScreen_retain(screens);
	function(screens);
	JexList_JexScreen_release(screens);
}

void logChange(uint32_t displayId, uint32_t flags)
{
	JEX_LOG("display %x, flags %x", displayId, flags);
	for (uint32_t bit = 1; bit <= JexDisplayChange_DesktopShapeChanged; bit <<= 1)
		if ((flags & bit) && JexDisplayChange_name(bit))
			JEX_LOG("    %s", JexDisplayChange_name(bit));
}

void schedule(JexDispatchTimer *pending)
{
	JexDispatchTimer_setTimer(pending, JexDispatchTime_after(debounceSeconds), 0, debounceLeewaySeconds);
}

// A new one-shot timer that forgets itself and then fires the triggers. Called with timerLock held.
JexDispatchTimer *makeTimer()
{
	JexDispatchTimer *made = JexDispatchTimer_create(JexDispatch_getGlobalQueue());
	schedule(made);
	JexDispatchTimer_setEventHandler(made, [made] {
		// Forgotten before the list is taken, so that a change reported while the triggers run
		// starts a countdown of its own instead of re-arming a timer on its way out.
		{
			std::lock_guard<std::mutex> hold(timerLock);
			JexDispatchTimer_cancel(made);
			timer = nullptr;
		}
		withFreshList([](JexList_JexScreen screens) { JexScreen_callbacks->fire(screens); });
	});
	JexDispatchTimer_setCancelHandler(made, [made] { JexDispatchTimer_release(made); });
	JexDispatchTimer_resume(made);
	return made;
}

} // namespace

extern "C" {

JexList_JexScreen JexScreen_getList(void)
{
	JexList_JexScreen screens = JexListCreate_JexScreen();
	std::vector<JexDisplay> displays;
	if (onlineDisplays(displays) != 0)
		return screens;
	for (const JexDisplay &display : displays)
		JexListAppendValue_JexScreen(screens, screenOf(display));
	return screens;
}

JexScreen JexScreen_getActive(void)
{
	JexApp_init(false);
	return JexScreen_makeFromCGDirectDisplay(JexDisplaySource_getCurrent()->activeDisplayId());
}

JexScreen JexScreen_getPrimary(void)
{
	return JexScreen_makeFromCGDirectDisplay(JexDisplaySource_getCurrent()->mainDisplayId());
}

JexScreen JexScreen_getSecondary(void)
{
	std::vector<JexDisplay> displays;
	if (onlineDisplays(displays) != 0)
		return JexScreen_getPrimary();
	if (displays.size() < 2)
		return placeholder();
	return screenOf(displays[1]);
}

JexScreen JexScreen_makeFromCGDirectDisplay(uint32_t displayId)
{
	// A display that is not online has no bounds, no mode and no identification data.
	JexDisplay offline;
	offline.id = displayId;
	return screenOf(JexDisplaySource_getCurrent()->display(displayId).value_or(offline));
}

// The count changes under the registration lock, so a last disuse and a first use on two threads
// can't cross: the callback is set exactly while the count is above zero.
void JexScreen_use(void)
{
	std::lock_guard<std::mutex> hold(registrationLock);
	if (JexScreen_useCount.fetch_add(1) != 0)
		return;
	JexApp_init(false);
	registeredSource = JexDisplaySource_getCurrent();
	registeredSource->setChangeCallback(
	    [](uint32_t displayId, uint32_t flags) { JexScreen_reconfigurationCallback(displayId, flags, nullptr); });
}

void JexScreen_disuse(void)
{
	std::lock_guard<std::mutex> hold(registrationLock);
	if (JexScreen_useCount.load() == 0) {
		JEX_LOG("Error: Unbalanced JexScreen_use() / _disuse() calls.");
		return;
	}
	if (JexScreen_useCount.fetch_sub(1) != 1)
		return;
	if (registeredSource)
		registeredSource->setChangeCallback({});
	registeredSource.reset();
}

void JexScreen_addDevicesChangedTriggers(JexScreenDevicesChangedTrigger trigger)
{
	JexScreen_callbacks->addTrigger(trigger);
	withFreshList(trigger);
}

void JexScreen_removeDevicesChangedTriggers(JexScreenDevicesChangedTrigger trigger)
{
	JexScreen_callbacks->removeTrigger(trigger);
}

void JexScreen_reconfigurationCallback(uint32_t displayId, uint32_t flags, void *)
{
	if (flags == JexDisplayChange_BeginConfiguration)
		return;
	if (JexIsDebugEnabled())
		logChange(displayId, flags);
	std::lock_guard<std::mutex> hold(timerLock);
	if (timer)
		schedule(timer);
	else
		timer = makeTimer();
}

} // extern "C"

JexScreen JexScreen_makeFromNSScreen(const JexDisplay &display)
{
	return JexScreen_makeFromCGDirectDisplay(display.id);
}

std::optional<JexDisplay> JexScreen_getNSScreen(JexScreen screen)
{
	JexScreen realized;
	if (!JexScreen_realize(screen, &realized))
		return std::nullopt;
	JexScreen_retain(realized);
	std::optional<JexDisplay> display;
	// The secondary placeholder's id -1 names no display.
	if (realized.id >= 0 && realized.id <= UINT32_MAX)
		display = JexDisplaySource_getCurrent()->display(static_cast<uint32_t>(realized.id));
	JexScreen_release(realized);
	return display;
}
