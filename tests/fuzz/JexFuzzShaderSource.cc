// The shader source preprocessor and its image macros: a shader file's stage sources are
// expanded (version line, companion uniforms, "#include" pieces) and their macros rewritten, as
// before they go to the GL compiler. An input is up to three stage sources, vertex, geometry and
// fragment, separated by form feeds.
#include "JexFuzzInput.h"

#include "JexGlShaderPreprocessor.h"
#include "JexShader.h"

namespace {

// The stage sources of an input; absent stages are empty.
std::vector<std::string> stagesOf(const std::string &input)
{
	std::vector<std::string> stages;
	size_t start = 0;
	for (int stage = 0; stage < 3; ++stage) {
		size_t end = stage < 2 ? input.find('\f', start) : std::string::npos;
		stages.push_back(start <= input.size() ? input.substr(start, end - start) : "");
		start = end == std::string::npos ? input.size() + 1 : end + 1;
	}
	return stages;
}

// As a stage is compiled: its macros rewritten, then its "#include" lines expanded.
void rewrite(JexShader shader, const std::string &expanded, JexShaderFile::Stage stage, JexShaderIssues &issues)
{
	std::string text = expanded;
	JexShader_replaceImageMacros(shader, text, stage, &issues);
	JexGlslExpansion expansion;
	JexGlShaderPreprocessor_expandIncludes(text, stage, &issues, expansion);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::vector<std::string> stages = stagesOf(JexFuzzInput_text(data, size));
	JexShaderFile file("fuzz", stages[0], stages[1], stages[2]);
	JexShader shader = JexShader_make(file.name().c_str());
	JexShader_retain(shader);
	JexShaderIssues issues;
	rewrite(shader, file.expandedVertexSource(), JexShaderFile::Vertex, issues);
	rewrite(shader, file.expandedGeometrySource(), JexShaderFile::Geometry, issues);
	rewrite(shader, file.expandedFragmentSource(), JexShaderFile::Fragment, issues);
	JexShader_release(shader);
	return 0;
}
