// A list of 1,000,000 integers appended, sorted and taken through its text form, each against a
// baseline measured in the same iteration: std::vector with std::sort, and json-c parsing and
// printing the same array.
#include "JexBenchmarkRatio.h"
#include "JexList_JexInteger.h"

#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Times the list type on one fixed set of values, built on first use and shared by both
// benchmarks. Each benchmark gives JexBenchmarkRatio::compare two lambdas, the list's work and the
// baseline's. What has to exist before timing is made ahead of that call and released after it,
// because the lambdas capture it by reference.
const size_t count = 1000000;

const std::vector<int64_t> &randomValues()
{
	static std::vector<int64_t> values = [] {
		// The fixed seed yields the same sequence in every run, so figures from different runs
		// sort the same data. Values lie between 0 and 999,999,999 and may repeat.
		std::mt19937_64 random(1);
		std::vector<int64_t> made(count);
		for (int64_t &value : made)
			value = static_cast<int64_t>(random() % 1000000000);
		return made;
	}();
	return values;
}

void appendAndSort(benchmark::State &state)
{
	const std::vector<int64_t> &values = randomValues();
	JexBenchmarkRatio::compare(
	    state,
	    [&] {
		    // The list is made and filled anew in each pass; a list kept from the pass before
		    // would already be sorted.
		    JexList_JexInteger list = JexListCreate_JexInteger();
		    JexList_JexInteger_retain(list);
		    for (int64_t value : values)
			    JexListAppendValue_JexInteger(list, value);
		    JexListSort_JexInteger(list);
		    benchmark::DoNotOptimize(JexListGetValue_JexInteger(list, count / 2));
		    JexList_JexInteger_release(list);
	    },
	    [&] {
		    std::vector<int64_t> vector;
		    for (int64_t value : values)
			    vector.push_back(value);
		    std::sort(vector.begin(), vector.end());
		    benchmark::DoNotOptimize(vector[count / 2]);
	    });
}
BENCHMARK(appendAndSort)->UseManualTime()->Unit(benchmark::kMillisecond);

void jsonRoundTrip(benchmark::State &state)
{
	JexList_JexInteger list = JexListCreate_JexInteger();
	JexList_JexInteger_retain(list);
	for (int64_t value : randomValues())
		JexListAppendValue_JexInteger(list, value);
	// Serves only as the baseline's input; the list's side prints its own text in each pass.
	char *text = JexList_JexInteger_getString(list);
	JexBenchmarkRatio::compare(
	    state,
	    [&] {
		    char *written = JexList_JexInteger_getString(list);
		    JexList_JexInteger read = JexList_JexInteger_makeFromString(written);
		    JexList_JexInteger_retain(read);
		    benchmark::DoNotOptimize(JexListGetCount_JexInteger(read));
		    JexList_JexInteger_release(read);
		    free(written);
	    },
	    [&] {
		    json_object *parsed = json_tokener_parse(text);
		    // The printed string belongs to the parsed object and goes with it, so it isn't freed
		    // here.
		    benchmark::DoNotOptimize(json_object_to_json_string_ext(parsed, JSON_C_TO_STRING_PLAIN));
		    json_object_put(parsed);
	    });
	free(text);
	JexList_JexInteger_release(list);
}
BENCHMARK(jsonRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
