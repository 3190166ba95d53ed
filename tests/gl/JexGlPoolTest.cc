/*
 * Checks that pooled buffers hold data and that reference counting decides when they can be handed
 * out again. A buffer becomes a spare at its last release, filed under its type and size.
 */
#include "JexGlPool.h"

#include "JexGlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

GLuint use(JexGlPool_BufferType type, unsigned long bytes)
{
	GLuint name = 0;
	JexGlContext_perform([&](CGLContextObj context) { name = JexGlPool_use(context, type, bytes); });
	return name;
}

TEST(JexGlPool, BufferHoldsDataAndComesBackAfterItsLastRelease)
{
	GLuint buffer = use(JexGlPool_ArrayBuffer, 64);
	ASSERT_NE(buffer, 0u);
	// Handing a buffer out doesn't count as a reference: after these two retains the first release
	// leaves one and the second leaves none.
	JexGlPool_retain(buffer);
	JexGlPool_retain(buffer);
	char written[64], read[64] = {};
	for (int i = 0; i < 64; ++i)
		written[i] = static_cast<char>(i * 3);
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
		gl.BufferSubData(GL_ARRAY_BUFFER, 0, 64, written);
		gl.GetBufferSubData(GL_ARRAY_BUFFER, 0, 64, read);
		gl.BindBuffer(GL_ARRAY_BUFFER, 0);
	});
	EXPECT_EQ(0, memcmp(written, read, 64));

	JexGlPool_release(JexGlPool_ArrayBuffer, 64, buffer);
	EXPECT_NE(use(JexGlPool_ArrayBuffer, 64), buffer) << "still retained once";
	JexGlPool_release(JexGlPool_ArrayBuffer, 64, buffer);
	// Asked before the matching request below, because that one takes the spare out of the pool.
	EXPECT_NE(use(JexGlPool_ElementArrayBuffer, 64), buffer) << "another type is another key";
	EXPECT_EQ(use(JexGlPool_ArrayBuffer, 64), buffer);
}

TEST(JexGlPool, EmptyBufferAndStrayReleases)
{
	GLuint empty = use(JexGlPool_ElementArrayBuffer, 0);
	EXPECT_NE(empty, 0u) << "a mesh without elements still has its element buffer";
	JexGlPool_retain(empty);
	JexGlPool_release(JexGlPool_ElementArrayBuffer, 0, empty);

	JexGlTest::LogCapture log;
	// The count already fell to zero above, so this release has no retain to match it.
	JexGlPool_release(JexGlPool_ElementArrayBuffer, 0, empty);
	EXPECT_TRUE(log.contains("released more often than it was retained"));
	JexGlPool_release(JexGlPool_ArrayBuffer, 0, 0); // buffer 0 is nothing to release
}

} // namespace
