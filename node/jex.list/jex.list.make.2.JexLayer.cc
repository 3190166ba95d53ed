/*
 * Builds a new two-item list on each call, item1 first, whichever input had the event.
 */
#include "jex.list.make.2.JexLayer.h"

extern "C" {

const char *jex_list_make_2_JexLayer__moduleDetails = "{}";

void jex_list_make_2_JexLayer__nodeEvent(JexLayer item1, bool, JexLayer item2, bool, JexList_JexLayer *list, bool *)
{
	*list = JexListCreate_JexLayer();
	JexListAppendValue_JexLayer(*list, item1);
	JexListAppendValue_JexLayer(*list, item2);
}
}
