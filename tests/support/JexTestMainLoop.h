#pragma once
// Runs the main event loop on the test's thread until a condition holds, for tests whose work
// arrives on the main queue or the X connection. Not a timed test: the deadline is generous
// and only guards against a hang.

#include "JexEventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

constexpr double JexTestMainLoop_generousSeconds = 30;

template <class Done>
bool JexTestMainLoop_runUntil(Done done, double seconds = JexTestMainLoop_generousSeconds)
{
	for (JexDispatchTime deadline = JexDispatchTime_after(seconds); !done();)
		if (JexDispatchTime_now() > deadline)
			return false;
		else
			JexEventLoop_processEvent(0);
	return true;
}

// Runs the call on a thread of its own, as node code would, while the main loop serves it.
template <class Call>
void JexTestMainLoop_callFromNodeThread(Call call)
{
	std::atomic<bool> done{false};
	std::thread node([&] {
		call();
		done = true;
	});
	bool served = JexTestMainLoop_runUntil([&] { return done.load(); });
	node.join();
	ASSERT_TRUE(served);
}
