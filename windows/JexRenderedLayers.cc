#include "JexRenderedLayers.h"

#include "JexHeap.h"
#include "JexInteger.h"
#include "JexJsonText.h"
#include "JexList_JexInteraction.h"
#include "JexReal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *JexRenderedLayers__moduleDetails =
    "{ \"title\" : \"Window State\", \"description\" : \"A set of layers, transformed to their final positions "
    "for rendering\" }";

struct JexRenderedLayersRecord {
	JexList_JexInteraction interactions;
	JexSceneObject rootSceneObject;
	uint64_t pixelsWide;
	uint64_t pixelsHigh;
	float backingScaleFactor;
	bool hasRenderingDimensions;
	JexWindowReference window;
	bool hasWindow;
};

namespace {

void destroy(void *pointer)
{
	auto record = static_cast<JexRenderedLayersRecord *>(pointer);
	JexSceneObject_release(record->rootSceneObject);
	JexRelease(record->interactions);
	JexRelease(record->window);
	free(record);
}

// Retains the new value before releasing the old, so storing the held value again is safe.
template <typename T>
void replace(T &member, T value, void (*retain)(T), void (*release)(T))
{
	retain(value);
	release(member);
	member = value;
}

void retainInteractions(JexList_JexInteraction list)
{
	JexRetain(list);
}

void releaseInteractions(JexList_JexInteraction list)
{
	JexRelease(list);
}

char *takeFormatted(char *windowSummary, char *objectSummary, const JexRenderedLayersRecord *record)
{
	char *summary = nullptr;
	if (asprintf(&summary, "%lux%lu<br>%s<br>%s", static_cast<unsigned long>(record->pixelsWide),
	             static_cast<unsigned long>(record->pixelsHigh), windowSummary, objectSummary) < 0)
		summary = strdup("");
	free(windowSummary);
	free(objectSummary);
	return summary;
}

} // namespace

JexRenderedLayers JexRenderedLayers_makeEmpty(void)
{
	auto record = static_cast<JexRenderedLayersRecord *>(calloc(1, sizeof(JexRenderedLayersRecord)));
	record->backingScaleFactor = 1;
	JexRegisterF(record, destroy, __FILE__, __LINE__, __func__, "rl");
	return record;
}

JexRenderedLayers JexRenderedLayers_make(JexSceneObject rootSceneObject, unsigned long pixelsWide,
                                         unsigned long pixelsHigh, float backingScaleFactor,
                                         JexList_JexInteraction interactions)
{
	JexRenderedLayers record = JexRenderedLayers_makeEmpty();
	JexRenderedLayers_setRootSceneObject(record, rootSceneObject);
	JexRenderedLayers_setInteractions(record, interactions);
	JexRenderedLayers_setRenderingDimensions(record, pixelsWide, pixelsHigh, backingScaleFactor);
	return record;
}

JexRenderedLayers JexRenderedLayers_makeWithWindow(JexSceneObject rootSceneObject, unsigned long pixelsWide,
                                                   unsigned long pixelsHigh, float backingScaleFactor,
                                                   JexWindowReference window, JexList_JexInteraction interactions)
{
	JexRenderedLayers record =
	    JexRenderedLayers_make(rootSceneObject, pixelsWide, pixelsHigh, backingScaleFactor, interactions);
	JexRenderedLayers_setWindow(record, window);
	return record;
}

void JexRenderedLayers_setRootSceneObject(JexRenderedLayers renderedLayers, JexSceneObject rootSceneObject)
{
	replace(renderedLayers->rootSceneObject, rootSceneObject, JexSceneObject_retain, JexSceneObject_release);
}

void JexRenderedLayers_setInteractions(JexRenderedLayers renderedLayers, JexList_JexInteraction interactions)
{
	replace(renderedLayers->interactions, interactions, retainInteractions, releaseInteractions);
}

void JexRenderedLayers_setWindow(JexRenderedLayers renderedLayers, JexWindowReference window)
{
	replace(renderedLayers->window, window, JexWindowReference_retain, JexWindowReference_release);
	renderedLayers->hasWindow = true;
}

// A missing value (a port that never received one) reads as rendered layers holding nothing.
JexSceneObject JexRenderedLayers_getRootSceneObject(JexRenderedLayers renderedLayers)
{
	return renderedLayers ? renderedLayers->rootSceneObject : nullptr;
}

JexList_JexInteraction JexRenderedLayers_getInteractions(JexRenderedLayers renderedLayers)
{
	return renderedLayers ? renderedLayers->interactions : nullptr;
}

void JexRenderedLayers_setRenderingDimensions(JexRenderedLayers renderedLayers, unsigned long pixelsWide,
                                              unsigned long pixelsHigh, float backingScaleFactor)
{
	renderedLayers->pixelsWide = pixelsWide;
	renderedLayers->pixelsHigh = pixelsHigh;
	renderedLayers->backingScaleFactor = backingScaleFactor;
	renderedLayers->hasRenderingDimensions = true;
}

bool JexRenderedLayers_getRenderingDimensions(JexRenderedLayers renderedLayers, unsigned long *pixelsWide,
                                              unsigned long *pixelsHigh, float *backingScaleFactor)
{
	if (!renderedLayers || !renderedLayers->hasRenderingDimensions)
		return false;
	*pixelsWide = renderedLayers->pixelsWide;
	*pixelsHigh = renderedLayers->pixelsHigh;
	*backingScaleFactor = renderedLayers->backingScaleFactor;
	return true;
}

bool JexRenderedLayers_getWindow(JexRenderedLayers renderedLayers, JexWindowReference *window)
{
	if (!renderedLayers || !renderedLayers->hasWindow)
		return false;
	*window = renderedLayers->window;
	return true;
}

