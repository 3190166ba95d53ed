// The window system's displays: the X server's RandR monitors, each named by its first output,
// with that output's "EDID" property as identification data. X has no points apart from pixels,
// so a monitor's bounds are its pixels.
#include "JexDisplaySource.h"

#include "JexDisplayWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <mutex>

namespace {

const long edidMaximumLength = 256;

// A connection of our own, so that the queries never interleave with the windows' requests.
class Connection {
public:
	explicit Connection(const char *name) : display(XOpenDisplay(name)) {}
	~Connection()
	{
		if (display)
			XCloseDisplay(display);
	}
	Connection(const Connection &) = delete;
	Connection &operator=(const Connection &) = delete;

	Display *display;
};

std::vector<uint8_t> outputEdid(Display *display, RROutput output)
{
	Atom edidAtom = XInternAtom(display, "EDID", True);
	std::vector<uint8_t> edid;
	if (edidAtom == None)
		return edid;
	Atom type;
	int format;
	unsigned long count, remaining;
	unsigned char *data = nullptr;
	if (XRRGetOutputProperty(display, output, edidAtom, 0, edidMaximumLength / 4, False, False, AnyPropertyType, &type,
	                         &format, &count, &remaining, &data) == Success &&
	    format == 8 && data)
		edid.assign(data, data + count);
	if (data)
		XFree(data);
	return edid;
}

std::optional<std::string> outputName(Display *display, RROutput output)
{
	XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
	if (!resources)
		return std::nullopt;
	std::optional<std::string> name;
	if (XRROutputInfo *info = XRRGetOutputInfo(display, resources, output)) {
		name = std::string(info->name, info->nameLen);
		XRRFreeOutputInfo(info);
	}
	XRRFreeScreenResources(resources);
	return name;
}

JexDisplay displayOf(Display *display, const XRRMonitorInfo &monitor, int index)
{
	JexDisplay result;
	result.id = monitor.noutput > 0 ? static_cast<uint32_t>(monitor.outputs[0]) : static_cast<uint32_t>(index + 1);
	result.x = monitor.x;
	result.y = monitor.y;
	result.width = monitor.width;
	result.height = monitor.height;
	result.pixelWidth = monitor.width;
	result.openGlMask = index < 32 ? 1u << index : 0;
	if (monitor.noutput > 0) {
		result.edid = outputEdid(display, monitor.outputs[0]);
		result.location = outputName(display, monitor.outputs[0]);
		result.productName = JexDisplay_productNameFromEdid(result.edid);
	}
	return result;
}

// The change flags an X event stands for, and the display it names (0 when none).
uint32_t flagsOf(int eventBase, const XEvent &event, uint32_t *displayId)
{
	*displayId = 0;
	if (event.type == eventBase + RRScreenChangeNotify)
		return JexDisplayChange_DesktopShapeChanged;
	if (event.type != eventBase + RRNotify)
		return 0;
	const XRRNotifyEvent &notify = reinterpret_cast<const XRRNotifyEvent &>(event);
	switch (notify.subtype) {
	case RRNotify_OutputChange: {
		const XRROutputChangeNotifyEvent &change = reinterpret_cast<const XRROutputChangeNotifyEvent &>(event);
		*displayId = static_cast<uint32_t>(change.output);
		return change.connection == RR_Connected ? JexDisplayChange_Add : JexDisplayChange_Remove;
	}
	case RRNotify_CrtcChange: return JexDisplayChange_Moved | JexDisplayChange_SetMode;
	case RRNotify_OutputProperty:
		*displayId = static_cast<uint32_t>(reinterpret_cast<const XRROutputPropertyNotifyEvent &>(event).output);
		return JexDisplayChange_SetMode;
	}
	return 0;
}

class RandrSource : public JexDisplaySource {
public:
	explicit RandrSource(const char *name) : name(name ? name : "") {}

	~RandrSource() override { setChangeCallback({}); }

