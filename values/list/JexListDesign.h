#pragma once
// The one list design of which every JexList_<T> is an instance. A list is one heap block holding
// a contiguous, growable array of its elements by value. It holds one retain (the element type's
// own) on each element it stores: every way in retains once, every way out releases once, and
// exchange, sort, shuffle and reverse only move elements. Elements read out are borrowed. NULL is
// the missing list: readers see it as empty and changers do nothing with it.
//
// Traits gives the element type and its operations:
//   using Element                       the element type, stored by value
//   file, destroy, createName           the instance's source path, its heap deallocator and the
//                                       name of its maker of new lists
//   retain, release                     the element's own (empty for plain values)
//   makeFromJson, getJson, getSummary   the element's forms; makeFromJson(NULL) is its default
//   keepsDefault                        whether the default is made once and held for good (heap
//                                       references: a read of an empty list is borrowed, so a
//                                       default made for each read would never be released)
//   areEqual, isLessThan                comparable elements only

#include "JexHeap.h"
#include "JexInteger.h"
#include "JexJsonText.h"
#include "JexLog.h"

#include <json-c/json.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace JexListDesign {

// Sorts in place by less, which need not be a strict weak order: every index read or written
// stays within [0, count), whatever less answers. Introsort: guarded quicksort partitions, a
// heap sort once the depth runs out, insertion sort for short runs.
template <typename T, typename Less>
class BoundedSort {
public:
	BoundedSort(T *elements, Less less) : a(elements), less(less) {}

	void sort(size_t count)
	{
		size_t depth = 0;
		for (size_t n = count; n > 1; n >>= 1)
			depth += 2;
		introsort(0, count, depth);
	}

private:
	T *a;
	Less less;

	void introsort(size_t begin, size_t end, size_t depth)
	{
		while (end - begin > 16) {
			if (depth-- == 0) {
				heapSort(begin, end);
				return;
			}
			size_t pivot = partition(begin, end);
			// Recurse into the smaller side, loop over the larger, so the stack stays logarithmic.
			if (pivot - begin < end - pivot - 1) {
				introsort(begin, pivot, depth);
				begin = pivot + 1;
			} else {
				introsort(pivot + 1, end, depth);
				end = pivot;
			}
		}
		insertionSort(begin, end);
	}

	// The pivot (median of three) ends at the returned place, not-greater elements before it and
	// not-smaller ones after it.
	size_t partition(size_t begin, size_t end)
	{
		size_t middle = begin + (end - begin) / 2, last = end - 1;
		if (less(a[middle], a[begin]))
			std::swap(a[middle], a[begin]);
		if (less(a[last], a[middle])) {
			std::swap(a[last], a[middle]);
			if (less(a[middle], a[begin]))
				std::swap(a[middle], a[begin]);
		}
		std::swap(a[begin], a[middle]);
		const T pivot = a[begin];
		size_t i = begin + 1, j = last;
		while (true) {
			while (i <= j && less(a[i], pivot))
				++i;
			while (i <= j && less(pivot, a[j]))
				--j;
			if (i >= j)
				break;
			std::swap(a[i++], a[j--]);
		}
		std::swap(a[begin], a[j]);
		return j;
	}

	void insertionSort(size_t begin, size_t end)
	{
		for (size_t i = begin + 1; i < end; ++i) {
			T value = a[i];
			size_t j = i;
			for (; j > begin && less(value, a[j - 1]); --j)
				a[j] = a[j - 1];
			a[j] = value;
		}
	}

	void heapSort(size_t begin, size_t end)
	{
		T *h = a + begin;
		size_t n = end - begin;
		for (size_t i = n / 2; i-- > 0;)
			siftDown(h, i, n);
		for (size_t last = n; last-- > 1;) {
			std::swap(h[0], h[last]);
			siftDown(h, 0, last);
		}
	}

	void siftDown(T *h, size_t i, size_t n)
	{
		for (size_t child; (child = 2 * i + 1) < n; i = child) {
			if (child + 1 < n && less(h[child], h[child + 1]))
				++child;
			if (!less(h[i], h[child]))
				return;
			std::swap(h[i], h[child]);
		}
	}
};

template <typename Traits>
class Family {
public:
	using T = typename Traits::Element;
	struct List {
		std::vector<T> elements;
	};

	template <typename Handle>
	static List *of(Handle handle)
	{
		return const_cast<List *>(reinterpret_cast<const List *>(handle));
	}

	// A new, registered, unretained list.
	static List *make(unsigned int line, const char *function, const char *description)
	{
		List *list = new List;
		JexRegisterF(list, Traits::destroy, Traits::file, line, function, description);
		return list;
	}

	static void destroy(void *handle)
	{
		List *list = static_cast<List *>(handle);
		removeAll(list);
		delete list;
	}

