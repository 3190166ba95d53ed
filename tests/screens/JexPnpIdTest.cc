#include "JexPnpId.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The manufacturer id whose three 5-bit letters are the characters' codes less 0x40.
uint16_t idOf(const std::string &letters)
{
	return ((letters[0] - 0x40) << 10) | ((letters[1] - 0x40) << 5) | (letters[2] - 0x40);
}

std::string nameOf(uint16_t manufacturerId)
{
	char *name = JexPnpId_getString(manufacturerId);
	EXPECT_NE(name, nullptr);
	std::string copy = name ? name : "";
	free(name);
	return copy;
}

TEST(JexPnpIdTest, ListedIdsGiveTheRegistrysName)
{
	EXPECT_EQ(nameOf(0x10AC), "Dell Inc.");
	EXPECT_EQ(nameOf(0x10AC | 0x8000), "Dell Inc.") << "bit 15 is not part of the id";

	const struct {
		const char *id;
		const char *name;
	} cases[] = {
	    {"AAA", "Avolites Ltd"},
	    {"APP", "Apple Computer Inc"},
	    {"VQ@", "Vision Quest"},
	    {"ZZZ", "Boca Research Inc"},
	    {"EBS", "EBS Euchner B\xC3\xBCro- und Schulsysteme GmbH"},
	    // Rows that older snapshots of the registry spell otherwise (Optoma with ten trailing
	    // blanks, AUO and LPL retired as "DO NOT USE - " and the id), as this snapshot has them.
	    {"OTM", "Optoma Corporation"},
	    {"AUO", "AU Optronics"},
	    {"LPL", "LG Philips"},
	    {"PHI", "DO NOT USE - PHI"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(nameOf(idOf(c.id)), c.name) << c.id;
}

TEST(JexPnpIdTest, UnlistedIdsGiveTheirThreeCharacters)
{
	const struct {
		uint16_t manufacturerId;
		const char *letters;
	} cases[] = {
	    {0, "@@@"},
	    {0x8000, "@@@"},
	    {idOf("XXX"), "XXX"},
	    // Letter values past Z spell the five characters after it.
	    {(27 << 10) | (28 << 5) | 29, "[\\]"},
	    {0x7FFF, "___"},
	    {0xFFFF, "___"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(nameOf(c.manufacturerId), c.letters) << std::hex << c.manufacturerId;
}

// Every id of the checked-in snapshot that a manufacturer id can spell reads back byte for
// byte, trailing blanks and UTF-8 included: the generated table lost or mangled nothing.
TEST(JexPnpIdTest, EverySnapshotRowReadsBack)
{
	std::ifstream snapshot(fs::path(JEX_SOURCE_DIR) / "screens/pnp/pnp.ids", std::ios::binary);
	ASSERT_TRUE(snapshot);
	int rows = 0;
	for (std::string line; std::getline(snapshot, line);) {
		std::string id = line.substr(0, 3), name = line.substr(4);
		bool spellable = id.find_first_not_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_") == std::string::npos;
		if (spellable) {
			EXPECT_EQ(nameOf(idOf(id)), name) << id;
			++rows;
		}
	}
	// hwdata 0.368's pnp.ids: 2,521 rows, one of them ("inu") lower case, which no id spells.
	EXPECT_EQ(rows, 2520);
}

// A snapshot that does not read cleanly stops the build instead of giving a wrong table.
TEST(JexPnpIdTest, GeneratorRejectsMalformedSnapshots)
{
	const struct {
		const char *what;
		const char *content;
	} cases[] = {
	    {"no tab", "AAA Avolites Ltd\n"},
	    {"no name", "AAA\t\n"},
	    {"short id", "AA\tAvolites Ltd\n"},
	    {"blank in id", "A A\tAvolites Ltd\n"},
	    {"id listed twice", "AAA\tAvolites Ltd\nAAA\tSomeone Else\n"},
	    {"name not UTF-8", "EBS\tEBS Euchner B\xFCro\n"},
	    {"empty line", "AAA\tAvolites Ltd\n\nZZZ\tBoca Research Inc\n"},
	    {"empty file", ""},
	};
	fs::path directory = fs::path(testing::TempDir()) / "JexPnpIdTest";
	fs::create_directories(directory);
	fs::path snapshot = directory / "pnp.ids", table = directory / "table.inc";
	fs::path generator = fs::path(JEX_SOURCE_DIR) / "screens/pnp/JexPnpIdGenerate.py";
	for (const auto &c : cases) {
		std::ofstream(snapshot, std::ios::binary) << c.content;
		fs::remove(table);
		std::string command =
		    "python3 '" + generator.string() + "' '" + snapshot.string() + "' '" + table.string() + "' 2>/dev/null";
		EXPECT_NE(std::system(command.c_str()), 0) << c.what;
		EXPECT_FALSE(fs::exists(table)) << c.what;
	}
	fs::remove_all(directory);
}

} // namespace
