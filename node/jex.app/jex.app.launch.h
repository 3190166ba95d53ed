#pragma once
// The launch-app node class: launches the application at its URL when the URL receives an
// event.

#include "JexBoolean.h"
#include "JexText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *jex_app_launch__moduleDetails;

void jex_app_launch__nodeEvent(JexText url, bool urlEvent, JexBoolean activate);

#ifdef __cplusplus
}
#endif
