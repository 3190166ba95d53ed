#pragma once
// Launches the application at a URL, the library behind the launch-app node class.

#include "JexText.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexAppLaunch__moduleDetails;

// Normalises the URL and launches the application it names; an empty URL launches nothing.
// A failure is logged. Bringing the application to the front (activate) has no counterpart
// without the system's window server, so an application is launched the same either way.
void JexAppLaunch_launch(JexText url, bool activate);

#ifdef __cplusplus
}
#endif
