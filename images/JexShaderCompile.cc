// Compiling and linking a shader's programs on first use, and the rewriting of the image macros
// of shader-file sources on the way.

#include "JexShader.h"

#include "JexLog.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace {

// Image name -> texture target, in byte order of the names; the first target recorded stays.
using ImageMap = std::map<std::string, GLenum>;

// Sends a message without a line number to the issues, or to the log when the caller passed none,
// as JexShader_getAttributeLocations does.
void report(JexShaderIssues *issues, JexShaderFile::Stage stage, const std::string &message)
{
	if (issues)
		issues->addIssue(stage, JexShaderIssues::NoLine, message);
	else
		JEX_LOG("%s", message.c_str());
}

// Type and name must both match in full; a uniform of the same name but another type is passed
// over.
bool isImageUniformNamed(const JexShaderUniform &uniform, const std::string &name)
{
	return strcmp(uniform.type, "JexImage") == 0 && name == uniform.name;
}

// The target of the image uniform of exactly that name that holds an image, recorded as the one
// the program is written for; GL_TEXTURE_2D when there is none. That is recorded too (on the
// uniform of the name, if any), so an image of another target set later has the program rebuilt.
GLenum targetForImage(JexShader shader, const std::string &name)
{
	for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
		JexShaderUniform &uniform = shader->uniforms[i];
		if (!isImageUniformNamed(uniform, name) || !uniform.value.reference)
			continue;
		// The cast holds only because isImageUniformNamed has already checked the uniform's type.
		GLenum target = ((JexImage)uniform.value.reference)->glTextureTarget;
		uniform.compiledTextureTarget = target;
		return target;
	}
	for (uint32_t i = 0; i < shader->uniformsCount; ++i)
		if (isImageUniformNamed(shader->uniforms[i], name)) {
			shader->uniforms[i].compiledTextureTarget = GL_TEXTURE_2D;
			break;
		}
	return GL_TEXTURE_2D;
}

bool isIdentifierCharacter(char c)
{
	return isalnum((unsigned char)c) || c == '_';
}

// Where the declaration comment of exactly that image stands ("//uniform JexImage tex" is not
// the one of "texture"); npos when there is none.
size_t findImageComment(const std::string &source, const std::string &comment)
{
	// Looking for "tex" where "texture" is declared first, the character after the first hit is
	// "t", so the search goes on from one character further.
	for (size_t at = source.find(comment); at != std::string::npos; at = source.find(comment, at + 1)) {
		size_t after = at + comment.size();
		if (after == source.size() || !isIdentifierCharacter(source[after]))
			return at;
	}
	return std::string::npos;
}

// One image macro and what its name becomes for each of the two texture targets.
struct ImageMacro {
	const char *name;
	const char *replacement2D;
	const char *replacementRect;
	bool twoArguments; // image and coordinate; else the image alone
};

// Rewrites each call of one macro in place and notes its image in the map. For a 2D image,
// IMG_PIXEL(tex, p) becomes VVSAMPLER_2DBYPIXEL(tex, _tex_imgRect, _tex_imgSize, _tex_flip, p),
// and IMG_THIS_PIXEL(tex) becomes texture2D(tex, isf_FragNormCoord).
void replaceImageMacro(JexShader shader, std::string &source, const ImageMacro &macro, JexShaderFile::Stage stage,
                       JexShaderIssues *issues, ImageMap &images)
{
	const size_t nameLength = strlen(macro.name);
	size_t at = 0;
	while ((at = source.find(macro.name, at)) != std::string::npos) {
		size_t open = at + nameLength;
		while (open < source.size() && isspace((unsigned char)source[open]))
			++open;
		if (open >= source.size() || source[open] != '(') {
			report(issues, stage, std::string("Syntax error in ") + macro.name + ": expected '('.");
			// Steps past the name; otherwise the next search would find the same place again and
			// never end.
			at += nameLength;
			continue;
		}
		char terminator = macro.twoArguments ? ',' : ')';
		size_t end = source.find(terminator, open + 1);
		if (end == std::string::npos) {
			report(issues, stage, std::string("Syntax error in ") + macro.name + ": expected '" + terminator + "'.");
			// With no terminator from here to the end of the source, no later call could find one
			// either, so one report is enough.
			return;
		}
		std::string image = source.substr(open + 1, end - open - 1);
		// The name goes into the source three times over; one holding a macro call would be
		// rewritten again in each copy, without end. No GLSL name holds a parenthesis.
		if (image.find('(') != std::string::npos) {
			report(issues, stage, std::string("Syntax error in ") + macro.name + ": expected an image name.");
			at += nameLength;
			continue;
		}
		// The insertion comes before the renaming because it lies further on in the source:
		// renaming first would change the length before it and leave end pointing at the wrong
		// place.
		source.insert(end, macro.twoArguments ? ", _" + image + "_imgRect, _" + image + "_imgSize, _" + image + "_flip"
		                                      : std::string(", isf_FragNormCoord"));
		GLenum target = targetForImage(shader, image);
		// The next search starts at the new name, so a call inside the coordinate, as in
		// IMG_PIXEL(a, IMG_PIXEL(b, p).xy), is found on a later pass.
		source.replace(at, nameLength, target == GL_TEXTURE_RECTANGLE ? macro.replacementRect : macro.replacement2D);
		images.emplace(image, target);
	}
}

