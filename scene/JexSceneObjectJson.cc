// The JSON and text forms of scene objects, their HTML summary, their statistics and the debug
// dump.

#include "JexSceneObject.h"

#include "JexBoolean.h"
#include "JexHeap.h"
#include "JexJsonText.h"
#include "JexList_JexSceneObject.h"
#include "JexList_JexText.h"
#include "JexReal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Indexed by the value of JexSceneObjectSubType, so the order must follow the enumeration. The
// strings are also what is written to and matched in JSON: changing one makes stored objects of
// that type unreadable.
const char *const typeStrings[] = {
    "empty",          "group",         "mesh",        "camera-perspective", "camera-stereo", "camera-orthographic",
    "camera-fisheye", "light-ambient", "light-point", "light-spot",         "text",
};
const int typeCount = sizeof(typeStrings) / sizeof(typeStrings[0]);

// Starts at 1 because "empty" needs no match: it ends up as Empty like any unknown string. A null
// string skips the loop and gives Empty too.
JexSceneObjectSubType typeFromString(const char *string)
{
	for (int type = 1; string && type < typeCount; ++type)
		if (strcmp(string, typeStrings[type]) == 0)
			return static_cast<JexSceneObjectSubType>(type);
	return JexSceneObjectSubType_Empty;
}

// A range test, which holds only as long as the light types are adjacent in the enumeration, with
// ambient first and spot last.
bool isLight(JexSceneObjectSubType type)
{
	return type >= JexSceneObjectSubType_AmbientLight && type <= JexSceneObjectSubType_Spotlight;
}

// Depends on the camera types being adjacent in the same way, from perspective to fisheye.
bool isCamera(JexSceneObjectSubType type)
{
	return type >= JexSceneObjectSubType_PerspectiveCamera && type <= JexSceneObjectSubType_FisheyeCamera;
}

void addDouble(json_object *js, const char *key, float value)
{
	json_object_object_add(js, key, JexReal_getJson(value));
}

// Writes only the keys that apply to the camera's type, and readCamera reads back the same sets. A
// fisheye camera leaves out its depth range, which the reader replaces with fixed values; an
// orthographic one has a width in place of a field of view.
void addCameraKeys(json_object *js, const JexSceneObject object)
{
	JexSceneObjectSubType type = object->type;
	if (type != JexSceneObjectSubType_FisheyeCamera) {
		addDouble(js, "cameraDistanceMin", object->cameraDistanceMin);
		addDouble(js, "cameraDistanceMax", object->cameraDistanceMax);
	}
	if (type != JexSceneObjectSubType_OrthographicCamera)
		addDouble(js, "cameraFieldOfView", object->cameraFieldOfView);
	if (type == JexSceneObjectSubType_StereoCamera) {
		addDouble(js, "cameraConfocalDistance", object->cameraConfocalDistance);
		addDouble(js, "cameraIntraocularDistance", object->cameraIntraocularDistance);
	} else if (type == JexSceneObjectSubType_OrthographicCamera)
		addDouble(js, "cameraWidth", object->cameraWidth);
	else if (type == JexSceneObjectSubType_FisheyeCamera) {
		addDouble(js, "cameraVignetteWidth", object->cameraVignetteWidth);
		addDouble(js, "cameraVignetteSharpness", object->cameraVignetteSharpness);
	}
}

void addLightKeys(json_object *js, const JexSceneObject object)
{
	json_object_object_add(js, "lightColor", JexColor_getJson(object->lightColor));
	addDouble(js, "lightBrightness", object->lightBrightness);
	// Ambient light has no place or reach, so color and brightness are all there is to write.
	if (object->type == JexSceneObjectSubType_AmbientLight)
		return;
	addDouble(js, "lightRange", object->lightRange);
	addDouble(js, "lightSharpness", object->lightSharpness);
	if (object->type == JexSceneObjectSubType_Spotlight)
		addDouble(js, "lightCone", object->lightCone);
}

