/*
 * Checks the JSON form of scene objects, along with the summary, statistics and dump that also
 * describe a tree in words or numbers. Most tests build an object, write it with
 * JexSceneObject_getString or JexSceneObject_getJson, read it back and compare the two by text or
 * by getter. Others feed hand-written JSON to the reader to fix its defaults and the input it
 * turns down. Expected texts are exact, so a change of key order, wording or spacing in the
 * writers shows up here.
 */
#include "JexSceneObject.h"

#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneObjectTestSupport.h"
#include "../values/JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace JexSceneObjectTest;

// json-c walks an object's keys in the order they were added, so the result can be compared with
// the order in which the writer wrote them. The keys are copied into strings and stay valid after
// the JSON object is put.
std::vector<std::string> keysOf(json_object *js)
{
	std::vector<std::string> keys;
	json_object_object_foreach(js, key, value)
	{
		(void)value;
		keys.push_back(key);
	}
	return keys;
}

// The text belongs to this function and is freed once parsed; the object read must not depend on
// it. The caller takes charge of the result, which is null when the text could not be read.
JexSceneObject readBack(JexSceneObject object)
{
	char *text = JexSceneObject_getString(object);
	JexSceneObject read = JexSceneObject_makeFromString(text);
	free(text);
	return read;
}

std::string stringOf(JexSceneObject object)
{
	return takeText(JexSceneObject_getString(object));
}

// Name and size are set explicitly so that a round trip compares values given by the test, not
// just whatever a default font holds.
JexFont font(void)
{
	JexFont font = JexFont_makeDefault();
	font.fontName = JexText_make("Serif");
	font.pointSize = 30;
	return font;
}

