#include "JexInteraction.h"

#include "JexList_JexInteraction.h"
#include "JexLog.h"

#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

JexInteraction read(const char *jsonText)
{
	return JexInteraction_makeFromString(jsonText);
}

bool sameUuid(const JexInteraction &a, const JexInteraction &b)
{
	return memcmp(a.uuid.bytes, b.uuid.bytes, sizeof a.uuid.bytes) == 0;
}

TEST(JexInteraction, JsonRoundTripKeepsEveryMember)
{
	JexInteraction interaction = read("{}");
	interaction.position = {0.25f, -0.5f};
	interaction.isPressed = true;
	interaction.type = JexInteractionType_DragStart;
	interaction.origin = {-1, 2};
	interaction.timestamp = 812345678.25;
	interaction.clickCount = 3;

	std::string text = takeText(JexInteraction_getString(interaction));
	EXPECT_NE(text.find("\"position\":{\"x\":0.25,\"y\":-0.5},\"isPressed\":true,\"type\":\"dragStart\","
	                    "\"origin\":{\"x\":-1"),
	          std::string::npos)
	    << text;
	EXPECT_EQ(text.rfind("{\"uuid\":[", 0), 0u) << text;
	EXPECT_NE(text.find(",\"timestamp\":812345678.25,\"clickCount\":3}"), std::string::npos) << text;

	JexInteraction back = read(text.c_str());
	EXPECT_TRUE(JexInteraction_areEqual(back, interaction));
	EXPECT_TRUE(sameUuid(back, interaction));
	EXPECT_EQ(back.clickCount, 3);
	EXPECT_EQ(back.timestamp, interaction.timestamp);
}

TEST(JexInteraction, ReadingStartsFromTheDefault)
{
	// Missing JSON, JSON that is no object, and an object without the keys all give the default.
	for (const char *text : {static_cast<const char *>(nullptr), "{}", "7", "\"press\"", "[1, 2]", "not json"}) {
		JexInteraction interaction = read(text);
		EXPECT_EQ(interaction.position.x, 0) << (text ? text : "no JSON");
		EXPECT_EQ(interaction.position.y, 0);
		EXPECT_FALSE(interaction.isPressed);
		EXPECT_EQ(interaction.type, JexInteractionType_None);
		EXPECT_EQ(interaction.origin.x, 0);
		EXPECT_EQ(interaction.origin.y, 0);
		EXPECT_EQ(interaction.timestamp, -1);
		EXPECT_EQ(interaction.clickCount, 0);
	}
	// Each read without a UUID makes a new one; equality does not look at it.
	JexInteraction a = read("{}"), b = read("{}");
	EXPECT_FALSE(sameUuid(a, b));
	EXPECT_TRUE(JexInteraction_areEqual(a, b));

	// Keys present replace their member only.
	JexInteraction some = read("{\"isPressed\": true, \"type\": \"click\", \"clickCount\": 2, \"unknown\": 1}");
	EXPECT_TRUE(some.isPressed);
	EXPECT_EQ(some.type, JexInteractionType_Click);
	EXPECT_EQ(some.clickCount, 2);
	EXPECT_EQ(some.timestamp, -1);
	EXPECT_EQ(read("{\"type\": \"Click\"}").type, JexInteractionType_None);

	// The timestamp is read as the JSON library reads a double, the texts of NaN and the
	// infinities included.
	const std::pair<const char *, double> timestamps[] = {
	    {"true", 1}, {"\"12abc\"", 0}, {"\"12\"", 12}, {"\"-inf\"", -INFINITY}, {"[3]", 0}};
	for (const auto &[json, timestamp] : timestamps)
		EXPECT_EQ(read(("{\"timestamp\": " + std::string(json) + "}").c_str()).timestamp, timestamp) << json;
	EXPECT_TRUE(std::isnan(read("{\"timestamp\": \"nan\"}").timestamp));
}

TEST(JexInteraction, Summary)
{
	JexInteraction interaction = read("{\"position\": [0.5, -0.125], \"isPressed\": true, \"type\": \"drag\", "
	                                  "\"clickCount\": 12}");
	EXPECT_EQ(takeText(JexInteraction_getSummary(interaction)),
	          "<div>Type: Drag</div><div>Position: 0.50, -0.12</div><div>Is Pressed: Yes</div><div>Click Count: "
	          "12</div>");
	interaction.isPressed = false;
	interaction.type = JexInteractionType(42);
	EXPECT_EQ(takeText(JexInteraction_getSummary(interaction)),
	          "<div>Type: </div><div>Position: 0.50, -0.12</div><div>Is Pressed: No</div><div>Click Count: 12</div>");
}

