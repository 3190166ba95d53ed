/*
 * Checks UUIDs in three forms: the 16 raw bytes, the JSON array of byte values from
 * JexUuid_getString, and the dashed hex summary. Generated values are tested for their fixed bits
 * and for the round trip, and known bytes for the exact texts. JexUuid_getString's result is freed
 * here, while summaries go through takeText.
 */
#include "JexUuid.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

bool operator==(const JexUuid &a, const JexUuid &b)
{
	return memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

TEST(JexUuid, GeneratedUuidsAreRandomVersion4AndDistinct)
{
	std::set<std::string> seen;
	for (int i = 0; i < 100; ++i) {
		JexUuid uuid = JexUuid_make();
		EXPECT_EQ(uuid.bytes[6] >> 4, 4);      // version 4
		EXPECT_EQ(uuid.bytes[8] & 0xc0, 0x80); // RFC 4122 variant
		// The set drops repeats, so two equal UUIDs would leave fewer than 100 entries.
		seen.insert(takeText(JexUuid_getSummary(uuid)));
	}
	EXPECT_EQ(seen.size(), 100u);
}

TEST(JexUuid, BothTextFormsRoundTrip)
{
	for (int i = 0; i < 10; ++i) {
		JexUuid uuid = JexUuid_make();
		char *string = JexUuid_getString(uuid);
		EXPECT_TRUE(JexUuid_makeFromString(string) == uuid) << string;
		free(string);

		// The summary holds the same 16 bytes in order.
		std::string summary = takeText(JexUuid_getSummary(uuid));
		// 32 digits and 4 dashes. A shorter summary has to stop the test here, as substr below
		// throws when it starts past the end.
		ASSERT_EQ(summary.size(), 36u);
		std::string digits;
		for (char c : summary)
			if (c != '-')
				digits += c;
		for (int b = 0; b < 16; ++b)
			EXPECT_EQ(strtol(digits.substr(2 * b, 2).c_str(), nullptr, 16), uuid.bytes[b]);
	}
}

TEST(JexUuid, FormsOfKnownBytes)
{
	JexUuid uuid;
	// 17 is 0x11, so byte i shows as a doubled hex digit: byte 10 is 170, or "aa". The last one,
	// 15 * 17 = 255, still fits a byte.
	for (int i = 0; i < 16; ++i)
		uuid.bytes[i] = static_cast<uint8_t>(i * 17);
	EXPECT_EQ(takeText(JexUuid_getSummary(uuid)), "00112233-4455-6677-8899-aabbccddeeff");
	char *string = JexUuid_getString(uuid);
	EXPECT_STREQ(string, "[0,17,34,51,68,85,102,119,136,153,170,187,204,221,238,255]");
	free(string);
}

TEST(JexUuid, ReaderDefaultsToAllZero)
{
	const JexUuid zero = {};
	EXPECT_EQ(takeText(JexUuid_getSummary(zero)), "00000000-0000-0000-0000-000000000000");
	for (const char *text : {(const char *)nullptr, "", "null", "{}", "\"0011\"", "17", "[]"})
		EXPECT_TRUE(JexUuid_makeFromString(text) == zero) << (text ? text : "NULL");

	// A short array fills the rest with zeros; elements keep their low 8 bits.
	JexUuid partial = JexUuid_makeFromString("[1, 256, -1, 511]");
	// 256 becomes 0, while -1 and 511 both become 255. The twelve bytes not named here are zero.
	const JexUuid expected = {{1, 0, 255, 255}};
	EXPECT_TRUE(partial == expected) << takeText(JexUuid_getSummary(partial));
}

} // namespace
