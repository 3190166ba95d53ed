#pragma once
// The published-inputs node class of the composition: each input that has an event goes out
// through its output.

#include "JexBoolean.h"
#include "JexInteger.h"
#include "JexReal.h"
#include "JexText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char
    *jex_in_5_time_width_height_URL_Activate_JexReal_JexInteger_JexInteger_JexText_JexBoolean__moduleDetails;

// Outputs are stored unretained; the composition retains what it keeps.
void jex_in_5_time_width_height_URL_Activate_JexReal_JexInteger_JexInteger_JexText_JexBoolean__nodeEvent(
    JexReal time, bool timeEvent, JexInteger width, bool widthEvent, JexInteger height, bool heightEvent, JexText URL,
    bool URLEvent, JexBoolean Activate, bool ActivateEvent, JexReal *timeOut, bool *timeOutEvent, JexInteger *widthOut,
    bool *widthOutEvent, JexInteger *heightOut, bool *heightOutEvent, JexText *URLOut, bool *URLOutEvent,
    JexBoolean *ActivateOut, bool *ActivateOutEvent);

#ifdef __cplusplus
}
#endif