// Adds what is particular to the object's type; the keys common to types are left to
// JexSceneObject_getJson. An empty object falls through to the default case and gets nothing here.
void addKindKeys(json_object *js, const JexSceneObject object)
{
	switch (object->type) {
	case JexSceneObjectSubType_Group:
		if (object->childObjects)
			json_object_object_add(js, "childObjects", JexList_JexSceneObject_getJson(object->childObjects));
		break;
	case JexSceneObjectSubType_Mesh:
		if (object->mesh)
			json_object_object_add(js, "mesh", JexMesh_getJson(object->mesh));
		if (object->shader)
			json_object_object_add(js, "shader", JexShader_getJson(object->shader));
		json_object_object_add(js, "isRealSize", JexBoolean_getJson(object->isRealSize));
		json_object_object_add(js, "preservePhysicalSize", JexBoolean_getJson(object->preservePhysicalSize));
		// Left out when normal, so readMesh passes no JSON to JexBlendMode_makeFromJson in that
		// case.
		if (object->blendMode != JexBlendMode_Normal)
			json_object_object_add(js, "blendMode", JexBlendMode_getJson(object->blendMode));
		break;
	case JexSceneObjectSubType_Text:
		if (object->text)
			json_object_object_add(js, "text", JexText_getJson(object->text));
		json_object_object_add(js, "textFont", JexFont_getJson(object->textFont));
		if (object->mesh)
			json_object_object_add(js, "mesh", JexMesh_getJson(object->mesh));
		json_object_object_add(js, "textScaleWithScene", JexBoolean_getJson(object->textScaleWithScene));
		json_object_object_add(js, "textWrapWidth", JexReal_getJson(object->textWrapWidth));
		break;
	default:
		if (isCamera(object->type))
			addCameraKeys(js, object);
		else if (isLight(object->type))
			addLightKeys(js, object);
		break;
	}
}

// The reader's view of one JSON object: each key looked up once, absent keys read as no JSON.
class Reader {
public:
	explicit Reader(json_object *js) : js(js) {}

	// The pointer is borrowed from the parent object, so it is valid only while that lives and
	// must not be released. A key whose value is JSON null gives nullptr as well, since json-c
	// stands for null with a null pointer; has() therefore treats it as absent.
	json_object *get(const char *key) const
	{
		json_object *value = nullptr;
		return json_object_object_get_ex(js, key, &value) ? value : nullptr;
	}
	bool has(const char *key) const { return get(key) != nullptr; }
	// An absent key reads as 0, because json_object_get_double gives 0 for a null pointer. Where 0
	// is the wrong default, the caller must ask has() first, as readText does for the wrap width.
	float number(const char *key) const { return static_cast<float>(json_object_get_double(get(key))); }
	bool flag(const char *key) const { return JexBoolean_makeFromJson(get(key)) != 0; }
	JexTransform transform() const { return JexTransform_makeFromJson(get("transform")); }
	JexText text(const char *key) const { return JexText_makeFromJson(get(key)); }

private:
	json_object *js;
};

JexSceneObject readGroup(const Reader &reader)
{
	JexSceneObject group = JexSceneObject_makeEmpty();
	JexSceneObject_setType(group, JexSceneObjectSubType_Group);
	// A group written without children has no such key, and its child list is then left as
	// JexSceneObject_makeEmpty set it.
	if (reader.has("childObjects"))
		JexSceneObject_setChildObjects(group, JexList_JexSceneObject_makeFromJson(reader.get("childObjects")));
	JexSceneObject_setTransform(group, reader.transform());
	// Kept like any name, so a group found by its name is found again after a text form.
	JexSceneObject_setName(group, reader.text("name"));
	return group;
}

JexSceneObject readMesh(const Reader &reader)
{
	JexSceneObject object = JexSceneObject_makeMesh(JexMesh_makeFromJson(reader.get("mesh")),
	                                                JexShader_makeFromJson(reader.get("shader")), reader.transform());
	object->isRealSize = reader.flag("isRealSize");
	object->preservePhysicalSize = reader.flag("preservePhysicalSize");
	object->blendMode = JexBlendMode_makeFromJson(reader.get("blendMode"));
	JexSceneObject_setName(object, reader.text("name"));
	return object;
}

