/*
 * Looks up by name, with dlsym, the functions that the runtime calls in a composition's executable
 * and gathers them in a table of function pointers. A missing required symbol ends the lookup with
 * an exception, while a missing optional one leaves a null pointer that callers must test before
 * they call. The pointers are good only while the executable behind the handle stays loaded.
 */
#include "JexCompositionEntryPoints.h"

#include "JexRuntimeState.h"

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

void *find(void *handle, const char *name)
{
	// dlerror keeps the last failure until it is read, so an older one is cleared here and the
	// text that require reads belongs to this lookup.
	dlerror();
	return dlsym(handle, name);
}

// Function is deduced from the field that receives the symbol, so the cast follows the field's
// declaration; dlsym can't check that the symbol really has that signature.
template <class Function>
void require(void *handle, const char *name, Function &function)
{
	void *symbol = find(handle, name);
	if (!symbol) {
		const char *error = dlerror();
		throw JexException(std::string("The composition couldn't be started because its entry point '") + name +
		                   "' wasn't found in the executable: " + (error ? error : "no such symbol"));
	}
	function = reinterpret_cast<Function>(symbol);
}

template <class Function>
void optional(void *handle, const char *name, Function &function)
{
	function = reinterpret_cast<Function>(find(handle, name));
}

} // namespace

JexCompositionEntryPoints JexCompositionEntryPoints::resolve(void *handle)
{
	if (!handle)
		throw JexException("The composition couldn't be started because no handle to the executable was given");
	// The table is a local, so a throw partway hands no half-filled table to the caller.
	JexCompositionEntryPoints points;
	require(handle, "jexSetup", points.setup);
	require(handle, "jexCleanup", points.cleanup);
	require(handle, "jexInstanceInit", points.instanceInit);
	require(handle, "jexInstanceFini", points.instanceFini);
	require(handle, "jexInstanceTriggerStart", points.instanceTriggerStart);
	require(handle, "jexInstanceTriggerStop", points.instanceTriggerStop);
	optional(handle, "getPublishedInputPortCount", points.getPublishedInputPortCount);
	optional(handle, "getPublishedOutputPortCount", points.getPublishedOutputPortCount);
	optional(handle, "getPublishedInputPortNames", points.getPublishedInputPortNames);
	optional(handle, "getPublishedOutputPortNames", points.getPublishedOutputPortNames);
	optional(handle, "getPublishedInputPortTypes", points.getPublishedInputPortTypes);
	optional(handle, "getPublishedOutputPortTypes", points.getPublishedOutputPortTypes);
	optional(handle, "setPublishedInputPortValue", points.setPublishedInputPortValue);
	optional(handle, "getPublishedInputPortValue", points.getPublishedInputPortValue);
	optional(handle, "getPublishedOutputPortValue", points.getPublishedOutputPortValue);
	optional(handle, "firePublishedInputPortEvent", points.firePublishedInputPortEvent);
	optional(handle, "jexSetInputPortValue", points.setInputPortValue);
	return points;
}

bool JexCompositionEntryPoints::isPublishedOutput(const char *name) const
{
	// Both functions are optional; if either is absent, no name counts as published.
	if (!name || !getPublishedOutputPortCount || !getPublishedOutputPortNames)
		return false;
	unsigned int count = getPublishedOutputPortCount();
	char **names = getPublishedOutputPortNames();
	for (unsigned int i = 0; i < count; ++i)
		if (names[i] && strcmp(names[i], name) == 0)
			return true;
	return false;
}