// Turns a call into the name of a plain variable: IMG_SIZE(tex) becomes _tex_imgSize and
// LIST_LENGTH(points) becomes _points_length. The parenthesis must follow the macro name directly,
// and nothing is added to the image map.
void replaceSizeMacro(std::string &source, const char *macro, const char *suffix, JexShaderFile::Stage stage,
                      JexShaderIssues *issues)
{
	const std::string opening = std::string(macro) + "(";
	size_t at = 0;
	while ((at = source.find(opening, at)) != std::string::npos) {
		size_t close = source.find(')', at + opening.size());
		if (close == std::string::npos) {
			report(issues, stage, std::string("Syntax error in ") + macro + ": expected ')'.");
			return;
		}
		std::string argument = source.substr(at + opening.size(), close - at - opening.size());
		source.replace(at, close + 1 - at, "_" + argument + "_" + suffix);
	}
}

// Makes real declarations out of the comments of the images in the map: "//uniform JexImage tex;"
// becomes "uniform sampler2D tex;", what follows the name on the line becoming code again. An
// image that no image macro named is not in the map, so its comment stays a comment.
void declareImages(std::string &source, const ImageMap &images, JexShaderFile::Stage stage, JexShaderIssues *issues)
{
	for (const auto &[image, target] : images) {
		std::string comment = "//uniform JexImage " + image;
		size_t at = findImageComment(source, comment);
		if (at == std::string::npos) {
			report(issues, stage, "Unknown image \"" + image + "\".");
			continue;
		}
		source.replace(at, comment.size(),
		               (target == GL_TEXTURE_RECTANGLE ? "uniform sampler2DRect " : "uniform sampler2D ") + image);
	}
}

// Compares the targets noted by targetForImage with those of the images held now. A uniform
// without an image, or with no target noted, does not count as stale.
bool hasStaleImage(JexShader shader)
{
	for (uint32_t i = 0; i < shader->uniformsCount; ++i) {
		const JexShaderUniform &uniform = shader->uniforms[i];
		if (strcmp(uniform.type, "JexImage") == 0 && uniform.value.reference && uniform.compiledTextureTarget &&
		    uniform.compiledTextureTarget != ((JexImage)uniform.value.reference)->glTextureTarget)
			return true;
	}
	return false;
}

// Compiles the rewritten copy of one stage's source into name (0 for an absent stage); false when
// it does not compile.
bool compileStage(JexShader shader, JexText source, GLenum type, JexShaderFile::Stage stage, CGLContextObj context,
                  JexShaderIssues *issues, uint32_t &name)
{
	name = 0;
	if (!source)
		return true;
	// Works on a copy: the stored source keeps its macros, so a rebuild can write them out for
	// other texture targets.
	std::string text = source;
	JexShader_replaceImageMacros(shader, text, stage, issues);
	name = JexGlShader_use(context, type, text.c_str(), issues);
	return name != 0;
}

} // namespace

// The image macros go first because they fill the map; declareImages comes last because it needs
// the map complete, with one target settled for each image.
void JexShader_replaceImageMacros(JexShader shader, std::string &source, JexShaderFile::Stage stage,
                                  JexShaderIssues *issues)
{
	static const ImageMacro macros[] = {
	    {"IMG_PIXEL", "VVSAMPLER_2DBYPIXEL", "VVSAMPLER_2DRECTBYPIXEL", true},
	    {"IMG_NORM_PIXEL", "VVSAMPLER_2DBYNORM", "VVSAMPLER_2DRECTBYNORM", true},
	    {"IMG_THIS_PIXEL", "texture2D", "texture2DRect", false},
	    {"IMG_THIS_NORM_PIXEL", "texture2D", "texture2DRect", false},
	};
	ImageMap images;
	for (const ImageMacro &macro : macros)
		replaceImageMacro(shader, source, macro, stage, issues, images);
	replaceSizeMacro(source, "IMG_SIZE", "imgSize", stage, issues);
	replaceSizeMacro(source, "LIST_LENGTH", "length", stage, issues);
	declareImages(source, images, stage, issues);
}

