// Every list instance in the table exports its operations under exactly the names its element
// type gives them, and nothing of the comparing or interprocess kinds it lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What one line of the table says about a list instance. The two flags decide which optional
// groups of functions it must export.
struct Row {
	std::string element, storage;
	bool comparable, interprocess;
};

// Reads the table into rows. A file that can't be opened gives no rows, which expectExports then
// refuses, so the tests can't pass on an empty table.
std::vector<Row> readTable()
{
	std::ifstream table(JEX_SOURCE_DIR "/values/list/JexListMembers.table");
	EXPECT_TRUE(table.is_open());
	std::vector<Row> rows;
	for (std::string line; std::getline(table, line);) {
		// Cuts off a comment. Without "#", find gives npos and substr keeps the whole line.
		std::istringstream words(line.substr(0, line.find('#')));
		std::string element, header, storage, comparable, extra;
		// A line with fewer than five words, such as a blank one or a mere comment, is skipped.
		// Any fourth word but "no" counts as comparable, while the fifth must be exactly
		// "interprocess".
		if (words >> element >> header >> storage >> comparable >> extra)
			rows.push_back({element, storage, comparable != "no", extra == "interprocess"});
	}
	return rows;
}

// The global symbols a binary defines, as nm lists them.
std::set<std::string> definedSymbols(const std::string &binary, bool dynamic)
{
	std::set<std::string> symbols;
	// -g limits the list to external symbols and -D reads the dynamic symbol table instead of the
	// ordinary one. Errors are discarded, so a failing nm shows up as an empty set.
	std::string command = "nm --defined-only -g " + std::string(dynamic ? "-D " : "") + binary + " 2>/dev/null";
	FILE *output = popen(command.c_str(), "r");
	char line[4096];
	while (output && fgets(line, sizeof line, output)) {
		std::istringstream words(line);
		std::string address, kind, name;
		// A defined symbol has an address, a kind and a name. Lines with fewer words are passed
		// over.
		if (words >> address >> kind >> name)
			symbols.insert(name);
	}
	if (output)
		pclose(output);
	return symbols;
}

struct Names {
	std::vector<std::string> exported, absent;
};

// Builds the names for one row. The element type comes last in some and in the middle of others:
// JexText gives "JexListCopy_JexText" but also "JexList_JexText_retain".
Names namesOf(const Row &row)
{
	const std::string &t = row.element, l = "JexList_" + t;
	Names names;
	names.exported = {
	    l + "__moduleDetails",
	    l + "_makeFromJson",
	    "JexListCreate_" + t,
	    "JexListAppendValue_" + t,
	    l + "_getJson",
	    "JexListGetCount_" + t,
	    "JexListGetValue_" + t,
	    l + "_getSummary",
	    "JexListCreateWithCount_" + t,
	    "JexListCopy_" + t,
	    "JexListGetData_" + t,
	    "JexListForeach_" + t,
	    "JexListSetValue_" + t,
	    "JexListInsertValue_" + t,
	    "JexListPrependValue_" + t,
	    "JexListExchangeValues_" + t,
	    "JexListShuffle_" + t,
	    "JexListReverse_" + t,
	    "JexListSubset_" + t,
	    "JexListRemoveFirstValue_" + t,
	    "JexListRemoveLastValue_" + t,
	    "JexListRemoveAll_" + t,
	    "JexListRemoveValue_" + t,
	    l + "_makeFromString",
	    l + "_getString",
	    l + "_retain",
	    l + "_release",
	};
	std::vector<std::string> comparing = {"JexListSort_" + t, l + "_areEqual", l + "_isLessThan",
	                                      "JexListRemoveDuplicates_" + t};
	std::vector<std::string> interprocess = {l + "_getInterprocessJson", l + "_getInterprocessString"};
	auto add = [](std::vector<std::string> &to, const std::vector<std::string> &from) {
		to.insert(to.end(), from.begin(), from.end());
	};
	// Each optional group goes into one list or the other, so it is checked either way: present
	// when the row claims it, absent when it doesn't.
	add(row.comparable ? names.exported : names.absent, comparing);
	add(row.interprocess ? names.exported : names.absent, interprocess);
	// The deallocator stays inside the module.
	names.absent.push_back("JexListDestroy_" + t);
	return names;
}

void expectExports(const std::set<std::string> &symbols, const std::string &binary)
{
	std::vector<Row> rows = readTable();
	ASSERT_FALSE(rows.empty());
	for (const Row &row : rows) {
		Names names = namesOf(row);
		for (const std::string &name : names.exported)
			EXPECT_TRUE(symbols.count(name)) << binary << " doesn't export " << name;
		for (const std::string &name : names.absent)
			EXPECT_FALSE(symbols.count(name)) << binary << " exports " << name;
	}
}

TEST(JexListExports, EveryInstanceOfTheTableInTheProgramCode)
{
	// This suite links the program code whole, as the program does.
	char self[4096] = {};
	// readlink adds no closing zero. The buffer starts zeroed and its last byte is held back, so
	// the path always ends properly.
	ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
	std::set<std::string> symbols = definedSymbols(self, false);
	// Reports a failed nm once, instead of once for each expected name.
	ASSERT_FALSE(symbols.empty()) << "nm found nothing";
	expectExports(symbols, "the program code");
}

TEST(JexListExports, EveryInstanceOfTheTableInTheProgram)
{
	std::string program = JEX_BUILD_DIR "/Brimlow.app/Contents/MacOS/Brimlow";
	struct stat status;
	// The program is a separate build product, so its absence skips the test and doesn't fail it.
	if (stat(program.c_str(), &status) != 0)
		GTEST_SKIP() << "the program isn't built";
	// What the program exports is read from its dynamic symbols, unlike the suite's own ordinary
	// symbol table above.
	expectExports(definedSymbols(program, true), program);
}

} // namespace
