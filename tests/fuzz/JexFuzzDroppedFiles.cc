// The "text/uri-list" another application offers when it drops files on a window: only local
// file URIs become paths, and each is absolute and holds no NUL. An input is the list's text.
#include "JexFuzzInput.h"

#include "JexXdnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string uriList(reinterpret_cast<const char *>(data), size);
	for (const std::string &path : JexXdnd_pathsFromUriList(uriList))
		if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) {
			fprintf(stderr, "The dropped list\n  %s\ngave the path %s\n", uriList.c_str(), path.c_str());
			abort();
		}
	return 0;
}
