#pragma once
// What a suite's callbacks heard, in order, whichever thread the window system calls them on.

#include <mutex>
#include <string>
#include <vector>

namespace JexTestHeard {

inline std::mutex lock;
inline std::vector<std::string> lines;

inline void hear(const std::string &what)
{
	std::lock_guard<std::mutex> guard(lock);
	lines.push_back(what);
}

inline std::vector<std::string> heardNow()
{
	std::lock_guard<std::mutex> guard(lock);
	return lines;
}

inline void clear()
{
	std::lock_guard<std::mutex> guard(lock);
	lines.clear();
}

} // namespace JexTestHeard
