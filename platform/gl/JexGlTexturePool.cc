/*
 * Hands out GL textures and takes them back, recycling those whose storage it knows. A request is
 * checked, then met from the spares or by a new name, and either way the texture is readied before
 * it is returned. Handing out starts no reference count: users who share a texture retain it, and
 * the last release leads to the free callback or back into the pool. One lock guards the records,
 * spares and counts, and is let go before GL work and callbacks.
 */
#include "JexGlTexturePool.h"

#include "JexGlPool.h"
#include "JexGlSpares.h"
#include "JexGlTextureFormat.h"
#include "JexLog.h"

#include <mutex>
#include <tuple>
#include <unordered_map>

namespace {

constexpr unsigned long maximumPoolSide = 65535;
// Spare textures beyond this many bytes are deleted, oldest first.
constexpr unsigned long spareBytesLimit = 256ul << 20;

struct Key {
	JexGlTexturePoolAllocation allocation;
	GLenum target;
	GLenum internalFormat;
	unsigned long width, height;
	// JexGlSpares keeps its spares in a std::map, which needs this ordering. A spare matches only
	// when all five fields are equal, so a 640x480 texture never serves a 640x481 request.
	auto operator<=>(const Key &) const = default;
};

// The record stays while the texture lies among the spares, with inUse false. bytes is what was
// added to the video-memory tally, 0 for a texture without storage.
struct Texture {
	Key key;
	unsigned long bytes;
	bool inUse;
};

// Exists only while count is above 0, and may belong to a name the pool never made.
struct Reference {
	long count;
	JexGlTexture_freeCallback freeCallback;
	void *freeCallbackContext;
};

struct Pool {
	std::mutex lock;
	std::unordered_map<GLuint, Texture> textures; // every texture the pool made and hasn't deleted
	JexGlSpares<Key> spares{spareBytesLimit};
	std::unordered_map<GLuint, Reference> references;
};

Pool &pool()
{
	// Never deleted, so code that runs during static destruction can still give textures back.
	static auto *shared = new Pool;
	return *shared;
}

bool isAcceptable(CGLContextObj context, const Key &key, GLenum format, IOSurfaceRef surface)
{
	// bindingOf tells only these two targets apart.
	if (key.target != GL_TEXTURE_2D && key.target != GL_TEXTURE_RECTANGLE) {
		JEX_LOG("Error: Can't make a texture of target 0x%x.", key.target);
		return false;
	}
	if (key.allocation < JexGlTexturePool_NoAllocation || key.allocation > JexGlTexturePool_AllocateIOSurface) {
		JEX_LOG("Error: Unknown allocation %d.", key.allocation);
		return false;
	}
	unsigned long limit =
	    std::min<unsigned long>(maximumPoolSide, JexGlContext_getMaximumTextureSize(context, key.target));
	if (!key.width || !key.height || key.width > limit || key.height > limit) {
		JEX_LOG("Error: Can't make a %lux%lu texture: sides must be 1 to %lu pixels.", key.width, key.height, limit);
		return false;
	}
	if (key.allocation == JexGlTexturePool_AllocateIOSurface) {
		if (!surface || JexSurface_getWidth(surface) < key.width || JexSurface_getHeight(surface) < key.height) {
			JEX_LOG("Error: The surface (%lux%lu) can't fill a %lux%lu texture.", JexSurface_getWidth(surface),
			        JexSurface_getHeight(surface), key.width, key.height);
			return false;
		}
		if (format != GL_BGRA)
			JEX_LOG("Warning: Surfaces hold BGRA; reading one as format 0x%x anyway.", format);
	}
	return true;
}

// With the texture bound: defines its pixels when it is new, or when it mirrors a surface.
void defineStorage(const JexGlFunctions &gl, const Key &key, GLenum format, IOSurfaceRef surface, bool isNew)
{
	auto width = static_cast<GLsizei>(key.width), height = static_cast<GLsizei>(key.height);
	if (key.allocation == JexGlTexturePool_AllocateIOSurface) {
		// The row length is in pixels and a BGRA pixel takes 4 bytes: a stride of 2560 gives 640.
		// This lets a texture narrower than the surface skip the rest of each row.
		gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(JexSurface_getBytesPerRow(surface) / 4));
		// A recycled texture has storage of this very size and format, because its key matched, so
		// only its pixels are replaced.
		if (isNew)
			gl.TexImage2D(key.target, 0, static_cast<GLint>(key.internalFormat), width, height, 0, GL_BGRA,
			              GL_UNSIGNED_BYTE, JexSurface_getBaseAddress(surface));
		else
			gl.TexSubImage2D(key.target, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
			                 JexSurface_getBaseAddress(surface));
		// Unpack state belongs to the context; left set, it would skew later uploads.
		gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	} else if (key.allocation == JexGlTexturePool_Allocate && isNew) {
		gl.TexImage2D(key.target, 0, static_cast<GLint>(key.internalFormat), width, height, 0, format,
		              JexGlTexture_getType(format), nullptr);
	}
}

GLenum bindingOf(GLenum target)
{
	return target == GL_TEXTURE_RECTANGLE ? GL_TEXTURE_BINDING_RECTANGLE : GL_TEXTURE_BINDING_2D;
}

