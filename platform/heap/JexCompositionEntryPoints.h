#pragma once
// The functions the runtime library calls in the composition's executable, found by name.

#ifdef __cplusplus

struct JexCompositionEntryPoints {
	typedef void (*Lifecycle)(void);

	// Required: init fails without any of them.
	Lifecycle setup = nullptr, cleanup = nullptr, instanceInit = nullptr, instanceFini = nullptr,
	          instanceTriggerStart = nullptr, instanceTriggerStop = nullptr;

	// Published ports and port values: a composition without published ports may lack them,
	// and the host's requests for them then fail with a clear message.
	unsigned int (*getPublishedInputPortCount)(void) = nullptr;
	unsigned int (*getPublishedOutputPortCount)(void) = nullptr;
	char **(*getPublishedInputPortNames)(void) = nullptr;
	char **(*getPublishedOutputPortNames)(void) = nullptr;
	char **(*getPublishedInputPortTypes)(void) = nullptr;
	char **(*getPublishedOutputPortTypes)(void) = nullptr;
	void (*setPublishedInputPortValue)(const char *name, const char *valueAsString) = nullptr;
	char *(*getPublishedInputPortValue)(const char *name, int serialization) = nullptr;
	char *(*getPublishedOutputPortValue)(const char *name, int serialization) = nullptr;
	void (*firePublishedInputPortEvent)(const char *const *names, unsigned int count) = nullptr;
	void (*setInputPortValue)(const char *portIdentifier, const char *valueAsString) = nullptr;

	// Whether the composition publishes an output of that name (some of the output node's own
	// ports, reported like published outputs, are not).
	bool isPublishedOutput(const char *name) const;

	// Throws JexException naming the first required entry point that is missing.
	static JexCompositionEntryPoints resolve(void *executableHandle);
};

#endif