	static uint64_t count(const List *list) { return list ? list->elements.size() : 0; }

	static void append(List *list, T value)
	{
		if (!list)
			return;
		Traits::retain(value);
		list->elements.push_back(value);
	}

	static T value(const List *list, uint64_t position)
	{
		if (!count(list))
			return emptyValue();
		return list->elements[clamped(list, position)];
	}

	// What reading an empty list gives: the element's default.
	static T emptyValue()
	{
		if constexpr (Traits::keepsDefault) {
			static const T kept = [] {
				T made = Traits::makeFromJson(nullptr);
				Traits::retain(made);
				return made;
			}();
			return kept;
		} else {
			return Traits::makeFromJson(nullptr);
		}
	}

	static List *makeWithCount(uint64_t count, T value, unsigned int line, const char *function)
	{
		List *list = make(line, function, "l");
		if (count == 0 || !growTo(list, count))
			return list;
		for (T &element : list->elements) {
			Traits::retain(value);
			element = value;
		}
		return list;
	}

	static List *copy(const List *list, unsigned int line, const char *function)
	{
		if (!list)
			return nullptr;
		return copyRange(list, 0, list->elements.size(), line, function);
	}

	static T *data(List *list) { return count(list) ? list->elements.data() : nullptr; }

	static void forEach(const List *list, const std::function<bool(const T)> &function)
	{
		if (!count(list))
			return;
		const T *element = list->elements.data(), *end = element + list->elements.size();
		for (; element != end; ++element)
			if (!function(*element))
				return;
	}

	static void set(List *list, T value, uint64_t position, bool grow)
	{
		if (!list)
			return;
		uint64_t i = position == 0 ? 0 : position - 1;
		std::vector<T> &elements = list->elements;
		if (grow && i >= elements.size()) {
			if (!growTo(list, i + 1))
				return;
			Traits::retain(value);
			elements[i] = value;
			return;
		}
		if (elements.empty())
			return;
		T &target = elements[clamped(list, position)];
		T replaced = target;
		Traits::retain(value);
		target = value;
		Traits::release(replaced);
	}

	static void insert(List *list, T value, uint64_t position)
	{
		if (!list)
			return;
		std::vector<T> &elements = list->elements;
		Traits::retain(value);
		if (position > elements.size())
			elements.push_back(value);
		else
			elements.insert(elements.begin() + (position == 0 ? 0 : position - 1), value);
	}

	static void exchange(List *list, uint64_t positionA, uint64_t positionB)
	{
		if (!count(list))
			return;
		std::swap(list->elements[clamped(list, positionA)], list->elements[clamped(list, positionB)]);
	}

	static void sort(List *list)
	{
		if (count(list) < 2)
			return;
		// A lambda, not the function's address, so each comparison is a direct call.
		auto less = [](const T &a, const T &b) { return Traits::isLessThan(a, b); };
		BoundedSort sorter(list->elements.data(), less);
		sorter.sort(list->elements.size());
	}

	static bool areEqual(const List *a, const List *b)
	{
		if (a == b)
			return true;
		if (!a || !b || a->elements.size() != b->elements.size())
			return false;
		for (size_t k = 0; k < a->elements.size(); ++k)
			if (!Traits::areEqual(a->elements[k], b->elements[k]))
				return false;
		return true;
	}

	static bool isLessThan(const List *a, const List *b)
	{
		if (!a || !b)
			return !a && b;
		if (a->elements.size() != b->elements.size())
			return a->elements.size() < b->elements.size();
		for (size_t k = 0; k < a->elements.size(); ++k) {
			if (Traits::isLessThan(a->elements[k], b->elements[k]))
				return true;
			if (Traits::isLessThan(b->elements[k], a->elements[k]))
				return false;
		}
		return false;
	}

	// The first ceil(count × chaos) places receive randomly drawn elements; chaos 1 is a full
	// Fisher–Yates shuffle.
	static void shuffle(List *list, double chaos)
	{
		uint64_t n = count(list);
		if (!n)
			return;
		chaos = std::isnan(chaos) ? 0 : std::clamp(chaos, 0.0, 1.0);
		double steps = n * chaos;
		for (uint64_t i = 0; i < steps; ++i) {
			uint64_t j = JexInteger_random(i, n - 1);
			std::swap(list->elements[i], list->elements[j]);
		}
	}

	static void reverse(List *list)
	{
		if (list)
			std::reverse(list->elements.begin(), list->elements.end());
	}

	static List *subset(const List *list, int64_t start, int64_t count, unsigned int line, const char *function)
	{
		int64_t n = Family::count(list);
		__int128 first = std::max<int64_t>(start, 1);
		__int128 last = std::min<__int128>(static_cast<__int128>(start) + count - 1, n);
		if (n == 0 || last < first)
			return nullptr;
		return copyRange(list, first - 1, last, line, function);
	}

