#pragma once
// The make-list node class for two layers, as the composition's compiler generates it.

#include "JexLayer.h"
#include "JexList_JexLayer.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *jex_list_make_2_JexLayer__moduleDetails;

// A new list of the two items, stored unretained; the list retains its items.
void jex_list_make_2_JexLayer__nodeEvent(JexLayer item1, bool item1Event, JexLayer item2, bool item2Event,
                                         JexList_JexLayer *list, bool *listEvent);

#ifdef __cplusplus
}
#endif
