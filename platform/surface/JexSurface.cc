/*
 * Creates, shares and tracks pictures in System V shared memory. Each process holds its own
 * JexSurface handle on a segment, with a local reference count, while the segment's header carries
 * what processes share: the geometry, a use count and a published flag. Create writes the header;
 * lookup validates it and raises the use count, which the handle's last release lowers again.
 * isInUse combines the count and the flag to tell whether a receiver may still be reading.
 */
#include "JexSurface.h"

#include "JexLog.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t magic = 0x4653584a; // "JXSF"
constexpr uint32_t version = 1;
constexpr uint32_t pixelFormatBgra = 0x42475241; // 'BGRA'
constexpr unsigned long maximumSide = 65535;

// Shared between processes, so field order and size are fixed: nine 4-byte fields and 28 reserved
// bytes make 64, and the pixels start right after.
struct Header {
	uint32_t magic;
	uint32_t version;
	uint32_t width;
	uint32_t height;
	uint32_t bytesPerRow;
	uint32_t pixelFormat;
	uint32_t useCount;  // atomic
	uint32_t published; // atomic
	int32_t creatorPid;
	uint8_t reserved[28];
};
static_assert(sizeof(Header) == 64);

} // namespace

struct JexSurface {
	int shmid;
	Header *header;
	// Copied once and checked against the segment: the header is shared and may change under us.
	unsigned long width, height, bytesPerRow;
	// True when this handle raised the header's useCount and so must lower it at the end. The
	// creator's own handle isn't counted there.
	bool lookedUp;
	std::atomic<long> referenceCount;
};

namespace {

// Maps the segment and wraps it in a handle with one reference. The log shows shmid + 1, the id
// callers know.
JexSurface *attach(int shmid, unsigned long width, unsigned long height, unsigned long bytesPerRow, bool lookedUp)
{
	void *base = shmat(shmid, nullptr, 0);
	if (base == reinterpret_cast<void *>(-1)) {
		JEX_LOG("Error: Couldn't attach surface %d: %s", shmid + 1, strerror(errno));
		return nullptr;
	}
	return new JexSurface{shmid, static_cast<Header *>(base), width, height, bytesPerRow, lookedUp, {1}};
}

// The size the header claims, when it is a surface's header that fits the segment.
bool readHeader(JexSurface *surface, unsigned long segmentBytes, unsigned long *width, unsigned long *height,
                unsigned long *bytesPerRow)
{
	// Checks and results use one private copy, so a change by another process can't slip in
	// between them.
	Header header;
	memcpy(&header, surface->header, sizeof header);
	if (header.magic != magic || header.version != version || header.pixelFormat != pixelFormatBgra)
		return false;
	*width = header.width;
	*height = header.height;
	*bytesPerRow = header.bytesPerRow;
	// For 100 x 50 pixels, a row needs at least 400 bytes and the segment at least 64 + 400 * 50 =
	// 20064. Longer rows and a larger segment are accepted.
	return *width && *height && *width <= maximumSide && *height <= maximumSide && *bytesPerRow >= *width * 4 &&
	       sizeof(Header) + *bytesPerRow * *height <= segmentBytes;
}

} // namespace

