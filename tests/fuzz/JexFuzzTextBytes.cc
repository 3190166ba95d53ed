// Texts made from outside bytes (UTF-8 data, which may end inside a character; UTF-32; Mac OS
// Roman) and the text operations a port's text meets: summary, text form, substring, trim,
// truncation, case, splitting, search and every kind of comparison with a pattern from outside.
// An input is a parameter byte, the text's bytes up to a newline, and the pattern.
#include "JexFuzzInput.h"

#include "JexList_JexInteger.h"
#include "JexText.h"

#include <cstring>
#include <vector>

namespace {

// A text an operation made, released once looked at.
void drop(JexText text)
{
	JexText_retain(text);
	JexText_release(text);
}

void requireTextFormRereads(JexText text)
{
	std::string written = JexFuzzInput_take(JexText_getString(text));
	JexText again = JexText_makeFromString(written.c_str());
	JexText_retain(again);
	JexFuzzInput_requireSame("JexText", written, JexFuzzInput_take(JexText_getString(again)));
	JexText_release(again);
}

void operate(JexText text, JexText pattern, uint8_t parameter)
{
	int32_t count = parameter & 0x1f;
	JexFuzzInput_take(JexText_getSummary(text));
	requireTextFormRereads(text);
	JexText_length(text);
	drop(JexText_substring(text, count - 4, count));
	drop(JexText_trim(text));
	drop(JexText_truncateWithEllipsis(text, count,
	                                  parameter & 0x20 ? JexTextEllipsisPlace_Start : JexTextEllipsisPlace_End));
	for (JexTextCase textCase : {JexTextCase_Lower, JexTextCase_Upper, JexTextCase_Word, JexTextCase_Sentence})
		drop(JexText_changeCase(text, textCase));
	drop(JexText_replace(text, pattern, text));
	size_t partsCount = 0;
	JexText *parts = JexText_split(text, pattern, parameter & 0x40, &partsCount);
	for (size_t i = 0; i < partsCount; ++i)
		drop(parts[i]);
	free(parts);
	JexList_JexInteger occurrences = JexText_findOccurrences(text, pattern);
	JexList_JexInteger_retain(occurrences);
	JexList_JexInteger_release(occurrences);
	JexText_findFirstOccurrence(text, pattern, count);
	JexText_findLastOccurrence(text, pattern);
	JexText_isLessThanNumeric(text, pattern);
	JexText_isLessThanCaseInsensitive(text, pattern);
	for (int32_t kind = JexTextMatch_Equals; kind <= JexTextMatch_MatchesRegularExpression; ++kind)
		JexText_compare(text, pattern, {static_cast<JexTextMatchKind>(kind), static_cast<bool>(parameter & 0x80)});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return -1;
	const uint8_t *bytes = data + 1;
	size_t length = size - 1;
	const uint8_t *newline = static_cast<const uint8_t *>(memchr(bytes, '\n', length));
	size_t textLength = newline ? static_cast<size_t>(newline - bytes) : length;
	std::string patternText = newline ? JexFuzzInput_text(newline + 1, length - textLength - 1) : "";
	JexText pattern = JexText_make(patternText.c_str());
	JexText_retain(pattern);

	std::vector<uint32_t> codePoints(textLength / 4);
	for (size_t i = 0; i < codePoints.size(); ++i)
		memcpy(&codePoints[i], bytes + 4 * i, 4);
	std::string text = JexFuzzInput_text(bytes, textLength);
	for (JexText made :
	     {JexText_makeFromData(bytes, textLength), JexText_makeFromUtf32(codePoints.data(), codePoints.size()),
	      JexText_makeFromMacRoman(text.c_str())}) {
		JexText_retain(made);
		if (made)
			operate(made, pattern, data[0]);
		JexText_release(made);
	}
	JexText_release(pattern);
	return 0;
}