	int32_t list(std::vector<JexDisplay> &displays) override
	{
		displays.clear();
		std::lock_guard<std::mutex> hold(lock);
		forEachMonitor([&](const XRRMonitorInfo &monitor, int index) {
			if (index < 256)
				displays.push_back(displayOf(connection->display, monitor, index));
		});
		return 0;
	}

	uint32_t mainDisplayId() override
	{
		std::lock_guard<std::mutex> hold(lock);
		return mainId();
	}

	uint32_t activeDisplayId() override
	{
		std::lock_guard<std::mutex> hold(lock);
		uint32_t active = 0;
		int x, y;
		if (!pointerPosition(&x, &y))
			return mainId();
		forEachMonitor([&](const XRRMonitorInfo &monitor, int index) {
			if (!active && x >= monitor.x && x < monitor.x + monitor.width && y >= monitor.y &&
			    y < monitor.y + monitor.height)
				active = displayOf(connection->display, monitor, index).id;
		});
		return active ? active : mainId();
	}

	void setChangeCallback(ChangeCallback callback) override
	{
		std::lock_guard<std::mutex> hold(watchLock);
		watch.reset();
		watchConnection.reset();
		if (!callback)
			return;
		watchConnection = std::make_unique<Connection>(name.empty() ? nullptr : name.c_str());
		Display *display = watchConnection->display;
		int eventBase, errorBase;
		if (!display || !XRRQueryExtension(display, &eventBase, &errorBase))
			return;
		XRRSelectInput(display, DefaultRootWindow(display),
		               RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask |
		                   RROutputPropertyNotifyMask);
		XFlush(display);
		watch = std::make_unique<JexDisplayWatch>(ConnectionNumber(display), [display, eventBase, callback] {
			while (XPending(display)) {
				XEvent event;
				XNextEvent(display, &event);
				XRRUpdateConfiguration(&event);
				uint32_t displayId;
				if (uint32_t flags = flagsOf(eventBase, event, &displayId))
					callback(displayId, flags);
			}
		});
	}

private:
	// Opens the display on first use, and again later while there is none to open.
	bool connected()
	{
		if (!connection || !connection->display)
			connection = std::make_unique<Connection>(name.empty() ? nullptr : name.c_str());
		return connection->display != nullptr && hasMonitors(connection->display);
	}

	// Monitors came with RandR 1.5; asking an older server for them is a protocol error, which
	// ends the process under Xlib's default error handler.
	static bool hasMonitors(Display *display)
	{
		int major = 0, minor = 0;
		return XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
	}

	void forEachMonitor(const std::function<void(const XRRMonitorInfo &, int)> &function)
	{
		if (!connected())
			return;
		int count = 0;
		XRRMonitorInfo *monitors =
		    XRRGetMonitors(connection->display, DefaultRootWindow(connection->display), True, &count);
		for (int i = 0; i < count; ++i)
			function(monitors[i], i);
		if (monitors)
			XRRFreeMonitors(monitors);
	}

	// The primary monitor's id, else the first monitor's, else 0.
	uint32_t mainId()
	{
		uint32_t first = 0, primary = 0;
		forEachMonitor([&](const XRRMonitorInfo &monitor, int index) {
			uint32_t id = displayOf(connection->display, monitor, index).id;
			if (index == 0)
				first = id;
			if (monitor.primary && !primary)
				primary = id;
		});
		return primary ? primary : first;
	}

	// Where the pointer is, in root coordinates. The pointer stands for the active window: the
	// window with the focus may go away between two requests, and a request about a window that
	// is gone ends the process under Xlib's default error handler.
	bool pointerPosition(int *x, int *y)
	{
		if (!connected())
			return false;
		Display *display = connection->display;
		Window root, child;
		int windowX, windowY;
		unsigned int mask;
		return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY, &mask);
	}

	std::string name;
	std::mutex lock;
	std::unique_ptr<Connection> connection;
	std::mutex watchLock;
	std::unique_ptr<Connection> watchConnection;
	std::unique_ptr<JexDisplayWatch> watch;
};

} // namespace

std::shared_ptr<JexDisplaySource> JexDisplaySource_makeRandr(const char *displayName)
{
	return std::make_shared<RandrSource>(displayName);
}
