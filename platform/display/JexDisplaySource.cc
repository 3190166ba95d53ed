/*
 * Keeps the process's current display source behind a lock and chooses a system one when a caller
 * asks and none is set. The other functions use none of that state: a lookup by id built on
 * list(), a parser for the product name in EDID bytes, and a table of change flag names.
 */
#include "JexDisplaySource.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex currentLock;
std::shared_ptr<JexDisplaySource> current;

std::shared_ptr<JexDisplaySource> systemSource()
{
	// A DISPLAY that is set but empty counts as unset and leads to the DRM source.
	const char *display = getenv("DISPLAY");
	if (display && *display)
		return JexDisplaySource_makeRandr(nullptr);
	return JexDisplaySource_makeDrm("/sys/class/drm");
}

const uint32_t edidBaseBlockSize = 128;
const uint32_t edidDescriptorsStart = 54, edidDescriptorSize = 18, edidDescriptorCount = 4;
const uint8_t edidProductNameTag = 0xFC;

} // namespace

std::optional<JexDisplay> JexDisplaySource::display(uint32_t id)
{
	std::vector<JexDisplay> displays;
	// A failed query and an id that isn't listed both come back as nullopt.
	if (list(displays) != 0)
		return std::nullopt;
	for (JexDisplay &display : displays)
		if (display.id == id)
			return display;
	return std::nullopt;
}

std::shared_ptr<JexDisplaySource> JexDisplaySource_getCurrent(void)
{
	std::lock_guard<std::mutex> hold(currentLock);
	// Choosing under the lock gives two first callers the same source. After a null source is set,
	// the next call chooses again.
	if (!current)
		current = systemSource();
	return current;
}

void JexDisplaySource_setCurrent(std::shared_ptr<JexDisplaySource> source)
{
	std::lock_guard<std::mutex> hold(currentLock);
	current = std::move(source);
}

std::optional<std::string> JexDisplay_productNameFromEdid(const std::vector<uint8_t> &edid)
{
	if (edid.size() < edidBaseBlockSize)
		return std::nullopt;
	for (uint32_t i = 0; i < edidDescriptorCount; ++i) {
		// The descriptors start at bytes 54, 72, 90 and 108, so the last ends before byte 126,
		// within the size checked above.
		const uint8_t *descriptor = edid.data() + edidDescriptorsStart + i * edidDescriptorSize;
		// A display descriptor starts with three zero bytes, then its tag.
		if (descriptor[0] || descriptor[1] || descriptor[2] || descriptor[3] != edidProductNameTag)
			continue;
		// Up to 13 characters, ended by a line feed and padded with blanks.
		std::string name(reinterpret_cast<const char *>(descriptor + 5), 13);
		name = name.substr(0, name.find('\n'));
		// For a name of blanks alone, npos + 1 wraps to 0 and the result is an empty string, not
		// nullopt.
		name.erase(name.find_last_not_of(' ') + 1);
		return name;
	}
	return std::nullopt;
}

const char *JexDisplayChange_name(uint32_t flag)
{
	switch (flag) {
	case JexDisplayChange_BeginConfiguration: return "kCGDisplayBeginConfigurationFlag";
	case JexDisplayChange_Moved: return "kCGDisplayMovedFlag";
	case JexDisplayChange_SetMain: return "kCGDisplaySetMainFlag";
	case JexDisplayChange_SetMode: return "kCGDisplaySetModeFlag";
	case JexDisplayChange_Add: return "kCGDisplayAddFlag";
	case JexDisplayChange_Remove: return "kCGDisplayRemoveFlag";
	case JexDisplayChange_Enabled: return "kCGDisplayEnabledFlag";
	case JexDisplayChange_Disabled: return "kCGDisplayDisabledFlag";
	case JexDisplayChange_Mirror: return "kCGDisplayMirrorFlag";
	case JexDisplayChange_UnMirror: return "kCGDisplayUnMirrorFlag";
	case JexDisplayChange_DesktopShapeChanged: return "kCGDisplayDesktopShapeChangedFlag";
	}
	return nullptr;
}
