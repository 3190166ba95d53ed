/*
 * Puts a JexDisplayFake in place as the current display source, backed by a temporary JSON file
 * whose whole content each write replaces, so nothing carries over from an earlier call. The
 * constructor ends by writing an empty list, and the destructor withdraws the source before it
 * removes the file. Keep one fixture alive at a time, since every one sets and clears the same
 * current source.
 */
#pragma once
// Displays for screen tests: a fixture file that the fake display source reads, written from a
// few lines of description and made the current source while the fixture lives.

#include "JexDisplayFake.h"
#include "JexEdidFixture.h"

#include <json-c/json.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

struct JexDisplayFixtureDisplay {
	JexDisplayFixtureDisplay(uint32_t id, double x, double y, double width, double height, uint64_t pixelWidth,
	                         std::string edidHex = "", const char *location = nullptr,
	                         const char *productName = nullptr)
	    : id(id), x(x), y(y), width(width), height(height), pixelWidth(pixelWidth), edidHex(std::move(edidHex)),
	      location(location), productName(productName)
	{}

	uint32_t id;
	double x, y, width, height;
	uint64_t pixelWidth;
	std::string edidHex; // "" for none
	// Borrowed pointers, unlike edidHex: the strings must last until write has run. Null leaves
	// the key out of the file.
	const char *location;
	const char *productName;
};

class JexDisplayFixture {
public:
	JexDisplayFixture()
	{
		char pattern[] = "/tmp/jex-displays-XXXXXX";
		// mkstemp fills in the pattern and creates the file; only the name is needed afterwards,
		// so the descriptor is closed.
		int descriptor = mkstemp(pattern);
		close(descriptor);
		path = pattern;
		fake = std::make_shared<JexDisplayFake>(path);
		JexDisplaySource_setCurrent(fake);
		write({});
	}

	~JexDisplayFixture()
	{
		JexDisplaySource_setCurrent(nullptr);
		unlink(path.c_str());
	}

	JexDisplayFixture(const JexDisplayFixture &) = delete;
	JexDisplayFixture &operator=(const JexDisplayFixture &) = delete;

	// The displays online from now on; main and active are display ids (0: the first listed).
	void write(const std::vector<JexDisplayFixtureDisplay> &displays, uint32_t main = 0, uint32_t active = 0,
	           int status = 0)
	{
		json_object *fixture = json_object_new_object();
		json_object_object_add(fixture, "status", json_object_new_int(status));
		if (main)
			json_object_object_add(fixture, "main", json_object_new_int64(main));
		if (active)
			json_object_object_add(fixture, "active", json_object_new_int64(active));
		json_object *list = json_object_new_array();
		for (const JexDisplayFixtureDisplay &display : displays)
			json_object_array_add(list, displayJson(display));
		json_object_object_add(fixture, "displays", list);
		// The temporary stream truncates the file and closes it at the end of this statement. The
		// text belongs to fixture, so fixture is released only afterwards, and that releases the
		// nested objects too.
		std::ofstream(path) << json_object_to_json_string(fixture);
		json_object_put(fixture);
	}

	std::shared_ptr<JexDisplayFake> fake;

private:
	static json_object *displayJson(const JexDisplayFixtureDisplay &display)
	{
		json_object *js = json_object_new_object();
		json_object_object_add(js, "id", json_object_new_int64(display.id));
		json_object *bounds = json_object_new_array();
		for (double value : {display.x, display.y, display.width, display.height})
			json_object_array_add(bounds, json_object_new_double(value));
		json_object_object_add(js, "bounds", bounds);
		json_object_object_add(js, "pixelWidth", json_object_new_int64(static_cast<int64_t>(display.pixelWidth)));
		// One bit per display, from the id modulo 32: id 33 gives 1 << 1, which is 2, the same as
		// id 1.
		json_object_object_add(js, "openGlMask", json_object_new_int64(1ll << (display.id % 32)));
		json_object *info = json_object_new_object();
		if (!display.edidHex.empty())
			json_object_object_add(info, "edid", json_object_new_string(display.edidHex.c_str()));
		if (display.location)
			json_object_object_add(info, "location", json_object_new_string(display.location));
		if (display.productName)
			json_object_object_add(info, "productName", json_object_new_string(display.productName));
		// An empty info is left out altogether; having no parent to own it, it must be released
		// here.
		if (json_object_object_length(info))
			json_object_object_add(js, "info", info);
		else
			json_object_put(info);
		return js;
	}

	std::string path;
};