// Fills the fields by hand on an empty object, reading the keys that addCameraKeys writes for the
// same type. Keys missing from the JSON read as 0, including the depth range of the types other
// than fisheye.
JexSceneObject readCamera(const Reader &reader, JexSceneObjectSubType type)
{
	JexSceneObject camera = JexSceneObject_makeEmpty();
	camera->type = type;
	JexSceneObject_setName(camera, reader.text("name"));
	camera->transform = reader.transform();
	if (type == JexSceneObjectSubType_OrthographicCamera)
		camera->cameraWidth = reader.number("cameraWidth");
	else
		camera->cameraFieldOfView = reader.number("cameraFieldOfView");
	if (type == JexSceneObjectSubType_FisheyeCamera) {
		// The depth range of a fisheye camera isn't in its JSON, so it is set here: 0 to 1000,
		// whatever the written camera had.
		camera->cameraDistanceMin = 0;
		camera->cameraDistanceMax = 1000;
		camera->cameraVignetteWidth = reader.number("cameraVignetteWidth");
		camera->cameraVignetteSharpness = reader.number("cameraVignetteSharpness");
		return camera;
	}
	camera->cameraDistanceMin = reader.number("cameraDistanceMin");
	camera->cameraDistanceMax = reader.number("cameraDistanceMax");
	if (type == JexSceneObjectSubType_StereoCamera) {
		camera->cameraConfocalDistance = reader.number("cameraConfocalDistance");
		camera->cameraIntraocularDistance = reader.number("cameraIntraocularDistance");
	}
	return camera;
}

// Passes the values to the maker for the type. An ambient light reads no transform, matching
// JexSceneObject_getJson, which writes none for it; a point light takes only the translation, as
// it shines without a direction; a spotlight needs the whole transform.
JexSceneObject readLight(const Reader &reader, JexSceneObjectSubType type)
{
	JexColor color = JexColor_makeFromJson(reader.get("lightColor"));
	float brightness = reader.number("lightBrightness");
	if (type == JexSceneObjectSubType_AmbientLight)
		return JexSceneObject_makeAmbientLight(color, brightness);
	if (type == JexSceneObjectSubType_PointLight)
		return JexSceneObject_makePointLight(color, brightness, reader.transform().translation,
		                                     reader.number("lightRange"), reader.number("lightSharpness"));
	return JexSceneObject_makeSpotlight(color, brightness, reader.transform(), reader.number("lightCone"),
	                                    reader.number("lightRange"), reader.number("lightSharpness"));
}

JexSceneObject readText(const Reader &reader)
{
	// An absent width means no wrapping, hence infinity; read as a plain number it would be 0.
	float wrapWidth = reader.has("textWrapWidth") ? reader.number("textWrapWidth") : INFINITY;
	// Without a font the text takes the default one, in which it shows (a missing font's JSON reads
	// as no font at 0 points).
	JexFont font = reader.has("textFont") ? JexFont_makeFromJson(reader.get("textFont")) : JexFont_makeDefault();
	JexSceneObject object =
	    JexSceneObject_makeText(reader.text("text"), font, reader.flag("textScaleWithScene"), wrapWidth);
	object->transform = reader.transform();
	// The stored mesh, or the lack of one, replaces whatever mesh the maker may have given the
	// object.
	JexSceneObject_setMesh(object, JexMesh_makeFromJson(reader.get("mesh")));
	JexSceneObject_setName(object, reader.text("name"));
	return object;
}

// Each part of the summary is a plain allocated string; this frees it once it's been used.
struct OwnedString {
	char *string;
	explicit OwnedString(char *string) : string(string) {}
	~OwnedString() { free(string); }
	// A copy would hold the same pointer and free it a second time, so copying is ruled out.
	OwnedString(const OwnedString &) = delete;
	OwnedString &operator=(const OwnedString &) = delete;
	// Null reads as an empty string, so a part of a summary that doesn't apply can be passed to %s
	// as it is. The pointer is valid only while the owner lives.
	const char *get() const { return string ? string : ""; }
};

// Printing a null pointer with %s is undefined, so unnamed objects and missing texts pass through
// here first.
const char *textOrEmpty(JexText text)
{
	return text ? text : "";
}

// Zero takes the plural too: "0 child objects", "1 child object", "2 child objects".
const char *pluralEnding(unsigned long count)
{
	return count == 1 ? "" : "s";
}

