#pragma once
// A file drag over a window: where the drag is, in the composition coordinates of the window's
// content, and the dragged files as URLs. A record passed by value whose one heap member is the
// URL list.

#include "JexPoint2d.h"

#include <json-c/json.h>

typedef const struct JexList_JexUrl_struct *JexList_JexUrl;

typedef struct {
	JexPoint2d position;
	JexList_JexUrl urls; // NULL when the drag carries no list
	char reserved[42];   // zero, never read
} JexDragEvent;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexDragEvent__moduleDetails;

// Stores the list without retaining it.
JexDragEvent JexDragEvent_make(JexPoint2d position, JexList_JexUrl urls);
// "position" ((0, 0) when absent) and "urls" (NULL when absent; an empty list when it isn't an
// array). Never fails.
JexDragEvent JexDragEvent_makeFromJson(struct json_object *js);
// "position", and "urls" only when the event has a list.
struct json_object *JexDragEvent_getJson(const JexDragEvent value);
char *JexDragEvent_getSummary(const JexDragEvent value);
JexDragEvent JexDragEvent_makeFromString(const char *string);
char *JexDragEvent_getString(const JexDragEvent value);
bool JexDragEvent_areEqual(const JexDragEvent a, const JexDragEvent b);
// By position (x, then y), then by URL list.
bool JexDragEvent_isLessThan(const JexDragEvent a, const JexDragEvent b);
void JexDragEvent_retain(const JexDragEvent value);
void JexDragEvent_release(const JexDragEvent value);

#ifdef __cplusplus
}
#endif
