#include "JexIoSurfacePool.h"

#include "JexGlTexturePool.h"
#include "JexLog.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

struct JexIoSurfaceRecord {
	IOSurfaceRef surface;
	GLuint texture;
	uint16_t width, height;
	// The texture may hold pixels the surface's memory hasn't got yet.
	bool needsCopy;
};

namespace {

// A receiver that never signals would otherwise hold surfaces here for ever: past this many the
// oldest unsignalled one is let go (its receiver keeps its own attachment).
constexpr size_t pendingLimit = 8;
// Signalled surfaces kept for reuse, and the bytes they may hold between them (each holds its
// texture too): a few given back at the largest sizes would otherwise keep gigabytes.
constexpr size_t spareLimit = 8;
constexpr unsigned long spareBytesLimit = 256ul << 20;

struct Pool {
	std::mutex lock;
	std::deque<JexIoSurfaceRecord *> given; // given back, oldest first
};

Pool &pool()
{
	static auto *shared = new Pool;
	return *shared;
}

void destroy(JexIoSurfaceRecord *record)
{
	JexGlTexture_release(JexGlTexturePool_Allocate, GL_TEXTURE_RECTANGLE, GL_RGBA, record->width, record->height,
	                     record->texture);
	JexSurface_release(record->surface);
	delete record;
}

// With the lock held: a given-back surface of that size that no receiver still uses.
JexIoSurfaceRecord *takeFree(Pool &p, unsigned long width, unsigned long height)
{
	auto found = std::find_if(p.given.rbegin(), p.given.rend(), [=](JexIoSurfaceRecord *r) {
		return r->width == width && r->height == height && !JexSurface_isInUse(r->surface);
	});
	if (found == p.given.rend())
		return nullptr;
	JexIoSurfaceRecord *record = *found;
	p.given.erase(std::next(found).base());
	return record;
}

// With the lock held: the surfaces over the limits, oldest first, for destroying outside it.
std::vector<JexIoSurfaceRecord *> trim(Pool &p)
{
	std::vector<JexIoSurfaceRecord *> doomed;
	auto count = [&](bool inUse) {
		return std::count_if(p.given.begin(), p.given.end(),
		                     [=](JexIoSurfaceRecord *r) { return JexSurface_isInUse(r->surface) == inUse; });
	};
	auto spareBytes = [&] {
		unsigned long bytes = 0;
		for (JexIoSurfaceRecord *r : p.given)
			bytes += JexSurface_isInUse(r->surface) ? 0 : 4ul * r->width * r->height;
		return bytes;
	};
	for (bool inUse : {true, false}) {
		size_t limit = inUse ? pendingLimit : spareLimit;
		while (static_cast<size_t>(count(inUse)) > limit || (!inUse && spareBytes() > spareBytesLimit)) {
			auto oldest = std::find_if(p.given.begin(), p.given.end(),
			                           [=](JexIoSurfaceRecord *r) { return JexSurface_isInUse(r->surface) == inUse; });
			if (inUse)
				JEX_LOG("Warning: The receiver of surface %u never signalled it; letting it go.",
				        JexSurface_getId((*oldest)->surface));
			doomed.push_back(*oldest);
			p.given.erase(oldest);
		}
	}
	return doomed;
}

JexIoSurfaceRecord *make(CGLContextObj context, unsigned long width, unsigned long height)
{
	GLuint texture = JexGlTexturePool_use(context, JexGlTexturePool_Allocate, GL_TEXTURE_RECTANGLE, GL_RGBA, width,
	                                      height, GL_BGRA, nullptr);
	if (!texture)
		return nullptr;
	IOSurfaceRef surface = JexSurface_create(width, height);
	if (!surface) {
		JexGlTexturePool_disuse(JexGlTexturePool_Allocate, GL_TEXTURE_RECTANGLE, GL_RGBA, width, height, texture);
		return nullptr;
	}
	JexGlTexture_retain(texture, nullptr, nullptr);
	return new JexIoSurfaceRecord{surface, texture, static_cast<uint16_t>(width), static_cast<uint16_t>(height), false};
}

// Brings the surface's memory up to date with its texture, once per hand-out.
void copyTextureToSurface(JexIoSurfaceRecord *record)
{
	if (!record->needsCopy)
		return;
	record->needsCopy = false;
	JexGlContext_perform([record](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		GLint previous = 0;
		gl.GetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previous);
		gl.BindTexture(GL_TEXTURE_RECTANGLE, record->texture);
		gl.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(JexSurface_getBytesPerRow(record->surface) / 4));
		// The texture is the surface's size: the rows fit the segment exactly.
		gl.GetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_BGRA, GL_UNSIGNED_BYTE, JexSurface_getBaseAddress(record->surface));
		gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
		gl.BindTexture(GL_TEXTURE_RECTANGLE, static_cast<GLuint>(previous));
	});
}

} // namespace

extern "C" {

JexIoSurface JexIoSurfacePool_use(CGLContextObj context, unsigned long width, unsigned long height, GLuint *outTexture)
{
	if (outTexture)
		*outTexture = 0;
	if (!context)
		return nullptr;
	Pool &p = pool();
	JexIoSurfaceRecord *record;
	{
		std::lock_guard<std::mutex> guard(p.lock);
		record = takeFree(p, width, height);
	}
	if (!record)
		record = make(context, width, height);
	if (!record)
		return nullptr;
	record->needsCopy = true;
	if (outTexture)
		*outTexture = record->texture;
	return record;
}

void JexIoSurfacePool_disuse(JexIoSurface surface, bool published)
{
	if (!surface)
		return;
	if (published)
		JexSurface_publish(surface->surface);
	Pool &p = pool();
	std::vector<JexIoSurfaceRecord *> doomed;
	{
		std::lock_guard<std::mutex> guard(p.lock);
		p.given.push_back(surface);
		doomed = trim(p);
	}
	for (JexIoSurfaceRecord *record : doomed)
		destroy(record);
}

IOSurfaceID JexIoSurfacePool_getId(JexIoSurface surface)
{
	if (!surface)
		return 0;
	copyTextureToSurface(surface);
	return JexSurface_getId(surface->surface);
}

IOSurfaceRef JexIoSurfacePool_getIOSurfaceRef(JexIoSurface surface)
{
	if (!surface)
		return nullptr;
	copyTextureToSurface(surface);
	return surface->surface;
}

uint16_t JexIoSurfacePool_getWidth(JexIoSurface surface)
{
	return surface ? surface->width : 0;
}

uint16_t JexIoSurfacePool_getHeight(JexIoSurface surface)
{
	return surface ? surface->height : 0;
}

GLuint JexIoSurfacePool_getTexture(JexIoSurface surface)
{
	return surface ? surface->texture : 0;
}

void JexIoSurfacePool_signal(IOSurfaceRef surface)
{
	JexSurface_signal(surface);
}
}