TEST(JexInteraction, Equality)
{
	const JexInteraction base = read("{\"position\": [0.5, 0.5], \"origin\": [0.1, 0.2], \"timestamp\": 10}");
	struct {
		const char *change;
		void (*apply)(JexInteraction &);
		bool equal;
	} cases[] = {
	    {"uuid", [](JexInteraction &i) { i.uuid = JexUuid_make(); }, true},
	    {"click count", [](JexInteraction &i) { i.clickCount = 5; }, true},
	    {"position within 1e-5", [](JexInteraction &i) { i.position.x += 5e-6f; }, true},
	    {"timestamp within 1e-5", [](JexInteraction &i) { i.timestamp += 5e-6; }, true},
	    {"position", [](JexInteraction &i) { i.position.y = 0.6f; }, false},
	    {"pressed", [](JexInteraction &i) { i.isPressed = true; }, false},
	    {"type", [](JexInteraction &i) { i.type = JexInteractionType_Move; }, false},
	    {"origin", [](JexInteraction &i) { i.origin.x = 0; }, false},
	    {"timestamp", [](JexInteraction &i) { i.timestamp = 11; }, false},
	};
	for (auto c : cases) {
		JexInteraction changed = base;
		c.apply(changed);
		EXPECT_EQ(JexInteraction_areEqual(base, changed), c.equal) << c.change;
		EXPECT_EQ(JexInteraction_areEqual(changed, base), c.equal) << c.change;
	}
	JexInteraction unset = base;
	unset.timestamp = NAN;
	EXPECT_FALSE(JexInteraction_areEqual(unset, unset));
}

TEST(JexInteraction, OrderIsStrictAndSortsLists)
{
	std::vector<JexInteraction> values;
	const double timestamps[] = {NAN, -1, 0, 3.5, NAN};
	for (int k = 0; k < 40; ++k) {
		JexInteraction interaction = read("{}");
		interaction.type = JexInteractionType(k % 3);
		interaction.isPressed = k % 2;
		interaction.timestamp = timestamps[k % 5];
		interaction.position = {float(k % 4) / 4, k % 7 == 0 ? NAN : 0.0f};
		values.push_back(interaction);
	}
	for (const JexInteraction &a : values) {
		EXPECT_FALSE(JexInteraction_isLessThan(a, a));
		for (const JexInteraction &b : values)
			EXPECT_FALSE(JexInteraction_isLessThan(a, b) && JexInteraction_isLessThan(b, a));
	}

	JexList_JexInteraction list = JexListCreate_JexInteraction();
	for (const JexInteraction &interaction : values)
		JexListAppendValue_JexInteraction(list, interaction);
	JexListSort_JexInteraction(list);
	ASSERT_EQ(JexListGetCount_JexInteraction(list), 40u);
	for (uint64_t i = 2; i <= 40; ++i)
		EXPECT_FALSE(JexInteraction_isLessThan(JexListGetValue_JexInteraction(list, i),
		                                       JexListGetValue_JexInteraction(list, i - 1)))
		    << i;
	EXPECT_EQ(JexListGetValue_JexInteraction(list, 1).type, JexInteractionType_None);
	EXPECT_EQ(JexListGetValue_JexInteraction(list, 40).type, JexInteractionType_Press);
	JexList_JexInteraction_retain(list);
	JexList_JexInteraction_release(list);
}

TEST(JexInteraction, ListJsonReadsEachElement)
{
	json_object *js = json_tokener_parse("[{\"type\": \"press\"}, {\"clickCount\": 2}]");
	JexList_JexInteraction list = JexList_JexInteraction_makeFromJson(js);
	json_object_put(js);
	ASSERT_EQ(JexListGetCount_JexInteraction(list), 2u);
	EXPECT_EQ(JexListGetValue_JexInteraction(list, 1).type, JexInteractionType_Press);
	EXPECT_EQ(JexListGetValue_JexInteraction(list, 2).clickCount, 2);
	std::string text = takeJsonText(JexList_JexInteraction_getJson(list));
	EXPECT_NE(text.find("\"type\":\"press\""), std::string::npos) << text;
	JexList_JexInteraction_retain(list);
	JexList_JexInteraction_release(list);
}

// One update of a scenario. The press clock is moved back by secondsLater first, as if that much
// time had passed since the last step: the update measures time only from the press.
struct Step {
	const char *what;
	JexPoint2d position;
	bool pressed;
	double secondsLater;
	bool happened;
	JexInteractionType type;
	int64_t clickCount;
};

