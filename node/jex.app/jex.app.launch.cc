/*
 * Passes the URL on to JexAppLaunch_launch when it arrives with an event; a change of activate
 * alone launches nothing.
 */
#include "jex.app.launch.h"

#include "JexAppLaunch.h"

extern "C" {

const char *jex_app_launch__moduleDetails =
    "{\"title\":\"Launch App\",\"version\":\"1.1.0\",\"keywords\":[\"execute\",\"run\",\"start\",\"open\","
    "\"application\"],\"dependencies\":[\"JexAppLaunch\"],\"node\":{\"exampleCompositions\":[\"OpenCalculator.jex\"]}}";

void jex_app_launch__nodeEvent(JexText url, bool urlEvent, JexBoolean activate)
{
	if (urlEvent)
		JexAppLaunch_launch(url, activate);
}
}