bool JexRenderedLayers_windowChanged(JexRenderedLayers renderedLayers, JexRenderedLayers newerRenderedLayers)
{
	if (!newerRenderedLayers || !newerRenderedLayers->hasWindow)
		return false;
	if (!renderedLayers || !renderedLayers->hasWindow)
		return true;
	return renderedLayers->window != newerRenderedLayers->window;
}

void JexRenderedLayers_update(JexRenderedLayers renderedLayers, JexRenderedLayers newerRenderedLayers,
                              bool *renderingDimensionsChanged)
{
	*renderingDimensionsChanged = false;
	JexRenderedLayers_setInteractions(renderedLayers, newerRenderedLayers->interactions);
	if (newerRenderedLayers->rootSceneObject)
		JexRenderedLayers_setRootSceneObject(renderedLayers, newerRenderedLayers->rootSceneObject);
	if (newerRenderedLayers->hasWindow)
		JexRenderedLayers_setWindow(renderedLayers, newerRenderedLayers->window);
	if (!renderedLayers->hasWindow)
		return;
	int64_t width, height;
	float backingScaleFactor;
	JexWindowReference_getContentSize(renderedLayers->window, &width, &height, &backingScaleFactor);
	if (renderedLayers->hasRenderingDimensions && static_cast<uint64_t>(width) == renderedLayers->pixelsWide &&
	    static_cast<uint64_t>(height) == renderedLayers->pixelsHigh &&
	    backingScaleFactor == renderedLayers->backingScaleFactor)
		return;
	JexRenderedLayers_setRenderingDimensions(renderedLayers, width, height, backingScaleFactor);
	*renderingDimensionsChanged = true;
}

bool JexRenderedLayers_findLayer(JexRenderedLayers renderedLayers, JexText layerName,
                                 JexList_JexSceneObject ancestorObjects, JexSceneObject *foundObject)
{
	return JexSceneObject_find(JexRenderedLayers_getRootSceneObject(renderedLayers), layerName, ancestorObjects,
	                           foundObject);
}

bool JexRenderedLayers_findLayerId(JexRenderedLayers renderedLayers, uint64_t layerId,
                                   JexList_JexSceneObject ancestorObjects, JexSceneObject *foundObject)
{
	return JexSceneObject_findById(JexRenderedLayers_getRootSceneObject(renderedLayers), layerId, ancestorObjects,
	                               foundObject);
}

JexRenderedLayers JexRenderedLayers_makeFromJson(json_object *js)
{
	json_object *member = nullptr;
	JexSceneObject root = nullptr;
	if (json_object_object_get_ex(js, "rootSceneObject", &member))
		root = JexSceneObject_makeFromJson(member);
	uint64_t pixelsWide = 0, pixelsHigh = 0;
	if (json_object_object_get_ex(js, "pixelsWide", &member))
		pixelsWide = JexInteger_makeFromJson(member);
	if (json_object_object_get_ex(js, "pixelsHigh", &member))
		pixelsHigh = JexInteger_makeFromJson(member);
	float backingScaleFactor = 1;
	if (json_object_object_get_ex(js, "backingScaleFactor", &member))
		backingScaleFactor = JexReal_makeFromJson(member);
	JexList_JexInteraction interactions = nullptr;
	if (json_object_object_get_ex(js, "interactions", &member))
		interactions = JexList_JexInteraction_makeFromJson(member);
	JexRenderedLayers record = JexRenderedLayers_make(root, pixelsWide, pixelsHigh, backingScaleFactor, interactions);
	if (json_object_object_get_ex(js, "window", &member))
		JexRenderedLayers_setWindow(record, JexWindowReference_makeFromJson(member));
	return record;
}

json_object *JexRenderedLayers_getJson(JexRenderedLayers renderedLayers)
{
	if (!renderedLayers)
		return nullptr;
	json_object *js = json_object_new_object();
	json_object_object_add(js, "rootSceneObject", JexSceneObject_getJson(renderedLayers->rootSceneObject));
	json_object_object_add(js, "pixelsWide", json_object_new_int64(renderedLayers->pixelsWide));
	json_object_object_add(js, "pixelsHigh", json_object_new_int64(renderedLayers->pixelsHigh));
	if (renderedLayers->hasWindow)
		json_object_object_add(js, "window", JexWindowReference_getJson(renderedLayers->window));
	json_object_object_add(js, "backingScaleFactor", JexReal_getJson(renderedLayers->backingScaleFactor));
	json_object_object_add(js, "interactions", JexList_JexInteraction_getJson(renderedLayers->interactions));
	return js;
}

char *JexRenderedLayers_getSummary(JexRenderedLayers renderedLayers)
{
	// A missing value reads as the empty record, as it does for the queries.
	const JexRenderedLayersRecord none{};
	const JexRenderedLayersRecord &record = renderedLayers ? *renderedLayers : none;
	return takeFormatted(JexWindowReference_getSummary(record.window),
	                     JexSceneObject_getSummary(record.rootSceneObject), &record);
}

JexRenderedLayers JexRenderedLayers_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexRenderedLayers_makeFromJson);
}

char *JexRenderedLayers_getString(JexRenderedLayers renderedLayers)
{
	return JexJsonText::takeString(JexRenderedLayers_getJson(renderedLayers));
}

void JexRenderedLayers_retain(JexRenderedLayers renderedLayers)
{
	JexRetain(renderedLayers);
}

void JexRenderedLayers_release(JexRenderedLayers renderedLayers)
{
	JexRelease(renderedLayers);
}