// Returns an allocated string that the caller must free. The parts it is built from are freed on
// return, after JexText_format has used them.
char *cameraSummary(const JexSceneObject object)
{
	const JexTransform &t = object->transform;
	OwnedString position(JexPoint3d_getSummary(t.translation));
	// A quaternion has no target to show (its target fields hold zeros): it shows its angles.
	bool isTargeted = t.type == JexTransformType_Targeted;
	JexPoint3d euler = JexTransform_getEuler(t);
	// Turns radians into degrees (180 / π is about 57.29578) and flips the sign: an angle of 0.5
	// shows as about -28.65.
	JexPoint3d degrees{euler.x * -57.29578f, euler.y * -57.29578f, euler.z * -57.29578f};
	OwnedString orientation(JexPoint3d_getSummary(isTargeted ? t.target : degrees));
	float value = object->cameraFieldOfView;
	const char *unit = "° field of view";
	if (object->type == JexSceneObjectSubType_StereoCamera)
		unit = "° field of view (stereoscopic)";
	else if (object->type == JexSceneObjectSubType_FisheyeCamera)
		unit = "° field of view (fisheye)";
	else if (object->type == JexSceneObjectSubType_OrthographicCamera) {
		// An orthographic camera has no field of view, so the number shown and its unit are
		// replaced together.
		value = object->cameraWidth;
		unit = " unit width";
	}
	return JexText_format("<div>%s named \"%s\"</div><div>at (%s)</div><div>%s (%s)</div><div>%g%s</div>"
	                      "<div>shows objects between depth %g and %g</div>",
	                      JexSceneObject_cStringForType(object->type), textOrEmpty(object->name), position.get(),
	                      isTargeted ? "target" : "rotated", orientation.get(), value, unit, object->cameraDistanceMin,
	                      object->cameraDistanceMax);
}

char *lightSummary(const JexSceneObject object)
{
	OwnedString color(JexColor_getShortSummary(object->lightColor));
	// Both start as null and are filled only for the types that have them: ambient light shows
	// neither, a point light only the position part, a spotlight both.
	OwnedString position(nullptr), direction(nullptr);
	if (object->type != JexSceneObjectSubType_AmbientLight) {
		OwnedString translation(JexPoint3d_getSummary(object->transform.translation));
		position.string = JexText_format("<div>position (%s)</div><div>range %g units (%g sharpness)</div>",
		                                 translation.get(), object->lightRange, object->lightSharpness);
	}
	if (object->type == JexSceneObjectSubType_Spotlight) {
		OwnedString pointing(JexPoint3d_getSummary(JexTransform_getDirection(object->transform)));
		// The cone is kept in radians and shown in degrees: π / 4 shows as 45.
		direction.string = JexText_format("<div>direction (%s)</div><div>cone %g°</div>", pointing.get(),
		                                  object->lightCone * 180. / M_PI);
	}
	return JexText_format("<div>%s</div><div>color %s</div><div>brightness %g</div>%s%s",
	                      JexSceneObject_cStringForType(object->type), color.get(), object->lightBrightness,
	                      position.get(), direction.get());
}

char *textSummary(const JexSceneObject object)
{
	OwnedString font(JexFont_getSummary(object->textFont));
	return JexText_format("<div>\"%s\"</div><div>%sat (%g,%g)</div><div>id %llu</div>", textOrEmpty(object->text),
	                      font.get(), object->transform.translation.x, object->transform.translation.y,
	                      static_cast<unsigned long long>(object->id));
}

char *shadersPart(const JexSceneObject object)
{
	JexList_JexText names = JexSceneObject_findShaderNames(object);
	// The new list is held for as long as its texts are read, and let go once they have been
	// copied into the string.
	JexRetain(names);
	std::string part;
	uint64_t count = JexListGetCount_JexText(names);
	if (count) {
		part = "<div>shaders:<ul>";
		// List positions count from 1, so the loop runs up to and including count.
		for (uint64_t i = 1; i <= count; ++i)
			part += std::string("<li>") + JexListGetValue_JexText(names, i) + "</li>";
		part += "</ul></div>";
	}
	JexRelease(names);
	// With no shader names the result is an empty allocated string, not null. It has to come from
	// strdup because its owner releases it with free().
	return strdup(part.c_str());
}

