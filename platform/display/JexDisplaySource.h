#pragma once
// Where the screen module learns which displays are online: one interface over the window
// system's monitors (X11 RandR), the kernel's DRM connectors (sysfs), and a fake that tests
// describe in a fixture file. Every query asks the source afresh; nothing is cached.

#include <stdint.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One online display, with the facts the screen module names and places it by.
struct JexDisplay {
	uint32_t id = 0;
	// The display's rectangle in global points: origin at the main display's top-left corner,
	// y downward.
	double x = 0, y = 0, width = 0, height = 0;
	uint64_t pixelWidth = 0; // of the current mode
	uint32_t openGlMask = 0;
	// The identification data, each part absent when the display reports none.
	std::vector<uint8_t> edid;              // the EDID base block, empty when there is none
	std::optional<std::string> location;    // where the display's device lies
	std::optional<std::string> productName; // in the preferred language
};

// Change flags, one call per display and change, as the screen module's callback takes them.
enum : uint32_t {
	JexDisplayChange_BeginConfiguration = 0x1,
	JexDisplayChange_Moved = 0x2,
	JexDisplayChange_SetMain = 0x4,
	JexDisplayChange_SetMode = 0x8,
	JexDisplayChange_Add = 0x10,
	JexDisplayChange_Remove = 0x20,
	JexDisplayChange_Enabled = 0x100,
	JexDisplayChange_Disabled = 0x200,
	JexDisplayChange_Mirror = 0x400,
	JexDisplayChange_UnMirror = 0x800,
	JexDisplayChange_DesktopShapeChanged = 0x1000,
};

class JexDisplaySource {
public:
	typedef std::function<void(uint32_t displayId, uint32_t flags)> ChangeCallback;

	virtual ~JexDisplaySource() = default;
	// At most 256 online displays in the source's order; 0 on success, else a status code.
	virtual int32_t list(std::vector<JexDisplay> &displays) = 0;
	virtual uint32_t mainDisplayId() = 0;
	// The display holding the active window; the main display when no window is active.
	virtual uint32_t activeDisplayId() = 0;
	// Replaces the function called with every change; an empty function stops the calls. The
	// calls come on a thread of the source's own.
	virtual void setChangeCallback(ChangeCallback callback) = 0;

	// The online display with this id.
	std::optional<JexDisplay> display(uint32_t id);
};

// The source the screen module asks: the one set last, else the window system's when a display
// is named ($DISPLAY), else the kernel's connectors.
std::shared_ptr<JexDisplaySource> JexDisplaySource_getCurrent(void);
void JexDisplaySource_setCurrent(std::shared_ptr<JexDisplaySource> source);

// The monitors of an X display (NULL: $DISPLAY), opened on first use. Without a display to open
// the source lists no display and reports no error.
std::shared_ptr<JexDisplaySource> JexDisplaySource_makeRandr(const char *displayName);
// The connected connectors under a sysfs DRM class folder ("/sys/class/drm" on a live system).
std::shared_ptr<JexDisplaySource> JexDisplaySource_makeDrm(const std::string &classFolder);

// The product name from the display descriptor (tag 0xFC) of an EDID base block.
std::optional<std::string> JexDisplay_productNameFromEdid(const std::vector<uint8_t> &edid);

// The change flags' names, for debug logs.
const char *JexDisplayChange_name(uint32_t flag);
