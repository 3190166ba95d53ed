/*
 * Serves displays from a JSON fixture instead of asking the system. Each list or id query reads
 * the file at path anew and frees it before returning, so an edited fixture shows at the next
 * call. Change events don't come from the file: reportChange passes them to the callback that
 * setChangeCallback stored, under a lock the fixture reads don't take.
 */
#include "JexDisplayFake.h"

#include <json-c/json.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

json_object *member(json_object *object, const char *key)
{
	json_object *value = nullptr;
	// The value is borrowed from object, so it must not be put and is gone once the fixture is; a
	// missing key gives NULL.
	json_object_object_get_ex(object, key, &value);
	return value;
}

std::optional<std::string> textMember(json_object *object, const char *key)
{
	json_object *value = member(object, key);
	if (!value)
		return std::nullopt;
	return std::string(json_object_get_string(value));
}

std::vector<uint8_t> bytesFromHex(const char *hex)
{
	std::vector<uint8_t> bytes;
	// Takes two digits at a time and drops an odd last one: "00ff1" gives 0 and 255.
	for (std::string text = hex; text.size() >= 2; text.erase(0, 2))
		bytes.push_back(static_cast<uint8_t>(strtoul(text.substr(0, 2).c_str(), nullptr, 16)));
	return bytes;
}

JexDisplay displayFromJson(json_object *js)
{
	JexDisplay display;
	// Read as 64 bits because json-c's 32-bit getter clamps at 2147483647, while an id may go up
	// to 4294967295.
	display.id = static_cast<uint32_t>(json_object_get_int64(member(js, "id")));
	json_object *bounds = member(js, "bounds");
	double *corners[] = {&display.x, &display.y, &display.width, &display.height};
	for (size_t i = 0; i < 4; ++i)
		*corners[i] = json_object_get_double(json_object_array_get_idx(bounds, i));
	display.pixelWidth = static_cast<uint64_t>(json_object_get_int64(member(js, "pixelWidth")));
	display.openGlMask = static_cast<uint32_t>(json_object_get_int64(member(js, "openGlMask")));
	json_object *info = member(js, "info");
	if (!info)
		return display;
	if (json_object *edid = member(info, "edid"))
		display.edid = bytesFromHex(json_object_get_string(edid));
	display.location = textMember(info, "location");
	display.productName = textMember(info, "productName");
	return display;
}

// The fixture as JSON, which the caller puts; NULL when it can't be read.
json_object *readFixture(const std::string &path)
{
	return json_object_from_file(path.c_str());
}

} // namespace

int32_t JexDisplayFake::list(std::vector<JexDisplay> &displays)
{
	displays.clear();
	json_object *fixture = readFixture(path);
	if (!fixture)
		return ENOENT;
	// A missing status reads as 0; another value is returned as the error, with no displays
	// listed.
	int32_t status = static_cast<int32_t>(json_object_get_int(member(fixture, "status")));
	json_object *entries = member(fixture, "displays");
	for (size_t i = 0; status == 0 && i < json_object_array_length(entries) && i < 256; ++i)
		displays.push_back(displayFromJson(json_object_array_get_idx(entries, i)));
	json_object_put(fixture);
	return status;
}

uint32_t JexDisplayFake::chosenId(const char *key)
{
	json_object *fixture = readFixture(path);
	json_object *chosen = member(fixture, key);
	// Without the key, the id of the first listed display is taken.
	if (!chosen)
		chosen = member(json_object_array_get_idx(member(fixture, "displays"), 0), "id");
	uint32_t id = static_cast<uint32_t>(json_object_get_int64(chosen));
	json_object_put(fixture);
	return id;
}

uint32_t JexDisplayFake::mainDisplayId()
{
	return chosenId("main");
}

uint32_t JexDisplayFake::activeDisplayId()
{
	return chosenId("active");
}

void JexDisplayFake::setChangeCallback(ChangeCallback newCallback)
{
	std::lock_guard<std::mutex> hold(lock);
	callback = std::move(newCallback);
}

void JexDisplayFake::reportChange(uint32_t displayId, uint32_t flags)
{
	ChangeCallback current;
	{
		std::lock_guard<std::mutex> hold(lock);
		// The copy lets the callback run unlocked, so it may itself call setChangeCallback; one
		// replaced meanwhile can still get this call.
		current = callback;
	}
	if (current)
		current(displayId, flags);
}

bool JexDisplayFake::isWatched()
{
	std::lock_guard<std::mutex> hold(lock);
	return static_cast<bool>(callback);
}