// Summary for groups, meshes and whatever has no summary of its own. The first line of counts
// comes from the object itself; the totals over the tree appear only for a group that has
// children, where they can differ.
char *objectSummary(const JexSceneObject object)
{
	unsigned long childCount =
	    object->type == JexSceneObjectSubType_Group ? JexListGetCount_JexSceneObject(object->childObjects) : 0;
	OwnedString transform(JexTransform_getSummary(object->transform));
	OwnedString descendants(nullptr);
	if (childCount) {
		// Must start at 0, because JexSceneObject_getStatistics adds to what it finds.
		unsigned long descendantCount = 0, vertexCount = 0, elementCount = 0;
		JexSceneObject_getStatistics(object, &descendantCount, &vertexCount, &elementCount);
		descendants.string = JexText_format("<div>%ld descendant%s</div><div>total, including descendants:</div>"
		                                    "<div>%ld vertices, %ld elements</div>",
		                                    descendantCount, pluralEnding(descendantCount), vertexCount, elementCount);
	}
	OwnedString shaders(shadersPart(object));
	return JexText_format("<div>object named \"%s\"</div><div>%ld vertices, %ld elements</div><div>%s</div>"
	                      "<div>id %lld</div><div>%ld child object%s</div>%s%s",
	                      textOrEmpty(object->name), JexSceneObject_getVertexCount(object),
	                      JexSceneObject_getElementCount(object), transform.get(), static_cast<long long>(object->id),
	                      childCount, pluralEnding(childCount), descendants.get(), shaders.get());
}

} // namespace

const char *JexSceneObject_cStringForType(JexSceneObjectSubType type)
{
	// The bounds keep a value outside the enumeration from indexing past the table; it reads as
	// "empty", like 0.
	return type >= 1 && type < typeCount ? typeStrings[type] : typeStrings[0];
}

// Returns a new JSON object that belongs to the caller, or null for no object. The values added to
// it become its own, as json_object_object_add takes them over, so they aren't released here.
struct json_object *JexSceneObject_getJson(const JexSceneObject object)
{
	if (!object)
		return nullptr;
	json_object *js = json_object_new_object();
	// JSON integers are signed in json-c, so an id of 2^63 or more is written as a negative
	// number. The cast in JexSceneObject_makeFromJson undoes that: 2^64 - 1 is written as -1 and
	// read as 2^64 - 1 again.
	json_object_object_add(js, "id", json_object_new_int64(static_cast<int64_t>(object->id)));
	json_object_object_add(js, "type", json_object_new_string(JexSceneObject_cStringForType(object->type)));
	addKindKeys(js, object);
	if (object->name)
		json_object_object_add(js, "name", JexText_getJson(object->name));
	// An ambient light shines alike everywhere, so its transform is left out, and readLight
	// doesn't look for one.
	if (object->type != JexSceneObjectSubType_AmbientLight)
		json_object_object_add(js, "transform", JexTransform_getJson(object->transform));
	return js;
}

// Picks the reader by the "type" string. A missing type, one that isn't a string, an unknown one
// and "empty" itself all leave the object null.
JexSceneObject JexSceneObject_makeFromJson(struct json_object *js)
{
	Reader reader(js);
	json_object *typeJson = reader.get("type");
	// The type check matters because json_object_get_string would turn a number or an object into
	// text instead of refusing it.
	JexSceneObjectSubType type = json_object_is_type(typeJson, json_type_string)
	                                 ? typeFromString(json_object_get_string(typeJson))
	                                 : JexSceneObjectSubType_Empty;
	JexSceneObject object = nullptr;
	if (type == JexSceneObjectSubType_Group)
		object = readGroup(reader);
	else if (type == JexSceneObjectSubType_Mesh)
		object = readMesh(reader);
	else if (isCamera(type))
		object = readCamera(reader, type);
	else if (isLight(type))
		object = readLight(reader, type);
	else if (type == JexSceneObjectSubType_Text)
		object = readText(reader);
	// Comes after the readers so that the stored id replaces the one the object was made with. An
	// absent id reads as 0.
	JexSceneObject_setId(object, static_cast<uint64_t>(json_object_get_int64(reader.get("id"))));
	return object;
}

