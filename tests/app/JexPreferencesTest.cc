/*
 * Checks integer look-ups in a preferences domain against JSON files written to a temporary
 * configuration folder. The fixture points XDG_CONFIG_HOME at that folder before each test and
 * restores the variable afterwards; write replaces the Editor domain's file, so one test can try
 * several contents.
 */
#include "JexPreferences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A configuration folder of the test's own, named by XDG_CONFIG_HOME for the test's length.
class JexPreferencesTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/jex-preferences-XXXXXX";
		folder = mkdtemp(pattern);
		std::filesystem::create_directories(folder + "/jex");
		// The old value is copied into a string because setenv may invalidate the pointer getenv
		// returned. An unset variable is remembered apart from an empty one.
		const char *old = getenv("XDG_CONFIG_HOME");
		hadOld = old;
		if (old)
			oldValue = old;
		setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
	}

	void TearDown() override
	{
		if (hadOld)
			setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
		else
			unsetenv("XDG_CONFIG_HOME");
		std::filesystem::remove_all(folder);
	}

	void write(const std::string &json) { std::ofstream(folder + "/jex/local.jex.Editor.json") << json; }

	std::string folder, oldValue;
	bool hadOld = false;
};

TEST_F(JexPreferencesTest, ReadsIntegersOfTheEditorDomain)
{
	write(R"({"force2DDepth": 0, "flag": true, "ratio": 2.7, "name": "7", "list": [1]})");
	// Booleans count as 0 or 1 and 2.7 is cut to 2, while the string "7" is not converted. A
	// failed look-up leaves value at -1.
	const struct {
		const char *key;
		bool found;
		long long value;
	} cases[] = {
	    {"force2DDepth", true, 0}, {"flag", true, 1},   {"ratio", true, 2},
	    {"name", false, -1},       {"list", false, -1}, {"missing", false, -1},
	};
	for (const auto &c : cases) {
		long long value = -1;
		EXPECT_EQ(JexPreferences_getInteger(JexPreferences_editorDomain, c.key, &value), c.found) << c.key;
		EXPECT_EQ(value, c.value) << c.key;
	}
}

TEST_F(JexPreferencesTest, AMissingOrUnreadableFileHasNoKeys)
{
	long long value = -1;
	EXPECT_FALSE(JexPreferences_getInteger("local.jex.Other", "force2DDepth", &value));
	write("not json");
	EXPECT_FALSE(JexPreferences_getInteger(JexPreferences_editorDomain, "force2DDepth", &value));
	write("[1, 2]");
	EXPECT_FALSE(JexPreferences_getInteger(JexPreferences_editorDomain, "force2DDepth", &value));
	EXPECT_EQ(value, -1);
}

} // namespace
