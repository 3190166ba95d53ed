// The fuzz targets' own main where libFuzzer isn't linked (the g++ trees): every file named, or
// found in a folder named, on the command line goes once through the target, in name order, so
// a corpus replays as a test. Each input's name goes to stderr first, so a crash names it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

std::set<std::filesystem::path> inputsOf(int argc, char **argv)
{
	std::set<std::filesystem::path> inputs;
	for (int i = 1; i < argc; ++i) {
		std::filesystem::path path = argv[i];
		if (!std::filesystem::is_directory(path)) {
			inputs.insert(path);
			continue;
		}
		for (const auto &entry : std::filesystem::directory_iterator(path))
			if (entry.is_regular_file())
				inputs.insert(entry.path());
	}
	return inputs;
}

} // namespace

int main(int argc, char **argv)
{
	if (LLVMFuzzerInitialize)
		LLVMFuzzerInitialize(&argc, &argv);
	std::set<std::filesystem::path> inputs = inputsOf(argc, argv);
	for (const std::filesystem::path &input : inputs) {
		std::ifstream file(input, std::ios::binary);
		if (!file) {
			fprintf(stderr, "can't read %s\n", input.c_str());
			return 1;
		}
		std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		fprintf(stderr, "%s\n", input.c_str());
		LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
	}
	printf("%zu inputs replayed\n", inputs.size());
	return inputs.empty() ? 1 : 0;
}
