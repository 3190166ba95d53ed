#pragma once
// The hold-value node class for texts: keeps the latest value and lets it out on update.

#include "JexText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *jex_data_hold2_JexText__moduleDetails;

// heldValue is stored unretained; the composition retains what it keeps.
void jex_data_hold2_JexText__nodeEvent(bool updateEvent, JexText value, bool valueEvent, JexText *heldValue);

#ifdef __cplusplus
}
#endif
