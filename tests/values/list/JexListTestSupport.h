#pragma once
// What the list suites share: a fixture that checks every list and text a test made is freed by
// its end, and an element type over integers that counts what the list retains and releases.

#include "JexHeap.h"
#include "JexListDesign.h"
#include "JexText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Every test starts and ends with the same number of live lists and texts.
class JexLiveBlockTest : public ::testing::Test {
protected:
	void SetUp() override { baseline = liveBlocks(); }
	void TearDown() override { EXPECT_EQ(liveBlocks(), baseline) << "lists or texts left alive"; }

private:
	std::map<std::string, size_t> baseline;
	static std::map<std::string, size_t> liveBlocks()
	{
		std::map<std::string, size_t> counts;
		for (const char *description : {"l", "newList", "text", "t", "processedString"})
			counts[description] = JexHeap_countLiveBlocks(description);
		return counts;
	}
};

// Integers whose retains and releases are counted per value, whose order can be made to lie, and
// whose summaries come from a table.
struct CountedTraits {
	using Element = int64_t;
	static constexpr const char *file = "JexListTestSupport.h";
	static constexpr const char *createName = "CountedTraits";
	static void destroy(void *list);
	static inline std::map<int64_t, int> held; // retains minus releases
	static inline std::vector<int64_t> released;
	static inline bool (*order)(int64_t, int64_t) = [](int64_t a, int64_t b) { return a < b; };
	static inline std::map<int64_t, std::string> summaries;

	static void retain(int64_t value) { ++held[value]; }
	static void release(int64_t value)
	{
		--held[value];
		released.push_back(value);
	}
	static int64_t makeFromJson(json_object *js) { return json_object_get_int64(js); }
	static constexpr bool keepsDefault = false;
	static constexpr bool writesDecimals = false;
	static json_object *getJson(int64_t value) { return json_object_new_int64(value); }
	static char *getSummary(int64_t value)
	{
		auto found = summaries.find(value);
		return strdup(found != summaries.end() ? found->second.c_str() : std::to_string(value).c_str());
	}
	static bool areEqual(int64_t a, int64_t b) { return a == b; }
	static bool isLessThan(int64_t a, int64_t b) { return order(a, b); }
};
using CountedList = JexListDesign::Family<CountedTraits>;
inline void CountedTraits::destroy(void *list)
{
	CountedList::destroy(list);
}

// A list of counted integers, held for a test's length.
class HeldCountedList {
public:
	explicit HeldCountedList(std::vector<int64_t> values) : list(CountedList::make(__LINE__, "test", "l"))
	{
		JexRetain(list);
		for (int64_t value : values)
			CountedList::append(list, value);
	}
	~HeldCountedList() { JexRelease(list); }
	HeldCountedList(const HeldCountedList &) = delete;
	HeldCountedList &operator=(const HeldCountedList &) = delete;
	operator CountedList::List *() const { return list; }
	std::vector<int64_t> values() const { return list->elements; }

private:
	CountedList::List *list;
};
