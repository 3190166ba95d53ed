/*
 * Compiles shaders and links programs on first request and answers later requests from caches held
 * under one mutex. A shader request expands the includes, compiles the result and stores its name;
 * a geometry shader's expanded body is stored as well. A program request turns that body into a
 * variant for its primitive and output count, compiles the variant if its text is new, and links
 * the stages. Geometry shaders therefore have to come from this pool before a program can use
 * them. Failures are reported but not cached, so the next request tries again. Uniform locations
 * are cached per program under a separate mutex.
 */
#include "JexGlProgramPool.h"

#include "JexLog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>

// What a program handle points to. The pool owns each record through a unique_ptr and doesn't
// remove it, so the address stays valid when the map grows. The name is set before the record is
// shared and doesn't change, so it is read without a lock.
struct JexGlProgramRecord {
	GLuint programName;
	// Separate from the pool's mutex, so a uniform lookup doesn't wait while another thread
	// compiles or links.
	std::mutex locationsMutex;
	std::unordered_map<std::string, GLint> locations;
};

namespace {

struct Pool {
	std::mutex mutex;
	std::map<std::pair<GLenum, std::string>, GLuint> shaders;
	// The expanded body of each geometry shader, for the variants that programs link.
	std::unordered_map<GLuint, JexGlslExpansion> geometryBodies;
	// The text holds the layout lines as well as the body, so two geometry shaders with equal
	// bodies share a variant when their layouts agree.
	std::map<std::string, GLuint> geometryVariants; // by full text
	// Keyed by vertex shader, compiled geometry variant and fragment shader, with 0 for an absent
	// stage. The middle value is not the geometry shader name that the caller passed.
	std::map<std::tuple<GLuint, GLuint, GLuint>, std::unique_ptr<JexGlProgramRecord>> programs;
};

Pool &pool()
{
	static Pool *shared = new Pool; // lives to the end of the process, past static destruction
	return *shared;
}

JexShaderFile::Stage stageOf(GLenum type)
{
	if (type == GL_GEOMETRY_SHADER)
		return JexShaderFile::Geometry;
	// Types other than geometry and fragment count as vertex; JexGlShader_use has already turned
	// away anything but the three.
	return type == GL_FRAGMENT_SHADER ? JexShaderFile::Fragment : JexShaderFile::Vertex;
}

// Each line of the compiler's log as an issue; Mesa's lines begin "0:LINE(COLUMN): ".
void reportCompilerLog(const std::string &log, const std::vector<int> &sourceLines, JexShaderFile::Stage stage,
                       JexShaderIssues *issues)
{
	static const std::regex located(R"(^\s*\d+:(\d+)\(\d+\):\s*(.*)$)");
	std::istringstream lines(log);
	for (std::string line; std::getline(lines, line);) {
		if (line.find_first_not_of(" \t\r") == std::string::npos)
			continue;
		std::smatch match;
		int sourceLine = JexShaderIssues::NoLine;
		std::string message = line;
		if (std::regex_match(line, match, located)) {
			// Compiler lines count from 1 and the vector from 0. For "0:12(5): error", the match
			// gives 12 and sourceLines[11] is the line to report. A number beyond the vector
			// leaves the message without a line.
			size_t index = std::stoul(match.str(1));
			if (index >= 1 && index <= sourceLines.size())
				sourceLine = sourceLines[index - 1];
			message = match.str(2);
		}
		JexGlShaderPreprocessor_report(issues, stage, sourceLine, message);
	}
}

GLuint compile(const JexGlFunctions &gl, GLenum type, const JexGlslExpansion &expansion, JexShaderIssues *issues)
{
	GLuint shader = gl.CreateShader(type);
	if (!shader)
		return 0;
	const char *text = expansion.text.c_str();
	gl.ShaderSource(shader, 1, &text, nullptr);
	gl.CompileShader(shader);
	GLint compiled = GL_FALSE;
	gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
	if (compiled)
		return shader;
	GLint length = 0;
	gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
	// At least one byte is allocated, so a reported length of 0 still leaves a valid buffer. The
	// length includes the terminator, which the resize below cuts off.
	std::string log(std::max(length, 1), '\0');
	gl.GetShaderInfoLog(shader, (GLsizei)log.size(), nullptr, log.data());
	log.resize(strnlen(log.c_str(), log.size()));
	reportCompilerLog(log.empty() ? "The compiler gave no reason." : log, expansion.sourceLines, stageOf(type), issues);
	gl.DeleteShader(shader);
	return 0;
}

// The body with the version and layout lines for the input primitive and output count.
JexGlslExpansion geometryVariant(const JexGlslExpansion &body, int inputPrimitiveMode, unsigned int outputCount)
{
	// Modes 0 to 2 give triangles, 3 and 4 give lines, and everything else, negative values
	// included, gives points.
	const char *input = inputPrimitiveMode >= 0 && inputPrimitiveMode <= 2   ? "triangles"
	                    : inputPrimitiveMode == 3 || inputPrimitiveMode == 4 ? "lines"
	                                                                         : "points";
	// A triangle strip of one triangle per output primitive needs three vertices each at most.
	unsigned int maxVertices = std::clamp(outputCount, 1u, 85u) * 3;
	// With the clamp above, an output count of 0 asks for 3 vertices, 4 asks for 12, and anything
	// from 85 up asks for 255.
	JexGlslExpansion variant;
	variant.text = "#version 150 compatibility\nlayout(" + std::string(input) +
	               ") in;\nlayout(triangle_strip, max_vertices = " + std::to_string(maxVertices) + ") out;\n" +
	               body.text;
	variant.sourceLines.assign(3, JexShaderIssues::NoLine);
	variant.sourceLines.insert(variant.sourceLines.end(), body.sourceLines.begin(), body.sourceLines.end());
	return variant;
}

void reportLinkLog(const JexGlFunctions &gl, GLuint program, JexShaderIssues *issues)
{
	GLint length = 0;
	gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
	std::string log(std::max(length, 1), '\0');
	gl.GetProgramInfoLog(program, (GLsizei)log.size(), nullptr, log.data());
	log.resize(strnlen(log.c_str(), log.size()));
	std::istringstream lines(log.empty() ? "The linker gave no reason." : log);
	// Link problems concern the whole program; they are filed under its first stage.
	for (std::string line; std::getline(lines, line);)
		if (line.find_first_not_of(" \t\r") != std::string::npos)
			JexGlShaderPreprocessor_report(issues, JexShaderFile::Vertex, JexShaderIssues::NoLine, line);
}

GLuint link(const JexGlFunctions &gl, GLuint vertex, GLuint geometry, GLuint fragment, JexShaderIssues *issues)
{
	GLuint program = gl.CreateProgram();
	if (!program)
		return 0;
	for (GLuint shader : {vertex, geometry, fragment})
		if (shader)
			gl.AttachShader(program, shader);
	gl.LinkProgram(program);
	GLint linked = GL_FALSE;
	gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
	// Detaching doesn't affect a program that has linked, and the shader objects stay with the
	// pool to be linked into other programs.
	for (GLuint shader : {vertex, geometry, fragment})
		if (shader)
			gl.DetachShader(program, shader);
	if (linked)
		return program;
	reportLinkLog(gl, program, issues);
	gl.DeleteProgram(program);
	return 0;
}

} // namespace

