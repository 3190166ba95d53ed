/*
 * Checks the rendered-layers record itself: what it holds, how it is written as JSON and read
 * back, how a newer record updates an older one, and how layers are found in its tree. The record
 * tells a value that was never given from one given as nothing, and the tests follow that
 * difference for the window through the text form. Heap objects start without a counted reference,
 * so whoever wants to keep one must retain it; the record does so for its root and interactions
 * and lets go of them when it is freed.
 */
#include "JexRenderedLayers.h"

#include "JexHeap.h"
#include "JexList_JexInteraction.h"
#include "JexList_JexSceneObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Holds one reference for the length of a test.
struct Held {
	// The retain gives a fresh record its first reference, and the release in the destructor frees
	// it. Copying is ruled out because a copy would release a reference it never took.
	explicit Held(JexRenderedLayers value) : value(value) { JexRenderedLayers_retain(value); }
	~Held() { JexRenderedLayers_release(value); }
	Held(const Held &) = delete;
	Held &operator=(const Held &) = delete;
	JexRenderedLayers value;
};

// Takes over a text that the caller must free: copies it, then frees it. A null text becomes
// "(null)", which fails a comparison readably, where building a std::string from null would be
// undefined.
std::string taken(char *text)
{
	std::string copy = text ? text : "(null)";
	free(text);
	return copy;
}

// json-c represents JSON null as a null pointer, so a null result alone can't tell a key holding
// null from a missing key. The address −1 marks the missing key; there is no object behind it.
json_object *member(json_object *js, const char *key)
{
	json_object *value = nullptr;
	return json_object_object_get_ex(js, key, &value) ? value : reinterpret_cast<json_object *>(-1);
}

JexSceneObject named(const char *name, uint64_t id)
{
	JexSceneObject object = JexSceneObject_makeEmpty();
	JexSceneObject_setName(object, JexText_make(name));
	JexSceneObject_setId(object, id);
	return object;
}

TEST(JexRenderedLayers, AnEmptyRecordHasNoDimensionsNoWindowAndItsForms)
{
	Held empty(JexRenderedLayers_makeEmpty());
	unsigned long wide = 7, high = 7;
	float scale = 7;
	// Dimensions that were never set are reported as missing, and the 7 in wide shows that the
	// outputs are left alone.
	EXPECT_FALSE(JexRenderedLayers_getRenderingDimensions(empty.value, &wide, &high, &scale));
	EXPECT_EQ(wide, 7u);
	JexWindowReference window = JexWindowReference_make(nullptr);
	EXPECT_FALSE(JexRenderedLayers_getWindow(empty.value, &window));
	EXPECT_EQ(taken(JexRenderedLayers_getSummary(empty.value)), "0x0<br>No window<br>no object");
	EXPECT_EQ(taken(JexRenderedLayers_getSummary(nullptr)), "0x0<br>No window<br>no object");

	json_object *js = JexRenderedLayers_getJson(empty.value);
	// A null here means that the key is present and holds JSON null; a missing key would have
	// given the −1 marker.
	EXPECT_EQ(member(js, "rootSceneObject"), nullptr);
	EXPECT_EQ(json_object_get_int64(member(js, "pixelsWide")), 0);
	EXPECT_EQ(json_object_get_int64(member(js, "pixelsHigh")), 0);
	EXPECT_EQ(json_object_get_double(member(js, "backingScaleFactor")), 1);
	EXPECT_EQ(json_object_array_length(member(js, "interactions")), 0u);
	// A window that was never given has no key at all, because a null under that key means a
	// window given as none.
	EXPECT_FALSE(json_object_object_get_ex(js, "window", nullptr));

	// Read back, the dimensions count as given.
	Held read(JexRenderedLayers_makeFromJson(js));
	// The JSON is let go before the record is questioned, so the record must not depend on it any
	// longer.
	json_object_put(js);
	ASSERT_TRUE(JexRenderedLayers_getRenderingDimensions(read.value, &wide, &high, &scale));
	EXPECT_EQ(wide, 0u);
	EXPECT_EQ(high, 0u);
	EXPECT_EQ(scale, 1);
	EXPECT_FALSE(JexRenderedLayers_getWindow(read.value, &window));
}

TEST(JexRenderedLayers, MissingOrForeignJsonReadsAsAnEmptyRecordWithDimensions)
{
	// Four of these are not objects, and the last is an object without keys; all read alike. The
	// interactions stay null here, although a record without interactions is written with an empty
	// array and so reads back with a list.
	for (const char *text : {"", "null", "42", "[1]", "{}"}) {
		Held read(JexRenderedLayers_makeFromString(text));
		unsigned long wide = 7, high = 7;
		float scale = 7;
		EXPECT_TRUE(JexRenderedLayers_getRenderingDimensions(read.value, &wide, &high, &scale)) << text;
		EXPECT_EQ(wide + high, 0u) << text;
		EXPECT_EQ(scale, 1) << text;
		EXPECT_EQ(JexRenderedLayers_getRootSceneObject(read.value), nullptr) << text;
		EXPECT_EQ(JexRenderedLayers_getInteractions(read.value), nullptr) << text;
	}
}

