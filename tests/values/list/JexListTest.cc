// The list design, through its generated instances and through an instance over counted integers.
#include "JexListTestSupport.h"
#include "JexList_JexInteger.h"
#include "JexList_JexReal.h"
#include "JexList_JexText.h"
#include "JexList_JexUrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>

namespace {

using Values = std::vector<int64_t>;

// A list of integers held for a test's length.
class HeldIntegers {
public:
	// Retains the new list before filling it, so the holder owns one reference, which the
	// destructor gives back.
	explicit HeldIntegers(Values values) : list(JexListCreate_JexInteger())
	{
		JexList_JexInteger_retain(list);
		for (int64_t value : values)
			JexListAppendValue_JexInteger(list, value);
	}
	~HeldIntegers() { JexList_JexInteger_release(list); }
	// A copied holder would release the same reference a second time.
	HeldIntegers(const HeldIntegers &) = delete;
	HeldIntegers &operator=(const HeldIntegers &) = delete;
	// Lets the holder be passed straight to the JexList functions. The list stays owned by the
	// holder.
	operator JexList_JexInteger() const { return list; }
	Values values() const { return valuesOf(list); }

	// Copies the elements out. An empty or NULL list has NULL data and a count of 0, which makes
	// an empty range and so an empty vector.
	static Values valuesOf(JexList_JexInteger list)
	{
		int64_t *data = JexListGetData_JexInteger(list);
		return Values(data, data + JexListGetCount_JexInteger(list));
	}

private:
	JexList_JexInteger list;
};

// The values of a new list (none for NULL), which is freed.
std::optional<Values> takeIntegers(JexList_JexInteger list)
{
	// Keeps "no list" apart from an empty list, since several functions return NULL when there is
	// nothing to give.
	if (!list)
		return std::nullopt;
	Values values = HeldIntegers::valuesOf(list);
	// The values were copied above because this pair frees the list along with its array.
	JexList_JexInteger_retain(list);
	JexList_JexInteger_release(list);
	return values;
}

// Resets the bookkeeping of CountedTraits before each test. It is static, so counts, releases and
// a replaced order would otherwise carry over from the test before.
class JexList : public JexLiveBlockTest {
protected:
	void SetUp() override
	{
		JexLiveBlockTest::SetUp();
		CountedTraits::held.clear();
		CountedTraits::released.clear();
		CountedTraits::order = [](int64_t a, int64_t b) { return a < b; };
	}
	// Every retain the list took has been matched by a release.
	static void expectNothingHeld()
	{
		// A value that was retained and fully released stays in the map with the count 0, so the
		// counts are checked and not whether the map is empty.
		for (auto [value, count] : CountedTraits::held)
			EXPECT_EQ(count, 0) << "value " << value;
	}
};

TEST_F(JexList, GetValueClampsPositions)
{
	// Positions count from 1. Position 0 reads the first element, and anything past the end reads
	// the last.
	HeldIntegers list({10, 20, 30});
	struct Case {
		uint64_t position;
		int64_t value;
	} cases[] = {{0, 10}, {1, 10}, {2, 20}, {3, 30}, {4, 30}, {UINT64_MAX, 30}};
	for (const Case &c : cases)
		EXPECT_EQ(JexListGetValue_JexInteger(list, c.position), c.value) << c.position;

	HeldIntegers empty({});
	// With nothing to clamp to, the element type's default is read: 0 for integers, NULL for
	// texts.
	EXPECT_EQ(JexListGetValue_JexInteger(empty, 1), 0);
	EXPECT_EQ(JexListGetValue_JexInteger(nullptr, 1), 0);
	EXPECT_EQ(JexListGetCount_JexInteger(nullptr), 0u);
	JexList_JexText texts = JexListCreate_JexText();
	EXPECT_EQ(JexListGetValue_JexText(texts, 0), nullptr);
	EXPECT_EQ(JexListGetValue_JexText(nullptr, 0), nullptr);
	EXPECT_EQ(JexListGetData_JexText(texts), nullptr);
	JexList_JexText_retain(texts);
	JexList_JexText_release(texts);
	EXPECT_EQ(JexListGetData_JexInteger(nullptr), nullptr);
}

// An empty URL list reads as the empty URL; reads are borrowed and never released, so however
// many there are, they leave at most the one empty URL alive.
TEST_F(JexList, ReadingAnEmptyUrlListLeavesNoBlockPerRead)
{
	JexList_JexUrl urls = JexListCreate_JexUrl();
	JexList_JexUrl_retain(urls);
	size_t before = JexHeap_countLiveBlocks("url");
	JexUrl first = JexListGetValue_JexUrl(urls, 1);
	ASSERT_NE(first, nullptr);
	EXPECT_STREQ(first, "");
	// Odd reads use the empty list and even ones a NULL list, and both must give an empty URL.
	for (int read = 0; read < 100; ++read)
		EXPECT_STREQ(JexListGetValue_JexUrl(read % 2 ? urls : nullptr, read), "");
	EXPECT_LE(JexHeap_countLiveBlocks("url"), before + 1);
	// A holder of what it read retains and releases it; the empty URL outlives that.
	JexUrl_retain(first);
	JexUrl_release(first);
	EXPECT_STREQ(JexListGetValue_JexUrl(urls, 1), "");
	JexList_JexUrl_release(urls);
}

TEST_F(JexList, InsertAndPrepend)
{
	// The value goes in before the element now at that position, so 2 gives {1, 9, 2, 3}. Position
	// 0 acts as 1, and a position past the end appends.
	struct Case {
		uint64_t position;
		Values result;
	} cases[] = {
	    {0, {9, 1, 2, 3}}, {1, {9, 1, 2, 3}}, {2, {1, 9, 2, 3}},
	    {3, {1, 2, 9, 3}}, {4, {1, 2, 3, 9}}, {99, {1, 2, 3, 9}},
	};
	for (const Case &c : cases) {
		HeldIntegers list({1, 2, 3});
		JexListInsertValue_JexInteger(list, 9, c.position);
		EXPECT_EQ(list.values(), c.result) << c.position;
	}
	HeldIntegers list({1});
	JexListPrependValue_JexInteger(list, 0);
	JexListAppendValue_JexInteger(list, 2);
	EXPECT_EQ(list.values(), (Values{0, 1, 2}));
	// A NULL list is ignored by each way of adding.
	JexListInsertValue_JexInteger(nullptr, 9, 1);
	JexListPrependValue_JexInteger(nullptr, 9);
	JexListAppendValue_JexInteger(nullptr, 9);
}

TEST_F(JexList, SetValue)
{
	// Without growing, a position past the end replaces the last element, and an empty list stays
	// empty. With growing, the gap is filled with zeros: position 5 of an empty list gives four
	// zeros and then the 7. Position 0 means the first place in both modes.
	struct Case {
		Values list;
		uint64_t position;
		bool grow;
		Values result;
	} cases[] = {
	    {{}, 5, true, {0, 0, 0, 0, 7}},  {{}, 5, false, {}},         {{}, 0, true, {7}},
	    {{1, 2}, 9, false, {1, 7}},      {{1, 2}, 0, false, {7, 2}}, {{1, 2}, 2, true, {1, 7}},
	    {{1, 2}, 4, true, {1, 2, 0, 7}},
	};
	for (const Case &c : cases) {
		HeldIntegers list(c.list);
		JexListSetValue_JexInteger(list, 7, c.position, c.grow);
		EXPECT_EQ(list.values(), c.result) << c.position << " " << c.grow;
	}

	HeldCountedList counted({1, 2});
	CountedList::set(counted, 3, 2, false);
	// The replaced element is released once, and nothing else is.
	EXPECT_EQ(CountedTraits::released, Values{2});
	CountedList::set(counted, 4, 4, true); // the zero filler is not retained
	EXPECT_EQ(counted.values(), (Values{1, 3, 0, 4}));
	EXPECT_EQ(CountedTraits::held[0], 0);
	EXPECT_EQ(CountedTraits::held[4], 1);

	// Setting a text over itself keeps it alive: retain before release.
	JexList_JexText texts = JexListCreate_JexText();
	JexList_JexText_retain(texts);
	JexListAppendValue_JexText(texts, JexText_make("kept"));
	// The list is the text's only holder here, so releasing the old element first would free the
	// very text about to be stored.
	JexListSetValue_JexText(texts, JexListGetValue_JexText(texts, 1), 1, false);
	EXPECT_STREQ(JexListGetValue_JexText(texts, 1), "kept");
	JexList_JexText_release(texts);
}

TEST_F(JexList, GrowingToAnImpossibleSizeLeavesTheListAlone)
{
	HeldIntegers list({1, 2});
	// As unsigned numbers the negative ones are huge: -5 is 2^64 - 5. Even the smallest, 2^62
	// elements of 8 bytes, would take 2^65 bytes, more than a 64-bit size can express.
	for (uint64_t position : {UINT64_MAX, uint64_t(-5), uint64_t(INT64_MIN), uint64_t(1) << 62}) {
		JexListSetValue_JexInteger(list, 7, position, true);
		EXPECT_EQ(list.values(), (Values{1, 2})) << position;
	}
	HeldCountedList counted({1});
	CountedList::set(counted, 5, UINT64_MAX, true);
	EXPECT_EQ(counted.values(), Values{1});
	// A value that couldn't be stored must not stay retained, or it would never be released.
	EXPECT_EQ(CountedTraits::held[5], 0);

	// A list made with such a count is made empty.
	EXPECT_EQ(takeIntegers(JexListCreateWithCount_JexInteger(UINT64_MAX, 7)), Values{});
	CountedList::List *made = CountedList::makeWithCount(uint64_t(-5), 5, __LINE__, "test");
	// The retain makes this test a holder, so that the release below frees the empty list.
	JexRetain(made);
	EXPECT_EQ(CountedTraits::held[5], 0);
	JexRelease(made);
}

TEST_F(JexList, RemoveByPosition)
{
	// Removal doesn't clamp, unlike reading: positions 0 and 4 of three elements leave the list
	// alone and release nothing.
	struct Case {
		uint64_t position;
		Values result, released;
	} cases[] = {{0, {1, 2, 3}, {}}, {4, {1, 2, 3}, {}}, {1, {2, 3}, {1}}, {2, {1, 3}, {2}}, {3, {1, 2}, {3}}};
	for (const Case &c : cases) {
		// The list of the previous round released its remaining elements when it was destroyed, so
		// the record is emptied before each case.
		CountedTraits::released.clear();
		HeldCountedList list({1, 2, 3});
		CountedList::removeAt(list, c.position);
		EXPECT_EQ(list.values(), c.result) << c.position;
		EXPECT_EQ(CountedTraits::released, c.released) << c.position;
	}
	HeldIntegers list({1, 2, 3});
	JexListRemoveFirstValue_JexInteger(list);
	JexListRemoveLastValue_JexInteger(list);
	EXPECT_EQ(list.values(), Values{2});
	// This takes the last element, so the two calls after it work on an empty list and must do
	// nothing.
	JexListRemoveValue_JexInteger(list, 1);
	JexListRemoveFirstValue_JexInteger(list);
	JexListRemoveLastValue_JexInteger(list);
	JexListRemoveValue_JexInteger(nullptr, 1);
	JexListRemoveAll_JexInteger(nullptr);
	EXPECT_EQ(JexListGetCount_JexInteger(list), 0u);
}

TEST_F(JexList, RemoveAllReleasesFromTheLastAndKeepsStorage)
{
	HeldCountedList list({1, 2, 3});
	// Capacity isn't visible through the list functions, so it is read from the list's own vector.
	size_t capacity = static_cast<CountedList::List *>(list)->elements.capacity();
	CountedList::removeAll(list);
	EXPECT_EQ(CountedTraits::released, (Values{3, 2, 1}));
	EXPECT_EQ(static_cast<CountedList::List *>(list)->elements.capacity(), capacity);
	// The list has to stay usable after being emptied.
	CountedList::append(list, 4);
	EXPECT_EQ(list.values(), Values{4});
}

TEST_F(JexList, ExchangeClampsPositions)
{
	HeldIntegers list({1, 2, 3});
	// Position 0 is taken as 1 and 99 as 3, so the first and last elements change places.
	JexListExchangeValues_JexInteger(list, 0, 99);
	EXPECT_EQ(list.values(), (Values{3, 2, 1}));
	JexListExchangeValues_JexInteger(list, 2, 2);
	EXPECT_EQ(list.values(), (Values{3, 2, 1}));
	JexListExchangeValues_JexInteger(nullptr, 1, 2);
	HeldIntegers empty({});
	JexListExchangeValues_JexInteger(empty, 1, 2);
	JexListReverse_JexInteger(list);
	EXPECT_EQ(list.values(), (Values{1, 2, 3}));
	JexListReverse_JexInteger(nullptr);
}

TEST_F(JexList, Subset)
{
	HeldIntegers five({1, 2, 3, 4, 5});
	// The range start to start + count - 1 is cut to the list. {0, 2} covers positions 0 and 1, of
	// which only 1 exists, and {-2, 5} reaches from -2 to 2, giving two elements. A range that
	// misses the list gives NULL. The INT64 limits check that start + count doesn't overflow into
	// a wrong range.
	struct Case {
		int64_t start, count;
		std::optional<Values> result;
	} cases[] = {
	    {2, 3, Values{2, 3, 4}},
	    {0, 2, Values{1}},
	    {-2, 5, Values{1, 2}},
	    {4, 10, Values{4, 5}},
	    {3, INT64_MAX, Values{3, 4, 5}},
	    {1, 5, Values{1, 2, 3, 4, 5}},
	    {6, 1, std::nullopt},
	    {1, 0, std::nullopt},
	    {1, -1, std::nullopt},
	    {-5, 3, std::nullopt},
	    {INT64_MIN, INT64_MAX, std::nullopt},
	    {INT64_MAX, INT64_MAX, std::nullopt},
	    {INT64_MIN, INT64_MIN, std::nullopt},
	};
	for (const Case &c : cases)
		EXPECT_EQ(takeIntegers(JexListSubset_JexInteger(five, c.start, c.count)), c.result)
		    << c.start << " " << c.count;
	HeldIntegers empty({});
	EXPECT_EQ(JexListSubset_JexInteger(empty, 1, 1), nullptr);
	EXPECT_EQ(JexListSubset_JexInteger(nullptr, 1, 1), nullptr);

	// Shows that the subset is one block counted under the name "newList". takeIntegers is then
	// called only to free it.
	size_t before = JexHeap_countLiveBlocks("newList");
	JexList_JexInteger subset = JexListSubset_JexInteger(five, 1, 2);
	EXPECT_EQ(JexHeap_countLiveBlocks("newList"), before + 1);
	takeIntegers(subset);
}

TEST_F(JexList, ShuffleWithinChaos)
{
	// Each value equals its index, so a value found at place k also tells where it came from.
	Values original = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
	// Zero, a negative number and NaN all mean no shuffling.
	for (double chaos : {0.0, -1.0, double(NAN)}) {
		HeldIntegers list(original);
		JexListShuffle_JexInteger(list, chaos);
		EXPECT_EQ(list.values(), original) << chaos;
	}
	// Chaos 0.25 of 10: three swap steps, at places 0, 1 and 2, so every later place holds its
	// own element or one that was at places 0 to 2.
	bool changed = false;
	// One shuffle may happen to leave the list as it was, so a change is asked for only over the
	// 200 runs together, while the limits are checked in each.
	for (int run = 0; run < 200; ++run) {
		HeldIntegers list(original);
		JexListShuffle_JexInteger(list, 0.25);
		Values shuffled = list.values();
		for (size_t k = 3; k < shuffled.size(); ++k)
			ASSERT_TRUE(shuffled[k] == original[k] || shuffled[k] < 3) << k << " holds " << shuffled[k];
		changed |= shuffled != original;
		// Sorting brings the original back only if no element was lost or doubled.
		std::sort(shuffled.begin(), shuffled.end());
		ASSERT_EQ(shuffled, original);
	}
	EXPECT_TRUE(changed);

	HeldCountedList counted({1, 2, 3, 4});
	CountedList::shuffle(counted, 1);
	Values all = counted.values();
	std::sort(all.begin(), all.end());
	EXPECT_EQ(all, (Values{1, 2, 3, 4}));
	// Shuffling moves elements within the list, so their references stay as they are.
	EXPECT_TRUE(CountedTraits::released.empty());
	JexListShuffle_JexInteger(nullptr, 1);
}

TEST_F(JexList, SortsIntegersAndTexts)
{
	HeldIntegers list({5, -1, 3, 3, 0, 99, -7});
	JexListSort_JexInteger(list);
	EXPECT_EQ(list.values(), (Values{-7, -1, 0, 3, 3, 5, 99}));

	// 5000 values below 1000 guarantee many equal ones, and the fixed seed makes the run
	// repeatable.
	std::mt19937 random(7);
	Values many(5000);
	for (int64_t &value : many)
		value = random() % 1000;
	HeldIntegers large(many);
	JexListSort_JexInteger(large);
	std::sort(many.begin(), many.end());
	EXPECT_EQ(large.values(), many);

	JexList_JexText texts = JexListCreate_JexText();
	JexList_JexText_retain(texts);
	// The order puts capitals before small letters and NULL last, hence "B", "a", "b", NULL.
	for (const char *text : {"b", static_cast<const char *>(nullptr), "a", "B"})
		JexListAppendValue_JexText(texts, text ? JexText_make(text) : nullptr);
	JexListSort_JexText(texts);
	EXPECT_STREQ(JexListGetValue_JexText(texts, 1), "B");
	EXPECT_STREQ(JexListGetValue_JexText(texts, 2), "a");
	EXPECT_STREQ(JexListGetValue_JexText(texts, 3), "b");
	EXPECT_EQ(JexListGetValue_JexText(texts, 4), nullptr);
	JexList_JexText_release(texts);

	HeldIntegers one({4});
	JexListSort_JexInteger(one);
	JexListSort_JexInteger(nullptr);
	EXPECT_EQ(one.values(), Values{4});
}

// An element order that is no strict weak order must still only permute the list: the list's
// array is cut to its exact size, so AddressSanitizer sees any access past either end.
TEST_F(JexList, SortWithAnyOrderStaysWithinTheList)
{
	// Static, so that the lambda below can use it without a capture. A lambda with a capture
	// wouldn't convert to a function pointer.
	static std::mt19937 random(11);
	// None of these but the second is a strict weak order. The first and the last call an element
	// less than itself, and the third contradicts itself from call to call.
	bool (*orders[])(int64_t, int64_t) = {
	    [](int64_t, int64_t) { return true; },
	    [](int64_t, int64_t) { return false; },
	    [](int64_t, int64_t) { return random() % 2 == 0; },
	    [](int64_t a, int64_t b) { return a <= b; },
	};
	for (auto order : orders) {
		CountedTraits::order = order;
		for (int64_t size : {2, 3, 16, 17, 40, 100, 1000, 5000}) {
			Values values(size);
			for (int64_t &value : values)
				value = random() % 50;
			HeldCountedList list(values);
			static_cast<CountedList::List *>(list)->elements.shrink_to_fit();
			// Filling the list may not add to this record, but earlier rounds did when their lists
			// were destroyed, so it starts empty before the sort.
			CountedTraits::released.clear();
			CountedList::sort(list);
			ASSERT_TRUE(CountedTraits::released.empty()) << "sorting released an element";
			Values sorted = list.values();
			// With such orders the resulting sequence means nothing, so both sides are put in true
			// order and compared only for holding the same values.
			std::sort(sorted.begin(), sorted.end());
			std::sort(values.begin(), values.end());
			ASSERT_EQ(sorted, values) << "size " << size;
		}
		// The sort on a bare array of exactly the list's size.
		for (size_t size : {2, 17, 300}) {
			// No result is checked here. The array comes straight from new[], so reading or
			// writing past either end touches memory outside its block.
			std::unique_ptr<int64_t[]> array(new int64_t[size]);
			for (size_t i = 0; i < size; ++i)
				array[i] = random() % 10;
			JexListDesign::BoundedSort(array.get(), order).sort(size);
		}
	}
}

TEST_F(JexList, EqualityAndOrderOfLists)
{
	JexList_JexReal reals = JexListCreate_JexReal();
	JexList_JexReal_retain(reals);
	JexListAppendValue_JexReal(reals, NAN);
	EXPECT_TRUE(JexList_JexReal_areEqual(reals, reals)); // the same list, whatever its elements
	// NaN isn't equal to itself, so the copy differs from the list although it holds the same
	// element.
	JexList_JexReal other = JexListCopy_JexReal(reals);
	EXPECT_FALSE(JexList_JexReal_areEqual(reals, other));
	JexList_JexReal_retain(other);
	JexList_JexReal_release(other);
	JexList_JexReal_release(reals);

	HeldIntegers empty({}), a({1, 2}), b({1, 3}), a2({1, 2}), single({9});
	// The count is compared first and the elements only between lists of equal length, so {9}
	// comes before {1, 2}. NULL comes before an empty list and isn't equal to it.
	struct Case {
		JexList_JexInteger a, b;
		bool equal, less;
	} cases[] = {
	    {nullptr, nullptr, true, false},
	    {nullptr, empty, false, true},
	    {empty, nullptr, false, false},
	    {a, a2, true, false},
	    {a, b, false, true},
	    {b, a, false, false},
	    {single, a, false, true}, // shorter first, whatever its elements
	    {a, single, false, false},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(JexList_JexInteger_areEqual(c.a, c.b), c.equal);
		EXPECT_EQ(JexList_JexInteger_isLessThan(c.a, c.b), c.less);
	}
}

TEST_F(JexList, RemoveDuplicates)
{
	// The first of equal elements stays, in the original order, and the result is a new list while
	// the source keeps its duplicates.
	HeldIntegers list({1, 2, 1, 3, 2});
	EXPECT_EQ(takeIntegers(JexListRemoveDuplicates_JexInteger(list)), (Values{1, 2, 3}));
	EXPECT_EQ(list.values(), (Values{1, 2, 1, 3, 2}));
	HeldIntegers empty({});
	// An empty list gives NULL here, whereas copying an empty list gives a new empty one.
	EXPECT_EQ(JexListRemoveDuplicates_JexInteger(empty), nullptr);
	EXPECT_EQ(JexListRemoveDuplicates_JexInteger(nullptr), nullptr);

	JexList_JexReal reals = JexListCreate_JexReal();
	// Reals that differ by this little count as equal, so 1.000005 is dropped and the earlier 1.0
	// stays.
	for (double value : {1.0, 1.000005, 2.0})
		JexListAppendValue_JexReal(reals, value);
	JexList_JexReal unique = JexListRemoveDuplicates_JexReal(reals);
	ASSERT_EQ(JexListGetCount_JexReal(unique), 2u);
	EXPECT_EQ(JexListGetValue_JexReal(unique, 1), 1.0);
	EXPECT_EQ(JexListGetValue_JexReal(unique, 2), 2.0);
	// Neither list has been retained so far, so each pair frees one.
	for (JexList_JexReal made : {reals, unique}) {
		JexList_JexReal_retain(made);
		JexList_JexReal_release(made);
	}
}

TEST_F(JexList, CopiesAndCounts)
{
	HeldIntegers empty({});
	JexList_JexInteger copied = JexListCopy_JexInteger(empty);
	ASSERT_NE(copied, nullptr);
	// The copy is a list of its own, not the same one handed out again.
	EXPECT_NE(copied, (JexList_JexInteger)empty);
	EXPECT_EQ(takeIntegers(copied), Values{});
	EXPECT_EQ(JexListCopy_JexInteger(nullptr), nullptr);
	EXPECT_EQ(takeIntegers(JexListCreateWithCount_JexInteger(0, 5)), Values{});
	EXPECT_EQ(takeIntegers(JexListCreateWithCount_JexInteger(3, 5)), (Values{5, 5, 5}));

	// Every way in retains once, every way out releases once.
	{
		CountedList::List *made = CountedList::makeWithCount(3, 5, __LINE__, "test");
		JexRetain(made);
		EXPECT_EQ(CountedTraits::held[5], 3);
		CountedList::List *copy = CountedList::copy(made, __LINE__, "test");
		JexRetain(copy);
		EXPECT_EQ(CountedTraits::held[5], 6);
		CountedList::List *part = CountedList::subset(copy, 2, 1, __LINE__, "test");
		CountedList::List *unique = CountedList::removeDuplicates(copy, __LINE__, "test");
		// Three from made, three from copy, and one each from part and unique, which comes to 8.
		EXPECT_EQ(CountedTraits::held[5], 8);
		// Part and unique have no other holder and are freed by this pair. Made and copy were
		// retained earlier, so they survive it and need the two releases below.
		for (CountedList::List *list : {made, copy, part, unique}) {
			JexRetain(list);
			JexRelease(list);
		}
		JexRelease(made);
		JexRelease(copy);
	}
	expectNothingHeld();
}

TEST_F(JexList, KeepsItsTextsAlive)
{
	JexList_JexText texts = JexListCreate_JexText();
	JexList_JexText_retain(texts);
	JexText text = JexText_make("kept");
	JexText_retain(text);
	JexListAppendValue_JexText(texts, text);
	JexText_release(text); // the caller lets go; the list still holds it
	EXPECT_STREQ(JexListGetValue_JexText(texts, 1), "kept");
	// Only the list's reference is left, which shows that appending took exactly one.
	EXPECT_EQ(JexHeap_getReferenceCount(text), 1);
	JexListAppendValue_JexText(texts, nullptr);
	// One of the elements is NULL, so removal has to cope with an element that has nothing to
	// release.
	JexListRemoveAll_JexText(texts);
	JexListAppendValue_JexText(texts, JexText_make("again"));
	JexList_JexText_release(texts);
}

TEST_F(JexList, ForeachStopsAtTheFirstFalse)
{
	HeldIntegers list({1, 2, 3, 4});
	Values seen;
	JexListForeach_JexInteger(list, [&](int64_t value) {
		// The element that ends the walk is still visited: 2 is recorded, the answer is false, and
		// 3 and 4 aren't reached.
		seen.push_back(value);
		return value < 2;
	});
	EXPECT_EQ(seen, (Values{1, 2}));
	// With no list there are no elements, so a single call of this function fails the test.
	JexListForeach_JexInteger(nullptr, [&](int64_t) {
		ADD_FAILURE();
		return true;
	});
}

TEST_F(JexList, DataIsTheContiguousArray)
{
	HeldIntegers list({4, 5, 6});
	int64_t *data = JexListGetData_JexInteger(list);
	EXPECT_EQ(data[0], 4);
	EXPECT_EQ(data[2], 6);
	// Writing through the pointer changes the list itself, so the pointer is the list's own array
	// and not a copy.
	data[1] = 50;
	EXPECT_EQ(JexListGetValue_JexInteger(list, 2), 50);
}

} // namespace
