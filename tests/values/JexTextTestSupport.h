#pragma once
// What the text suites share: texts the module hands back, read and freed.

#include "JexHeap.h"
#include "JexText.h"

#include <optional>
#include <random>
#include <string>

// The content of a new, unretained text (none for NULL), which is freed.
inline std::optional<std::string> takeNewText(JexText text)
{
	if (!text)
		return std::nullopt;
	std::string content = text;
	JexRetain(text);
	JexRelease(text);
	return content;
}

// A text held for a test's length.
class HeldText {
public:
	explicit HeldText(const char *content) : text(content ? JexText_make(content) : nullptr) { JexRetain(text); }
	~HeldText() { JexRelease(text); }
	HeldText(const HeldText &) = delete;
	HeldText &operator=(const HeldText &) = delete;
	operator JexText() const { return text; }

private:
	JexText text;
};

// A text of `pieces` pieces drawn from ones the searches must tell apart or equate: canonically
// equivalent spellings (é precomposed, e + acute, marks in either order), a lone combining mark,
// full- and half-width forms and their ordinary ones, and a character outside the BMP.
inline std::string randomText(std::mt19937 &random, size_t pieces)
{
	static const char *const alphabet[] = {
	    "a",
	    "e",
	    "A",
	    "x",
	    "\xC3\xA9",          // é
	    "e\xCC\x81",         // e + combining acute
	    "\xCC\x81",          // combining acute
	    "e\xCC\x81\xCC\xA3", // e + acute + dot below
	    "e\xCC\xA3\xCC\x81", // e + dot below + acute: the same character
	    "\xEF\xBC\xA1",      // full-width A
	    "\xEF\xBD\xB6",      // half-width katakana ka
	    "\xE3\x82\xAB",      // katakana ka
	    "\xF0\x9F\x98\x80",  // U+1F600
	};
	std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
	std::string text;
	for (size_t k = 0; k < pieces; ++k)
		text += alphabet[pick(random)];
	return text;
}
