/*
 * Owns one EGL context and lets one thread at a time work in it. A perform call runs its block
 * inline when its thread is already inside one; otherwise it takes contextLock, makes the context
 * current, runs the queued blocks, its own block and the queue again, flushes, and puts the
 * previous context back before unlocking. A caller that may not wait queues its block when the
 * lock is taken, and whoever lets the lock go looks at the queue once more. The exported helpers
 * read the limits kept with the context, build pixel formats and report GL errors through a
 * swappable function table.
 */
#include "JexGlContext.h"

#include "JexDispatch.h"
#include "JexHeap.h"
#include "JexLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

struct JexGlContextRecord {
	EGLDisplay display;
	EGLContext context;
	bool core;
	int maxSamples;
	int maxTextureSize;
	int maxRectangleTextureSize;
};

std::unordered_map<CGLContextObj, uint32_t> JexShaderContextMap;

namespace {

// Null stands for the default table, so nothing needs to be set up before the first GL call.
std::atomic<const JexGlFunctions *> swappedFunctions{nullptr};

// GL keeps at most one pending error per kind; the bound stops a lost context from looping.
constexpr int maximumPendingErrors = 8;

const JexGlFunctions &functions()
{
	const JexGlFunctions *swapped = swappedFunctions.load();
	return swapped ? *swapped : *JexGlFunctions_getDefault();
}

EGLDisplay openDisplay()
{
	auto getPlatformDisplay =
	    reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	if (!getPlatformDisplay) {
		JEX_LOG("Error: EGL has no eglGetPlatformDisplayEXT.");
		return EGL_NO_DISPLAY;
	}
	EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
	if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
		JEX_LOG("Error: Couldn't open the surfaceless EGL display (EGL error 0x%x).", eglGetError());
		return EGL_NO_DISPLAY;
	}
	return display;
}

void readLimits(JexGlContextRecord &record)
{
	// The context must be current on this thread, since GetIntegerv answers for the current one. A
	// table swapped in before the first perform answers here too, and its values stay in the
	// record.
	const JexGlFunctions &gl = functions();
	GLint profile = 0;
	gl.GetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
	record.core = profile & GL_CONTEXT_CORE_PROFILE_BIT;
	gl.GetIntegerv(GL_MAX_SAMPLES, &record.maxSamples);
	gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &record.maxTextureSize);
	gl.GetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE, &record.maxRectangleTextureSize);
}

// Made once, by the first perform, on its thread; NULL when EGL or the driver fails.
JexGlContextRecord *makeContext()
{
	EGLDisplay display = openDisplay();
	if (display == EGL_NO_DISPLAY)
		return nullptr;
	// The bound API is per-thread state, and eglCreateContext makes a context for whichever API is
	// bound.
	eglBindAPI(EGL_OPENGL_API);
	const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
	                             EGL_NONE};
	EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
	if (context == EGL_NO_CONTEXT) {
		JEX_LOG("Error: Couldn't create the GL context (EGL error 0x%x).", eglGetError());
		return nullptr;
	}
	auto *record = new JexGlContextRecord{display, context, false, 0, 0, 0};
	EGLDisplay previousDisplay = eglGetCurrentDisplay();
	EGLContext previousContext = eglGetCurrentContext();
	EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW), previousRead = eglGetCurrentSurface(EGL_READ);
	eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
	readLimits(*record);
	// The context is current here just to read its limits. It has to be released again, even when
	// there is nothing to put back, because a context can be current on one thread at a time and
	// the next perform may come from another.
	if (previousContext != EGL_NO_CONTEXT)
		eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
	else
		eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	return record;
}

JexGlContextRecord *sharedContext()
{
	// The static's initialisation runs once, even when several threads arrive together. A null
	// result is kept as well, so after a failure later performs drop their blocks without trying
	// again.
	static JexGlContextRecord *record = makeContext();
	return record;
}

std::mutex contextLock;
// Above 0 while a CurrentContext lives on this thread, which is also while the thread holds
// contextLock. Nested performs leave it at 1.
thread_local int performDepth = 0;

// Guards the queue alone and is never held while a block runs, so a block may itself defer
// another.
std::mutex deferredLock;
std::vector<std::function<void(CGLContextObj)>> deferredBlocks;

