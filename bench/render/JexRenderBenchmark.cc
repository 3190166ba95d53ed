// A layer list of 16 image layers rendered to a 1920x1080 image through the scene renderer and
// read back, against the baseline of bare GL drawing 16 textured quads at the same places into a
// framebuffer of the same size and reading it back with glReadPixels.
#include "JexBenchmarkRatio.h"
#include "JexHeap.h"
#include "JexLayer.h"
#include "JexList_JexLayer.h"
#include "JexSceneRenderer.h"
#include "JexTransform2d.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Draws the same 4 by 4 grid of images in two ways and compares the times, readback included.
// placeOf and pixels feed both sides, which keeps position, size and content equal. The scene
// renderer's side keeps its layers and renderer across iterations but builds the group and the
// output image each time. The bare side keeps all its GL objects in BareQuads, which is created,
// used and destroyed inside JexGlContext_perform.
constexpr unsigned long width = 1920, height = 1080, side = 256;
constexpr int columns = 4, rows = 4, layerCount = columns * rows;
// In the composition's plane x runs from -1 to 1 and y from -height/width to height/width.
constexpr float planeHeight = float(height) / width, layerWidth = 0.4f;

struct Place {
	float x, y;
};

// Numbers run along a row first: layer 6 is column 2, row 1, so x = -0.75 + 1.0 = 0.25 and y =
// 0.5625 * -0.25, about -0.14. Rows are 0.28 apart but layers are 0.4 high, so neighbouring rows
// overlap, and the outer rows reach past the plane's edge.
Place placeOf(int layer)
{
	return {-0.75f + 0.5f * float(layer % columns), planeHeight * (-0.75f + 0.5f * float(layer / columns))};
}

const std::vector<unsigned char> &pixels()
{
	// Static, so the buffer outlives the images made from it, whose deallocator does nothing.
	// Every fourth byte, the alpha, is 255: the images are fully opaque.
	static const std::vector<unsigned char> p = [] {
		std::vector<unsigned char> v(side * side * 4);
		for (size_t i = 0; i < v.size(); ++i)
			v[i] = (i % 4 == 3) ? 255 : static_cast<unsigned char>(i * 13);
		return v;
	}();
	return p;
}

// The list comes back already retained; the caller owes it one release.
JexList_JexLayer imageLayers()
{
	JexList_JexLayer layers = JexListCreate_JexLayer();
	JexList_JexLayer_retain(layers);
	for (int k = 0; k < layerCount; ++k) {
		JexImage image =
		    JexImage_makeFromBuffer(pixels().data(), GL_RGBA, side, side, JexImageColorDepth_8, [](void *) {});
		Place place = placeOf(k);
		JexListAppendValue_JexLayer(layers, JexLayer_make(nullptr, image, JexPoint2d{place.x, place.y}, 0, layerWidth, 1));
	}
	return layers;
}

// The same picture in bare GL: one program, one vertex buffer of 16 quads, 16 textures and a
// framebuffer, made once. Made, used and destroyed with the GL context current.
class BareQuads {
public:
	// Attribute pointers are recorded in the bound vertex array and refer to the buffer bound at
	// that moment, so both are bound before the attributes are described.
	explicit BareQuads(const JexGlFunctions &gl) : gl(gl)
	{
		program = link();
		gl.GenVertexArrays(1, &vertexArray);
		gl.BindVertexArray(vertexArray);
		gl.GenBuffers(1, &buffer);
		gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
		std::vector<float> vertices;
		for (int k = 0; k < layerCount; ++k) {
			Place place = placeOf(k);
			// Equal halves in plane units give square pixels too: 0.4 of the plane's width of 2 is
			// 384 of 1920 pixels, and 0.4 of its height of 1.125 is 384 of 1080.
			float halfWidth = layerWidth / 2, halfHeight = layerWidth / 2; // square images
			for (int corner = 0; corner < 4; ++corner) {
				// Corners 0 to 3 give (0,0), (1,0), (0,1) and (1,1), the order a triangle strip
				// needs to cover the quad.
				float u = float(corner & 1), v = float(corner >> 1);
				// Clip space runs from -1 to 1 on both axes. The plane's x already does; y has to
				// be divided by planeHeight to get there.
				vertices.insert(vertices.end(), {(place.x + (2 * u - 1) * halfWidth),
				                                 (place.y + (2 * v - 1) * halfHeight) / planeHeight, u, v});
			}
		}
		gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
		GLint position = gl.GetAttribLocation(program, "position"), texCoord = gl.GetAttribLocation(program, "texCoord");
		gl.EnableVertexAttribArray(GLuint(position));
		// A vertex is four floats, 16 bytes: the position at offset 0, the texture coordinate at
		// offset 8.
		gl.VertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
		gl.EnableVertexAttribArray(GLuint(texCoord));
		gl.VertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
		                       reinterpret_cast<void *>(2 * sizeof(float)));
		gl.BindVertexArray(0);
		gl.GenTextures(layerCount, textures.data());
		for (GLuint texture : textures) {
			gl.BindTexture(GL_TEXTURE_2D, texture);
			// Only level 0 is uploaded. The default minifying filter uses mipmaps, without which
			// the texture would be incomplete and couldn't be sampled properly.
			gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
			gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels().data());
		}
		gl.GenTextures(1, &target);
		gl.BindTexture(GL_TEXTURE_2D, target);
		// Null pixels allocate storage without filling it; drawAndRead clears it before each
		// drawing.
		gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
		gl.BindTexture(GL_TEXTURE_2D, 0);
		gl.GenFramebuffers(1, &framebuffer);
		gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
		gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	~BareQuads()
	{
		gl.DeleteFramebuffers(1, &framebuffer);
		gl.DeleteTextures(1, &target);
		gl.DeleteTextures(layerCount, textures.data());
		gl.DeleteBuffers(1, &buffer);
		gl.DeleteVertexArrays(1, &vertexArray);
		gl.DeleteProgram(program);
	}

	// Sets the state the drawing depends on at every call, as the scene renderer's work runs in
	// between. The buffer must hold width * height * 4 bytes.
	void drawAndRead(unsigned char *readback)
	{
		gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		gl.Viewport(0, 0, width, height);
		gl.ClearColor(0, 0, 0, 0);
		gl.Clear(GL_COLOR_BUFFER_BIT);
		gl.Enable(GL_BLEND);
		// Expects colours already multiplied by alpha. With alpha 255 the source simply replaces
		// what is below, so where rows overlap the later layer wins.
		gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		gl.UseProgram(program);
		gl.BindVertexArray(vertexArray);
		for (int k = 0; k < layerCount; ++k) {
			gl.BindTexture(GL_TEXTURE_2D, textures[size_t(k)]);
			// Each quad owns four consecutive vertices: layer 5 draws 20 to 23.
			gl.DrawArrays(GL_TRIANGLE_STRIP, 4 * k, 4);
		}
		// Reading into client memory waits until the quads are drawn, which brings the GPU's work
		// into the measured time.
		gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback);
		gl.BindVertexArray(0);
		gl.UseProgram(0);
		gl.Disable(GL_BLEND);
		gl.BindTexture(GL_TEXTURE_2D, 0);
		gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	}