JexSceneObject JexSceneObject_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexSceneObject_makeFromJson);
}

char *JexSceneObject_getString(const JexSceneObject object)
{
	return JexJsonText::takeString(JexSceneObject_getJson(object));
}

// Chooses the summary by type. Each branch returns an allocated string, even for no object, so the
// caller can free the result in every case.
char *JexSceneObject_getSummary(const JexSceneObject object)
{
	if (!object)
		return strdup("no object");
	if (isCamera(object->type))
		return cameraSummary(object);
	if (isLight(object->type))
		return lightSummary(object);
	if (object->type == JexSceneObjectSubType_Text)
		return textSummary(object);
	return objectSummary(object);
}

// Lists each shader name once, in the order the walk first meets it. Objects without a shader, or
// with an unnamed one, are passed over. Each name is compared with those already listed, so the
// cost grows with the number of distinct names.
JexList_JexText JexSceneObject_findShaderNames(const JexSceneObject object)
{
	JexList_JexText names = JexListCreate_JexText();
	JexSceneObject_visit(object, [names](JexSceneObject current, float *) {
		JexText name = current->shader ? current->shader->name : nullptr;
		if (!name)
			return true;
		bool seen = false;
		JexListForeach_JexText(names, [&](const JexText known) {
			seen = JexText_areEqual(known, name);
			// Returning false ends the search at the first match. Going on would let the next,
			// different name set seen back to false, and the name would be listed twice.
			return !seen;
		});
		if (!seen)
			JexListAppendValue_JexText(names, name);
		return true;
	});
	return names;
}

// Adds to the three counters rather than setting them, so that the recursion can share them; the
// outermost caller must set them to 0. Each call adds its number of direct children, so the
// starting object isn't counted as a descendant: a group of 2, one of them a group of 3, gives 2 +
// 3 = 5. Its own vertices and elements do count.
void JexSceneObject_getStatistics(const JexSceneObject object, unsigned long *descendantCount,
                                  unsigned long *totalVertexCount, unsigned long *totalElementCount)
{
	if (!object)
		return;
	// Only a group's child list is followed; other types are treated as having no children.
	JexList_JexSceneObject children = object->type == JexSceneObjectSubType_Group ? object->childObjects : nullptr;
	*descendantCount += JexListGetCount_JexSceneObject(children);
	*totalVertexCount += JexSceneObject_getVertexCount(object);
	*totalElementCount += JexSceneObject_getElementCount(object);
	JexListForeach_JexSceneObject(children, [&](const JexSceneObject child) {
		JexSceneObject_getStatistics(child, descendantCount, totalVertexCount, totalElementCount);
		return true;
	});
}

// Prints one line for each object to the standard error stream, a child one tab deeper than its
// parent. The indentation comes before the null check, so a null child shows as "no object" at its
// own depth.
void JexSceneObject_dump_internal(const JexSceneObject object, unsigned int indentation)
{
	for (unsigned int i = 0; i < indentation; ++i)
		fputc('\t', stderr);
	if (!object) {
		fputs("no object\n", stderr);
		return;
	}
	OwnedString transform(JexTransform_getSummary(object->transform));
	fprintf(stderr, "%s (%s) ", JexSceneObject_cStringForType(object->type), transform.get());
	// Only meshes show counts and a shader. The shader's address is printed beside its name, which
	// tells apart shaders that share a name or have none.
	if (object->type == JexSceneObjectSubType_Mesh)
		fprintf(stderr, "%lu vertices, %lu elements, shader '%s' (%p)", JexSceneObject_getVertexCount(object),
		        JexSceneObject_getElementCount(object), object->shader ? textOrEmpty(object->shader->name) : "",
		        static_cast<void *>(object->shader));
	fputc('\n', stderr);
	if (object->type == JexSceneObjectSubType_Group)
		JexListForeach_JexSceneObject(object->childObjects, [indentation](const JexSceneObject child) {
			JexSceneObject_dump_internal(child, indentation + 1);
			return true;
		});
}

void JexSceneObject_dump(const JexSceneObject object)
{
	JexSceneObject_dump_internal(object, 0);
}
