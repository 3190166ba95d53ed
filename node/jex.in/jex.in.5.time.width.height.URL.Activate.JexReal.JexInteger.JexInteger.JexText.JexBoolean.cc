/*
 * Forwards five inputs independently, each through the same helper: if only width has an event,
 * with 640, widthOut becomes 640 and the other four outputs stay as they were.
 */
#include "jex.in.5.time.width.height.URL.Activate.JexReal.JexInteger.JexInteger.JexText.JexBoolean.h"

namespace {

// The event flag is only ever raised here, never cleared, so the caller has to start it at false
// to tell a new event from an old one.
template <class T>
void pass(T value, bool event, T *out, bool *outEvent)
{
	if (!event)
		return;
	*out = value;
	*outEvent = true;
}

} // namespace

extern "C" {

const char *jex_in_5_time_width_height_URL_Activate_JexReal_JexInteger_JexInteger_JexText_JexBoolean__moduleDetails =
    "{}";

void jex_in_5_time_width_height_URL_Activate_JexReal_JexInteger_JexInteger_JexText_JexBoolean__nodeEvent(
    JexReal time, bool timeEvent, JexInteger width, bool widthEvent, JexInteger height, bool heightEvent, JexText URL,
    bool URLEvent, JexBoolean Activate, bool ActivateEvent, JexReal *timeOut, bool *timeOutEvent, JexInteger *widthOut,
    bool *widthOutEvent, JexInteger *heightOut, bool *heightOutEvent, JexText *URLOut, bool *URLOutEvent,
    JexBoolean *ActivateOut, bool *ActivateOutEvent)
{
	pass(time, timeEvent, timeOut, timeOutEvent);
	pass(width, widthEvent, widthOut, widthOutEvent);
	pass(height, heightEvent, heightOut, heightOutEvent);
	pass(URL, URLEvent, URLOut, URLOutEvent);
	pass(Activate, ActivateEvent, ActivateOut, ActivateOutEvent);
}
}
