#include "JexHeap.h"

#include "JexLog.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What registering a block says about it.
struct Block {
	JexDeallocateFunction deallocate;
	bool singleton;
	const char *file;
	unsigned int line;
	const char *function;
	const char *description;
};

// A registered block. Entries are never freed, only reused, so a reader without the lock may
// look at any entry a table slot gives it; it trusts the entry only once its key is the address
// it asks about, which holds while that block lives. The count has a cache line of its own:
// threads retaining a block then contend on that line alone.
struct Entry {
	std::atomic<const void *> key{nullptr};
	Block block;
	alignas(64) std::atomic<long> referenceCount{0};
};

// Marks a slot whose block was removed: probes go on past it. Its key stays null, so it never
// matches an address.
Entry removed;

// Open addressing with linear probing over a power-of-two number of slots.
struct Table {
	explicit Table(size_t capacity) : mask(capacity - 1), slots(new std::atomic<Entry *>[capacity]()) {}
	size_t mask;
	std::unique_ptr<std::atomic<Entry *>[]> slots;
};

constexpr size_t shardCount = 64, firstCapacity = 16;

// Sharded by address so writers of different blocks rarely meet on one lock. Retain and release
// take no lock: they read the current table, and only changes to the tables take the lock.
struct alignas(64) Shard {
	std::atomic<Table *> table{nullptr};
	alignas(64) std::mutex lock;
	size_t used = 0, live = 0; // slots not empty; slots holding a block
	// Every table made: a reader may still be probing one that was outgrown.
	std::vector<std::unique_ptr<Table>> tables;
	std::vector<Entry *> spares;
};

std::array<Shard, shardCount> &shards()
{
	// Never destroyed: blocks may be released by static destructors that run after ours would.
	static auto *all = [] {
		auto *made = new std::array<Shard, shardCount>();
		for (Shard &shard : *made) {
			shard.tables.push_back(std::make_unique<Table>(firstCapacity));
			shard.table.store(shard.tables.back().get(), std::memory_order_release);
		}
		return made;
	}();
	return *all;
}

uint64_t hashOf(const void *pointer)
{
	// Heap blocks are 16-byte aligned, so the low bits say little; the multiply spreads the rest
	// into the high bits, which pick the shard and the first slot.
	return (reinterpret_cast<uintptr_t>(pointer) >> 4) * 0x9E3779B97F4A7C15ull;
}

Shard &shardFor(const void *pointer)
{
	return shards()[hashOf(pointer) >> 58];
}

size_t homeSlot(const Table &table, const void *pointer)
{
	return (hashOf(pointer) >> 20) & table.mask;
}

// The slot holding the block, or the table's size when no slot does.
size_t slotOf(const Table &table, const void *pointer)
{
	for (size_t i = homeSlot(table, pointer), probes = 0; probes <= table.mask; i = (i + 1) & table.mask, ++probes) {
		Entry *entry = table.slots[i].load(std::memory_order_acquire);
		if (!entry)
			break;
		if (entry->key.load(std::memory_order_acquire) == pointer)
			return i;
	}
	return table.mask + 1;
}

Entry *entryAt(const Table &table, size_t slot)
{
	return slot > table.mask ? nullptr : table.slots[slot].load(std::memory_order_acquire);
}

// With the shard's lock held.
Entry *findLocked(Shard &shard, const void *pointer)
{
	const Table &table = *shard.table.load(std::memory_order_relaxed);
	return entryAt(table, slotOf(table, pointer));
}

// The block's entry, or NULL when it isn't registered.
Entry *lookUp(Shard &shard, const void *pointer)
{
	const Table &table = *shard.table.load(std::memory_order_acquire);
	if (Entry *entry = entryAt(table, slotOf(table, pointer)))
		return entry;
	// A miss may be a block that a writer is moving to other slots: ask again with writers held off.
	std::lock_guard<std::mutex> guard(shard.lock);
	return findLocked(shard, pointer);
}

// With the lock held, into the current table, which has an empty slot.
void place(Table &table, Entry *entry, const void *pointer)
{
	size_t i = homeSlot(table, pointer);
	for (Entry *held; (held = table.slots[i].load(std::memory_order_relaxed)) && held != &removed;)
		i = (i + 1) & table.mask;
	table.slots[i].store(entry, std::memory_order_release);
}

// Keeps at least half the slots empty, so probes stay short and always end. Removed slots are
// dropped by placing the live blocks again: in a table twice the size when they fill a quarter of
// it, else in the same table (readers who miss a block meanwhile ask again under the lock).
void makeRoom(Shard &shard)
{
	Table *table = shard.table.load(std::memory_order_relaxed);
	size_t capacity = table->mask + 1;
	if ((shard.used + 1) * 2 <= capacity)
		return;
	std::vector<Entry *> entries;
	entries.reserve(shard.live);
	for (size_t i = 0; i < capacity; ++i) {
		Entry *entry = table->slots[i].load(std::memory_order_relaxed);
		if (entry && entry != &removed)
			entries.push_back(entry);
	}
	Table *target = table;
	if (shard.live * 4 >= capacity) {
		shard.tables.push_back(std::make_unique<Table>(capacity * 2));
		target = shard.tables.back().get();
	} else {
		for (size_t i = 0; i < capacity; ++i)
			table->slots[i].store(nullptr, std::memory_order_relaxed);
	}
	for (Entry *entry : entries)
		place(*target, entry, entry->key.load(std::memory_order_relaxed));
	shard.table.store(target, std::memory_order_release);
	shard.used = shard.live;
}