void run(const std::vector<Step> &steps)
{
	JexInteraction interaction = read("{}");
	for (const Step &step : steps) {
		interaction.timestamp -= step.secondsLater;
		EXPECT_EQ(JexInteraction_update(step.position, step.pressed, &interaction), step.happened) << step.what;
		EXPECT_EQ(interaction.type, step.type) << step.what;
		EXPECT_EQ(interaction.clickCount, step.clickCount) << step.what;
		EXPECT_EQ(interaction.isPressed, step.pressed) << step.what;
		EXPECT_TRUE(JexPoint2d_areEqual(interaction.position, step.position)) << step.what;
	}
}

const JexPoint2d here = {0, 0};

TEST(JexInteraction, UpdateCountsClicks)
{
	run({
	    {"first press", here, true, 0, true, JexInteractionType_Press, 1},
	    {"quick release", here, false, 0.1, true, JexInteractionType_Click, 1},
	    {"second press 0.3 s after the first", here, true, 0.2, true, JexInteractionType_Press, 2},
	    {"second quick release", here, false, 0.1, true, JexInteractionType_Click, 2},
	    {"nothing changed", here, false, 0, false, JexInteractionType_None, 2},
	    {"third press 0.6 s later", here, true, 0.5, true, JexInteractionType_Press, 1},
	    {"held still", here, true, 0.5, false, JexInteractionType_None, 1},
	    {"release after a long hold", here, false, 0.5, true, JexInteractionType_Release, 1},
	    {"move", {0.3f, 0}, false, 0, true, JexInteractionType_Move, 0},
	    {"press after the move", {0.3f, 0}, true, 0, true, JexInteractionType_Press, 1},
	});
}

TEST(JexInteraction, UpdateDrags)
{
	run({
	    {"press", here, true, 0, true, JexInteractionType_Press, 1},
	    {"far move at once", {0.1f, 0}, true, 0.05, true, JexInteractionType_DragStart, 0},
	    {"any further move", {0.1f, 0.0001f}, true, 0, true, JexInteractionType_Drag, 0},
	    {"held still while dragging", {0.1f, 0.0001f}, true, 0, true, JexInteractionType_Drag, 0},
	    {"release", {0.1f, 0.0001f}, false, 0, true, JexInteractionType_DragFinish, 0},
	    {"release does not start a drag", {0.2f, 0}, false, 0, true, JexInteractionType_Move, 0},
	});
	run({
	    {"press", here, true, 0, true, JexInteractionType_Press, 1},
	    {"small move after the hold time", {0.01f, 0}, true, 0.3, true, JexInteractionType_DragStart, 0},
	});
	run({
	    {"press", here, true, 0, true, JexInteractionType_Press, 1},
	    {"tiny move after the hold time", {0.0005f, 0}, true, 0.3, true, JexInteractionType_Move, 0},
	});
	run({
	    {"press", here, true, 0, true, JexInteractionType_Press, 1},
	    {"small move within the hold time", {0.01f, 0}, true, 0.05, true, JexInteractionType_Move, 0},
	    {"quick release", {0.01f, 0}, false, 0.05, true, JexInteractionType_Click, 0},
	});
}

TEST(JexInteraction, UpdateMovesBeforePressing)
{
	JexInteraction interaction = read("{}");
	double before = JexLogGetTime();
	EXPECT_TRUE(JexInteraction_update({0.5f, 0.25f}, true, &interaction));
	EXPECT_EQ(interaction.type, JexInteractionType_Press);
	EXPECT_TRUE(JexPoint2d_areEqual(interaction.position, {0.5f, 0.25f}));
	EXPECT_TRUE(JexPoint2d_areEqual(interaction.origin, {0.5f, 0.25f}));
	EXPECT_GE(interaction.timestamp, before);
	EXPECT_LE(interaction.timestamp, JexLogGetTime());
	EXPECT_EQ(interaction.clickCount, 1);

	EXPECT_TRUE(JexInteraction_update({0.6f, 0.25f}, false, &interaction));
	EXPECT_EQ(interaction.type, JexInteractionType_Click);
	EXPECT_TRUE(JexPoint2d_areEqual(interaction.position, {0.6f, 0.25f}));
	EXPECT_EQ(interaction.clickCount, 1);

	EXPECT_FALSE(JexInteraction_update(here, true, nullptr));
	EXPECT_EQ(JexMouseUtility_getDoubleClickInterval(), 0.5);
}

} // namespace