TEST(JexRenderedLayers, AWindowGivenAsNoneStillCountsAndSurvivesTheTextForm)
{
	Held rendered(JexRenderedLayers_makeEmpty());
	JexRenderedLayers_setWindow(rendered.value, nullptr);
	// The address 1 is a marker that is never followed. Starting from null would hide a call that
	// succeeds without writing the window.
	JexWindowReference window = reinterpret_cast<JexWindowReference>(1);
	ASSERT_TRUE(JexRenderedLayers_getWindow(rendered.value, &window));
	EXPECT_EQ(window, nullptr);

	std::string text = taken(JexRenderedLayers_getString(rendered.value));
	EXPECT_NE(text.find("\"window\":null"), std::string::npos) << text;
	Held read(JexRenderedLayers_makeFromString(text.c_str()));
	window = reinterpret_cast<JexWindowReference>(1);
	EXPECT_TRUE(JexRenderedLayers_getWindow(read.value, &window));
	EXPECT_EQ(window, nullptr);
}

// A window reference from outside means nothing unless it is a live window of this process.
TEST(JexRenderedLayers, AWindowAddressThatIsNoLiveWindowReadsAsNone)
{
	// The address belongs to another live record: memory that this process can read, but no
	// window. Being readable is therefore not enough for an address to be accepted. The key itself
	// was present, so the window counts as given and getWindow still returns true.
	Held other(JexRenderedLayers_makeEmpty());
	std::string text = "{\"window\":{\"pointer\":" + std::to_string(reinterpret_cast<intptr_t>(other.value)) + "}}";
	Held read(JexRenderedLayers_makeFromString(text.c_str()));
	JexWindowReference window = reinterpret_cast<JexWindowReference>(1);
	ASSERT_TRUE(JexRenderedLayers_getWindow(read.value, &window));
	EXPECT_EQ(window, nullptr);
	EXPECT_EQ(JexWindowReference_makeFromString("{\"pointer\":12345}"), nullptr);
}

TEST(JexRenderedLayers, HoldsItsRootAndInteractionsAndRoundTripsThem)
{
	JexSceneObject root = JexSceneObject_makeGroup(JexListCreate_JexSceneObject(), JexTransform_makeIdentity());
	JexSceneObject_setId(root, 3);
	// The test's own reference brings the count to 1, and the record's brings it to 2. It also
	// keeps the root alive after the record is gone, so that the count can still be read at the
	// end; the interactions are held in the same way.
	JexSceneObject_retain(root);
	JexList_JexInteraction interactions = JexListCreate_JexInteraction();
	JexRetain(interactions);
	{
		Held rendered(JexRenderedLayers_make(root, 640, 480, 2, interactions));
		EXPECT_EQ(JexHeap_getReferenceCount(root), 2);
		EXPECT_EQ(JexHeap_getReferenceCount(interactions), 2);
		EXPECT_EQ(JexRenderedLayers_getRootSceneObject(rendered.value), root);
		EXPECT_EQ(JexRenderedLayers_getInteractions(rendered.value), interactions);

		// The temporary string lives until the end of the whole expression, so its characters are
		// still valid while they are parsed.
		Held read(JexRenderedLayers_makeFromString(taken(JexRenderedLayers_getString(rendered.value)).c_str()));
		unsigned long wide, high;
		float scale;
		ASSERT_TRUE(JexRenderedLayers_getRenderingDimensions(read.value, &wide, &high, &scale));
		EXPECT_EQ(wide, 640u);
		EXPECT_EQ(high, 480u);
		EXPECT_EQ(scale, 2);
		// The root read back is a separate object, recognised by its id and not by its address. An
		// empty list of interactions comes back as a list too, not as null.
		ASSERT_NE(JexRenderedLayers_getRootSceneObject(read.value), nullptr);
		EXPECT_EQ(JexSceneObject_getId(JexRenderedLayers_getRootSceneObject(read.value)), 3u);
		EXPECT_NE(JexRenderedLayers_getInteractions(read.value), nullptr);
		// rfind with position 0 tests only how the text begins; the part after the second break
		// describes the root and is left open.
		EXPECT_EQ(taken(JexRenderedLayers_getSummary(rendered.value)).rfind("640x480<br>No window<br>", 0), 0u);
	}
	// The record let go of both.
	EXPECT_EQ(JexHeap_getReferenceCount(root), 1);
	EXPECT_EQ(JexHeap_getReferenceCount(interactions), 1);
	JexSceneObject_release(root);
	JexRelease(interactions);
}

