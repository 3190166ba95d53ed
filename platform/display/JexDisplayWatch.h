#pragma once
// A thread that waits for a descriptor to become readable and hands it to a reader each time,
// until it is destroyed. The RandR and DRM sources hear their change events through one.

#include <functional>
#include <thread>

class JexDisplayWatch {
public:
	JexDisplayWatch(int descriptor, std::function<void()> reader);
	~JexDisplayWatch();
	JexDisplayWatch(const JexDisplayWatch &) = delete;
	JexDisplayWatch &operator=(const JexDisplayWatch &) = delete;

private:
	void run(int descriptor, std::function<void()> reader);

	int stopDescriptor;
	std::thread thread;
};
