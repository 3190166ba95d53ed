#pragma once
// Shader files and their issue lists, and the expansion of "#include" lines naming the library's
// GLSL pieces.
//
// A shader file is a name and up to three stage sources that may use the image macros
// (IMG_PIXEL, IMG_NORM_PIXEL, IMG_THIS_PIXEL, IMG_THIS_NORM_PIXEL, IMG_SIZE, LIST_LENGTH) and
// declare each image as a comment "//uniform JexImage name". Its expanded sources carry what the
// rewritten macros call: the sampler functions, isf_FragNormCoord (the fragment stage's
// normalised texture coordinate, the varying fragmentTextureCoordinate, which a file's fragment
// stage therefore does not declare) and, per image and per list, the companion uniforms.

#include <string>
#include <vector>

class JexShaderFile {
public:
	enum Stage { Vertex = 0, Geometry = 1, Fragment = 2 };

	JexShaderFile(std::string name, std::string vertexSource, std::string geometrySource, std::string fragmentSource);

	const std::string &name() const { return fileName; }
	// Each empty when the file has no such stage.
	std::string expandedVertexSource() const;
	std::string expandedGeometrySource() const;
	std::string expandedFragmentSource() const;

private:
	std::string fileName;
	std::string sources[3];
};

class JexShaderIssues {
public:
	static constexpr int NoLine = -1;

	struct Issue {
		JexShaderFile::Stage stage;
		int line; // in the source as given, 1-based, or NoLine
		std::string message;
	};

	void addIssue(JexShaderFile::Stage stage, int line, std::string message);
	const std::vector<Issue> &issues() const { return list; }

private:
	std::vector<Issue> list;
};

// A source with its "#include" lines replaced by the pieces they name, and for each line of the
// result the line of the given source it came from (a piece's lines: the "#include" line).
struct JexGlslExpansion {
	std::string text;
	std::vector<int> sourceLines;
};

// False, with an issue on the line (or a log line without a list), when an "#include" names no
// piece of the library or is malformed.
bool JexGlShaderPreprocessor_expandIncludes(const std::string &source, JexShaderFile::Stage stage,
                                            JexShaderIssues *issues, JexGlslExpansion &expansion);

// Adds a problem to the list, or logs it when there is no list.
void JexGlShaderPreprocessor_report(JexShaderIssues *issues, JexShaderFile::Stage stage, int line,
                                    const std::string &message);
