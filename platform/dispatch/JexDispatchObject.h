#pragma once
// Inside the dispatch layer: the reference count every handle type shares.

#include <atomic>

namespace JexDispatchObject {

// A handle type holds `std::atomic<long> references{1}` and is freed with delete.
template <class Handle>
void retain(Handle *handle)
{
	if (handle)
		handle->references.fetch_add(1, std::memory_order_relaxed);
}

template <class Handle>
void release(Handle *handle)
{
	if (handle && handle->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
		delete handle;
}

} // namespace JexDispatchObject
