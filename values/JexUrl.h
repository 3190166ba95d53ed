#pragma once
// URLs: held like texts. A local file is written "file:" followed directly by its absolute,
// percent-escaped path; normalisation turns whatever a user typed into that form or a web URL.

#include "JexInteger.h"
#include "JexText.h"

#include <json-c/json.h>
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const char *JexUrl;

extern const char *JexUrl__moduleDetails;

// Normalisation flags, a bit set.
enum {
	JexUrlNormalize_ForOutput = 1 << 0,    // the URL names a file about to be written
	JexUrlNormalize_WebByDefault = 1 << 1, // a text without a scheme that isn't a path is a web address
};
typedef uint32_t JexUrlNormalizeFlags;

JexUrl JexUrl_makeFromJson(json_object *json);
json_object *JexUrl_getJson(const JexUrl value);
char *JexUrl_getSummary(const JexUrl value);
bool JexUrl_areEqual(const JexUrl a, const JexUrl b);
bool JexUrl_isLessThan(const JexUrl a, const JexUrl b);
JexUrl JexUrl_makeFromString(const char *string);
char *JexUrl_getString(const JexUrl value);
void JexUrl_retain(JexUrl value);
void JexUrl_release(JexUrl value);

// The canonical URL, or NULL for a NULL URL.
JexUrl JexUrl_normalize(const JexUrl url, JexUrlNormalizeFlags flags);
// The POSIX path of a file URL (escaped colons written as U+A789), or NULL.
JexText JexUrl_getPosixPath(const JexUrl url);
// All four outputs are required. folder and extension may come back NULL.
bool JexUrl_getFileParts(const JexUrl url, JexText *path, JexText *folder, JexText *fileName, JexText *extension);
// Any output may be NULL and is then skipped.
bool JexUrl_getParts(const JexUrl url, JexText *scheme, JexText *user, JexText *host, JexInteger *port, JexText *path,
                     JexText *query, JexText *fragment);
bool JexUrl_isRelativePath(const JexUrl url);
bool JexUrl_isBundle(const JexUrl url);
// extensions: a JSON array of lowercase extensions without the dot.
JexUrl JexUrl_appendFileExtension(const JexUrl url, json_object *extensions);

JexText JexUrl_escapePosixPath(const JexText path);
JexText JexUrl_escapeUTF8(const JexText text);
JexText JexUrl_decodeRFC3986(const JexText text);

#ifdef __cplusplus
}
#endif
