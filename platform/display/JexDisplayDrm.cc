// The kernel's displays: the connected connectors of the DRM class folder in sysfs, with their
// EDID, in the folder's name order. The kernel knows no arrangement, so the displays stand side
// by side from the first, each as wide as its preferred mode (the first of its modes), and X
// has no points apart from pixels. Hotplug events arrive on the kernel's uevent socket.
#include "JexDisplaySource.h"

#include "JexDisplayWatch.h"
#include "JexLog.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>

namespace {

namespace fs = std::filesystem;

const size_t edidMaximumLength = 32768;

std::string firstLine(const fs::path &file)
{
	std::ifstream stream(file);
	std::string line;
	std::getline(stream, line);
	return line;
}

std::vector<uint8_t> fileBytes(const fs::path &file, size_t limit)
{
	std::ifstream stream(file, std::ios::binary);
	std::vector<uint8_t> bytes(limit);
	stream.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(limit));
	bytes.resize(static_cast<size_t>(stream.gcount()));
	return bytes;
}

// The connector folders (card0-HDMI-A-1 …), in name order.
std::vector<fs::path> connectors(const fs::path &classFolder)
{
	static const std::regex connectorName("card[0-9]+-.+");
	std::vector<fs::path> found;
	std::error_code error;
	for (const fs::directory_entry &entry : fs::directory_iterator(classFolder, error))
		if (std::regex_match(entry.path().filename().string(), connectorName))
			found.push_back(entry.path());
	std::sort(found.begin(), found.end());
	return found;
}

// The first mode's size, "1920x1080", or 0 by 0. The kernel keeps a mode's sides in 16 bits, so
// a larger side is no mode.
void preferredMode(const fs::path &connector, uint64_t *width, uint64_t *height)
{
	const unsigned long long largestSide = 65535;
	unsigned long long w = 0, h = 0;
	if (sscanf(firstLine(connector / "modes").c_str(), "%llux%llu", &w, &h) != 2 || w > largestSide ||
	    h > largestSide)
		w = h = 0;
	*width = w;
	*height = h;
}

JexDisplay displayOf(const fs::path &connector, size_t index, double x)
{
	JexDisplay display;
	std::string connectorId = firstLine(connector / "connector_id");
	display.id = connectorId.empty() ? static_cast<uint32_t>(index + 1)
	                                 : static_cast<uint32_t>(strtoul(connectorId.c_str(), nullptr, 10));
	uint64_t height;
	preferredMode(connector, &display.pixelWidth, &height);
	display.x = x;
	display.width = static_cast<double>(display.pixelWidth);
	display.height = static_cast<double>(height);
	display.openGlMask = index < 32 ? 1u << index : 0;
	display.edid = fileBytes(connector / "edid", edidMaximumLength);
	std::error_code error;
	fs::path device = fs::canonical(connector, error);
	display.location = (error ? connector : device).string();
	display.productName = JexDisplay_productNameFromEdid(display.edid);
	return display;
}

// A socket that hears the kernel's uevents, or -1.
int ueventSocket()
{
	int descriptor = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
	if (descriptor < 0)
		return -1;
	sockaddr_nl address = {};
	address.nl_family = AF_NETLINK;
	address.nl_groups = 1; // the kernel's own events
	if (bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0) {
		close(descriptor);
		return -1;
	}
	return descriptor;
}

// Whether one uevent message (NUL-separated fields) is a DRM hotplug.
bool isHotplug(const char *message, size_t length)
{
	bool drm = false, hotplug = false;
	for (const char *field = message; field < message + length; field += strlen(field) + 1) {
		drm = drm || strcmp(field, "SUBSYSTEM=drm") == 0;
		hotplug = hotplug || strcmp(field, "HOTPLUG=1") == 0;
	}
	return drm && hotplug;
}

class DrmSource : public JexDisplaySource {
public:
	explicit DrmSource(std::string classFolder) : classFolder(std::move(classFolder)) {}

	~DrmSource() override { setChangeCallback({}); }

	int32_t list(std::vector<JexDisplay> &displays) override
	{
		displays.clear();
		double x = 0;
		size_t index = 0;
		for (const fs::path &connector : connectors(classFolder)) {
			if (firstLine(connector / "status") != "connected" || displays.size() == 256)
				continue;
			displays.push_back(displayOf(connector, index++, x));
			x += displays.back().width;
		}
		return 0;
	}

	uint32_t mainDisplayId() override
	{
		std::vector<JexDisplay> displays;
		list(displays);
		return displays.empty() ? 0 : displays.front().id;
	}

	uint32_t activeDisplayId() override { return mainDisplayId(); }

	void setChangeCallback(ChangeCallback callback) override
	{
		std::lock_guard<std::mutex> hold(watchLock);
		watch.reset();
		if (descriptor >= 0)
			close(descriptor);
		descriptor = -1;
		if (!callback)
			return;
		descriptor = ueventSocket();
		if (descriptor < 0) {
			JEX_LOG("Error: Couldn't listen for display hotplug events: %s", strerror(errno));
			return;
		}
		int socket = descriptor;
		watch = std::make_unique<JexDisplayWatch>(socket, [socket, callback] {
			char message[8192];
			ssize_t length = recv(socket, message, sizeof message - 1, MSG_DONTWAIT);
			if (length <= 0)
				return;
			message[length] = '\0';
			if (isHotplug(message, static_cast<size_t>(length)))
				callback(0, JexDisplayChange_DesktopShapeChanged);
		});
	}

private:
	std::string classFolder;
	std::mutex watchLock;
	int descriptor = -1;
	std::unique_ptr<JexDisplayWatch> watch;
};

} // namespace

std::shared_ptr<JexDisplaySource> JexDisplaySource_makeDrm(const std::string &classFolder)
{
	return std::make_shared<DrmSource>(classFolder);
}
