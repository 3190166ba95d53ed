// URLs as a user types them or a port receives them: normalised into the canonical form, split
// into their parts, turned into paths, escaped and decoded. An input is a byte of normalisation
// flags and the text.
#include "JexFuzzInput.h"

#include "JexUrl.h"

namespace {

// A text the URL operations made, released once looked at.
void drop(JexText text)
{
	JexText_retain(text);
	JexText_release(text);
}

void split(JexUrl url)
{
	JexText parts[6] = {};
	JexInteger port = 0;
	JexUrl_getParts(url, &parts[0], &parts[1], &parts[2], &port, &parts[3], &parts[4], &parts[5]);
	for (JexText part : parts)
		drop(part);
	JexText path = nullptr, folder = nullptr, fileName = nullptr, extension = nullptr;
	JexUrl_getFileParts(url, &path, &folder, &fileName, &extension);
	for (JexText part : {path, folder, fileName, extension})
		drop(part);
	drop(JexUrl_getPosixPath(url));
	JexUrl_isRelativePath(url);
	JexUrl_isBundle(url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return -1;
	std::string text = JexFuzzInput_text(data + 1, size - 1);
	JexUrl url = JexText_make(text.c_str());
	JexUrl_retain(url);
	split(url);
	JexUrl normalized = JexUrl_normalize(url, data[0] & (JexUrlNormalize_ForOutput | JexUrlNormalize_WebByDefault));
	JexUrl_retain(normalized);
	split(normalized);
	json_object *extensions = json_object_new_array();
	json_object_array_add(extensions, json_object_new_string("png"));
	JexUrl appended = JexUrl_appendFileExtension(normalized, extensions);
	json_object_put(extensions);
	drop(appended);
	drop(JexUrl_escapePosixPath(url));
	drop(JexUrl_escapeUTF8(url));
	drop(JexUrl_decodeRFC3986(url));
	JexUrl_release(normalized);
	JexUrl_release(url);
	return 0;
}
