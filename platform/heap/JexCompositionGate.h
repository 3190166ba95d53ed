#pragma once
// Lets the host's calls into the composition through only while it runs: opened once the
// composition has started, closed when it begins to stop, which waits for the call inside.

#ifdef __cplusplus
#include <condition_variable>
#include <mutex>

class JexCompositionGate {
public:
	void open();
	// Waits until no call is inside; every later enter fails.
	void close();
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