	static List *removeDuplicates(const List *list, unsigned int line, const char *function)
	{
		if (!count(list))
			return nullptr;
		List *kept = make(line, function, "newList");
		for (const T &element : list->elements) {
			bool seen = false;
			for (size_t k = 0; k < kept->elements.size() && !seen; ++k)
				seen = Traits::areEqual(element, kept->elements[k]);
			if (!seen)
				append(kept, element);
		}
		return kept;
	}

	// Position 0 and positions past the end remove nothing.
	static void removeAt(List *list, uint64_t position)
	{
		if (position == 0 || position > count(list))
			return;
		T removed = list->elements[position - 1];
		list->elements.erase(list->elements.begin() + (position - 1));
		Traits::release(removed);
	}

	static void removeLast(List *list)
	{
		if (!count(list))
			return;
		T removed = list->elements.back();
		list->elements.pop_back();
		Traits::release(removed);
	}

	// Releases from the last element to the first; the array keeps its storage.
	static void removeAll(List *list)
	{
		while (count(list))
			removeLast(list);
	}

	// Forms.

	static List *makeFromJson(json_object *js)
	{
		List *list = make(__LINE__, Traits::createName, "l");
		if (!json_object_is_type(js, json_type_array))
			return list;
		size_t length = json_object_array_length(js);
		list->elements.reserve(length);
		for (size_t k = 0; k < length; ++k)
			append(list, Traits::makeFromJson(json_object_array_get_idx(js, k)));
		return list;
	}

	static List *makeFromString(const char *string) { return JexJsonText::read(string, makeFromJson); }

	static json_object *getJson(const List *list, json_object *(*itemJson)(T))
	{
		json_object *array = json_object_new_array();
		for (uint64_t k = 0; k < count(list); ++k)
			json_object_array_add(array, itemJson(list->elements[k]));
		return array;
	}

	static char *string(const List *list, json_object *(*itemJson)(T))
	{
		if constexpr (Traits::writesDecimals)
			return decimals(list);
		return JexJsonText::takeString(getJson(list, itemJson));
	}

	// HTML: a header with the count, then element summaries as list items, up to 20 of them or
	// until their bytes pass 400, then an ellipsis item when some remain.
	static char *summary(const List *list)
	{
		uint64_t n = count(list);
		if (!n)
			return strdup("Empty list");
		std::string html = "List containing " + std::to_string(n) + (n == 1 ? " item" : " items") + ": <ul>";
		uint64_t written = 0;
		size_t bytes = 0;
		while (written < n) {
			char *item = Traits::getSummary(list->elements[written++]);
			std::string_view text = item ? item : "";
			if (text.find_first_not_of(' ') == std::string_view::npos)
				html += "<li>&nbsp;</li>";
			else
				html.append("<li>").append(text).append("</li>");
			bytes += text.size();
			free(item);
			if (written == 20 || bytes > 400)
				break;
		}
		if (written < n)
			html += "<li>…</li>";
		html += "</ul>";
		return strdup(html.c_str());
	}

private:
	// The 0-based place of a 1-based position: 0 is the first, past the end the last.
	static size_t clamped(const List *list, uint64_t position)
	{
		if (position == 0)
			return 0;
		return std::min<uint64_t>(position, list->elements.size()) - 1;
	}

	static List *copyRange(const List *list, size_t begin, size_t end, unsigned int line, const char *function)
	{
		List *copied = make(line, function, "newList");
		copied->elements.assign(list->elements.begin() + begin, list->elements.begin() + end);
		for (const T &element : copied->elements)
			Traits::retain(element);
		return copied;
	}

	// The text json-c prints for the list's JSON form when every element is an integer.
	static char *decimals(const List *list)
	{
		std::string text = "[";
		char digits[24];
		for (uint64_t k = 0; k < count(list); ++k) {
			if (k)
				text += ',';
			text.append(digits, std::to_chars(digits, digits + sizeof digits, list->elements[k]).ptr);
		}
		text += ']';
		return strdup(text.c_str());
	}

	// Grows the list to size elements, the new places all zero bits (the vector value-initialises
	// them, and every element type is a plain C type). A size no array can hold (a position or a
	// count read from a negative integer, say) leaves the list as it was.
	static bool growTo(List *list, uint64_t size)
	{
		try {
			if (size == 0 || size > list->elements.max_size())
				throw std::length_error("too large");
			list->elements.resize(size);
			return true;
		} catch (const std::exception &) {
			JEX_LOG("Couldn't grow the list to %llu elements.", static_cast<unsigned long long>(size));
			return false;
		}
	}
};

} // namespace JexListDesign
