#pragma once
// The spare objects of a GL pool, found again by key, with a cap on the bytes they hold: past
// it the oldest spares go. Not locked: the pool that owns it locks around it.

#include "JexGlContext.h"
#include "JexGlPool.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>
#include <vector>

template <typename Key>
class JexGlSpares {
public:
	using Evicted = std::vector<std::pair<GLuint, unsigned long>>; // name, bytes

	// GL's delete call for the pool's kind of object (DeleteTextures, DeleteBuffers).
	using DeleteFunction = decltype(JexGlFunctions::DeleteTextures) JexGlFunctions::*;

	explicit JexGlSpares(unsigned long bytesLimit) : bytesLimit(bytesLimit) {}

	// The newest spare of that key, taken out of the spares; 0 when there is none.
	GLuint take(const Key &key)
	{
		auto found = byKey.find(key);
		if (found == byKey.end() || found->second.empty())
			return 0;
		GLuint name = found->second.back();
		found->second.pop_back();
		auto entry = std::find_if(order.begin(), order.end(), [name](const Entry &e) { return e.name == name; });
		bytes -= entry->bytes;
		order.erase(entry);
		return name;
	}

	// Keeps the object as a spare; returns the spares that no longer fit, for the caller to delete.
	Evicted put(const Key &key, GLuint name, unsigned long objectBytes)
	{
		byKey[key].push_back(name);
		order.push_back({key, name, objectBytes});
		bytes += objectBytes;
		Evicted evicted;
		while (bytes > bytesLimit && !order.empty()) {
			Entry oldest = order.front();
			order.pop_front();
			std::erase(byKey[oldest.key], oldest.name);
			bytes -= oldest.bytes;
			evicted.emplace_back(oldest.name, oldest.bytes);
		}
		return evicted;
	}

	// Deletes the objects in the next GL block that can run without waiting (see
	// JexGlContext_performOrDefer), and takes their bytes off the video-memory tally.
	static void destroy(const Evicted &objects, DeleteFunction deleteFunction)
	{
		if (objects.empty())
			return;
		JexGlContext_performOrDefer([objects, deleteFunction](CGLContextObj context) {
			const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
			for (auto [name, objectBytes] : objects) {
				(gl.*deleteFunction)(1, &name);
				if (objectBytes)
					JexGlPool_logVRAMFreed(objectBytes);
			}
		});
	}

private:
	struct Entry {
		Key key;
		GLuint name;
		unsigned long bytes;
	};
	unsigned long bytesLimit;
	unsigned long bytes = 0;
	std::map<Key, std::vector<GLuint>> byKey;
	std::deque<Entry> order; // oldest first
};
