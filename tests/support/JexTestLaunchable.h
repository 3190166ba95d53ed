#pragma once
// Things to launch, in a folder of the test's own: a script that records that it ran (and with
// what), a bundle around such a script, and files that can't be launched.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

class JexTestLaunchable {
public:
	JexTestLaunchable() { std::filesystem::create_directories(folder); }
	~JexTestLaunchable() { std::filesystem::remove_all(folder); }

	// A script that writes its arguments and its open descriptors into <its path>.ran.
	std::filesystem::path makeScript(const std::string &name)
	{
		std::filesystem::path path = folder / name;
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path) << "#!/bin/sh\n"
		                       "ls /proc/$$/fd > \"$0.fds\"\n"
		                       "echo \"ran $#\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n";
		std::filesystem::permissions(path, std::filesystem::perms::owner_all);
		return path;
	}

	// Name.app/Contents/MacOS/Name.
	std::filesystem::path makeBundle(const std::string &name)
	{
		makeScript(name + ".app/Contents/MacOS/" + name);
		return folder / (name + ".app");
	}

	std::filesystem::path makeFile(const std::string &name, std::filesystem::perms permissions)
	{
		std::filesystem::path path = folder / name;
		std::ofstream(path) << "#!/bin/sh\ntouch \"$0.ran\"\n";
		std::filesystem::permissions(path, permissions);
		return path;
	}

	// Waits (up to 10 s) for the script at path to say it ran; what it wrote, or "".
	static std::string waitForRun(const std::filesystem::path &script)
	{
		for (int i = 0; i < 1000; ++i) {
			std::ifstream ran(script.string() + ".ran");
			std::string line;
			if (ran && std::getline(ran, line))
				return line;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return "";
	}

	static bool didRun(const std::filesystem::path &script, double waitSeconds)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(waitSeconds));
		return std::filesystem::exists(script.string() + ".ran");
	}

	static std::string fileUrl(const std::filesystem::path &path) { return "file://" + path.string(); }

	std::filesystem::path folder =
	    std::filesystem::temp_directory_path() /
	    ("jex-launchable-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
};
