// The least composition the runtime can start: every lifecycle entry point, no nodes. It
// asks to stop as soon as its triggers start, so the program runs start-up and exits.
#include "JexRuntime.h"

#include <cstdio>

extern "C" {
void jexSetup(void)
{
	fprintf(stderr, "stub: setup\n");
}
void jexCleanup(void)
{
	fprintf(stderr, "stub: cleanup\n");
}
void jexInstanceInit(void) {}
void jexInstanceFini(void) {}
void jexInstanceTriggerStart(void)
{
	jexStopComposition(nullptr);
}
void jexInstanceTriggerStop(void) {}
}
