/*
 * Compiles and links small shaders through the program pool and checks what comes back: GL names
 * on success, 0 and a list of issues on failure. Most tests go through compile() and then link(),
 * which wrap the pool calls in a perform. The last test needs no context, as it only looks at the
 * source text that JexShaderFile expands.
 */
#include "JexGlProgramPool.h"

#include "JexGlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using JexGlTest::LogCapture;

const char *const plainVertex =
    "#version 120\nattribute vec3 position;\nvoid main() { gl_Position = vec4(position, 1.); }\n";
const char *const plainFragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.); }\n";

// Returns 0 when the source doesn't compile. The messages go to issues, or to the log when issues
// is null.
GLuint compile(GLenum type, const std::string &source, JexShaderIssues *issues)
{
	GLuint shader = 0;
	JexGlContext_perform(
	    [&](CGLContextObj context) { shader = JexGlShader_use(context, type, source.c_str(), issues); });
	return shader;
}

// A shader name of 0 stands for a stage that isn't there. The geometry stage may be left out this
// way, but a missing vertex stage makes the link fail with a programName of 0.
JexGlProgram link(GLuint vertex, GLuint geometry, GLuint fragment, int method, unsigned int count,
                  JexShaderIssues *issues)
{
	JexGlProgram program{};
	JexGlContext_perform([&](CGLContextObj context) {
		program = JexGlProgram_use(context, "test", vertex, geometry, fragment, method, count, issues);
	});
	return program;
}

// Gives one "stage:line: message" row for each issue, as text for failed expectations.
std::string describe(const JexShaderIssues &issues)
{
	std::string text;
	for (const JexShaderIssues::Issue &issue : issues.issues())
		text += std::to_string(issue.stage) + ":" + std::to_string(issue.line) + ": " + issue.message + "\n";
	return text;
}

// Each piece, included by a stage that uses what it supplies, compiles and links on llvmpipe.
struct PieceCase {
	const char *piece;
	// The stage that includes the piece; the test fills in the other stage with a fixed shader.
	GLenum type;
	const char *use;                  // the body of main()
	const char *vertex = plainVertex; // for a fragment piece
};

// The lighting case reads fragmentNormal, which plainVertex doesn't declare. In GLSL 1.20 a
// varying that the fragment stage uses has to be declared by the vertex stage too, or the link
// fails.
const char *const lightingVertex = "#version 120\nattribute vec3 position;\nvarying vec3 fragmentPosition;\n"
                                   "varying vec3 fragmentNormal;\nvoid main() { fragmentPosition = position; "
                                   "fragmentNormal = vec3(0., 0., 1.); gl_Position = vec4(position, 1.); }\n";

// Each body calls what the piece supplies and feeds the result into gl_Position or gl_FragColor,
// so a missing or renamed function fails to compile.
const PieceCase pieceCases[] = {
    {"JexGlslProjection.glsl", GL_VERTEX_SHADER,
     "gl_Position = JexGlsl_projectPosition(cameraMatrixInverse * vec4(position, 1.)) + "
     "JexGlsl_projectPosition(position);"},
    {"JexGlslAlpha.glsl", GL_FRAGMENT_SHADER,
     "vec4 c = JexGlsl_sample(image, vec2(.5)) + JexGlsl_sampleRect(imageRect, vec2(1.)); "
     "JexGlsl_discardInvisible(c.a); gl_FragColor = c;"},
    {"JexGlslRandom.glsl", GL_FRAGMENT_SHADER, "gl_FragColor = vec4(JexGlsl_random2D3D(gl_FragCoord.xy) - .5, 1.);"},
    {"JexGlslHsl.glsl", GL_FRAGMENT_SHADER, "gl_FragColor = vec4(JexGlsl_hslToRgb(JexGlsl_rgbToHsl(vec3(.2))), 1.);"},
    {"JexGlslTangent.glsl", GL_FRAGMENT_SHADER,
     "JexGlslTangent_In i; JexGlslTangent_Out o; i.position[0] = vec3(0.); i.position[1] = vec3(1., 0., 0.); "
     "i.position[2] = vec3(0., 1., 0.); for (int k = 0; k < 3; ++k) { i.normal[k] = vec3(0., 0., 1.); "
     "i.textureCoordinate[k] = i.position[k].xy; } JexGlsl_calculateTangent(i, o); "
     "gl_FragColor = vec4(o.tangent[0] + o.bitangent[2], 1.);"},
    {"lighting.glsl", GL_FRAGMENT_SHADER,
     "vec3 a = vec3(0.), d = vec3(0.), s = vec3(0.); calculateLighting(9.99, fragmentNormal, a, d, s); "
     "gl_FragColor = vec4(a + d + s, 1.);",
     lightingVertex},
    {"noise3D.glsl", GL_FRAGMENT_SHADER,
     "gl_FragColor = vec4(snoise3D2DFractal(vec3(gl_FragCoord.xy, 1.), 3, .5, 2.), 0., 1.);"},
};

} // namespace

