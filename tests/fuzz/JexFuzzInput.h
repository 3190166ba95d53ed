#pragma once
// What the fuzz targets share: an input as the NUL-terminated text a reader takes, and a check
// that stops the run (so libFuzzer keeps the input) when a promised property fails.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The bytes up to the first NUL: a C string holds no more, so a reader never sees past it.
inline std::string JexFuzzInput_text(const uint8_t *data, size_t size)
{
	std::string text(reinterpret_cast<const char *>(data), size);
	return text.substr(0, text.find('\0'));
}

// Aborts, with both sides, when what was read back differs from what was written.
inline void JexFuzzInput_requireSame(const char *what, const std::string &written, const std::string &rewritten)
{
	if (written == rewritten)
		return;
	fprintf(stderr, "%s: wrote\n  %s\nbut read that back as\n  %s\n", what, written.c_str(), rewritten.c_str());
	abort();
}

// The text of a plain allocated string, which is freed; "" for NULL.
inline std::string JexFuzzInput_take(char *text)
{
	std::string taken = text ? text : "";
	free(text);
	return taken;
}