void runDeferred(CGLContextObj context)
{
	for (;;) {
		// The queue is swapped out and run unlocked; the loop then picks up blocks queued in the
		// meantime and ends when it finds none.
		std::vector<std::function<void(CGLContextObj)>> blocks;
		{
			std::lock_guard<std::mutex> guard(deferredLock);
			blocks.swap(deferredBlocks);
		}
		if (blocks.empty())
			return;
		for (auto &block : blocks)
			block(context);
	}
}

bool hasDeferred()
{
	std::lock_guard<std::mutex> guard(deferredLock);
	return !deferredBlocks.empty();
}

// The outermost perform of a thread: the context is made current for the block's duration and
// the thread's previous current context (a window's, say) is put back afterwards.
class CurrentContext {
public:
	explicit CurrentContext(JexGlContextRecord *record) : record(record)
	{
		// Needed for each outermost perform: the bound API belongs to the thread, and the queries
		// and the make-current call below act on it.
		eglBindAPI(EGL_OPENGL_API);
		previousDisplay = eglGetCurrentDisplay();
		previousContext = eglGetCurrentContext();
		previousDraw = eglGetCurrentSurface(EGL_DRAW);
		previousRead = eglGetCurrentSurface(EGL_READ);
		eglMakeCurrent(record->display, EGL_NO_SURFACE, EGL_NO_SURFACE, record->context);
		++performDepth;
	}
	~CurrentContext()
	{
		--performDepth;
		if (previousContext != EGL_NO_CONTEXT)
			eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
		else
			eglMakeCurrent(record->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	}
	CurrentContext(const CurrentContext &) = delete;
	CurrentContext &operator=(const CurrentContext &) = delete;

private:
	JexGlContextRecord *record;
	EGLDisplay previousDisplay;
	EGLContext previousContext;
	EGLSurface previousDraw, previousRead;
};

// Runs the block with the context lock already held by this thread.
void performHolding(JexGlContextRecord *record, const std::function<void(CGLContextObj)> &block)
{
	CurrentContext current(record);
	// Work deferred earlier runs before the block, and work deferred during the block runs after
	// it. The flush follows while the context is still current, as `current` is destroyed on
	// return.
	runDeferred(record);
	block(record);
	runDeferred(record);
	functions().Flush();
}

// Blocks deferred while this thread held the lock, after its last look, would wait for the next
// perform: whoever lets the lock go looks again.
void drainAfterUnlock(JexGlContextRecord *record)
{
	// If try_lock fails, another thread holds the context and makes this same check after
	// unlocking. The loop repeats because a block can be queued between the last runDeferred and
	// the unlock.
	while (hasDeferred() && contextLock.try_lock()) {
		std::lock_guard<std::mutex> guard(contextLock, std::adopt_lock);
		// The empty block is there just to have performHolding run the queue.
		performHolding(record, [](CGLContextObj) {});
	}
}

// With the lock just taken by this thread.
void performAndLetGo(JexGlContextRecord *record, const std::function<void(CGLContextObj)> &block)
{
	{
		std::lock_guard<std::mutex> guard(contextLock, std::adopt_lock);
		performHolding(record, block);
	}
	drainAfterUnlock(record);
}

// Runs the block in the context: inline when this thread holds it already; otherwise once the
// lock is taken, waiting for it only when the caller may wait, and else handed to the holder.
void perform(std::function<void(CGLContextObj)> &block, bool mayWait)
{
	JexGlContextRecord *record = sharedContext();
	if (!record)
		return;
	// contextLock isn't recursive, so a nested call must not reach the try_lock below. Its block
	// also runs before the call returns, even when it came through performOrDefer.
	if (performDepth > 0) {
		block(record);
		return;
	}
	if (contextLock.try_lock()) {
		performAndLetGo(record, block);
		return;
	}
	if (mayWait) {
		// Pool threads waiting here let the dispatch pool grow meanwhile.
		JexDispatch_enterBlockingWait();
		contextLock.lock();
		JexDispatch_leaveBlockingWait();
		performAndLetGo(record, block);
		return;
	}
	{
		// This scope must end before the drain, because hasDeferred takes deferredLock again and
		// would deadlock.
		std::lock_guard<std::mutex> guard(deferredLock);
		// The block may now run on another thread after this call has returned, so whatever it
		// captures must stay valid until then.
		deferredBlocks.push_back(std::move(block));
	}
	// The holder may have let go between the try and the push.
	drainAfterUnlock(record);
}

} // namespace

void JexGlContext_perform(std::function<void(CGLContextObj)> block)
{
	perform(block, true);
}