extern "C" {

IOSurfaceRef JexSurface_create(unsigned long width, unsigned long height)
{
	if (!width || !height || width > maximumSide || height > maximumSide) {
		JEX_LOG("Error: Can't make a surface of %lux%lu pixels.", width, height);
		return nullptr;
	}
	unsigned long bytesPerRow = width * 4;
	int shmid = shmget(IPC_PRIVATE, sizeof(Header) + bytesPerRow * height, IPC_CREAT | 0600);
	if (shmid < 0) {
		JEX_LOG("Error: Couldn't make a surface of %lux%lu pixels: %s", width, height, strerror(errno));
		return nullptr;
	}
	// Attaching must come before the removal mark: a marked segment with nothing attached is
	// destroyed at once. If attaching failed, that same mark cleans it up.
	JexSurface *surface = attach(shmid, width, height, bytesPerRow, false);
	// From now on the kernel frees the segment once no process has it attached.
	shmctl(shmid, IPC_RMID, nullptr);
	if (!surface)
		return nullptr;
	Header header{magic,
	              version,
	              static_cast<uint32_t>(width),
	              static_cast<uint32_t>(height),
	              static_cast<uint32_t>(bytesPerRow),
	              pixelFormatBgra,
	              0,
	              0,
	              static_cast<int32_t>(getpid()),
	              {}};
	memcpy(surface->header, &header, sizeof header);
	return surface;
}

IOSurfaceRef JexSurface_lookup(IOSurfaceID id, unsigned long width, unsigned long height)
{
	struct shmid_ds status;
	// Id 0 means none, and the upper limit keeps id - 1 within a non-negative int.
	if (!id || id > static_cast<IOSurfaceID>(INT32_MAX) || shmctl(static_cast<int>(id - 1), IPC_STAT, &status) < 0) {
		JEX_LOG("Error: There is no surface %u.", id);
		return nullptr;
	}
	if (status.shm_segsz < sizeof(Header)) {
		JEX_LOG("Error: Segment %u isn't a surface.", id);
		return nullptr;
	}
	// Linux still lets a segment marked for removal be attached by id while some process holds it.
	// The zero sizes are filled in by readHeader.
	JexSurface *surface = attach(static_cast<int>(id - 1), 0, 0, 0, true);
	if (!surface)
		return nullptr;
	if (!readHeader(surface, status.shm_segsz, &surface->width, &surface->height, &surface->bytesPerRow)) {
		JEX_LOG("Error: Segment %u isn't a surface.", id);
		// Undone by hand rather than through JexSurface_release, which would lower a use count
		// that hasn't been raised yet.
		shmdt(surface->header);
		delete surface;
		return nullptr;
	}
	// A larger surface passes, and 0 x 0 accepts any size.
	if (width > surface->width || height > surface->height) {
		JEX_LOG("Error: Surface %u is %lux%lu pixels, smaller than the %lux%lu asked for.", id, surface->width,
		        surface->height, width, height);
		shmdt(surface->header);
		delete surface;
		return nullptr;
	}
	__atomic_add_fetch(&surface->header->useCount, 1, __ATOMIC_ACQ_REL);
	return surface;
}

void JexSurface_retain(IOSurfaceRef surface)
{
	if (surface)
		++surface->referenceCount;
}

void JexSurface_release(IOSurfaceRef surface)
{
	if (!surface || --surface->referenceCount > 0)
		return;
	// Must precede shmdt, after which the header is no longer mapped.
	if (surface->lookedUp)
		__atomic_sub_fetch(&surface->header->useCount, 1, __ATOMIC_ACQ_REL);
	shmdt(surface->header);
	delete surface;
}

IOSurfaceID JexSurface_getId(IOSurfaceRef surface)
{
	return surface ? static_cast<IOSurfaceID>(surface->shmid) + 1 : 0;
}

unsigned long JexSurface_getWidth(IOSurfaceRef surface)
{
	return surface ? surface->width : 0;
}

unsigned long JexSurface_getHeight(IOSurfaceRef surface)
{
	return surface ? surface->height : 0;
}

unsigned long JexSurface_getBytesPerRow(IOSurfaceRef surface)
{
	return surface ? surface->bytesPerRow : 0;
}

void *JexSurface_getBaseAddress(IOSurfaceRef surface)
{
	return surface ? reinterpret_cast<char *>(surface->header) + sizeof(Header) : nullptr;
}

void JexSurface_publish(IOSurfaceRef surface)
{
	// A flag rather than a count: one signal clears it however often the surface was published.
	if (surface)
		__atomic_store_n(&surface->header->published, 1, __ATOMIC_RELEASE);
}

void JexSurface_signal(IOSurfaceRef surface)
{
	if (surface)
		__atomic_store_n(&surface->header->published, 0, __ATOMIC_RELEASE);
}

bool JexSurface_isInUse(IOSurfaceRef surface)
{
	// The flag is read before the count. A receiver that looks the surface up before signalling
	// has then already raised the count when the cleared flag is seen; in the other order, both
	// could read as zero while it still holds the surface.
	return surface && (__atomic_load_n(&surface->header->published, __ATOMIC_ACQUIRE) ||
	                   __atomic_load_n(&surface->header->useCount, __ATOMIC_ACQUIRE));
}
}