TEST(JexRenderedLayers, UpdatingWithoutAWindowTakesInteractionsAndAnyRootOnly)
{
	JexSceneObject first = named("first", 1), second = named("second", 2);
	Held held(JexRenderedLayers_make(first, 10, 20, 1, JexListCreate_JexInteraction()));

	Held withoutRoot(JexRenderedLayers_makeEmpty());
	// These numbers differ from the held 10 × 20, so taking them over by mistake would show in the
	// last checks.
	JexRenderedLayers_setRenderingDimensions(withoutRoot.value, 99, 99, 3);
	bool changed = true;
	// The two parts are treated differently when the newer record lacks them: missing interactions
	// replace the older list with null, while a missing root leaves the older root in place. The
	// flag starts as true, so false proves that it was written.
	JexRenderedLayers_update(held.value, withoutRoot.value, &changed);
	EXPECT_FALSE(changed);
	EXPECT_EQ(JexRenderedLayers_getInteractions(held.value), nullptr);
	EXPECT_EQ(JexRenderedLayers_getRootSceneObject(held.value), first);

	JexList_JexInteraction interactions = JexListCreate_JexInteraction();
	Held withRoot(JexRenderedLayers_make(second, 1, 1, 1, interactions));
	// The held record had the only reference to the first object. Once the second replaces it, the
	// first may be freed, so it must not be used after this call.
	JexRenderedLayers_update(held.value, withRoot.value, &changed);
	EXPECT_FALSE(changed);
	EXPECT_EQ(JexRenderedLayers_getRootSceneObject(held.value), second);
	EXPECT_EQ(JexRenderedLayers_getInteractions(held.value), interactions);
	unsigned long wide, high;
	float scale;
	ASSERT_TRUE(JexRenderedLayers_getRenderingDimensions(held.value, &wide, &high, &scale));
	EXPECT_EQ(wide, 10u);
	EXPECT_EQ(high, 20u);
}

TEST(JexRenderedLayers, WindowChangedOnlyWhenTheNewerNamesADifferentWindow)
{
	Held noWindow(JexRenderedLayers_makeEmpty());
	Held noneGiven(JexRenderedLayers_makeEmpty());
	JexRenderedLayers_setWindow(noneGiven.value, nullptr);
	Held alsoNoneGiven(JexRenderedLayers_makeEmpty());
	JexRenderedLayers_setWindow(alsoNoneGiven.value, nullptr);
	EXPECT_FALSE(JexRenderedLayers_windowChanged(noWindow.value, noWindow.value));
	EXPECT_FALSE(JexRenderedLayers_windowChanged(noneGiven.value, noWindow.value));
	// The older record comes first and the newer second, and the order matters. Going from no
	// window to one given as none is a change; the other way round it is not, because the newer
	// record says nothing about a window.
	EXPECT_TRUE(JexRenderedLayers_windowChanged(noWindow.value, noneGiven.value));
	EXPECT_FALSE(JexRenderedLayers_windowChanged(noneGiven.value, alsoNoneGiven.value));
}

TEST(JexRenderedLayers, FindsLayersByNameAndIdWithTheirAncestors)
{
	JexSceneObject leaf = named("leaf", 42);
	JexList_JexSceneObject children = JexListCreate_JexSceneObject();
	// The sibling comes before the leaf, so the search has to carry on past a layer that doesn't
	// match.
	JexListAppendValue_JexSceneObject(children, named("other", 7));
	JexListAppendValue_JexSceneObject(children, leaf);
	JexSceneObject group = JexSceneObject_makeGroup(children, JexTransform_makeIdentity());
	JexSceneObject_setName(group, JexText_make("group"));
	Held rendered(JexRenderedLayers_make(group, 1, 1, 1, nullptr));

	for (bool byId : {false, true}) {
		JexList_JexSceneObject ancestors = JexListCreate_JexSceneObject();
		JexRetain(ancestors);
		JexSceneObject found = nullptr;
		JexText name = JexText_make("leaf");
		// Holding the name across the call keeps it alive for the whole search and leaves the test
		// to free it afterwards.
		JexRetain(name);
		ASSERT_TRUE(byId ? JexRenderedLayers_findLayerId(rendered.value, 42, ancestors, &found)
		                 : JexRenderedLayers_findLayer(rendered.value, name, ancestors, &found));
		JexRelease(name);
		EXPECT_EQ(found, leaf);
		// Only the group is listed, since a layer is not its own ancestor. Index 1 is the first
		// entry, as these lists count from 1.
		ASSERT_EQ(JexListGetCount_JexSceneObject(ancestors), 1u);
		EXPECT_EQ(JexListGetValue_JexSceneObject(ancestors, 1), group);
		EXPECT_FALSE(JexRenderedLayers_findLayerId(rendered.value, 5, ancestors, &found));
		JexRelease(ancestors);
	}
	Held empty(JexRenderedLayers_makeEmpty());
	JexSceneObject found = nullptr;
	// Without a root there is no tree to walk, so the search fails, even with no list to collect
	// ancestors in.
	EXPECT_FALSE(JexRenderedLayers_findLayerId(empty.value, 42, nullptr, &found));
}

} // namespace
