/*
 * Prepares shader text in two separate ways. JexShaderFile's expanded sources put a version line,
 * uniform declarations and sampling functions ahead of a stage's code. The include expansion
 * replaces each include line with a library piece and records, for every line it writes, the line
 * of the given source it came from; the program pool uses that record to place compiler messages.
 * Problems go through one report function, to the caller's issue list if there is one and to the
 * log otherwise.
 */
#include "JexGlShaderPreprocessor.h"

#include "JexGlslPieces.h"
#include "JexLog.h"

#include <cstring>
#include <regex>
#include <set>
#include <sstream>

namespace {

const char *stageName(JexShaderFile::Stage stage)
{
	static const char *const names[] = {"vertex", "geometry", "fragment"};
	return stage >= 0 && stage <= 2 ? names[stage] : "unknown";
}

const char *findPiece(const std::string &name)
{
	for (unsigned int i = 0; i < JexGlslPiecesCount; ++i)
		if (name == JexGlslPieces[i].name)
			return JexGlslPieces[i].text;
	return nullptr;
}

// The identifiers that follow each occurrence of the marker.
std::set<std::string> namesAfter(const std::string &source, const std::string &marker)
{
	// A set, so that a name used several times is declared once; a second uniform declaration of
	// the same name could fail to compile.
	std::set<std::string> names;
	for (size_t at = source.find(marker); at != std::string::npos; at = source.find(marker, at + 1)) {
		size_t start = at + marker.size();
		size_t end = start;
		while (end < source.size() && (isalnum((unsigned char)source[end]) || source[end] == '_'))
			++end;
		// A marker with no identifier directly behind it, as in "LIST_LENGTH( a)", adds nothing.
		if (end > start)
			names.insert(source.substr(start, end - start));
	}
	return names;
}

// The rect gives the image's origin and extent within its texture. The pixel forms divide by the
// size first, while the norm forms take coordinates from 0 to 1. With size (100, 50), flip on and
// coordinate (10, 10), the pixel form gets c = (10, 40), and a rect of (0, 0, 1, 1) then samples
// at (0.1, 0.8).
const char *const samplerFunctions = R"glsl(
vec4 VVSAMPLER_2DBYPIXEL(sampler2D image, vec4 rect, vec2 size, bool flip, vec2 coordinate)
{
	vec2 c = flip ? vec2(coordinate.x, size.y - coordinate.y) : coordinate;
	return texture2D(image, rect.xy + c / size * rect.zw);
}
vec4 VVSAMPLER_2DRECTBYPIXEL(sampler2DRect image, vec4 rect, vec2 size, bool flip, vec2 coordinate)
{
	vec2 c = flip ? vec2(coordinate.x, size.y - coordinate.y) : coordinate;
	return texture2DRect(image, rect.xy + c / size * rect.zw);
}
vec4 VVSAMPLER_2DBYNORM(sampler2D image, vec4 rect, vec2 size, bool flip, vec2 coordinate)
{
	vec2 c = flip ? vec2(coordinate.x, 1. - coordinate.y) : coordinate;
	return texture2D(image, rect.xy + c * rect.zw);
}
vec4 VVSAMPLER_2DRECTBYNORM(sampler2DRect image, vec4 rect, vec2 size, bool flip, vec2 coordinate)
{
	vec2 c = flip ? vec2(coordinate.x, 1. - coordinate.y) : coordinate;
	return texture2DRect(image, rect.xy + c * rect.zw);
}
)glsl";

// What the rewritten macros of one stage call, put ahead of its source.
std::string prelude(const std::string &source, JexShaderFile::Stage stage)
{
	std::string text;
	// Image uniforms are found by a commented-out declaration, so that comment has to stay in the
	// source with exactly this spacing. "//uniform JexImage photo" yields _photo_imgRect,
	// _photo_imgSize and _photo_flip.
	for (const std::string &image : namesAfter(source, "//uniform JexImage "))
		text += "uniform vec4 _" + image + "_imgRect;\nuniform vec2 _" + image + "_imgSize;\nuniform bool _" + image +
		        "_flip;\n";
	for (const std::string &list : namesAfter(source, "LIST_LENGTH("))
		text += "uniform int _" + list + "_length;\n";
	// The vertex stage has to write this varying for the fragment stage to read a meaningful
	// coordinate.
	if (stage == JexShaderFile::Fragment)
		text += "varying vec2 fragmentTextureCoordinate;\n#define isf_FragNormCoord fragmentTextureCoordinate\n";
	return text + samplerFunctions;
}

