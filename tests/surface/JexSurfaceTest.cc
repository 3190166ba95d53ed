#include "JexSurface.h"

#include "JexIoSurfacePool.h"

#include "../support/JexTestChild.h"

#include <sys/shm.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr unsigned long width = 48, height = 16;

unsigned char patternByte(size_t i)
{
	return static_cast<unsigned char>(i * 13 + i / 251);
}

// The roles this program plays as another process: a sender (the pool's side), a receiver that
// reads a surface and signals it, and one that holds a surface until it is killed. Chosen by
// environment before the tests start.
void runSender()
{
	auto sendSurface = [](const char *label) {
		JexIoSurface surface = nullptr;
		JexGlContext_perform([&](CGLContextObj context) {
			GLuint texture = 0;
			surface = JexIoSurfacePool_use(context, width, height, &texture);
			std::string pattern(width * height * 4, '\0');
			for (size_t i = 0; i < pattern.size(); ++i)
				pattern[i] = static_cast<char>(patternByte(i));
			const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
			gl.BindTexture(GL_TEXTURE_RECTANGLE, texture);
			gl.TexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pattern.data());
			gl.BindTexture(GL_TEXTURE_RECTANGLE, 0);
		});
		printf("%s %u\n", label, JexIoSurfacePool_getId(surface));
		fflush(stdout);
		JexIoSurfacePool_disuse(surface, true);
	};
	sendSurface("published");
	sendSurface("second");
	char line[64];
	if (!fgets(line, sizeof line, stdin) || strcmp(line, "signalled\n") != 0)
		_exit(3);
	JexIoSurface again = nullptr;
	JexGlContext_perform([&](CGLContextObj context) { again = JexIoSurfacePool_use(context, width, height, nullptr); });
	printf("again %u\n", JexSurface_getId(JexIoSurfacePool_getIOSurfaceRef(again)));
	fflush(stdout);
	if (!fgets(line, sizeof line, stdin))
		_exit(4);
	_exit(0);
}

// Prints what it found: whether larger sizes were refused, and whether the bytes are the pattern.
void runReader(IOSurfaceID id)
{
	bool refused = !JexSurface_lookup(id, width + 1, height) && !JexSurface_lookup(id, width, height + 1);
	IOSurfaceRef surface = JexSurface_lookup(id, width, height);
	if (!surface || JexSurface_getBytesPerRow(surface) != width * 4)
		_exit(2);
	auto *bytes = static_cast<const unsigned char *>(JexSurface_getBaseAddress(surface));
	size_t differences = 0;
	for (size_t i = 0; i < width * height * 4; ++i)
		differences += bytes[i] != patternByte(i);
	JexSurface_signal(surface);
	JexSurface_release(surface);
	printf("%s %zu different\n", refused ? "refused-larger" : "accepted-larger", differences);
	fflush(stdout);
	_exit(0);
}

void runHolder(IOSurfaceID id)
{
	IOSurfaceRef surface = JexSurface_lookup(id, width, height);
	printf("%s\n", surface ? "attached" : "missing");
	fflush(stdout);
	pause();
	_exit(0);
}

[[maybe_unused]] const int role = [] {
	if (const char *r = getenv("JEX_SURFACE_TEST_ROLE")) {
		if (strcmp(r, "sender") == 0)
			runSender();
		auto id = static_cast<IOSurfaceID>(atol(strchr(r, ' ') + 1));
		if (strncmp(r, "reader ", 7) == 0)
			runReader(id);
		runHolder(id);
	}
	return 0;
}();

// A child of this program in a role: the role goes in JEX_SURFACE_TEST_ROLE.
struct Child : JexTestChild {
	explicit Child(const std::string &role) : JexTestChild("JEX_SURFACE_TEST_ROLE", role) {}
	IOSurfaceID readId(const std::string &label)
	{
		std::string line = readLine();
		EXPECT_EQ(line.rfind(label + " ", 0), 0u) << line;
		return static_cast<IOSurfaceID>(atol(line.c_str() + label.size()));
	}
};

bool segmentExists(IOSurfaceID id)
{
	std::ifstream table("/proc/sysvipc/shm");
	std::string line;
	std::getline(table, line); // heading
	while (std::getline(table, line)) {
		std::istringstream fields(line);
		long key, shmid;
		fields >> key >> shmid;
		if (shmid == static_cast<long>(id) - 1)
			return true;
	}
	return false;
}

// The kernel may finish detaching an exited process's segments a little after the process is reaped.
bool segmentGoes(IOSurfaceID id)
{
	for (int i = 0; i < 1000 && segmentExists(id); ++i)
		usleep(10000);
	return !segmentExists(id);
}

TEST(JexSurface, TwoProcessesShareOneSurfaceAndLeaveNothingBehind)
{
	Child sender("sender");
	IOSurfaceID first = sender.readId("published"), second = sender.readId("second");
	ASSERT_NE(first, 0u);
	EXPECT_NE(second, first) << "a published surface isn't handed out before it is signalled";

	// A receiver reads the first surface and signals it.
	{
		Child reader("reader " + std::to_string(first));
		EXPECT_EQ(reader.readLine(), "refused-larger 0 different");
		int status = reader.wait();
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	}

	// A second receiver holds the second surface and dies without signalling.
	{
		Child holder("holder " + std::to_string(second));
		EXPECT_EQ(holder.readLine(), "attached");
		holder.kill9();
	}

	sender.say("signalled\n");
	EXPECT_EQ(sender.readId("again"), first) << "the signalled surface comes out of the pool again";
	sender.say("quit\n");
	int status = sender.wait();
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

	EXPECT_TRUE(segmentGoes(first));
	EXPECT_TRUE(segmentGoes(second));
	EXPECT_EQ(JexSurface_lookup(first, 1, 1), nullptr);
}

TEST(JexSurface, LookupRefusesWhatIsNoSurface)
{
	EXPECT_EQ(JexSurface_lookup(0, 1, 1), nullptr);
	EXPECT_EQ(JexSurface_lookup(0xfffffff0u, 1, 1), nullptr);
	// A segment of ours that isn't a surface.
	int shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
	ASSERT_GE(shmid, 0);
	EXPECT_EQ(JexSurface_lookup(static_cast<IOSurfaceID>(shmid) + 1, 1, 1), nullptr);
	shmctl(shmid, IPC_RMID, nullptr);

	IOSurfaceRef surface = JexSurface_create(3, 2);
	ASSERT_NE(surface, nullptr);
	EXPECT_TRUE(segmentExists(JexSurface_getId(surface)));
	EXPECT_FALSE(JexSurface_isInUse(surface));
	IOSurfaceRef lookedUp = JexSurface_lookup(JexSurface_getId(surface), 3, 2);
	EXPECT_TRUE(JexSurface_isInUse(surface));
	JexSurface_release(lookedUp);
	EXPECT_FALSE(JexSurface_isInUse(surface));
	JexSurface_publish(surface);
	EXPECT_TRUE(JexSurface_isInUse(surface));
	JexSurface_signal(surface);
	EXPECT_FALSE(JexSurface_isInUse(surface));
	IOSurfaceID id = JexSurface_getId(surface);
	JexSurface_release(surface);
	EXPECT_TRUE(segmentGoes(id));
	EXPECT_EQ(JexSurface_create(65536, 1), nullptr);
}

} // namespace
