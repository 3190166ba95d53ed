/*
 * Hands out GL buffers by type and byte size, reuses the ones given back, and keeps a running
 * count of video memory. A request takes a matching spare or makes a new buffer; retains and
 * releases then move its reference count, and the release that reaches zero files it among the
 * spares, which may push out others for deletion. One mutex guards both the table of buffers and
 * the spares, while the memory count is a separate atomic that needs no lock. A buffer is handed
 * out with a count of zero, so it has to be retained before it can be released.
 */
#include "JexGlPool.h"

#include "JexGlSpares.h"
#include "JexLog.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

std::atomic<long long> vramInUse{0};

// Spare buffers beyond this many bytes are deleted, oldest first.
constexpr unsigned long spareBytesLimit = 64ul << 20;

// The type and size are kept here because a release files the buffer under these values, not under
// the ones its caller passes.
struct Buffer {
	JexGlPool_BufferType type;
	unsigned long bytes;
	long referenceCount;
	bool inUse;
};

using Key = std::pair<JexGlPool_BufferType, unsigned long>;

struct Pool {
	std::mutex lock;
	std::unordered_map<GLuint, Buffer> buffers; // every buffer the pool made and hasn't deleted
	JexGlSpares<Key> spares{spareBytesLimit};
};

Pool &pool()
{
	// Never deleted, so threads or static destructors that still release buffers at process exit
	// find a live pool.
	static auto *shared = new Pool;
	return *shared;
}

GLuint make(CGLContextObj context, const Key &key)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	GLuint name = 0;
	gl.GenBuffers(1, &name);
	// The copy target leaves the caller's array and element bindings alone.
	gl.BindBuffer(GL_COPY_WRITE_BUFFER, name);
	// A null pointer reserves the storage without filling it.
	gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(key.second), nullptr, GL_STATIC_DRAW);
	gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
	JexGlPool_logVRAMAllocated(key.second);
	return name;
}

} // namespace

extern "C" {

GLuint JexGlPool_use(CGLContextObj context, JexGlPool_BufferType type, unsigned long bytes)
{
	if (!context || (type != JexGlPool_ArrayBuffer && type != JexGlPool_ElementArrayBuffer)) {
		JEX_LOG("Error: Can't make a buffer of type %d.", type);
		return 0;
	}
	Pool &p = pool();
	Key key{type, bytes};
	std::lock_guard<std::mutex> guard(p.lock);
	if (GLuint name = p.spares.take(key)) {
		// A spare keeps its table entry with a count of zero, so only the flag has to change.
		p.buffers[name].inUse = true;
		return name;
	}
	GLuint name = make(context, key);
	if (name)
		p.buffers[name] = Buffer{type, bytes, 0, true};
	return name;
}

void JexGlPool_retainF(GLuint buffer, const char *file, unsigned int line, const char *function)
{
	if (!buffer)
		return;
	Pool &p = pool();
	std::lock_guard<std::mutex> guard(p.lock);
	auto found = p.buffers.find(buffer);
	// A spare is still in the table, so the flag is what tells a buffer in a caller's hands from
	// one already given back.
	if (found == p.buffers.end() || !found->second.inUse) {
		JexLog(file, line, function, "Error: Buffer %u isn't one the pool handed out.", buffer);
		return;
	}
	++found->second.referenceCount;
}

void JexGlPool_releaseF(JexGlPool_BufferType, unsigned long, GLuint buffer, const char *file, unsigned int line,
                        const char *function)
{
	if (!buffer)
		return;
	Pool &p = pool();
	JexGlSpares<Key>::Evicted evicted;
	{
		std::lock_guard<std::mutex> guard(p.lock);
		auto found = p.buffers.find(buffer);
		// The count is also zero for a buffer that was handed out but not yet retained, so
		// releasing it then is reported and changes nothing.
		if (found == p.buffers.end() || found->second.referenceCount <= 0) {
			JexLog(file, line, function, "Error: Buffer %u is released more often than it was retained.", buffer);
			return;
		}
		Buffer &b = found->second;
		if (--b.referenceCount == 0) {
			b.inUse = false;
			// Evicted names leave the table while the lock is held and before GL deletes them. GL
			// may give a deleted name to a new buffer, and erasing it later could remove that new
			// buffer's entry. Erasing can also invalidate b, so b must not be used after the loop.
			evicted = p.spares.put({b.type, b.bytes}, buffer, b.bytes);
			for (auto [name, bytes] : evicted)
				p.buffers.erase(name);
		}
	}
	// Runs outside the lock, so other threads can use the pool while GL deletes; that is why the
	// evicted list is declared before the inner block.
	JexGlSpares<Key>::destroy(evicted, &JexGlFunctions::DeleteBuffers);
}

void JexGlPool_logVRAMAllocated(unsigned long bytes)
{
	long long total = vramInUse += static_cast<long long>(bytes);
	if (JexIsDebugEnabled())
		JEX_LOG("VRAM +%lu bytes, %lld in use", bytes, total);
}

void JexGlPool_logVRAMFreed(unsigned long bytes)
{
	long long total = vramInUse -= static_cast<long long>(bytes);
	if (JexIsDebugEnabled())
		JEX_LOG("VRAM -%lu bytes, %lld in use", bytes, total);
}

unsigned long JexGlPool_getVRAMInUse(void)
{
	long long total = vramInUse.load();
	// The count is signed because frees can be logged without a matching allocation; a negative
	// total reads as 0 instead of wrapping to a huge unsigned number.
	return total > 0 ? static_cast<unsigned long>(total) : 0;
}
}
