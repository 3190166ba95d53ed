#include "JexImageTextCache.h"

#include "JexHeap.h"
#include "JexImageText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

JexFont font(JexColor color = {1, 1, 1, 1})
{
	return JexFont_make(nullptr, 18, false, color, JexHorizontalAlignment_Left, 1, 1);
}

JexImage makeText(const char *text, float backingScaleFactor = 1, JexFont f = font())
{
	return JexImage_makeText(text, f, backingScaleFactor, 1, 0, INFINITY, nullptr);
}

size_t liveImages()
{
	return JexHeap_countLiveBlocks("t");
}

// Waits, with a generous deadline, for the condition that the sweep should bring about.
template <typename Condition>
bool eventually(Condition condition)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return true;
}

// Each test starts once the images of the ones before have been swept away, so that counts of
// live images change only by what the test does.
class JexImageTextCache : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(eventually([] { return liveImages() == 0; }));
	}
};

TEST_F(JexImageTextCache, TheSameRequestGivesTheSameImage)
{
	size_t baseline = liveImages();
	JexPoint2d first[4], second[4] = {};
	JexImage image = JexImage_makeText("same request", font(), 1, 1, 0, INFINITY, first);
	ASSERT_TRUE(image);
	EXPECT_EQ(image, JexImage_makeText("same request", font(), 1, 1, 0, INFINITY, second));
	for (int i = 0; i < 4; ++i)
		EXPECT_TRUE(JexPoint2d_areEqual(first[i], second[i])) << i;
	EXPECT_EQ(baseline + 1, liveImages());
	// Any difference in the font or the parameters is another entry.
	JexImage doubled = makeText("same request", 2);
	JexImage red = makeText("same request", 1, font({1, 0, 0, 1}));
	EXPECT_NE(image, doubled);
	EXPECT_NE(image, red);
	EXPECT_EQ(baseline + 3, liveImages());
	// The cache holds the only reference.
	EXPECT_EQ(1, JexHeap_getReferenceCount(image));
}

TEST(JexFontClass, OrdersByFontThenEachParameter)
{
	JexFont small = font(), large = font();
	large.pointSize = 20;
	JexFontClass base(small, 1, 1, 0, 1);
	const JexFontClass greater[] = {
	    {large, 0, 0, -1, 0}, {small, 2, 0, -1, 0}, {small, 1, 2, -1, 0}, {small, 1, 1, 1, 0}, {small, 1, 1, 0, 2},
	};
	for (const JexFontClass &other : greater) {
		EXPECT_TRUE(base < other);
		EXPECT_FALSE(other < base);
	}
	JexFontClass copy(base);
	EXPECT_FALSE(copy < base);
	EXPECT_FALSE(base < copy);

	// NaN stands only for itself, after every number, so it never finds another request's image.
	JexFont unsized = font();
	unsized.pointSize = NAN;
	const JexFontClass nans[] = {{unsized, 1, 1, 0, 1},
	                             {small, NAN, 1, 0, 1},
	                             {small, 1, NAN, 0, 1},
	                             {small, 1, 1, NAN, 1},
	                             {small, 1, 1, 0, NAN}};
	for (const JexFontClass &nan : nans) {
		EXPECT_TRUE(base < nan);
		EXPECT_FALSE(nan < base);
		EXPECT_FALSE(nan < JexFontClass(nan));
	}
}

TEST_F(JexImageTextCache, ASweepKeepsEntriesUsedWithinTheLastSecond)
{
	JexImage image = makeText("recently used");
	size_t live = liveImages();
	JexImageTextCache_cleanup(nullptr);
	EXPECT_EQ(live, liveImages());
	EXPECT_EQ(image, makeText("recently used"));
}

TEST_F(JexImageTextCache, DropsAnImageNobodyAskedForDuringMoreThanASecond)
{
	size_t baseline = liveImages();
	JexImage image = makeText("soon unused");
	JexImage_retain(image);
	ASSERT_EQ(2, JexHeap_getReferenceCount(image));
	// The sweep gives up the cache's reference; the caller's keeps the image alive.
	EXPECT_TRUE(eventually([&] { return JexHeap_getReferenceCount(image) == 1; }));
	JexImage_release(image);
	EXPECT_EQ(baseline, liveImages());
	// Asked for again, it is drawn anew.
	ASSERT_TRUE(makeText("soon unused"));
	EXPECT_EQ(baseline + 1, liveImages());
	EXPECT_TRUE(eventually([&] { return liveImages() == baseline; }));
}

TEST_F(JexImageTextCache, ThreadsDrawingTheSameTextShareOneImage)
{
	size_t baseline = liveImages();
	const int threadCount = 8;
	std::vector<JexImage> images(threadCount);
	std::atomic<int> ready{0};
	std::vector<std::thread> threads;
	for (int i = 0; i < threadCount; ++i)
		threads.emplace_back([&, i] {
			++ready;
			while (ready < threadCount)
				std::this_thread::yield();
			images[i] = makeText("drawn by many threads at once");
		});
	for (std::thread &thread : threads)
		thread.join();
	for (JexImage image : images)
		EXPECT_EQ(images[0], image);
	EXPECT_EQ(baseline + 1, liveImages());
}

TEST(JexImageTextCacheExit, ReleasesEveryCachedImageOnceAtExit)
{
	// A fresh process: the cache's sweep runs on threads that a fork would not copy.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    makeText("held at exit");
		    makeText("held at exit", 2);
		    bool held = liveImages() == 2;
		    JexImageTextCache_fini();
		    // The exit-time run of the finaliser then finds nothing to do.
		    exit(held && liveImages() == 0 ? 0 : 1);
	    },
	    testing::ExitedWithCode(0), "");
}

} // namespace
