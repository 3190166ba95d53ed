#pragma once
// The text value, and the text toolkit of the whole system: texts are made, measured, cut,
// joined, searched, compared and case-changed here, and every module builds its summaries with
// JexText_format.
//
// A JexText is a NUL-terminated UTF-8 string on the reference-counted heap; NULL is a value of
// its own, distinct from the empty text. Makers return texts unretained. Lengths, positions and
// counts are in UTF-16 code units and positions are 1-based. Bytes that are not valid UTF-8 make
// a text of length 0 that counts as empty everywhere. Cuts never split a character outside the
// Basic Multilingual Plane: a boundary that would fall inside its surrogate pair moves to keep
// the character whole.

#include <json-c/json.h>

#include <stddef.h>
#include <stdint.h>

typedef const char *JexText;
typedef const struct JexList_JexInteger_struct *JexList_JexInteger;

typedef enum {
	JexTextEllipsisPlace_Start, // keeps the end of the text
	JexTextEllipsisPlace_End,   // keeps the beginning
} JexTextEllipsisPlace;

// A 32-bit enumeration; values outside it match nothing.
typedef enum : int32_t {
	JexTextMatch_Equals,
	JexTextMatch_Contains,
	JexTextMatch_BeginsWith,
	JexTextMatch_EndsWith,
	JexTextMatch_MatchesWildcard,
	JexTextMatch_MatchesRegularExpression,
} JexTextMatchKind;

// The rule of JexText_compare.
typedef struct {
	JexTextMatchKind kind;
	bool caseSensitive;
} JexTextMatch;

#include "JexTextCase.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexText__moduleDetails;

// Type-module operations.
JexText JexText_makeFromJson(struct json_object *js);
struct json_object *JexText_getJson(const JexText value);
// A plain allocated string the caller frees.
char *JexText_getSummary(const JexText value);
JexText JexText_makeFromString(const char *string);
// A plain allocated string the caller frees.
char *JexText_getString(const JexText value);
void JexText_retain(const JexText value);
void JexText_release(const JexText value);
bool JexText_areEqual(const JexText a, const JexText b);
bool JexText_isLessThan(const JexText a, const JexText b);

// Makers.
JexText JexText_make(const char *string);
JexText JexText_makeWithMaxLength(const void *data, size_t maxLength);
JexText JexText_makeFromData(const unsigned char *data, size_t size);
JexText JexText_makeFromUtf32(const uint32_t *values, size_t count);
JexText JexText_makeFromMacRoman(const char *string);
// printf-style formatting into a plain allocated buffer (not on the reference-counted heap) the
// caller frees.
char *JexText_format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Queries.
size_t JexText_length(const JexText text);
size_t JexText_byteCount(const JexText text);
bool JexText_isEmpty(const JexText text);
bool JexText_isPopulated(const JexText text);
// The code points, in a malloc'ed array the caller frees; NULL and a count of 0 when there are none.
uint32_t *JexText_getUtf32Values(const JexText text, size_t *count);

// Cutting and joining. Operations that cannot apply may return their input itself.
JexText JexText_substring(const JexText text, int32_t startIndex, int32_t length);
JexText JexText_append(const JexText *texts, size_t textsCount);
JexText JexText_insert(const JexText text, int32_t position, const JexText newText);
JexText JexText_removeAt(const JexText text, int32_t startIndex, int32_t length);
JexText JexText_replace(const JexText subject, const JexText textToFind, const JexText replacement);
JexText JexText_trim(const JexText text);
JexText JexText_truncateWithEllipsis(const JexText text, int32_t maxLength, JexTextEllipsisPlace place);
// A malloc'ed array of new texts the caller frees (retaining the texts it keeps).
JexText *JexText_split(const JexText text, const JexText separator, bool includeEmptyParts, size_t *partsCount);

// Comparison, search and case.
bool JexText_isLessThanCaseInsensitive(const JexText a, const JexText b);
bool JexText_isLessThanNumeric(const JexText a, const JexText b);
uint64_t JexText_findFirstOccurrence(const JexText text, const JexText pattern, uint64_t startPosition);
uint64_t JexText_findLastOccurrence(const JexText text, const JexText pattern);
JexList_JexInteger JexText_findOccurrences(const JexText text, const JexText pattern);
bool JexText_compare(const JexText a, const JexText b, JexTextMatch match);
JexText JexText_changeCase(const JexText text, JexTextCase textCase);

#ifdef __cplusplus
}
#endif
