// EDID blocks and screen naming, as the kernel's DRM connectors report them: a connector folder
// is written from the input and the screen list is read from it, each screen named from its
// EDID. An input is the connector's "modes" line, its "connector_id" line, and the EDID block
// (the rest of the input).
#include "JexFuzzInput.h"

#include "JexDisplaySource.h"
#include "JexList_JexScreen.h"
#include "JexScreen.h"
#include "JexScreenCommon.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

fs::path classFolder;

void write(const fs::path &file, const uint8_t *data, size_t size)
{
	std::ofstream(file, std::ios::binary | std::ios::trunc)
	    .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// The next line of the input from at, which moves past it; the rest when no newline follows.
std::pair<const uint8_t *, size_t> line(const uint8_t *data, size_t size, size_t &at)
{
	size_t start = at;
	while (at < size && data[at] != '\n')
		++at;
	size_t length = at - start;
	at = std::min(at + 1, size);
	return {data + start, length};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	char folder[] = "/tmp/jex-fuzz-drm-XXXXXX";
	if (!mkdtemp(folder))
		abort();
	classFolder = folder;
	fs::create_directory(classFolder / "card0-HDMI-A-1");
	write(classFolder / "card0-HDMI-A-1" / "status", reinterpret_cast<const uint8_t *>("connected\n"), 10);
	atexit([] { fs::remove_all(classFolder); });
	JexDisplaySource_setCurrent(JexDisplaySource_makeDrm(classFolder));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	fs::path connector = classFolder / "card0-HDMI-A-1";
	size_t at = 0;
	auto [modes, modesLength] = line(data, size, at);
	write(connector / "modes", modes, modesLength);
	auto [id, idLength] = line(data, size, at);
	write(connector / "connector_id", id, idLength);
	write(connector / "edid", data + at, size - at);

	JexList_JexScreen screens = JexScreen_getList();
	JexList_JexScreen_retain(screens);
	JexFuzzInput_take(JexList_JexScreen_getSummary(screens));
	// A screen's text form names its display and reads back as the same text.
	std::string written = JexFuzzInput_take(JexList_JexScreen_getString(screens));
	JexList_JexScreen again = JexList_JexScreen_makeFromString(written.c_str());
	JexList_JexScreen_retain(again);
	JexFuzzInput_requireSame("JexScreen", written, JexFuzzInput_take(JexList_JexScreen_getString(again)));
	JexList_JexScreen_release(again);
	JexList_JexScreen_release(screens);
	return 0;
}