void describe(Entry &entry, const Block &block)
{
	entry.block = block;
	entry.referenceCount.store(0, std::memory_order_relaxed);
}

void enter(const void *pointer, const Block &block)
{
	if (!pointer)
		return;
	Shard &shard = shardFor(pointer);
	std::lock_guard<std::mutex> guard(shard.lock);
	if (Entry *entry = findLocked(shard, pointer)) {
		JexLog(__FILE__, __LINE__, __func__, "%p (%s) is already registered (by %s:%u); replacing the entry", pointer,
		       block.description, entry->block.file, entry->block.line);
		describe(*entry, block);
		return;
	}
	makeRoom(shard);
	Entry *entry;
	if (shard.spares.empty()) {
		entry = new Entry;
	} else {
		entry = shard.spares.back();
		shard.spares.pop_back();
	}
	describe(*entry, block);
	entry->key.store(pointer, std::memory_order_release);
	place(*shard.table.load(std::memory_order_relaxed), entry, pointer);
	++shard.used;
	++shard.live;
}

// Unregisters a block whose count has run out; answers its deallocator.
JexDeallocateFunction remove(Shard &shard, const void *pointer)
{
	std::lock_guard<std::mutex> guard(shard.lock);
	Table &table = *shard.table.load(std::memory_order_relaxed);
	size_t slot = slotOf(table, pointer);
	Entry *entry = entryAt(table, slot);
	if (!entry)
		return nullptr;
	JexDeallocateFunction deallocate = entry->block.deallocate;
	table.slots[slot].store(&removed, std::memory_order_release);
	entry->key.store(nullptr, std::memory_order_release);
	shard.spares.push_back(entry);
	--shard.live;
	return deallocate;
}

} // namespace

extern "C" {

void JexRegisterF(const void *pointer, JexDeallocateFunction deallocate, const char *file, unsigned int line,
                  const char *function, const char *description)
{
	enter(pointer, {deallocate, false, file, line, function, description});
}

void JexRegisterSingletonF(const void *pointer, const char *file, unsigned int line, const char *function,
                           const char *description)
{
	enter(pointer, {nullptr, true, file, line, function, description});
}

void JexRetain(const void *pointer)
{
	if (!pointer)
		return;
	Entry *entry = lookUp(shardFor(pointer), pointer);
	if (!entry) {
		if (JexIsDebugEnabled())
			JexLog(__FILE__, __LINE__, __func__, "Retaining %p, which isn't registered", pointer);
		return;
	}
	if (!entry->block.singleton)
		entry->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void JexRelease(const void *pointer)
{
	if (!pointer)
		return;
	Shard &shard = shardFor(pointer);
	Entry *entry = lookUp(shard, pointer);
	if (!entry) {
		if (JexIsDebugEnabled())
			JexLog(__FILE__, __LINE__, __func__, "Releasing %p, which isn't registered", pointer);
		return;
	}
	// A release of a block nobody retained frees it too: the idiom for temporaries.
	if (entry->block.singleton || entry->referenceCount.fetch_sub(1, std::memory_order_acq_rel) > 1)
		return;
	// Outside the lock: a destructor releases what the block holds, which may sit in this shard.
	if (JexDeallocateFunction deallocate = remove(shard, pointer))
		deallocate(const_cast<void *>(pointer));
}

bool JexHeap_isLiveBlock(const void *pointer, JexDeallocateFunction deallocate)
{
	if (!pointer)
		return false;
	Shard &shard = shardFor(pointer);
	std::lock_guard<std::mutex> guard(shard.lock);
	Entry *entry = findLocked(shard, pointer);
	return entry && !entry->block.singleton && entry->block.deallocate == deallocate;
}

size_t JexHeap_countLiveBlocks(const char *description)
{
	if (!description)
		return 0;
	size_t count = 0;
	for (Shard &shard : shards()) {
		std::lock_guard<std::mutex> guard(shard.lock);
		const Table &table = *shard.table.load(std::memory_order_relaxed);
		for (size_t i = 0; i <= table.mask; ++i) {
			Entry *entry = table.slots[i].load(std::memory_order_relaxed);
			if (entry && entry != &removed && !entry->block.singleton && entry->block.description &&
			    strcmp(entry->block.description, description) == 0)
				++count;
		}
	}
	return count;
}

long JexHeap_getReferenceCount(const void *pointer)
{
	if (!pointer)
		return -1;
	Shard &shard = shardFor(pointer);
	std::lock_guard<std::mutex> guard(shard.lock);
	Entry *entry = findLocked(shard, pointer);
	return entry ? entry->referenceCount.load(std::memory_order_relaxed) : -1;
}

} // extern "C"
