#pragma once
// A display source for tests: the displays are read from a JSON fixture file on every query, so
// a test changes them by rewriting the file, and changes are reported when the test asks.
//
// The fixture:
//   { "status": 0,            a status other than 0 makes the list query fail with it
//     "main": 1, "active": 2, display ids (default: the first listed)
//     "displays": [ { "id": 1, "bounds": [x, y, width, height], "pixelWidth": 2880,
//                     "openGlMask": 1, "info": { "edid": "00ffffff…" (hex), "location": "…",
//                     "productName": "…" } } ] }
// A display without "info" has no identification data; each of its three members may be absent.

#include "JexDisplaySource.h"

#include <mutex>

class JexDisplayFake : public JexDisplaySource {
public:
	explicit JexDisplayFake(std::string fixturePath) : path(std::move(fixturePath)) {}

	int32_t list(std::vector<JexDisplay> &displays) override;
	uint32_t mainDisplayId() override;
	uint32_t activeDisplayId() override;
	void setChangeCallback(ChangeCallback callback) override;

	// Calls the change callback, if one is set, on the calling thread.
	void reportChange(uint32_t displayId, uint32_t flags);
	// Whether a change callback is set.
	bool isWatched();

private:
	uint32_t chosenId(const char *key);

	std::string path;
	std::mutex lock;
	ChangeCallback callback;
};
