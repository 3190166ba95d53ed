// A 1920x1080 image published in its interprocess form and read by a second process (it looks
// the surface up, copies its rows out and signals it), against the baseline of a bare
// glReadPixels of the same texture into a buffer and a memcpy of those bytes into shared memory.
#include "JexBenchmarkRatio.h"
#include "JexImage.h"
#include "JexSurface.h"

#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned long width = 1920, height = 1080, bytes = width * height * 4;

struct Request {
	uint32_t surface; // 0: the reader stops
	uint32_t width, height;
};

// The second process: reads each surface it is sent into a buffer of its own, then answers.
class Reader {
public:
	// Forked before the first GL call, so the child has no GL state to inherit.
	Reader()
	{
		int toChild[2], fromChild[2];
		if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
			perror("pipe");
			exit(1);
		}
		child = fork();
		if (child == 0) {
			close(toChild[1]);
			close(fromChild[0]);
			serve(toChild[0], fromChild[1]);
			_exit(0);
		}
		close(toChild[0]);
		close(fromChild[1]);
		requests = toChild[1];
		answers = fromChild[0];
	}

	~Reader()
	{
		send({0, 0, 0});
		close(requests);
		close(answers);
		waitpid(child, nullptr, 0);
	}

	// True once the reader has copied the surface out.
	bool read(uint32_t surface)
	{
		send({surface, uint32_t(width), uint32_t(height)});
		char answer = 0;
		return ::read(answers, &answer, 1) == 1 && answer == 1;
	}

private:
	pid_t child;
	int requests, answers;

	void send(const Request &request)
	{
		if (write(requests, &request, sizeof request) != sizeof request)
			perror("write");
	}

	static void serve(int requests, int answers)
	{
		std::vector<unsigned char> copy(bytes);
		Request request;
		while (::read(requests, &request, sizeof request) == sizeof request && request.surface) {
			char answer = 0;
			if (IOSurfaceRef surface = JexSurface_lookup(request.surface, request.width, request.height)) {
				auto *base = static_cast<const unsigned char *>(JexSurface_getBaseAddress(surface));
				size_t rowBytes = request.width * 4, stride = JexSurface_getBytesPerRow(surface);
				for (size_t row = 0; row < request.height; ++row)
					memcpy(copy.data() + row * rowBytes, base + row * stride, rowBytes);
				JexSurface_signal(surface);
				JexSurface_release(surface);
				answer = 1;
			}
			if (write(answers, &answer, 1) != 1)
				return;
		}
	}
};

Reader *reader;

const std::vector<unsigned char> &pixels()
{
	static const std::vector<unsigned char> p = [] {
		std::vector<unsigned char> v(bytes);
		for (size_t i = 0; i < bytes; ++i)
			v[i] = (i % 4 == 3) ? 255 : static_cast<unsigned char>(i * 7);
		return v;
	}();
	return p;
}

// A shared-memory segment of the image's size, removed once the process lets go of it.
unsigned char *sharedMemory()
{
	int segment = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
	void *attached = segment < 0 ? reinterpret_cast<void *>(-1) : shmat(segment, nullptr, 0);
	if (attached == reinterpret_cast<void *>(-1)) {
		perror("shared memory");
		exit(1);
	}
	shmctl(segment, IPC_RMID, nullptr);
	return static_cast<unsigned char *>(attached);
}

void publishedAndReadElsewhere(benchmark::State &state)
{
	JexImage image = JexImage_makeFromBuffer(pixels().data(), GL_RGBA, width, height, JexImageColorDepth_8, [](void *) {});
	JexImage_retain(image);
	std::vector<unsigned char> readback(bytes);
	unsigned char *shared = sharedMemory();
	GLuint framebuffer = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.GenFramebuffers(1, &framebuffer);
		gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image->glTextureName, 0);
		gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	});
	bool allRead = true;
	JexBenchmarkRatio::compare(
	    state,
	    [&] {
		    json_object *form = JexImage_getInterprocessJson(image);
		    allRead = reader->read(uint32_t(json_object_get_int(json_object_object_get(form, "ioSurface")))) && allRead;
		    json_object_put(form);
	    },
	    [&] {
		    JexGlContext_perform([&](CGLContextObj context) {
			    const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
			    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
			    gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, readback.data());
			    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
		    });
		    memcpy(shared, readback.data(), bytes);
		    benchmark::DoNotOptimize(shared);
	    });
	if (!allRead)
		state.SkipWithError("the second process couldn't read a published surface");
	JexGlContext_perform(
	    [&](CGLContextObj context) { JexGlContext_getFunctions(context)->DeleteFramebuffers(1, &framebuffer); });
	shmdt(shared);
	JexImage_release(image);
}
BENCHMARK(publishedAndReadElsewhere)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	reader = new Reader;
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	delete reader;
	return 0;
}
