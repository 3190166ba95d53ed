#include "JexCompositionGate.h"

void JexCompositionGate::open()
{
	std::lock_guard<std::mutex> guard(lock);
	isOpen = true;
}

void JexCompositionGate::shut()
{
	std::lock_guard<std::mutex> guard(lock);
	isOpen = false;
}

void JexCompositionGate::waitUntilEmpty()
{
	std::unique_lock<std::mutex> guard(lock);
	left.wait(guard, [this] { return inside == 0; });
}

bool JexCompositionGate::enter()
{
	std::lock_guard<std::mutex> guard(lock);
	if (!isOpen)
		return false;
	++inside;
	return true;
}

void JexCompositionGate::leave()
{
	std::lock_guard<std::mutex> guard(lock);
	if (--inside == 0)
		left.notify_all();
}
