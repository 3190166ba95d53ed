#include "JexCoordinateUnit.h"
#include "JexCursor.h"
#include "JexInteractionType.h"
#include "JexModifierKey.h"
#include "JexMouseButton.h"

#include "JexList_JexCoordinateUnit.h"
#include "JexList_JexCursor.h"
#include "JexList_JexInteractionType.h"
#include "JexList_JexModifierKey.h"
#include "JexList_JexMouseButton.h"

#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One enumeration module's operations, so that every type runs through the same checks.
template <typename T, typename List>
struct Module {
	T (*makeFromJson)(json_object *);
	json_object *(*getJson)(T);
	char *(*getSummary)(T);
	T (*makeFromString)(const char *);
	char *(*getString)(T);
	List (*getAllowedValues)(void);
	uint64_t (*count)(List);
	T (*value)(List, uint64_t);
	void (*retainList)(List);
	void (*releaseList)(List);

	T read(const char *jsonText) const
	{
		json_object *js = jsonText ? json_tokener_parse(jsonText) : nullptr;
		T value = makeFromJson(js);
		json_object_put(js);
		return value;
	}
	std::string json(int value) const { return takeJsonText(getJson(T(value))); }
	std::string summary(int value) const { return takeText(getSummary(T(value))); }
	std::vector<int> allowedValues() const
	{
		List list = getAllowedValues();
		std::vector<int> values;
		for (uint64_t i = 1; i <= count(list); ++i)
			values.push_back(value(list, i));
		retainList(list);
		releaseList(list);
		return values;
	}
};

#define JEX_MODULE(T)                                                                                                  \
	Module<T, JexList_##T>                                                                                             \
	{                                                                                                                  \
		T##_makeFromJson, T##_getJson, T##_getSummary, T##_makeFromString, T##_getString, T##_getAllowedValues,        \
		    JexListGetCount_##T, JexListGetValue_##T, JexList_##T##_retain, JexList_##T##_release                      \
	}

struct Row {
	int value;
	const char *json;
	const char *summary;
};

// Every row of the type's table: written, summarised, read back, and through the text form.
template <typename T, typename List>
void expectRows(const Module<T, List> &module, const std::vector<Row> &rows)
{
	for (const Row &row : rows) {
		std::string json = std::string("\"") + row.json + "\"";
		EXPECT_EQ(module.json(row.value), json) << row.value;
		EXPECT_EQ(module.summary(row.value), row.summary) << row.value;
		EXPECT_EQ(module.read(json.c_str()), row.value) << json;
		EXPECT_EQ(takeText(module.getString(T(row.value))), json) << row.value;
		EXPECT_EQ(module.makeFromString(json.c_str()), row.value) << json;
	}
}

// What reading gives for a wrongly cased name, a number, null, no JSON and a text that is no JSON.
template <typename T, typename List>
void expectFallback(const Module<T, List> &module, const char *capitalised, int fallback)
{
	for (const char *json : {capitalised, "2", "null", "\"\"", static_cast<const char *>(nullptr)})
		EXPECT_EQ(module.read(json), fallback) << (json ? json : "no JSON");
	EXPECT_EQ(module.makeFromString("not json"), fallback);
	EXPECT_EQ(module.makeFromString(nullptr), fallback);
}