private:
	// A reference, so the function table must outlive this object: the destructor still calls
	// through it.
	const JexGlFunctions &gl;
	GLuint program = 0, vertexArray = 0, buffer = 0, target = 0, framebuffer = 0;
	std::array<GLuint, layerCount> textures{};

	GLuint compile(GLenum type, const char *source)
	{
		GLuint shader = gl.CreateShader(type);
		gl.ShaderSource(shader, 1, &source, nullptr);
		gl.CompileShader(shader);
		return shader;
	}

	GLuint link()
	{
		GLuint linked = gl.CreateProgram();
		GLuint vertex = compile(GL_VERTEX_SHADER, "#version 120\n"
		                                          "attribute vec2 position, texCoord;\n"
		                                          "varying vec2 uv;\n"
		                                          "void main() { uv = texCoord; gl_Position = vec4(position, 0, 1); }\n");
		GLuint fragment = compile(GL_FRAGMENT_SHADER, "#version 120\n"
		                                              "uniform sampler2D image;\n"
		                                              "varying vec2 uv;\n"
		                                              "void main() { gl_FragColor = texture2D(image, uv); }\n");
		gl.AttachShader(linked, vertex);
		gl.AttachShader(linked, fragment);
		gl.LinkProgram(linked);
		// An attached shader is only marked for deletion here and goes away with the program, so
		// the destructor needs to delete just the program.
		gl.DeleteShader(vertex);
		gl.DeleteShader(fragment);
		return linked;
	}
};

void imageLayersRenderedAndRead(benchmark::State &state)
{
	JexList_JexLayer layers = imageLayers();
	JexSceneRenderer renderer = JexSceneRenderer_make(1);
	JexRetain(renderer);
	std::vector<unsigned char> readback(width * height * 4);
	// A pointer, so that construction and destruction can each happen inside a
	// JexGlContext_perform call.
	std::unique_ptr<BareQuads> bare;
	JexGlContext_perform([&](CGLContextObj context) {
		bare = std::make_unique<BareQuads>(*JexGlContext_getFunctions(context));
	});
	JexBenchmarkRatio::compare(
	    state,
	    [&] {
		    // As the render-layers node does for each event.
		    JexSceneRenderer_setRootSceneObject(renderer, JexLayer_makeGroup(layers, JexTransform2d_makeIdentity()));
		    JexSceneRenderer_regenerateProjectionMatrix(renderer, width, height);
		    JexImage image = nullptr;
		    JexSceneRenderer_renderToImage(renderer, &image, JexImageColorDepth_8, JexMultisample_Off, nullptr, false);
		    JexImage_retain(image);
		    // Asking for the CPU pixels makes the readback part of this side's work, in the same
		    // RGBA format the baseline reads.
		    benchmark::DoNotOptimize(JexImage_getBuffer(image, GL_RGBA));
		    JexImage_release(image);
	    },
	    [&] {
		    JexGlContext_perform([&](CGLContextObj) { bare->drawAndRead(readback.data()); });
		    benchmark::DoNotOptimize(readback.data());
	    });
	// Left to the end of the function, the destructor would make its GL calls outside
	// JexGlContext_perform.
	JexGlContext_perform([&](CGLContextObj) { bare.reset(); });
	JexRelease(renderer);
	JexList_JexLayer_release(layers);
}
BENCHMARK(imageLayersRenderedAndRead)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