TEST(JexGlProgramPool, EveryPieceCompilesAndLinksWhereItIsIncluded)
{
	for (const PieceCase &test : pieceCases) {
		SCOPED_TRACE(test.piece);
		std::string declarations = test.type == GL_VERTEX_SHADER
		                               ? "attribute vec3 position;\n"
		                               : "uniform sampler2D image;\nuniform sampler2DRect imageRect;\n";
		// For JexGlslRandom.glsl this gives the version line, the include, the two sampler
		// declarations and then main(). The version comes first because GLSL allows only comments
		// and white space before it.
		std::string source = std::string("#version 120\n#include \"") + test.piece + "\"\n" + declarations +
		                     "void main() { " + test.use + " }\n";
		JexShaderIssues issues;
		GLuint shader = compile(test.type, source, &issues);
		// An assertion leaves the whole test, so pieces after a broken one aren't tried.
		ASSERT_NE(shader, 0u) << describe(issues);
		// A vertex piece is paired with plainFragment, a fragment piece with the vertex shader its
		// case names.
		GLuint vertex = test.type == GL_VERTEX_SHADER ? shader : compile(GL_VERTEX_SHADER, test.vertex, nullptr);
		GLuint fragment =
		    test.type == GL_FRAGMENT_SHADER ? shader : compile(GL_FRAGMENT_SHADER, plainFragment, nullptr);
		EXPECT_NE(link(vertex, 0, fragment, 0, 1, &issues).programName, 0u) << describe(issues);
	}
}

TEST(JexGlProgramPool, PointAndLineGeometryPiecesLinkForTheirPrimitives)
{
	// The vertex shader writes only geometry* varyings and the fragment shader reads only
	// fragment* ones, so the two can link only when the geometry piece between them takes the
	// first and supplies the second.
	const std::string vertex = "#version 120\nattribute vec3 position;\nvarying vec3 geometryPosition;\n"
	                           "varying vec3 geometryNormal;\nvarying vec2 geometryTextureCoordinate;\n"
	                           "varying vec4 geometryVertexColor;\nvoid main() { geometryPosition = position; "
	                           "geometryNormal = vec3(0.); geometryTextureCoordinate = vec2(0.); "
	                           "geometryVertexColor = vec4(1.); gl_Position = vec4(position, 1.); }\n";
	const std::string fragment = "#version 120\nvarying vec2 fragmentTextureCoordinate;\nvarying vec4 "
	                             "fragmentVertexColor;\nvoid main() { gl_FragColor = fragmentVertexColor * "
	                             "fragmentTextureCoordinate.x; }\n";
	GLuint vertexShader = compile(GL_VERTEX_SHADER, vertex, nullptr);
	GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragment, nullptr);
	ASSERT_NE(vertexShader, 0u);
	ASSERT_NE(fragmentShader, 0u);
	const std::pair<const char *, int> cases[] = {{"trianglePoint.glsl", 5}, {"triangleLine.glsl", 3}};
	for (const auto &[piece, method] : cases) {
		SCOPED_TRACE(piece);
		JexShaderIssues issues;
		// The include is the whole source: the piece brings its own main(), and geometry sources
		// are given without a version line.
		GLuint geometry = compile(GL_GEOMETRY_SHADER, std::string("#include \"") + piece + "\"\n", &issues);
		ASSERT_NE(geometry, 0u) << describe(issues);
		JexGlProgram program = link(vertexShader, geometry, fragmentShader, method, 2, &issues);
		EXPECT_NE(program.programName, 0u) << describe(issues);
		// GL reports -1 for a uniform that is unknown or was optimised away, so primitiveHalfSize
		// must really be used by the linked program, not just declared.
		EXPECT_NE(JexGlProgram_getUniformLocation(program, "primitiveHalfSize"), -1);
		EXPECT_EQ(JexGlProgram_getUniformLocation(program, "noSuchUniform"), -1);
	}
}

