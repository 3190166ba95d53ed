#pragma once
// The functions registered to hear one kind of event, all called when the event happens.
// Node code adds and removes functions from any thread while the event is fired from another,
// so every operation runs synchronously on the set's own serial queue: they never overlap, and
// each returns once its work is done. A trigger function must not call back into the set that
// is firing it (it would wait on its own queue). The set does not retain the values it passes.

#include "JexDispatch.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdint.h>
#include <utility>

template <typename T, typename C>
class JexTriggerSet {
public:
	typedef void (*Trigger)(T);
	typedef void (*TriggerWithContext)(T, C);

	JexTriggerSet() : queue(JexDispatchQueue_create("JexTriggerSet", JexDispatchQueueAttribute_serial)) {}

	~JexTriggerSet() { JexDispatchQueue_release(queue); }

	JexTriggerSet(const JexTriggerSet &) = delete;
	JexTriggerSet &operator=(const JexTriggerSet &) = delete;

	// Adding a function that is already there changes nothing.
	void addTrigger(Trigger trigger)
	{
		JexDispatch_sync(queue, [&] { triggers.insert(trigger); });
	}

	// Also drops every function-and-context pair of the same function.
	void removeTrigger(Trigger trigger)
	{
		JexDispatch_sync(queue, [&] {
			triggers.erase(trigger);
			std::erase_if(triggersWithContext,
			              [&](const Pair &pair) { return address(pair.first) == address(trigger); });
		});
	}

	// Calls each function with the value, in ascending address order, before it returns.
	void fire(T value)
	{
		JexDispatch_sync(queue, [&] {
			for (Trigger trigger : triggers)
				trigger(value);
		});
	}

	// Functions plus function-and-context pairs.
	uint32_t size()
	{
		uint32_t count = 0;
		JexDispatch_sync(queue, [&] { count = triggers.size() + triggersWithContext.size(); });
		return count;
	}

private:
	typedef std::pair<TriggerWithContext, C> Pair;

	template <typename F>
	static uintptr_t address(F function)
	{
		return reinterpret_cast<uintptr_t>(function);
	}

	// By function address, then context.
	struct PairOrder {
		bool operator()(const Pair &a, const Pair &b) const
		{
			if (a.first != b.first)
				return std::less<TriggerWithContext>()(a.first, b.first);
			return std::less<C>()(a.second, b.second);
		}
	};

	JexDispatchQueue *queue;
	std::set<Trigger> triggers; // std::less orders function pointers by address
	std::set<Pair, PairOrder> triggersWithContext;
};
