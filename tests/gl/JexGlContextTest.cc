/*
 * Exercises the shared GL context through blocks handed to JexGlContext_perform. The tests cover
 * start-up without a display, nesting on one thread, two threads competing, a block deferred to
 * the thread that holds the context, a swapped function table and the error check. Blocks pass
 * their results out through captured locals.
 */
#include "JexGlContext.h"

#include "JexGlTestSupport.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The context must come up with no X display at all.
const bool displayUnset = unsetenv("DISPLAY") == 0;

TEST(JexGlContext, InfoHeadless)
{
	// The variable was unset while namespace-scope objects were initialised, before this body asks
	// for a context.
	ASSERT_TRUE(displayUnset);
	ASSERT_EQ(getenv("DISPLAY"), nullptr);
	std::string version, renderer;
	int samples = 0, textureSize = 0;
	// Starts as true so that the check below fails unless the block ran and overwrote it.
	bool core = true;
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		version = reinterpret_cast<const char *>(gl.GetString(GL_VERSION));
		renderer = reinterpret_cast<const char *>(gl.GetString(GL_RENDERER));
		samples = JexGlContext_getMaximumSupportedMultisampling(context);
		textureSize = JexGlContext_getMaximumTextureSize(context, GL_TEXTURE_2D);
		core = JexGlContext_isOpenGL32Core(context);
	});
	printf("GL version:           %s\nGL renderer:          %s\nmaximum samples:      %d\n"
	       "maximum texture size: %d\n",
	       version.c_str(), renderer.c_str(), samples, textureSize);
	EXPECT_NE(version.find("Compatibility Profile"), std::string::npos) << version;
	EXPECT_FALSE(core);
	EXPECT_FALSE(renderer.empty());
	EXPECT_GE(samples, 4);
	EXPECT_GE(textureSize, 8192);
}

TEST(JexGlContext, NestedPerformRunsInlineAndPutsTheCallersContextBack)
{
	EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
	std::vector<int> order;
	JexGlContext_perform([&](CGLContextObj outer) {
		EGLContext current = eglGetCurrentContext();
		EXPECT_NE(current, EGL_NO_CONTEXT);
		JexGlContext_perform([&](CGLContextObj inner) {
			EXPECT_EQ(inner, outer);
			order.push_back(1);
		});
		order.push_back(2);
		EXPECT_EQ(eglGetCurrentContext(), current);
	});
	// A nested block that was queued instead of run inline would give 2, 1.
	EXPECT_EQ(order, (std::vector<int>{1, 2}));
	EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST(JexGlContext, TwoThreadsOfNestedPerformsEndWithoutDeadlock)
{
	std::atomic<int> blocks{0};
	auto work = [&] {
		for (int i = 0; i < 1000; ++i)
			JexGlContext_perform([&](CGLContextObj) {
				JexGlContext_perform([&](CGLContextObj context) {
					JexGlContext_getFunctions(context)->GetError();
					++blocks;
				});
			});
	};
	std::thread a(work), b(work);
	a.join();
	b.join();
	// Two threads of 1000 rounds each make 2000; a block lost or run twice would change the sum.
	EXPECT_EQ(blocks.load(), 2000);
}

// A release path on one thread while another holds the context and waits for that release.
TEST(JexGlContext, DeferredBlockRunsBeforeTheHolderLetsGo)
{
	std::mutex lock;
	std::condition_variable changed;
	bool holding = false, released = false;
	std::atomic<bool> deferredRan{false};
	std::thread::id ranOn, holderId;
	std::thread holder([&] {
		JexGlContext_perform([&](CGLContextObj) {
			std::unique_lock<std::mutex> guard(lock);
			holderId = std::this_thread::get_id();
			holding = true;
			changed.notify_all();
			// Waiting gives up the mutex but not the context, so the test thread can go on while
			// the context stays held.
			changed.wait(guard, [&] { return released; });
		});
	});
	{
		std::unique_lock<std::mutex> guard(lock);
		// Without this wait the context might still be free, and the block below could run at once
		// on this thread.
		changed.wait(guard, [&] { return holding; });
	}
	// This has to return without waiting for the holder: released is set further down by this same
	// thread, so a blocking call would deadlock.
	JexGlContext_performOrDefer([&](CGLContextObj) {
		ranOn = std::this_thread::get_id();
		deferredRan = true;
	});
	EXPECT_FALSE(deferredRan) << "the block can't run while the other thread holds the context";
	{
		std::lock_guard<std::mutex> guard(lock);
		released = true;
	}
	changed.notify_all();
	// The join also makes the holder's plain write to ranOn visible here.
	holder.join();
	EXPECT_TRUE(deferredRan);
	EXPECT_EQ(ranOn, holderId);
}

int flushes = 0;
decltype(JexGlFunctions::Flush) realFlush;
void countingFlush()
{
	++flushes;
	realFlush();
}

TEST(JexGlContext, SwappedTableReceivesTheCalls)
{
	JexGlFunctions recording = *JexGlFunctions_getDefault();
	// Saved before the entry is replaced; read afterwards, it would make countingFlush call
	// itself.
	realFlush = recording.Flush;
	recording.Flush = countingFlush;
	const JexGlFunctions *previous = JexGlContext_setFunctions(&recording);
	// The block is empty, so the flush that is counted comes from perform itself. The second
	// perform runs with the previous table back in place and must not add to the count.
	JexGlContext_perform([](CGLContextObj) {});
	JexGlContext_setFunctions(previous);
	JexGlContext_perform([](CGLContextObj) {});
	EXPECT_EQ(flushes, 1);
}

TEST(JexGlContext, ErrorCheckLogsThePendingError)
{
	JexGlTest::LogCapture log;
	JexGlContext_perform([](CGLContextObj context) {
		// 0x1234 is no texture target, so the call leaves GL_INVALID_ENUM pending for the check to
		// find.
		JexGlContext_getFunctions(context)->BindTexture(0x1234, 1);
		JexGlContext_checkError(context);
		JexGlContext_checkError(context);
	});
	EXPECT_TRUE(log.contains("OpenGL error 0x0500 (GL_INVALID_ENUM)"));
}

} // namespace