void JexGlContext_performOrDefer(std::function<void(CGLContextObj)> block)
{
	perform(block, false);
}

extern "C" {

bool JexGlContext_isOpenGL32Core(CGLContextObj context)
{
	return context && context->core;
}

CGLPixelFormatObj JexGlContext_makePlatformPixelFormat(bool hasDepthBuffer, bool useMultisampling, int displayMask)
{
	auto *format = static_cast<JexGlPixelFormat *>(calloc(1, sizeof(JexGlPixelFormat)));
	format->depthBuffer = hasDepthBuffer;
	format->multisampling = useMultisampling;
	format->displayMask = displayMask;
	// Nine pairs and the closing EGL_NONE make 19 ints, which fit the 24 in the struct. The
	// display mask is stored in the format but isn't one of the attributes.
	const int attributes[] = {EGL_RENDERABLE_TYPE,
	                          EGL_OPENGL_BIT,
	                          EGL_SURFACE_TYPE,
	                          EGL_WINDOW_BIT,
	                          EGL_RED_SIZE,
	                          8,
	                          EGL_GREEN_SIZE,
	                          8,
	                          EGL_BLUE_SIZE,
	                          8,
	                          EGL_ALPHA_SIZE,
	                          8,
	                          EGL_DEPTH_SIZE,
	                          hasDepthBuffer ? 24 : 0,
	                          EGL_SAMPLE_BUFFERS,
	                          useMultisampling ? 1 : 0,
	                          EGL_SAMPLES,
	                          useMultisampling ? 4 : 0,
	                          EGL_NONE};
	static_assert(sizeof(attributes) <= sizeof(format->eglAttributes));
	std::copy(std::begin(attributes), std::end(attributes), format->eglAttributes);
	// The memory comes from calloc, so free is the function handed over with it.
	JexRegister(format, free);
	return format;
}

int JexGlContext_getMaximumSupportedMultisampling(CGLContextObj context)
{
	return context ? context->maxSamples : 0;
}

int JexGlContext_getMaximumTextureSize(CGLContextObj context, GLenum target)
{
	if (!context)
		return 0;
	// Any target other than GL_TEXTURE_RECTANGLE gets the GL_MAX_TEXTURE_SIZE limit.
	return target == GL_TEXTURE_RECTANGLE ? context->maxRectangleTextureSize : context->maxTextureSize;
}

void JexGlContext_checkErrorF(CGLContextObj context, const char *file, unsigned int line, const char *function)
{
	if (!context)
		return;
	// The argument serves just as a null check: GetError reads the context current on this thread,
	// so call this inside a perform. Each GetError call also clears the error it returns.
	for (int i = 0; i < maximumPendingErrors; ++i) {
		GLenum error = functions().GetError();
		if (error == GL_NO_ERROR)
			return;
		const char *name = error == GL_INVALID_ENUM                    ? "GL_INVALID_ENUM"
		                   : error == GL_INVALID_VALUE                 ? "GL_INVALID_VALUE"
		                   : error == GL_INVALID_OPERATION             ? "GL_INVALID_OPERATION"
		                   : error == GL_INVALID_FRAMEBUFFER_OPERATION ? "GL_INVALID_FRAMEBUFFER_OPERATION"
		                   : error == GL_OUT_OF_MEMORY                 ? "GL_OUT_OF_MEMORY"
		                   : error == GL_STACK_OVERFLOW                ? "GL_STACK_OVERFLOW"
		                   : error == GL_STACK_UNDERFLOW               ? "GL_STACK_UNDERFLOW"
		                                                               : "unknown";
		JexLog(file, line, function, "OpenGL error 0x%04x (%s)", error, name);
	}
}

void JexGlContext_clearErrors(CGLContextObj context)
{
	if (!context)
		return;
	for (int i = 0; i < maximumPendingErrors; ++i)
		if (functions().GetError() == GL_NO_ERROR)
			return;
}

// The argument is ignored, since one table serves every context.
const JexGlFunctions *JexGlContext_getFunctions(CGLContextObj)
{
	return &functions();
}

const JexGlFunctions *JexGlContext_setFunctions(const JexGlFunctions *table)
{
	// The table is kept by pointer, not copied, so it must outlive its use. Passing the returned
	// table back restores the earlier behaviour, also when that was the default one.
	const JexGlFunctions *previous = swappedFunctions.exchange(table);
	return previous ? previous : JexGlFunctions_getDefault();
}
}
