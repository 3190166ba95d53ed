/*
 * Checks a font record through its defaults, JSON text, summary, comparison and reference
 * counting. The name is the one counted member; the rest are plain values copied with the struct.
 * A font made with a new name therefore has to be retained before use and released at the end,
 * while a font without a name needs neither. Equality and order go field by field and rely on the
 * colour type's tolerance.
 */
#include "JexFont.h"

#include "JexHeap.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// No field has its default value, so a member lost in a round trip shows up. The name starts with
// a reference count of 0, and the caller must retain the font and later release it.
JexFont namedFont(const char *name)
{
	return JexFont_make(JexText_make(name), 24, true, {1, 0, 0, .5f}, JexHorizontalAlignment_Right, 1.5, 2);
}

TEST(JexFont, MissingJsonIsNotTheDefaultFont)
{
	// A missing font has size 0 and left alignment, against 18 and center for the default. Colour,
	// underline and spacings agree, so only those two fields keep the fonts apart.
	JexFont missing = JexFont_makeFromJson(nullptr);
	JexFont defaultFont = JexFont_makeDefault();
	EXPECT_EQ(missing.fontName, nullptr);
	EXPECT_EQ(missing.pointSize, 0);
	EXPECT_EQ(missing.alignment, JexHorizontalAlignment_Left);
	EXPECT_EQ(defaultFont.fontName, nullptr);
	EXPECT_EQ(defaultFont.pointSize, 18);
	EXPECT_EQ(defaultFont.alignment, JexHorizontalAlignment_Center);
	for (JexFont font : {missing, defaultFont}) {
		EXPECT_TRUE(JexColor_areEqual(font.color, {1, 1, 1, 1}));
		EXPECT_EQ(font.underline, 0u);
		EXPECT_EQ(font.characterSpacing, 1);
		EXPECT_EQ(font.lineSpacing, 1);
	}
	EXPECT_FALSE(JexFont_areEqual(missing, defaultFont));
}

TEST(JexFont, JsonTextRoundTrips)
{
	JexFont font = namedFont("Helvetica");
	JexFont_retain(font);
	std::string string = takeText(JexFont_getString(font));
	EXPECT_EQ(string, "{\"fontName\":\"Helvetica\",\"pointSize\":24.0,\"underline\":true,"
	                  "\"color\":{\"r\":1.0,\"g\":0.0,\"b\":0.0,\"a\":0.5},\"alignment\":\"right\","
	                  "\"characterSpacing\":1.5,\"lineSpacing\":2.0}");
	JexFont back = JexFont_makeFromString(string.c_str());
	JexFont_retain(back);
	EXPECT_TRUE(JexFont_areEqual(back, font));
	JexFont_release(back);
	JexFont_release(font);

	std::string unnamed = takeText(JexFont_getString(JexFont_makeDefault()));
	// rfind with position 0 can match only at the start, so this tests a prefix.
	EXPECT_EQ(unnamed.rfind("{\"fontName\":null,\"pointSize\":18.0,", 0), 0u) << unnamed;
	EXPECT_TRUE(JexFont_areEqual(JexFont_makeFromString(unnamed.c_str()), JexFont_makeDefault()));
}

TEST(JexFont, MembersReadByTheirTypes)
{
	// Each member goes through its own type's reader: the number 3 is no text, so the name stays
	// null, "#f00" is read as a colour, "no" is false and "12" becomes 12. With a null name there
	// is nothing to retain.
	JexFont font = JexFont_makeFromString("{\"fontName\": 3, \"color\": \"#f00\", \"alignment\": \"center\", "
	                                      "\"underline\": \"no\", \"pointSize\": \"12\"}");
	EXPECT_EQ(font.fontName, nullptr);
	EXPECT_TRUE(JexColor_areEqual(font.color, {1, 0, 0, 1}));
	EXPECT_EQ(font.alignment, JexHorizontalAlignment_Center);
	EXPECT_EQ(font.underline, 0u);
	EXPECT_EQ(font.pointSize, 12);
}

TEST(JexFont, Summaries)
{
	// The default font isn't underlined, so its list has no such item. Spacings print without
	// trailing zeros.
	EXPECT_EQ(takeText(JexFont_getSummary(JexFont_makeDefault())),
	          "No font 18pt<ul><li>color <span style='background-color:#ffffff;'>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span> "
	          "1.00, 1.00, 1.00, 1.00</li><li>Center-aligned</li><li>character spacing: 1</li>"
	          "<li>line spacing: 1</li></ul>");
	JexFont font = namedFont("Avenir-Black");
	JexFont_retain(font);
	std::string summary = takeText(JexFont_getSummary(font));
	EXPECT_EQ(summary.rfind("Avenir-Black 24pt<ul>", 0), 0u) << summary;
	EXPECT_NE(summary.find("</li><li>underlined</li><li>Right-aligned</li><li>character spacing: 1.5</li>"),
	          std::string::npos)
	    << summary;
	JexFont_release(font);
}

TEST(JexFont, ComparesFieldByFieldWithUnnamedFontsLast)
{
	JexFont named = namedFont("Helvetica");
	JexFont_retain(named);
	// The copy shares the name pointer without adding a reference, so the single release at the
	// end covers all copies.
	JexFont unnamed = named;
	unnamed.fontName = nullptr;
	EXPECT_TRUE(JexFont_isLessThan(named, unnamed));
	EXPECT_FALSE(JexFont_isLessThan(unnamed, named));
	EXPECT_FALSE(JexFont_isLessThan(named, named));

	JexFont moreOpaque = named;
	// .50002 is about 2e-5 above .5, beyond the colour tolerance, so the fonts differ and opacity
	// orders them. At .500001 the gap is about 1e-6 and they count as equal.
	moreOpaque.color.a = .50002f;
	EXPECT_FALSE(JexFont_areEqual(named, moreOpaque));
	EXPECT_TRUE(JexFont_isLessThan(named, moreOpaque));
	EXPECT_FALSE(JexFont_isLessThan(moreOpaque, named));
	moreOpaque.color.a = .500001f;
	EXPECT_TRUE(JexFont_areEqual(named, moreOpaque));
	JexFont_release(named);
}

TEST(JexFont, RetainsAndReleasesOnlyItsName)
{
	// With a null name both calls must do nothing.
	JexFont_retain(JexFont_makeDefault());
	JexFont_release(JexFont_makeDefault());

	JexFont font = namedFont("Menlo");
	JexFont_retain(font);
	JexFont_retain(font);
	// Two retains give 2, which shows that a new text starts at 0. The name may be read until the
	// last release and not after it.
	EXPECT_EQ(JexHeap_getReferenceCount(font.fontName), 2);
	JexFont_release(font);
	EXPECT_EQ(JexHeap_getReferenceCount(font.fontName), 1);
	JexFont_release(font);
}

} // namespace
