/*
 * Copies the value to the output on an update event only.
 */
#include "jex.data.hold2.JexText.h"

extern "C" {

const char *jex_data_hold2_JexText__moduleDetails =
    "{\"title\":\"Hold Value\",\"version\":\"3.0.0\",\"keywords\":[\"store\",\"retain\",\"keep\",\"sample\","
    "\"preserve\",\"feedback\",\"loop\",\"control flow\",\"block\",\"wall\"],"
    "\"node\":{\"exampleCompositions\":[\"KeepCount.jex\"]}}";

void jex_data_hold2_JexText__nodeEvent(bool updateEvent, JexText value, bool, JexText *heldValue)
{
	// Without an update the output is left untouched, so the earlier held value stands.
	if (updateEvent)
		*heldValue = value;
}
}