// Every kind the writer writes reads back as the same text, except for what the reader drops on
// purpose (checked below).
TEST(JexSceneObjectJsonTest, EveryKindRoundTrips)
{
	// The shader is held for the whole test because several makers below put the same one into
	// objects that come and go with each pass of the loop.
	Held held(JexShader_make("S"));
	auto shader = static_cast<JexShader>(const_cast<void *>(held.get()));
	// Move, turn and uneven scale are all set, so losing any one of them changes the text.
	JexTransform turned = JexTransform_makeEuler(JexPoint3d{1, 2, 3}, JexPoint3d{0.5f, 0, 0}, JexPoint3d{1, 2, 1});
	// Makers rather than finished objects: each object is built in its own pass of the loop.
	const std::function<JexSceneObject()> makers[] = {
	    [] { return named(group({}, 9), "empty group"); },
	    [&] {
		    return group({JexSceneObject_makeQuad(shader, JexPoint3d{1, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1)}, 9, turned);
	    },
	    [&] {
		    JexSceneObject mesh = JexSceneObject_makeMesh(JexMesh_makeCube(), shader, turned);
		    JexSceneObject_setRealSize(mesh, true);
		    JexSceneObject_setBlendMode(mesh, JexBlendMode_Screen);
		    return named(mesh, "box");
	    },
	    [&] { return JexSceneObject_makePerspectiveCamera(JexText_make("p"), turned, 60, 0.5f, 20); },
	    [&] { return JexSceneObject_makeStereoCamera(JexText_make("s"), turned, 50, 1, 30, 5, 0.25); },
	    [&] { return JexSceneObject_makeOrthographicCamera(JexText_make("o"), turned, 3, 0.5f, 20); },
	    [&] { return JexSceneObject_makeFisheyeCamera(JexText_make("f"), turned, 180, 0.5, 0.75); },
	    [] {
		    return JexSceneObject_makeAmbientLight(JexColor{1, 0.5f, 0.25f, 1}, 0.5f);
	    },
	    [] {
		    return JexSceneObject_makePointLight(JexColor{1, 1, 1, 1}, 2, JexPoint3d{1, 2, 3}, 4, 0.5f);
	    },
	    [&] {
		    return JexSceneObject_makeSpotlight(JexColor{0, 1, 0, 1}, 3, turned, 0.5f, 6, 0.25f);
	    },
	    [&] {
		    JexSceneObject text = JexSceneObject_makeText(JexText_make("hello"), font(), true, INFINITY);
		    JexSceneObject_setTransform(text, turned);
		    JexSceneObject_setMesh(text, JexMesh_makeQuad());
		    return named(text, "caption");
	    },
	};
	for (const auto &make : makers) {
		Held object(make());
		// This is 2 to the power 40, whose low 32 bits are all zero, so an id cut to 32 bits
		// anywhere on the way would read back as 0.
		JexSceneObject_setId(object, 0x10000000000ull);
		Held read(readBack(object));
		ASSERT_NE(static_cast<JexSceneObject>(read), nullptr) << stringOf(object);
		EXPECT_EQ(JexSceneObject_getType(read), JexSceneObject_getType(object));
		EXPECT_EQ(JexSceneObject_getId(read), 0x10000000000ull);
		// Comparing texts covers each field the writer puts out, for every kind at once. A field
		// that the writer itself left out would be missing from both sides, which is why type and
		// id are also checked through their getters.
		EXPECT_EQ(stringOf(read), stringOf(object));
	}
}

// Layers are found by name in groups of groups: the names come back with the text form.
TEST(JexSceneObjectJsonTest, ObjectsFoundByNameAreFoundAgainAfterTheTextForm)
{
	JexSceneObject quad = JexSceneObject_makeQuad(JexShader_make("S"), JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1);
	Held tree(named(group({named(group({named(quad, "leaf")}), "branch")}), "root"));
	Held read(readBack(tree));
	// Each search starts at the top, so "root" also shows that the starting object itself can
	// match, and "leaf" that the search goes down two groups.
	for (const char *name : {"root", "branch", "leaf"}) {
		SCOPED_TRACE(name);
		// A fresh list for each search keeps the ancestors of one name out of the next.
		Held ancestors(JexListCreate_JexSceneObject());
		JexSceneObject found = nullptr;
		ASSERT_TRUE(JexSceneObject_find(read, JexText_make(name), ancestors.list(), &found));
		EXPECT_STREQ(JexSceneObject_getName(found), name);
	}
}

TEST(JexSceneObjectJsonTest, MeshWritesItsKeysInOrder)
{
	Held mesh(JexSceneObject_makeMesh(JexMesh_makeQuad(), nullptr, JexTransform_makeIdentity()));
	JexSceneObject_setId(mesh, 7);
	json_object *js = JexSceneObject_getJson(mesh);
	// The mesh was given no name, and no name key is written for it.
	EXPECT_EQ(keysOf(js), (std::vector<std::string>{"id", "type", "mesh", "shader", "isRealSize",
	                                                "preservePhysicalSize", "transform"}));
	// The JSON object belongs to the caller and is put back once its keys are copied.
	json_object_put(js);

	Held ambient(JexSceneObject_makeAmbientLight(JexColor{1, 1, 1, 1}, 1));
	js = JexSceneObject_getJson(ambient);
	// An ambient light has neither place nor direction, so no transform is written; its name comes
	// last.
	EXPECT_EQ(keysOf(js), (std::vector<std::string>{"id", "type", "lightColor", "lightBrightness", "name"}));
	json_object_put(js);

	Held text(JexSceneObject_makeText(JexText_make("t"), font(), false, INFINITY));
	JexSceneObject_setMesh(text, JexMesh_makeQuad());
	js = JexSceneObject_getJson(text);
	EXPECT_EQ(keysOf(js), (std::vector<std::string>{"id", "type", "text", "textFont", "mesh", "textScaleWithScene",
	                                                "textWrapWidth", "transform"}));
	// JSON has no number for infinity, so an endless wrap width is written as the string "inf" and
	// must come back as a real infinity.
	EXPECT_STREQ(json_object_get_string(json_object_object_get(js, "textWrapWidth")), "inf");
	json_object_put(js);
	Held read(readBack(text));
	EXPECT_TRUE(std::isinf(JexSceneObject_getTextWrapWidth(read)));
	// The comparison is by pointer: reading the quad gives the shared mesh that JexMesh_makeQuad
	// returns, not another with equal vertices.
	EXPECT_EQ(JexSceneObject_getMesh(read), JexMesh_makeQuad());

	// json-c stands for JSON null with a null pointer, so the two forms of a missing object agree.
	EXPECT_EQ(stringOf(nullptr), "null");
	EXPECT_EQ(JexSceneObject_getJson(nullptr), nullptr);
}

TEST(JexSceneObjectJsonTest, ReaderAppliesEachKindsRules)
{
	// Each case pairs a JSON text with the checks for the object read from it. An ASSERT that
	// fails inside a check leaves that lambda alone, and the loop goes on to the next case.
	const struct {
		const char *json;
		std::function<void(JexSceneObject)> check;
	} cases[] = {
	    {R"({"type":"camera-fisheye","cameraDistanceMin":5,"cameraFieldOfView":180})",
	     [](JexSceneObject o) {
		     EXPECT_EQ(JexSceneObject_getType(o), JexSceneObjectSubType_FisheyeCamera);
		     // The 5 given in the JSON is ignored: a fisheye camera has the fixed range 0 to 1000,
		     // the same as its maker gives.
		     EXPECT_FLOAT_EQ(JexSceneObject_getCameraDistanceMin(o), 0);
		     EXPECT_FLOAT_EQ(JexSceneObject_getCameraDistanceMax(o), 1000);
		     EXPECT_FLOAT_EQ(JexSceneObject_getCameraFieldOfView(o), 180);
	     }},
	    {R"({"type":"light-point","lightSharpness":3,"name":"mine","transform":{"translation":[1,2,3],"scale":[5,5,5]}})",
	     [](JexSceneObject o) {
		     // The sharpness of 3 is clamped to 1, the name "mine" gives way to the fixed one, and
		     // the scale of 5 is dropped.
		     EXPECT_FLOAT_EQ(JexSceneObject_getLightSharpness(o), 1);
		     EXPECT_STREQ(JexSceneObject_getName(o), "Point Light");
		     expectPoint(JexSceneObject_getTransform(o).scale, 1, 1, 1);
	     }},
	    {R"({"type":"group","name":"kept","isRealSize":true,"id":3})",
	     [](JexSceneObject o) {
		     EXPECT_STREQ(JexSceneObject_getName(o), "kept");
		     // The real-size flag is not taken over for a group, although the text says true.
		     EXPECT_FALSE(JexSceneObject_isRealSize(o));
		     // Without a childObjects key the group has a null list, not an empty one, so callers
		     // must be ready for null.
		     EXPECT_EQ(JexSceneObject_getChildObjects(o), nullptr);
		     EXPECT_EQ(JexSceneObject_getId(o), 3u);
	     }},
	    {R"({"type":"mesh"})",
	     [](JexSceneObject o) {
		     // A mesh object may lack both mesh and shader; null is kept and no default shader is
		     // put in.
		     EXPECT_EQ(JexSceneObject_getMesh(o), nullptr);
		     EXPECT_EQ(JexSceneObject_getShader(o), nullptr);
	     }},
	    {R"({"type":"text","text":"hi"})",
	     [](JexSceneObject o) {
		     EXPECT_STREQ(JexSceneObject_getText(o), "hi");
		     // A missing wrap width means no wrapping, which is infinity rather than 0.
		     EXPECT_TRUE(std::isinf(JexSceneObject_getTextWrapWidth(o)));
		     EXPECT_TRUE(JexFont_areEqual(JexSceneObject_getTextFont(o), JexFont_makeDefault()));
	     }},
	    {R"({"type":"group","childObjects":[{"type":"light-ambient","lightBrightness":0.5},{"type":"empty"}]})",
	     [](JexSceneObject o) {
		     JexList_JexSceneObject children = JexSceneObject_getChildObjects(o);
		     // A child that reads as null keeps its place in the list, so the count stays 2 and
		     // code that walks the children must expect null values.
		     ASSERT_EQ(JexListGetCount_JexSceneObject(children), 2u);
		     EXPECT_FLOAT_EQ(JexSceneObject_getLightBrightness(JexListGetValue_JexSceneObject(children, 1)), 0.5f);
		     EXPECT_EQ(JexListGetValue_JexSceneObject(children, 2), nullptr);
	     }},
	};
	for (const auto &c : cases) {
		JexSceneObject read = JexSceneObject_makeFromString(c.json);
		ASSERT_NE(read, nullptr) << c.json;
		Held held(read);
		c.check(read);
	}
	// In turn: no type, the type of an empty object, an unknown type, a type that is not a string,
	// an array in place of an object, and text that is not JSON.
	for (const char *none : {"{}", R"({"type":"empty"})", R"({"type":"cube"})", R"({"type":1})", "[1]", "not json"})
		EXPECT_EQ(JexSceneObject_makeFromString(none), nullptr) << none;
	EXPECT_EQ(JexSceneObject_makeFromJson(nullptr), nullptr);
}

// Numbers that are NaN or infinite are written as texts a strict JSON reader takes, and read back.
TEST(JexSceneObjectJsonTest, NonFiniteNumbersAreWrittenAsTexts)
{
	// Field of view, near and far distance are NaN, infinity and minus infinity, so one camera
	// covers all three special values.
	Held camera(
	    JexSceneObject_makePerspectiveCamera(JexText_make("p"), JexTransform_makeIdentity(), NAN, INFINITY, -INFINITY));
	Held light(JexSceneObject_makePointLight(JexColor{1, 1, 1, 1}, NAN, JexPoint3d{0, 0, 0}, INFINITY, 0.5f));
	std::string cameraText = stringOf(camera), lightText = stringOf(light);
	// These are the bare words json-c prints for such numbers. The search minds upper and lower
	// case, so a quoted "inf" passes, while -Infinity is caught by its ending.
	for (const char *bare : {"NaN", "Infinity"}) {
		EXPECT_EQ(cameraText.find(bare), std::string::npos) << cameraText;
		EXPECT_EQ(lightText.find(bare), std::string::npos) << lightText;
	}
	Held readCamera(readBack(camera)), readLight(readBack(light));
	// NaN is unequal even to itself, so it needs isnan where the infinities can be compared
	// directly.
	EXPECT_TRUE(std::isnan(JexSceneObject_getCameraFieldOfView(readCamera)));
	EXPECT_EQ(JexSceneObject_getCameraDistanceMin(readCamera), INFINITY);
	EXPECT_EQ(JexSceneObject_getCameraDistanceMax(readCamera), -INFINITY);
	EXPECT_TRUE(std::isnan(JexSceneObject_getLightBrightness(readLight)));
	EXPECT_EQ(JexSceneObject_getLightRange(readLight), INFINITY);
}

// A tree nested more deeply than a JSON reader's usual 32 levels reads back whole.
TEST(JexSceneObjectJsonTest, DeepTreesReadBack)
{
	// Each of the 200 groups adds an object and a childObjects array, so the JSON is some 400
	// levels deep. The ids run from 1 inside to 200 outside, which makes a lost or swapped level
	// change the text.
	JexSceneObject tree = JexSceneObject_makeQuad(nullptr, JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1);
	for (int level = 0; level < 200; ++level)
		tree = group({tree}, level + 1);
	Held held(tree);
	Held read(readBack(tree));
	ASSERT_NE(static_cast<JexSceneObject>(read), nullptr);
	EXPECT_EQ(stringOf(read), stringOf(tree));
}

TEST(JexSceneObjectJsonTest, ReadingLeavesNothingBehind)
{
	// Counts are compared with this starting value because other tests may have left objects
	// alive.
	size_t objects = JexHeap_countLiveBlocks("so");
	JexSceneObject read = JexSceneObject_makeFromString(
	    R"({"type":"group","name":"dropped","childObjects":[{"type":"text","text":"a","textFont":{"fontName":"F"}},)"
	    R"({"type":"camera-perspective","name":"c"}]})");
	// A new object starts with no reference, so one retain and one release take it through its
	// whole life.
	JexSceneObject_retain(read);
	// The three are the group, the text and the camera.
	EXPECT_EQ(JexHeap_countLiveBlocks("so"), objects + 3);
	JexSceneObject_release(read);
	EXPECT_EQ(JexHeap_countLiveBlocks("so"), objects);
}

TEST(JexSceneObjectJsonTest, SummariesNameEachKind)
{
	EXPECT_EQ(takeText(JexSceneObject_getSummary(nullptr)), "no object");

	JexShader a = JexShader_make("A"), b = JexShader_make("B");
	auto quad = [](JexShader s) { return JexSceneObject_makeQuad(s, JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1); };
	Held one(named(group({quad(a)}, 5), "g"));
	std::string summary = takeText(JexSceneObject_getSummary(one));
	std::string transform = takeText(JexTransform_getSummary(JexTransform_makeIdentity()));
	// The first counts are the group's own, which has no mesh; the totals further down come from
	// its one quad. One child is written in the singular, other counts in the plural.
	EXPECT_EQ(summary, "<div>object named \"g\"</div><div>0 vertices, 0 elements</div><div>" + transform +
	                       "</div><div>id 5</div><div>1 child object</div><div>1 descendant</div>"
	                       "<div>total, including descendants:</div><div>4 vertices, 6 elements</div>"
	                       "<div>shaders:<ul><li>A</li></ul></div>");

	// With no children, the lines for descendants, totals and shaders are left out, and a missing
	// name shows as an empty one.
	Held none(group({}));
	EXPECT_EQ(takeText(JexSceneObject_getSummary(none)),
	          "<div>object named \"\"</div><div>0 vertices, 0 elements</div><div>" + transform +
	              "</div><div>id 0</div><div>0 child objects</div>");

	// Visit order: the two direct meshes (A, B), then the nested one (A).
	Held three(group({quad(a), quad(b), group({quad(a)})}));
	// The four descendants are three direct children and one nested quad. Shader A is used twice
	// but listed once, at its first visit.
	summary = takeText(JexSceneObject_getSummary(three));
	EXPECT_NE(summary.find("<div>3 child objects</div><div>4 descendants</div>"), std::string::npos) << summary;
	EXPECT_NE(summary.find("<div>shaders:<ul><li>A</li><li>B</li></ul></div>"), std::string::npos) << summary;

	// The angles are in radians; one radian is 57.2958 degrees, which the camera summary shows
	// with its sign reversed.
	JexTransform turned = JexTransform_makeEuler(JexPoint3d{1, 2, 3}, JexPoint3d{1, 1, 1}, JexPoint3d{1, 1, 1});
	Held camera(JexSceneObject_makeOrthographicCamera(JexText_make("top"), turned, 4, 0.5f, 9));
	EXPECT_EQ(takeText(JexSceneObject_getSummary(camera)),
	          "<div>camera-orthographic named \"top\"</div><div>at (1, 2, 3)</div>"
	          "<div>rotated (-57.2958, -57.2958, -57.2958)</div>"
	          "<div>4 unit width</div><div>shows objects between depth 0.5 and 9</div>");
	// Only a targeted transform shows a target; a quaternion shows its angles, the identity's
	// zeros here with their signs reversed.
	const struct {
		JexTransform transform;
		const char *orientation;
	} orientations[] = {
	    {JexTransform_makeQuaternion(JexPoint3d{0, 0, 5}, JexPoint4d{0, 0, 0, 1}, JexPoint3d{1, 1, 1}),
	     "rotated (-0, -0, -0)"},
	    {JexTransform_makeFromTarget(JexPoint3d{0, 0, 5}, JexPoint3d{1, 2, 3}, JexPoint3d{0, 1, 0}),
	     "target (1, 2, 3)"},
	};
	for (const auto &o : orientations) {
		Held seeing(JexSceneObject_makePerspectiveCamera(nullptr, o.transform, 60, 0.1f, 10));
		summary = takeText(JexSceneObject_getSummary(seeing));
		// The closing tag of the line before is part of the search, so the orientation must fill a
		// line of its own.
		EXPECT_NE(summary.find(std::string("</div><div>") + o.orientation + "</div>"), std::string::npos) << summary;
	}

	Held light(JexSceneObject_makePointLight(JexColor{1, 1, 1, 1}, 0.5f, JexPoint3d{1, 0, 0}, 3, 0.25f));
	// The colour part is taken from its own function, so a change in how colours are worded does
	// not break this test.
	std::string color = takeText(JexColor_getShortSummary(JexColor{1, 1, 1, 1}));
	EXPECT_EQ(takeText(JexSceneObject_getSummary(light)),
	          "<div>light-point</div><div>color " + color +
	              "</div><div>brightness 0.5</div><div>position (1, 0, 0)</div><div>range 3 units (0.25 "
	              "sharpness)</div>");

	JexFont f = font();
	Held text(JexSceneObject_makeText(JexText_make("hi"), f, false, 1));
	JexSceneObject_setTranslation(text, JexPoint3d{0.5f, -1, 0});
	JexSceneObject_setId(text, 8);
	// A text shows x and y but no z, and without a space after the comma, unlike the positions of
	// cameras and lights.
	EXPECT_EQ(takeText(JexSceneObject_getSummary(text)),
	          "<div>\"hi\"</div><div>" + takeText(JexFont_getSummary(f)) + "at (0.5,-1)</div><div>id 8</div>");
}

TEST(JexSceneObjectJsonTest, StatisticsAndDumpWalkTheWholeTree)
{
	JexShader shader = JexShader_make("dumped");
	JexSceneObject mesh = JexSceneObject_makeQuad(shader, JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1);
	Held root(group({mesh, group({JexSceneObject_makeMesh(JexMesh_makeCube(), shader, JexTransform_makeIdentity())})}));
	// Descendants start at 1 to show that the function adds to what it is given; callers must set
	// the counters first.
	unsigned long descendants = 1, vertices = 0, elements = 0;
	JexSceneObject_getStatistics(root, &descendants, &vertices, &elements);
	// The root does not count itself: the three are the quad, the inner group and the cube mesh.
	EXPECT_EQ(descendants, 1u + 3);
	// The quad has 4 vertices and 6 elements, the cube six times as many: 24 and 36.
	EXPECT_EQ(vertices, 4u + 24);
	EXPECT_EQ(elements, 6u + 36);

	std::string identity = takeText(JexTransform_getSummary(JexTransform_makeIdentity()));
	std::string quadTransform = takeText(JexTransform_getSummary(JexSceneObject_getTransform(mesh)));
	char shaderLine[256];
	// The dump prints the shader's address, which differs from run to run, so the expected text is
	// built from the pointer.
	snprintf(shaderLine, sizeof shaderLine, "shader 'dumped' (%p)", static_cast<void *>(shader));
	// The dump goes to stderr, so capturing must start before the first call; fetching the text
	// ends it.
	testing::internal::CaptureStderr();
	JexSceneObject_dump(root);
	JexSceneObject_dump(nullptr);
	std::string dumped = testing::internal::GetCapturedStderr();
	// Each level down adds one tab, and a null object still gives a line of its own.
	EXPECT_EQ(dumped, "group (" + identity + ") \n\tmesh (" + quadTransform + ") 4 vertices, 6 elements, " +
	                      shaderLine + "\n\tgroup (" + identity + ") \n\t\tmesh (" + identity +
	                      ") 24 vertices, 36 elements, " + shaderLine + "\nno object\n");
}

} // namespace