extern "C" {

GLuint JexGlShader_use(CGLContextObj context, GLenum type, const char *source, JexShaderIssues *issues)
{
	if (!source || (type != GL_VERTEX_SHADER && type != GL_GEOMETRY_SHADER && type != GL_FRAGMENT_SHADER))
		return 0;
	Pool &shared = pool();
	// Held through expansion and compiling, so two threads that ask for the same source can't both
	// compile it.
	std::lock_guard lock(shared.mutex);
	// The key is the source as given, before its includes are expanded, so a hit skips the
	// preprocessor too.
	auto key = std::make_pair(type, std::string(source));
	if (auto found = shared.shaders.find(key); found != shared.shaders.end())
		return found->second;

	JexGlslExpansion expansion;
	if (!JexGlShaderPreprocessor_expandIncludes(source, stageOf(type), issues, expansion))
		return 0;
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
	// A geometry body is compiled here for its triangle form, so that its errors show now; each
	// program links the form for its own input primitive.
	GLuint shader =
	    compile(gl, type, type == GL_GEOMETRY_SHADER ? geometryVariant(expansion, 0, 1) : expansion, issues);
	if (!shader)
		return 0;
	// Stores the body without version or layout lines, since geometryVariant puts its own in front
	// for each program. The shader compiled above serves as the lookup key here and isn't linked
	// itself.
	if (type == GL_GEOMETRY_SHADER)
		shared.geometryBodies[shader] = expansion;
	shared.shaders.emplace(std::move(key), shader);
	return shader;
}

JexGlProgram JexGlProgram_use(CGLContextObj context, const char *name, GLuint vertexShader, GLuint geometryShader,
                              GLuint fragmentShader, int inputPrimitiveMode, unsigned int expectedOutputPrimitiveCount,
                              JexShaderIssues *issues)
{
	// The vertex stage is the only one that is required.
	if (!vertexShader)
		return {0, nullptr};
	Pool &shared = pool();
	std::lock_guard lock(shared.mutex);
	const JexGlFunctions &gl = *JexGlContext_getFunctions(context);

	GLuint geometry = 0;
	if (geometryShader) {
		// Looks up the name that JexGlShader_use returned; a geometry shader made elsewhere has no
		// stored body to build a variant from.
		auto body = shared.geometryBodies.find(geometryShader);
		if (body == shared.geometryBodies.end()) {
			JEX_LOG("Error: '%s': geometry shader %u isn't one of the pool's.", name ? name : "", geometryShader);
			return {0, nullptr};
		}
		JexGlslExpansion variant = geometryVariant(body->second, inputPrimitiveMode, expectedOutputPrimitiveCount);
		auto found = shared.geometryVariants.find(variant.text);
		if (found == shared.geometryVariants.end()) {
			GLuint compiled = compile(gl, GL_GEOMETRY_SHADER, variant, issues);
			if (!compiled)
				return {0, nullptr};
			found = shared.geometryVariants.emplace(variant.text, compiled).first;
		}
		geometry = found->second;
	}

	// Uses the variant, so requests that differ only in ways the layout doesn't show share a
	// program: output counts 100 and 200 both clamp to 255 vertices, and modes 0 and 2 both read
	// triangles.
	auto key = std::make_tuple(vertexShader, geometry, fragmentShader);
	if (auto found = shared.programs.find(key); found != shared.programs.end())
		return {found->second->programName, found->second.get()};
	GLuint program = link(gl, vertexShader, geometry, fragmentShader, issues);
	if (!program)
		return {0, nullptr};
	auto record = std::make_unique<JexGlProgramRecord>();
	record->programName = program;
	// Taken before the move below, which leaves record empty.
	JexGlProgramRecord *handle = record.get();
	shared.programs.emplace(key, std::move(record));
	return {program, handle};
}

GLint JexGlProgram_getUniformLocation(JexGlProgram program, const char *name)
{
	if (!program.handle || !program.programName || !name)
		return -1;
	JexGlProgramRecord &record = *program.handle;
	// Held across the GL query too, so threads asking for the same uniform of a program query it
	// once.
	std::lock_guard lock(record.locationsMutex);
	auto found = record.locations.find(name);
	if (found != record.locations.end())
		return found->second;
	// Inline when the caller is already inside a perform call, as drawing code is.
	GLint location = -1;
	JexGlContext_perform([&](CGLContextObj context) {
		location = JexGlContext_getFunctions(context)->GetUniformLocation(record.programName, name);
	});
	// A location of -1 is stored as well, so a name the program doesn't have costs one query, not
	// one per call.
	record.locations.emplace(name, location);
	return location;
}
}
