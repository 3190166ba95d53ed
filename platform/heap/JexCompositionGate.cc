/*
 * Counts the calls inside the composition under one mutex and wakes waiters through one condition
 * variable when the state changes or the last call leaves.
 */
#include "JexCompositionGate.h"

void JexCompositionGate::open()
{
	std::lock_guard<std::mutex> guard(lock);
	// A shut that came during the start wins: open then leaves it shut.
	if (state == State::starting)
		state = State::open;
	changed.notify_all();
}

void JexCompositionGate::shut()
{
	std::lock_guard<std::mutex> guard(lock);
	state = State::shut;
	changed.notify_all();
}

void JexCompositionGate::waitUntilEmpty()
{
	std::unique_lock<std::mutex> guard(lock);
	changed.wait(guard, [this] { return inside == 0; });
}

bool JexCompositionGate::enter()
{
	std::unique_lock<std::mutex> guard(lock);
	changed.wait(guard, [this] { return state != State::starting; });
	if (state != State::open)
		return false;
	++inside;
	return true;
}

void JexCompositionGate::leave()
{
	std::lock_guard<std::mutex> guard(lock);
	if (--inside == 0)
		changed.notify_all();
}