TEST(JexGlProgramPool, CompilerMessagesCarryTheLineOfTheGivenSource)
{
	// Line 4 of the source, after an include that expands to many lines.
	const std::string source = "#version 120\n#include \"JexGlslRandom.glsl\"\nvoid main() {\n"
	                           "\tgl_FragColor = undeclaredThing;\n}\n";
	JexShaderIssues issues;
	EXPECT_EQ(compile(GL_FRAGMENT_SHADER, source, &issues), 0u);
	ASSERT_FALSE(issues.issues().empty());
	EXPECT_EQ(issues.issues()[0].stage, JexShaderFile::Fragment);
	EXPECT_EQ(issues.issues()[0].line, 4) << describe(issues);
	EXPECT_NE(issues.issues()[0].message.find("undeclaredThing"), std::string::npos);

	// A geometry body's lines count from its own first line, before the version and layout lines.
	JexShaderIssues geometry;
	EXPECT_EQ(compile(GL_GEOMETRY_SHADER, "void main()\n{ EmitVertex(); notDeclared = 1; }\n", &geometry), 0u);
	ASSERT_FALSE(geometry.issues().empty());
	EXPECT_EQ(geometry.issues()[0].stage, JexShaderFile::Geometry);
	// EmitVertex() and the undeclared name share the second line of the body, so 2 is expected
	// however many lines are put in front.
	EXPECT_EQ(geometry.issues()[0].line, 2) << describe(geometry);

	JexShaderIssues unknown;
	EXPECT_EQ(compile(GL_VERTEX_SHADER, "#version 120\n\n#include \"noSuchPiece.glsl\"\nvoid main() {}\n", &unknown),
	          0u);
	ASSERT_EQ(unknown.issues().size(), 1u);
	// The blank line counts too: version 1, blank 2, include 3.
	EXPECT_EQ(unknown.issues()[0].line, 3);
	EXPECT_EQ(unknown.issues()[0].message, "Unknown include \"noSuchPiece.glsl\".");

	LogCapture log;
	// This source already failed above. The pool must report the error again for a repeated
	// request, not just return 0.
	EXPECT_EQ(compile(GL_FRAGMENT_SHADER, source, nullptr), 0u);
	EXPECT_TRUE(log.contains("line 4"));
}

TEST(JexGlProgramPool, SameSourceCompilesOnceAndSameStagesLinkOnce)
{
	GLuint vertex = compile(GL_VERTEX_SHADER, plainVertex, nullptr);
	GLuint fragment = compile(GL_FRAGMENT_SHADER, plainFragment, nullptr);
	// Equal source text gives back the same shader name, which in turn lets link() recognise the
	// same stages.
	EXPECT_EQ(compile(GL_VERTEX_SHADER, plainVertex, nullptr), vertex);
	JexGlProgram first = link(vertex, 0, fragment, 0, 1, nullptr);
	// Only the method differs from the first call, and the linked GL program is still shared.
	JexGlProgram second = link(vertex, 0, fragment, 1, 1, nullptr);
	EXPECT_NE(first.programName, 0u);
	EXPECT_EQ(first.programName, second.programName);
	EXPECT_EQ(link(0, 0, fragment, 0, 1, nullptr).programName, 0u);

	JexShaderIssues issues;
	// A vertex stage without main compiles but does not link.
	GLuint noMain = compile(GL_VERTEX_SHADER, "#version 120\nvoid helper() {}\n", nullptr);
	EXPECT_EQ(link(noMain, 0, fragment, 0, 1, &issues).programName, 0u);
	ASSERT_FALSE(issues.issues().empty());
	// A link error belongs to no line of either source, so the issue carries NoLine in place of a
	// number.
	EXPECT_EQ(issues.issues()[0].line, JexShaderIssues::NoLine);
}

TEST(JexGlProgramPool, ShaderFilesExpandWithVersionPreludeAndCompanionUniforms)
{
	// The sources follow the name in the order vertex, geometry, fragment. The fragment source
	// declares its image in a comment, which the expansion has to read as a declaration.
	JexShaderFile file("Tint", "", "",
	                   "//uniform JexImage tex\nuniform float weights[3];\nvoid main() { gl_FragColor = "
	                   "vec4(float(LIST_LENGTH(weights))); }\n");
	EXPECT_EQ(file.name(), "Tint");
	// An empty stage stays empty: it gets no version line or prelude, so it can still be told from
	// a stage that has source.
	EXPECT_EQ(file.expandedVertexSource(), "");
	EXPECT_EQ(file.expandedGeometrySource(), "");
	std::string fragment = file.expandedFragmentSource();
	// Searching backwards from position 0 can match only at the very start, so this is a prefix
	// test.
	EXPECT_EQ(fragment.rfind("#version 120\n", 0), 0u);
	// The image tex brings the _tex_ uniforms and the array weights brings _weights_length. The
	// last two names appear nowhere in the given source, so they come from the prelude.
	for (const char *part : {"uniform vec4 _tex_imgRect;", "uniform vec2 _tex_imgSize;", "uniform bool _tex_flip;",
	                         "uniform int _weights_length;", "isf_FragNormCoord", "VVSAMPLER_2DRECTBYNORM"})
		EXPECT_NE(fragment.find(part), std::string::npos) << part;

	JexShaderFile versioned("V", "#version 130\nvoid main() {}\n", "", "");
	// A version line in the source takes the place of the default one; two of them wouldn't
	// compile.
	EXPECT_EQ(versioned.expandedVertexSource().rfind("#version 130\n", 0), 0u);
	EXPECT_EQ(versioned.expandedVertexSource().find("#version 120"), std::string::npos);
}
