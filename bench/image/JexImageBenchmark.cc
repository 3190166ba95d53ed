// A 1920x1080 RGBA image made from CPU pixels and read back through its CPU cache, against the
// baseline of bare GL (glTexImage2D, then glGetTexImage) of the same size and formats.
#include "JexBenchmarkRatio.h"
#include "JexImage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr unsigned long width = 1920, height = 1080, bytes = width * height * 4;

const std::vector<unsigned char> &pixels()
{
	static const std::vector<unsigned char> p = [] {
		std::vector<unsigned char> v(bytes);
		for (size_t i = 0; i < bytes; ++i)
			v[i] = static_cast<unsigned char>(i * 7);
		return v;
	}();
	return p;
}

void uploadAndReadback(benchmark::State &state)
{
	std::vector<unsigned char> readback(bytes);
	GLuint texture = 0;
	JexGlContext_perform([&](CGLContextObj context) { JexGlContext_getFunctions(context)->GenTextures(1, &texture); });
	JexBenchmarkRatio::compare(
	    state,
	    [&] {
		    // The image takes the pixels over; they outlive it, so its deallocator does nothing.
		    JexImage image = JexImage_makeFromBuffer(pixels().data(), GL_RGBA, width, height, JexImageColorDepth_8,
		                                             [](void *) {});
		    JexImage_retain(image);
		    benchmark::DoNotOptimize(JexImage_getBuffer(image, GL_BGRA));
		    JexImage_release(image);
	    },
	    [&] {
		    JexGlContext_perform([&](CGLContextObj context) {
			    const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
			    gl.BindTexture(GL_TEXTURE_2D, texture);
			    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
			                  pixels().data());
			    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, readback.data());
			    gl.BindTexture(GL_TEXTURE_2D, 0);
		    });
		    benchmark::DoNotOptimize(readback.data());
	    });
	JexGlContext_perform(
	    [&](CGLContextObj context) { JexGlContext_getFunctions(context)->DeleteTextures(1, &texture); });
}
BENCHMARK(uploadAndReadback)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