TEST(JexInputEnumeration, InteractionType)
{
	auto module = JEX_MODULE(JexInteractionType);
	expectRows(module, {{0, "none", "None"},
	                    {1, "move", "Move"},
	                    {2, "press", "Press"},
	                    {3, "release", "Release"},
	                    {4, "click", "Click"},
	                    {5, "dragStart", "DragStart"},
	                    {6, "drag", "Drag"},
	                    {7, "dragFinish", "DragFinish"},
	                    {8, "canceled", "Canceled"}});
	expectFallback(module, "\"DragStart\"", JexInteractionType_None);
	// Outside the table: written as none, but summarised as nothing.
	for (int outside : {9, -1}) {
		EXPECT_EQ(module.json(outside), "\"none\"") << outside;
		EXPECT_EQ(module.summary(outside), "") << outside;
	}
	EXPECT_EQ(module.allowedValues(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
	EXPECT_TRUE(JexInteractionType_areEqual(JexInteractionType_Drag, JexInteractionType_Drag));
	EXPECT_FALSE(JexInteractionType_areEqual(JexInteractionType_Drag, JexInteractionType_DragStart));
}

TEST(JexInputEnumeration, MouseButton)
{
	auto module = JEX_MODULE(JexMouseButton);
	expectRows(module, {{0, "left", "Left"}, {1, "middle", "Middle"}, {2, "right", "Right"}, {3, "any", "Any"}});
	expectFallback(module, "\"Right\"", JexMouseButton_Left);
	EXPECT_EQ(module.json(7), "\"\"");
	EXPECT_EQ(module.summary(7), "");
	EXPECT_EQ(module.makeFromString(takeText(module.getString(JexMouseButton(7))).c_str()), JexMouseButton_Left);
	EXPECT_EQ(module.allowedValues(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(JexInputEnumeration, ModifierKey)
{
	auto module = JEX_MODULE(JexModifierKey);
	expectRows(module, {{0, "none", "None"},
	                    {2, "shift", "Shift"},
	                    {4, "control", "Control"},
	                    {8, "option", "Option"},
	                    {16, "command", "Command"},
	                    {65535, "any", "Any"}});
	expectFallback(module, "\"Shift\"", JexModifierKey_Any);
	for (int outside : {1, 3, 6, 65534}) {
		EXPECT_EQ(module.json(outside), "\"\"") << outside;
		EXPECT_EQ(module.summary(outside), "") << outside;
	}
	EXPECT_EQ(module.allowedValues(), (std::vector<int>{65535, 16, 8, 4, 2, 0}));
}

TEST(JexInputEnumeration, ModifierKeyMatchesEventFlags)
{
	const uint64_t shift = 1ull << 17, control = 1ull << 18, option = 1ull << 19, command = 1ull << 20;
	const uint64_t capsLock = 1ull << 16;
	struct {
		uint64_t flags;
		int key;
		bool matches;
	} cases[] = {
	    {control | command, JexModifierKey_Control, true},
	    {control | command, JexModifierKey_Command, true},
	    {control | command, JexModifierKey_Shift, false},
	    {shift | command, JexModifierKey_Shift, true},
	    {option, JexModifierKey_Option, true},
	    {shift, JexModifierKey_Option, false},
	    {capsLock, JexModifierKey_None, true},
	    {0, JexModifierKey_None, true},
	    {command, JexModifierKey_None, false},
	    {~0ull, JexModifierKey_Any, true},
	    {0, JexModifierKey_Any, true},
	    {shift | control, 3, false},
	    {~0ull, 6, false},
	};
	for (auto c : cases)
		EXPECT_EQ(JexModifierKey_doMacEventFlagsMatch(c.flags, JexModifierKey(c.key)), c.matches)
		    << std::hex << c.flags << " " << std::dec << c.key;
}

TEST(JexInputEnumeration, Cursor)
{
	auto module = JEX_MODULE(JexCursor);
	expectRows(module, {{0, "none", "No cursor"},
	                    {1, "pointer", "Pointer"},
	                    {2, "crosshair", "Crosshair"},
	                    {3, "hand-open", "Hand (open)"},
	                    {4, "hand-closed", "Hand (closed)"},
	                    {5, "i-beam", "I-beam"},
	                    {6, "circle", "Circle"}});
	expectFallback(module, "\"Pointer\"", JexCursor_None);
	EXPECT_EQ(module.json(9), "\"none\"");
	EXPECT_EQ(module.summary(9), "No cursor");
	EXPECT_EQ(module.allowedValues(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
	EXPECT_FALSE(JexCursor_isPopulated(JexCursor_None));
	EXPECT_TRUE(JexCursor_isPopulated(JexCursor_Circle));
	EXPECT_TRUE(JexCursor_isPopulated(JexCursor(9)));
}

TEST(JexInputEnumeration, CoordinateUnit)
{
	auto module = JEX_MODULE(JexCoordinateUnit);
	expectRows(module, {{0, "points", "Points"}, {1, "pixels", "Pixels"}});
	expectFallback(module, "\"Pixels\"", JexCoordinateUnit_Points);
	EXPECT_EQ(module.json(2), "\"points\"");
	EXPECT_EQ(module.summary(2), "Points");
	EXPECT_EQ(module.allowedValues(), (std::vector<int>{0, 1}));
	EXPECT_TRUE(JexCoordinateUnit_isLessThan(JexCoordinateUnit_Points, JexCoordinateUnit_Pixels));
	EXPECT_FALSE(JexCoordinateUnit_isLessThan(JexCoordinateUnit_Pixels, JexCoordinateUnit_Points));
	EXPECT_FALSE(JexCoordinateUnit_isLessThan(JexCoordinateUnit_Pixels, JexCoordinateUnit_Pixels));
	// Unsigned order: a negative value sorts after both.
	EXPECT_TRUE(JexCoordinateUnit_isLessThan(JexCoordinateUnit_Pixels, JexCoordinateUnit(-1)));
	EXPECT_TRUE(JexCoordinateUnit_areEqual(JexCoordinateUnit_Pixels, JexCoordinateUnit_Pixels));
	EXPECT_FALSE(JexCoordinateUnit_areEqual(JexCoordinateUnit_Pixels, JexCoordinateUnit_Points));
}

} // namespace
