// The preferences file a user (or any program of theirs) may have written: read for one key of
// the editor's domain. An input is the file's bytes.
#include "JexFuzzInput.h"

#include "JexPreferences.h"

#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	char pattern[] = "/tmp/jex-fuzz-preferences-XXXXXX";
	if (!mkdtemp(pattern))
		abort();
	folder = pattern;
	std::filesystem::create_directories(folder / "jex");
	setenv("XDG_CONFIG_HOME", pattern, 1);
	atexit([] { std::filesystem::remove_all(folder); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::ofstream(folder / "jex" / (std::string(JexPreferences_editorDomain) + ".json"), std::ios::binary)
	    .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	long long value = 0;
	JexPreferences_getInteger(JexPreferences_editorDomain, "force2DDepth", &value);
	return 0;
}
