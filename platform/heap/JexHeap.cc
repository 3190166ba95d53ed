#include "JexHeap.h"

#include "JexLog.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
	JexDeallocateFunction deallocate;
	long referenceCount;
	bool singleton;
	const char *file;
	unsigned int line;
	const char *function;
	const char *description;
};

// Sharded by address so threads retaining different blocks rarely meet on one lock.
struct Shard {
	std::mutex lock;
	std::unordered_map<const void *, Block> blocks;
};

constexpr size_t shardCount = 64;

std::array<Shard, shardCount> &shards()
{
	// Never destroyed: blocks may be released by static destructors that run after ours would.
	static auto *all = new std::array<Shard, shardCount>();
	return *all;
}

Shard &shardFor(const void *pointer)
{
	auto bits = reinterpret_cast<uintptr_t>(pointer);
	return shards()[(bits >> 4 ^ bits >> 12) % shardCount];
}

void enter(const void *pointer, const Block &block)
{
	if (!pointer)
		return;
	Shard &shard = shardFor(pointer);
	std::lock_guard<std::mutex> guard(shard.lock);
	auto [it, inserted] = shard.blocks.emplace(pointer, block);
	if (!inserted) {
		JexLog(__FILE__, __LINE__, __func__, "%p (%s) is already registered (by %s:%u); replacing the entry", pointer,
		       block.description, it->second.file, it->second.line);
		it->second = block;
	}
}

} // namespace

extern "C" {

void JexRegisterF(const void *pointer, JexDeallocateFunction deallocate, const char *file, unsigned int line,
                  const char *function, const char *description)
{
	enter(pointer, {deallocate, 0, false, file, line, function, description});
}

void JexRegisterSingletonF(const void *pointer, const char *file, unsigned int line, const char *function,
                           const char *description)
{
	enter(pointer, {nullptr, 0, true, file, line, function, description});
}

void JexRetain(const void *pointer)
{
	if (!pointer)
		return;
	Shard &shard = shardFor(pointer);
	std::lock_guard<std::mutex> guard(shard.lock);
	auto it = shard.blocks.find(pointer);
	if (it == shard.blocks.end()) {
		if (JexIsDebugEnabled())
			JexLog(__FILE__, __LINE__, __func__, "Retaining %p, which isn't registered", pointer);
		return;
	}
	if (!it->second.singleton)
		++it->second.referenceCount;
}

void JexRelease(const void *pointer)
{
	if (!pointer)
		return;
	JexDeallocateFunction deallocate = nullptr;
	{
		Shard &shard = shardFor(pointer);
		std::lock_guard<std::mutex> guard(shard.lock);
		auto it = shard.blocks.find(pointer);
		if (it == shard.blocks.end()) {
			if (JexIsDebugEnabled())
				JexLog(__FILE__, __LINE__, __func__, "Releasing %p, which isn't registered", pointer);
			return;
		}
		Block &block = it->second;
		if (block.singleton)
			return;
		// A release of a block nobody retained frees it too: the idiom for temporaries.
		if (--block.referenceCount > 0)
			return;
		deallocate = block.deallocate;
		shard.blocks.erase(it);
	}
	// Outside the lock: a destructor releases what the block holds, which may sit in this shard.
	if (deallocate)
		deallocate(const_cast<void *>(pointer));
}

bool JexHeap_isLiveBlock(const void *pointer, JexDeallocateFunction deallocate)
{
	if (!pointer)
		return false;
	Shard &shard = shardFor(pointer);
	std::lock_guard<std::mutex> guard(shard.lock);
	auto it = shard.blocks.find(pointer);
	return it != shard.blocks.end() && !it->second.singleton && it->second.deallocate == deallocate;
}

size_t JexHeap_countLiveBlocks(const char *description)
{
	size_t count = 0;
	for (Shard &shard : shards()) {
		std::lock_guard<std::mutex> guard(shard.lock);
		for (auto &[pointer, block] : shard.blocks)
			if (!block.singleton && block.description && description && strcmp(block.description, description) == 0)
				++count;
	}
	return count;
}

long JexHeap_getReferenceCount(const void *pointer)
{
	if (!pointer)
		return -1;
	Shard &shard = shardFor(pointer);
	std::lock_guard<std::mutex> guard(shard.lock);
	auto it = shard.blocks.find(pointer);
	return it == shard.blocks.end() ? -1 : it->second.referenceCount;
}

} // extern "C"
