#pragma once
// Lets the host's calls into the composition through only while it runs: opened once the
// composition has started, shut the moment a stop is decided, and emptied (waiting for the
// call inside) before the stop goes on. A call that comes while the composition is starting
// waits for the start to end.

#ifdef __cplusplus
#include <condition_variable>
#include <mutex>

class JexCompositionGate {
public:
	void open();
	// Every later enter fails, and so do those waiting for the start; never waits.
	void shut();
	// Waits until no call is inside.
	void waitUntilEmpty();
	// Waits while the composition is starting; false when it isn't running. A true enter needs
	// one leave.
	bool enter();
	void leave();

private:
	enum class State { starting, open, shut };

	std::mutex lock;
	std::condition_variable changed;
	State state = State::starting;
	int inside = 0;
};

#endif
