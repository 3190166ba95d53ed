// A 1920x1080 RGBA image made from CPU pixels and read back through its CPU cache, against the
// baseline of bare GL (glTexImage2D, then glGetTexImage) of the same size and formats measured in
// the same run: the ratio, printed at the end, is what to watch.
#include "JexImage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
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

void bareGlUploadAndReadback(benchmark::State &state)
{
	std::vector<unsigned char> readback(bytes);
	GLuint texture = 0;
	JexGlContext_perform([&](CGLContextObj context) { JexGlContext_getFunctions(context)->GenTextures(1, &texture); });
	for (auto _ : state)
		JexGlContext_perform([&](CGLContextObj context) {
			const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
			gl.BindTexture(GL_TEXTURE_2D, texture);
			gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels().data());
			gl.GetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, readback.data());
			gl.BindTexture(GL_TEXTURE_2D, 0);
		});
	benchmark::DoNotOptimize(readback.data());
	JexGlContext_perform(
	    [&](CGLContextObj context) { JexGlContext_getFunctions(context)->DeleteTextures(1, &texture); });
}
BENCHMARK(bareGlUploadAndReadback)->Unit(benchmark::kMillisecond)->UseRealTime();

void imageUploadAndReadback(benchmark::State &state)
{
	for (auto _ : state) {
		// The image takes the pixels over, so each one gets a buffer of its own.
		state.PauseTiming();
		auto *owned = static_cast<unsigned char *>(malloc(bytes));
		memcpy(owned, pixels().data(), bytes);
		state.ResumeTiming();
		JexImage image =
		    JexImage_makeFromBuffer(owned, GL_RGBA, width, height, JexImageColorDepth_8, [](void *p) { free(p); });
		JexImage_retain(image);
		benchmark::DoNotOptimize(JexImage_getBuffer(image, GL_BGRA));
		JexImage_release(image);
	}
}
BENCHMARK(imageUploadAndReadback)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, then the image's time as a ratio to the bare-GL baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const Run &run : runs)
			if (run.run_type == Run::RT_Iteration)
				times[run.run_name.function_name] = run.GetAdjustedRealTime();
		ConsoleReporter::ReportRuns(runs);
	}
	void Finalize() override
	{
		ConsoleReporter::Finalize();
		if (times.count("bareGlUploadAndReadback") && times.count("imageUploadAndReadback"))
			printf("image upload + readback of %lux%lu RGBA: %.2f x bare GL\n", width, height,
			       times["imageUploadAndReadback"] / times["bareGlUploadAndReadback"]);
	}

private:
	std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	return 0;
}
