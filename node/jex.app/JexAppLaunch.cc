/*
 * Turns a URL into its normalised form, hands that to the workspace to launch, and logs both error
 * descriptions when the result is negative.
 */
#include "JexAppLaunch.h"

#include "JexLog.h"
#include "JexUrl.h"
#include "JexWorkspace.h"

extern "C" {

const char *JexAppLaunch__moduleDetails =
    "{\"title\":\"JexAppLaunch\",\"dependencies\":[\"JexUrl\",\"AppKit.framework\"]}";

void JexAppLaunch_launch(JexText url, bool)
{
	if (JexText_isEmpty(url))
		return;
	JexText normalized = JexUrl_normalize(url, 0);
	JexWorkspaceError error;
	if (JexWorkspace_launchApplication(normalized, &error) < 0)
		JexLog(__FILE__, __LINE__, __func__, "Couldn't launch '%s': %s \u2014 %s", normalized ? normalized : "",
		       error.description.c_str(),
		       error.underlyingDescription.empty() ? "(no underlying error)" : error.underlyingDescription.c_str());
	// The retain and release pair disposes of the normalised text, after the log message that
	// reads it.
	JexText_retain(normalized);
	JexText_release(normalized);
}
}
