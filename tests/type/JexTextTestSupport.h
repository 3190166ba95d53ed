#pragma once
// What the text suites share: texts the module hands back, read and freed.

#include "JexHeap.h"
#include "JexText.h"

#include <optional>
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
