#pragma once
// Lets the host's calls into the composition through only while it runs: opened once the
// composition has started, shut the moment a stop is decided, and emptied (waiting for the
// call inside) before the stop goes on.

#ifdef __cplusplus
#include <condition_variable>
#include <mutex>

class JexCompositionGate {
public:
	void open();
	// Every later enter fails; never waits.
	void shut();
	// Waits until no call is inside.
	void waitUntilEmpty();
	// False when the composition isn't running; a true enter needs one leave.
	bool enter();
	void leave();

private:
	std::mutex lock;
	std::condition_variable left;
	bool isOpen = false;
	int inside = 0;
};

#endif
