#include "JexRuntime.h"

#include "JexEventLoop.h"

#include <sched.h>

// Records the main thread for the application shell before anything else can ask for it.
extern "C" __attribute__((constructor(104))) void JexRuntimeMain_init(void)
{
	JexApp_mainThread = pthread_self();
	sched_yield();
}

int main(int argc, char **argv)
{
	jexInit(argc, argv);
	if (jexDidStartupFail())
		return 1;
	while (!jexIsCurrentCompositionStopped())
		JexEventLoop_processEvent(0);
	jexFini();
	return 0;
}
