/*
 * Calls spunOff once for each node event, directly on the calling thread; running it elsewhere is
 * up to the function passed in.
 */
#include "jex.event.spinOffEvent2.h"

extern "C" {

const char *jex_event_spinOffEvent2__moduleDetails =
    "{\"title\":\"Spin Off Event\",\"version\":\"1.0.0\",\"keywords\":[\"scatter\",\"fork\",\"spawn\",\"thread\","
    "\"multithread\",\"multicore\",\"parallel\",\"concurrent\",\"asynchronous\",\"background\"],"
    "\"node\":{\"exampleCompositions\":[\"LoadImageAsynchronously.jex\"]}}";

void jex_event_spinOffEvent2__nodeEvent(bool, void (*spunOff)(void))
{
	spunOff();
}
}