// Adds a program for triangles alone. An empty geometry or fragment source is passed as null,
// which compileStage takes for an absent stage.
JexShader JexShader_makeFromFile(const JexShaderFile &file)
{
	JexShader shader = JexShader_make(file.name().c_str());
	std::string geometry = file.expandedGeometrySource();
	std::string fragment = file.expandedFragmentSource();
	JexShader_addSource(shader, JexMesh_IndividualTriangles, file.expandedVertexSource().c_str(),
	                    geometry.empty() ? nullptr : geometry.c_str(), fragment.empty() ? nullptr : fragment.c_str());
	return shader;
}

extern "C" {

// Returns true when the method's program is linked and fits the images' targets, building it if
// need be. It takes no lock itself: the callers below hold the shader's lock around it, since it
// changes the program and the uniforms' noted targets.
bool JexShader_ensureUploaded(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                              JexShaderIssues *issues)
{
	if (!shader)
		return false;
	JexShaderProgram &program = *JexShader_programForMethod(shader, method);
	if (program.glProgram.programName) {
		if (!hasStaleImage(shader))
			return true;
		// An image changed target since the link: compile once more for the new targets.
		program.glProgram.programName = 0;
		// Without this the check below would turn the rebuild away as already tried.
		program.compileAttempted = false;
	}
	if (!program.vertexSource || program.compileAttempted)
		return false;
	// Set before the work starts, so a source that fails is compiled and reported once, not again
	// on each call.
	program.compileAttempted = true;

	// The first stage that fails ends the chain, so the stages after it are neither compiled nor
	// reported on.
	if (!compileStage(shader, program.vertexSource, GL_VERTEX_SHADER, JexShaderFile::Vertex, context, issues,
	                  program.vertexShaderName) ||
	    !compileStage(shader, program.geometrySource, GL_GEOMETRY_SHADER, JexShaderFile::Geometry, context, issues,
	                  program.geometryShaderName) ||
	    !compileStage(shader, program.fragmentSource, GL_FRAGMENT_SHADER, JexShaderFile::Fragment, context, issues,
	                  program.fragmentShaderName))
		return false;
	program.glProgram =
	    JexGlProgram_use(context, shader->name, program.vertexShaderName, program.geometryShaderName,
	                     program.fragmentShaderName, method, program.expectedOutputPrimitiveCount, issues);
	return program.glProgram.programName != 0;
}

// The locked way in to JexShader_ensureUploaded, for callers that do not hold the shader's lock.
bool JexShader_upload(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                      JexShaderIssues *issues)
{
	if (!shader)
		return false;
	JexShader_lock(shader);
	bool uploaded = JexShader_ensureUploaded(shader, method, context, issues);
	JexShader_unlock(shader);
	return uploaded;
}

// Builds the program if needed, then asks it for its attributes. On failure the outputs are left
// as they were; a null pointer skips that attribute, and one the linked program does not use gives
// -1.
bool JexShader_getAttributeLocations(JexShader shader, JexMesh_ElementAssemblyMethod method, CGLContextObj context,
                                     int *positionLocation, int *normalLocation, int *textureCoordinateLocation,
                                     int *colorLocation)
{
	if (!shader)
		return false;
	JexShader_lock(shader);
	bool uploaded = JexShader_ensureUploaded(shader, method, context, nullptr);
	if (uploaded) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		// Read while the lock is still held, so the name belongs to the program just made ready.
		GLuint program = JexShader_programForMethod(shader, method)->glProgram.programName;
		const std::pair<int *, const char *> attributes[] = {{positionLocation, "position"},
		                                                     {normalLocation, "normal"},
		                                                     {textureCoordinateLocation, "textureCoordinate"},
		                                                     {colorLocation, "vertexColor"}};
		for (const auto &[location, name] : attributes)
			if (location)
				*location = gl.GetAttribLocation(program, name);
	}
	JexShader_unlock(shader);
	return uploaded;
}

// Goes by the fragment shader names that compileStage fills in, so it speaks of what has been
// compiled so far in the point, line and triangle programs.
bool JexShader_isTransformFeedback(JexShader shader)
{
	if (!shader)
		return false;
	JexShader_lock(shader);
	bool noFragmentStage = !shader->pointProgram.fragmentShaderName && !shader->lineProgram.fragmentShaderName &&
	                       !shader->triangleProgram.fragmentShaderName;
	JexShader_unlock(shader);
	return noFragmentStage;
}
}
