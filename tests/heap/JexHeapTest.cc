/*
 * Exercises a registry that counts references to plain heap blocks and calls each block's own
 * destructor when the last reference goes. Blocks are registered with a count of 0, so a test
 * retains a block before the release that is meant to free it. Most tests watch a shared counter
 * that the destructor raises, or ask the registry which blocks are still live. The last two run
 * many threads against the registry at once.
 */
#include "JexHeap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Shared by the tests, so each one that reads it sets it to 0 first.
std::atomic<int> freed{0};

void countingFree(void *block)
{
	freed.fetch_add(1);
	free(block);
}

// The file and line recorded are those of this helper, whoever calls it, so the description is
// what tells its blocks apart.
void *makeBlock(const char *description = "test block")
{
	void *block = calloc(1, 16);
	JexRegisterF(block, countingFree, __FILE__, __LINE__, __func__, description);
	return block;
}

TEST(JexHeap, retainThenReleaseFreesAnUnretainedBlock)
{
	freed = 0;
	void *block = makeBlock();
	EXPECT_EQ(JexHeap_getReferenceCount(block), 0);
	JexRetain(block);
	EXPECT_EQ(freed, 0);
	JexRelease(block);
	EXPECT_EQ(freed, 1);
	EXPECT_FALSE(JexHeap_isLiveBlock(block, countingFree));
}

TEST(JexHeap, blockLivesUntilItsLastRelease)
{
	freed = 0;
	void *block = makeBlock();
	JexRetain(block);
	JexRetain(block);
	JexRelease(block);
	EXPECT_EQ(freed, 0);
	EXPECT_TRUE(JexHeap_isLiveBlock(block, countingFree));
	EXPECT_FALSE(JexHeap_isLiveBlock(block, free)) << "a live block of another kind is not this kind";
	JexRelease(block);
	EXPECT_EQ(freed, 1);
}

TEST(JexHeap, nullIsIgnored)
{
	JexRetain(nullptr);
	JexRelease(nullptr);
	EXPECT_FALSE(JexHeap_isLiveBlock(nullptr, free));
}

TEST(JexHeap, singletonsSurviveAnyCount)
{
	static char singleton[8];
	JexRegisterSingletonF(singleton, __FILE__, __LINE__, __func__, "singleton");
	// Three releases without a retain would take an ordinary count below zero; a singleton's count
	// still reads 0 afterwards.
	for (int i = 0; i < 3; ++i)
		JexRelease(singleton);
	JexRetain(singleton);
	JexRelease(singleton);
	EXPECT_EQ(JexHeap_getReferenceCount(singleton), 0);
	EXPECT_FALSE(JexHeap_isLiveBlock(singleton, nullptr)) << "singletons are no {\"pointer\"} target";
}

TEST(JexHeap, countsLiveBlocksByDescription)
{
	// No other test here uses this description, so the counts 2, 1 and 0 are exact.
	void *a = makeBlock("leak-check");
	void *b = makeBlock("leak-check");
	EXPECT_EQ(JexHeap_countLiveBlocks("leak-check"), 2u);
	JexRetain(a);
	JexRelease(a);
	EXPECT_EQ(JexHeap_countLiveBlocks("leak-check"), 1u);
	JexRetain(b);
	JexRelease(b);
	EXPECT_EQ(JexHeap_countLiveBlocks("leak-check"), 0u);
}

// A destructor that releases another block of the registry must not deadlock.
void *innerBlock;
// Runs inside the release of the outer block. A destructor is handed only its own block, so the
// inner one is reached through a global.
void releaseInner(void *block)
{
	JexRelease(innerBlock);
	free(block);
}

TEST(JexHeap, destructorMayReleaseOtherBlocks)
{
	freed = 0;
	innerBlock = makeBlock();
	JexRetain(innerBlock);
	void *outer = calloc(1, 16);
	JexRegisterF(outer, releaseInner, __FILE__, __LINE__, __func__, "outer");
	JexRetain(outer);
	JexRelease(outer);
	// Only the inner block is freed through countingFree, so 1 means that the nested release ran
	// once.
	EXPECT_EQ(freed, 1);
}

TEST(JexHeap, sharedBlocksAcrossThreadsAreFreedExactlyOnce)
{
	freed = 0;
	constexpr int blockCount = 16, threadCount = 8, pairs = 100000;
	std::vector<void *> blocks;
	for (int i = 0; i < blockCount; ++i) {
		blocks.push_back(makeBlock());
		JexRetain(blocks.back()); // the test's own reference keeps each alive during the storm
	}
	std::vector<std::thread> threads;
	for (int t = 0; t < threadCount; ++t)
		threads.emplace_back([&, t] {
			for (int i = 0; i < pairs; ++i) {
				// Each thread starts one block further on, so threads keep meeting on the same
				// blocks: thread 3 at step 14 takes block (14 + 3) % 16 = 1.
				void *block = blocks[(i + t) % blockCount];
				JexRetain(block);
				JexRelease(block);
			}
		});
	for (auto &thread : threads)
		thread.join();
	// After 800000 pairs the test's own references must still hold every block; a lost retain
	// would have freed one early.
	EXPECT_EQ(freed, 0);
	for (void *block : blocks)
		JexRelease(block);
	EXPECT_EQ(freed, blockCount);
}

// Threads retain and release held blocks while another registers and frees thousands of others,
// so the registry moves the held blocks to other slots and larger tables under the readers: no
// retain or release may be lost or land on another block.
TEST(JexHeap, countsHoldWhileOtherBlocksComeAndGo)
{
	freed = 0;
	constexpr int heldCount = 64, readerCount = 4, churn = 100000, mostAlive = 6000;
	std::vector<void *> held;
	for (int i = 0; i < heldCount; ++i) {
		held.push_back(makeBlock("held"));
		JexRetain(held.back());
	}
	std::atomic<bool> done{false};
	std::vector<std::thread> readers;
	for (int t = 0; t < readerCount; ++t)
		readers.emplace_back([&, t] {
			for (size_t i = size_t(t); !done.load(); ++i) {
				void *block = held[i % heldCount];
				// Two references per reader at most, so a held block's count moves between 1 and 1
				// + 4 * 2 = 9 and never reaches 0.
				JexRetain(block);
				JexRetain(block);
				JexRelease(block);
				JexRelease(block);
			}
		});
	std::vector<void *> alive;
	for (int i = 1; i <= churn; ++i) {
		alive.push_back(makeBlock("churn"));
		JexRetain(alive.back());
		// Batches of changing sizes: the tables grow, then fill with removed slots.
		if (alive.size() >= size_t(i % mostAlive) + 1) {
			for (void *block : alive)
				JexRelease(block);
			alive.clear();
		}
	}
	for (void *block : alive)
		JexRelease(block);
	// Set only after the last churn block is gone, so the readers are active during all the
	// registering and freeing.
	done = true;
	for (auto &reader : readers)
		reader.join();
	EXPECT_EQ(freed, churn);
	EXPECT_EQ(JexHeap_countLiveBlocks("churn"), 0u);
	EXPECT_EQ(JexHeap_countLiveBlocks("held"), size_t(heldCount));
	for (void *block : held) {
		// Exactly the test's own reference is left: a lost release would show as 2 or more, a lost
		// retain as a block freed too soon.
		EXPECT_EQ(JexHeap_getReferenceCount(block), 1);
		JexRelease(block);
	}
	EXPECT_EQ(freed, churn + heldCount);
}

} // namespace