// Vertex and fragment stages ask for GLSL 1.20 unless they name a version; a geometry stage is a
// body that the program pool gives its version and layout.
std::string expand(const std::string &source, JexShaderFile::Stage stage)
{
	// An absent stage stays empty; otherwise it would turn into a prelude with no main function.
	if (source.empty())
		return source;
	std::string version = stage == JexShaderFile::Geometry ? "" : "#version 120\n";
	std::string body = source;
	static const std::regex versionLine(R"(^\s*#\s*version[^\n]*\n?)");
	std::smatch match;
	// Accepts a version directive only where it opens the source, blank space aside. It is then
	// lifted out and put back ahead of the prelude, because GLSL wants the directive before any
	// declaration.
	if (std::regex_search(source, match, versionLine) && match.position(0) == 0) {
		version = match.str(0);
		// A source that ends on its version line has no newline, and the prelude would otherwise
		// run on in the same line.
		if (version.back() != '\n')
			version += '\n';
		body = match.suffix();
	}
	return version + prelude(source, stage) + body;
}

} // namespace

// The array order must match the Stage values, which index it below.
JexShaderFile::JexShaderFile(std::string name, std::string vertexSource, std::string geometrySource,
                             std::string fragmentSource)
    : fileName(std::move(name)), sources{std::move(vertexSource), std::move(geometrySource), std::move(fragmentSource)}
{}

std::string JexShaderFile::expandedVertexSource() const
{
	return expand(sources[Vertex], Vertex);
}
std::string JexShaderFile::expandedGeometrySource() const
{
	return expand(sources[Geometry], Geometry);
}
std::string JexShaderFile::expandedFragmentSource() const
{
	return expand(sources[Fragment], Fragment);
}

void JexShaderIssues::addIssue(JexShaderFile::Stage stage, int line, std::string message)
{
	list.push_back({stage, line, std::move(message)});
}

void JexGlShaderPreprocessor_report(JexShaderIssues *issues, JexShaderFile::Stage stage, int line,
                                    const std::string &message)
{
	if (issues)
		issues->addIssue(stage, line, message);
	else if (line == JexShaderIssues::NoLine)
		JEX_LOG("%s stage: %s", stageName(stage), message.c_str());
	else
		JEX_LOG("%s stage, line %d: %s", stageName(stage), line, message.c_str());
}

bool JexGlShaderPreprocessor_expandIncludes(const std::string &source, JexShaderFile::Stage stage,
                                            JexShaderIssues *issues, JexGlslExpansion &expansion)
{
	// Captures whatever follows the directive with the outer blanks trimmed, so a badly quoted
	// name is still recognised as an include and reported rather than passed on to the compiler.
	static const std::regex includeLine(R"(^\s*#\s*include\b\s*(.*?)\s*$)");
	static const std::regex quotedName(R"re(^"([^"]+)"$)re");
	expansion = {};
	// An unknown include clears this flag but doesn't stop the loop, so one pass reports all of
	// them.
	bool expanded = true;
	std::istringstream lines(source);
	std::string line;
	for (int number = 1; std::getline(lines, line); ++number) {
		std::smatch include, name;
		if (!std::regex_match(line, include, includeLine)) {
			expansion.text += line + "\n";
			// Each line added to the text gets exactly one entry here; the lookup of compiler
			// lines depends on the two staying in step.
			expansion.sourceLines.push_back(number);
			continue;
		}
		std::string argument = include.str(1);
		const char *piece = std::regex_match(argument, name, quotedName) ? findPiece(name.str(1)) : nullptr;
		if (!piece) {
			JexGlShaderPreprocessor_report(issues, stage, number, "Unknown include " + argument + ".");
			expanded = false;
			continue;
		}
		std::istringstream pieceLines(piece);
		// Piece lines are copied as they are, so an include inside a piece isn't expanded.
		for (std::string pieceLine; std::getline(pieceLines, pieceLine);) {
			expansion.text += pieceLine + "\n";
			expansion.sourceLines.push_back(number);
		}
	}
	return expanded;
}