// Readies a new or recycled texture for its user, leaving the caller's binding as it was.
void prepare(CGLContextObj context, GLuint name, const Key &key, GLenum format, IOSurfaceRef surface, bool isNew)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	GLint previous = 0;
	gl.GetIntegerv(bindingOf(key.target), &previous);
	gl.BindTexture(key.target, name);
	// GL's default minifying filter for 2D textures expects mipmaps, and only level 0 is defined
	// here. Recycled textures get the settings again because their last user may have changed
	// them.
	gl.TexParameteri(key.target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	gl.TexParameteri(key.target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	gl.TexParameteri(key.target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	gl.TexParameteri(key.target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	defineStorage(gl, key, format, surface, isNew);
	gl.BindTexture(key.target, static_cast<GLuint>(previous));
}

// With the lock held; returns what is to be deleted.
JexGlSpares<Key>::Evicted giveBack(Pool &p, GLuint name)
{
	auto found = p.textures.find(name);
	if (found == p.textures.end())
		return {{name, 0}}; // not the pool's: its storage is unknown, so it isn't recycled
	Texture &texture = found->second;
	if (!texture.inUse) {
		JEX_LOG("Error: Texture %u was given back twice.", name);
		return {};
	}
	// Without known storage it can't serve another request. Its record goes now, since GL may hand
	// out the deleted name again.
	if (texture.key.allocation == JexGlTexturePool_NoAllocation) {
		p.textures.erase(found);
		return {{name, 0}};
	}
	texture.inUse = false;
	// The texture just put in can itself be evicted: an 8192x8192 GL_RGBA8 one takes exactly the
	// 256 MiB allowed and stays, while a larger one pushes out every spare and then itself. The
	// loop below may thus erase the record that texture refers to.
	JexGlSpares<Key>::Evicted evicted = p.spares.put(texture.key, name, texture.bytes);
	for (auto [evictedName, bytes] : evicted)
		p.textures.erase(evictedName);
	return evicted;
}

} // namespace

extern "C" {

GLuint JexGlTexturePool_use(CGLContextObj context, JexGlTexturePoolAllocation allocation, GLenum target,
                            GLenum internalFormat, unsigned long width, unsigned long height, GLenum format,
                            IOSurfaceRef ioSurface)
{
	Key key{allocation, target, internalFormat, width, height};
	if (!context || !isAcceptable(context, key, format, ioSurface))
		return 0;
	Pool &p = pool();
	if (allocation != JexGlTexturePool_NoAllocation) {
		std::unique_lock<std::mutex> guard(p.lock);
		if (GLuint name = p.spares.take(key)) {
			// Once taken out of the spares, the name can't reach another thread, so the GL work
			// can follow without the lock.
			p.textures[name].inUse = true;
			guard.unlock();
			prepare(context, name, key, format, ioSurface, false);
			return name;
		}
	}
	GLuint name = 0;
	JexGlContext_getFunctions(context)->GenTextures(1, &name);
	if (!name)
		return 0;
	prepare(context, name, key, format, ioSurface, true);
	unsigned long bytes = 0;
	if (allocation != JexGlTexturePool_NoAllocation) {
		// A 1920x1080 GL_RGBA8 texture counts 1920 * 1080 * 4 = 8294400 bytes. They are tallied
		// once, at creation, and come off when JexGlSpares::destroy deletes the texture, not when
		// it becomes a spare.
		bytes = width * height * JexGlTexture_getBytesPerPixel(internalFormat, format);
		JexGlPool_logVRAMAllocated(bytes);
	}
	std::lock_guard<std::mutex> guard(p.lock);
	p.textures[name] = Texture{key, bytes, true};
	return name;
}

// The description is ignored: giveBack goes by the key stored when the texture was made. Reference
// counts aren't touched either.
void JexGlTexturePool_disuse(JexGlTexturePoolAllocation, GLenum, GLenum, unsigned long, unsigned long, GLuint name)
{
	if (!name)
		return;
	Pool &p = pool();
	JexGlSpares<Key>::Evicted doomed;
	{
		std::lock_guard<std::mutex> guard(p.lock);
		doomed = giveBack(p, name);
	}
	JexGlSpares<Key>::destroy(doomed, &JexGlFunctions::DeleteTextures);
}

void JexGlTexture_retain(GLuint name, JexGlTexture_freeCallback freeCallback, void *freeCallbackContext)
{
	if (!name)
		return;
	Pool &p = pool();
	std::lock_guard<std::mutex> guard(p.lock);
	// A first retain creates the entry with count 0 and no callback. Later retains without a
	// callback keep the registered one.
	Reference &reference = p.references[name];
	++reference.count;
	if (freeCallback) {
		reference.freeCallback = freeCallback;
		reference.freeCallbackContext = freeCallbackContext;
	}
}

void JexGlTexture_release(JexGlTexturePoolAllocation allocation, GLenum target, GLenum internalFormat,
                          unsigned long width, unsigned long height, GLuint name)
{
	if (!name)
		return;
	Pool &p = pool();
	Reference reference;
	{
		std::lock_guard<std::mutex> guard(p.lock);
		auto found = p.references.find(name);
		if (found == p.references.end()) {
			JEX_LOG("Error: Texture %u is released more often than it was retained.", name);
			return;
		}
		if (--found->second.count > 0)
			return;
		// Copied because the erase destroys the entry, and the callback runs after the lock is
		// released: std::mutex isn't recursive, so a callback that calls into this pool would
		// otherwise deadlock.
		reference = found->second;
		p.references.erase(found);
	}
	if (reference.freeCallback) {
		// The record lives on the stack, so the callback mustn't keep its address.
		JexGlTextureRecord record{name, internalFormat, target, width, height, 1, reference.freeCallbackContext};
		reference.freeCallback(reinterpret_cast<struct _JexImage *>(&record));
		return;
	}
	JexGlTexturePool_disuse(allocation, target, internalFormat, width, height, name);
}

unsigned long JexGlTexture_getMaximumTextureBytes(CGLContextObj)
{
	return 0;
}
}
