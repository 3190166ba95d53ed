#pragma once
// What the GL suites share: filling and reading textures through a framebuffer, and catching the
// log lines that code under test writes.

#include "JexGlContext.h"
#include "JexLog.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace JexGlTest {

// Clears level 0 of the texture to a colour.
inline void clearTexture(CGLContextObj context, GLenum target, GLuint texture, float r, float g, float b, float a)
{
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	GLuint framebuffer = 0;
	gl.GenFramebuffers(1, &framebuffer);
	gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, 0);
	gl.ClearColor(r, g, b, a);
	gl.Clear(GL_COLOR_BUFFER_BIT);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, 0, 0);
	gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	gl.DeleteFramebuffers(1, &framebuffer);
}

// Level 0 of the texture, tightly packed; bytes must be its whole size.
inline std::vector<unsigned char> readTexture(GLenum target, GLuint texture, GLenum format, GLenum type, size_t bytes)
{
	std::vector<unsigned char> pixels(bytes);
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindTexture(target, texture);
		gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
		gl.GetTexImage(target, 0, format, type, pixels.data());
		gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
		gl.BindTexture(target, 0);
	});
	return pixels;
}

inline GLint textureParameter(GLenum target, GLuint texture, GLenum parameter)
{
	GLint value = 0;
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindTexture(target, texture);
		gl.GetTexParameteriv(target, parameter, &value);
		gl.BindTexture(target, 0);
	});
	return value;
}

// Counts texture read-backs (glGetTexImage) while it lives, by swapping in a table of its own.
class ReadbackCounter {
public:
	ReadbackCounter()
	{
		table = *JexGlFunctions_getDefault();
		table.GetTexImage = countingGetTexImage;
		count() = 0;
		previous = JexGlContext_setFunctions(&table);
	}
	~ReadbackCounter() { JexGlContext_setFunctions(previous); }
	ReadbackCounter(const ReadbackCounter &) = delete;
	ReadbackCounter &operator=(const ReadbackCounter &) = delete;

	int readbacks() const { return count(); }

private:
	static std::atomic<int> &count()
	{
		static std::atomic<int> c{0};
		return c;
	}
	static void countingGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void *pixels)
	{
		++count();
		JexGlFunctions_getDefault()->GetTexImage(target, level, format, type, pixels);
	}
	JexGlFunctions table;
	const JexGlFunctions *previous;
};

// Collects the log lines written while it lives.
class LogCapture {
public:
	LogCapture()
	{
		{
			std::lock_guard<std::mutex> guard(lock());
			lines().clear();
		}
		JexLog_setSink(collect);
	}
	~LogCapture() { JexLog_setSink(nullptr); }
	LogCapture(const LogCapture &) = delete;
	LogCapture &operator=(const LogCapture &) = delete;

	bool contains(const std::string &part) const { return !find(part).empty(); }
	// The first line logged that holds the part, or "" when none does.
	std::string find(const std::string &part) const
	{
		std::lock_guard<std::mutex> guard(lock());
		for (const std::string &line : lines())
			if (line.find(part) != std::string::npos)
				return line;
		return "";
	}

private:
	static std::mutex &lock()
	{
		static std::mutex m;
		return m;
	}
	static std::vector<std::string> &lines()
	{
		static std::vector<std::string> l;
		return l;
	}
	static void collect(const char *, unsigned int, const char *, const char *message)
	{
		std::lock_guard<std::mutex> guard(lock());
		lines().emplace_back(message);
	}
};

} // namespace JexGlTest
