// The image's interprocess and solid-colour forms, its summary, and the host-side functions that
// bring an interprocess image into a host's GL context, observed through pixels read back.
#include "JexImage.h"

#include "../gl/JexGlTestSupport.h"
#include "JexImageRendererTestSupport.h"
#include "../support/JexTestChild.h"
#include "JexColor.h"
#include "JexIoSurfacePool.h"
#include "JexList_JexImage.h"

#include <gtest/gtest.h>

#include <sys/shm.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using JexGlTest::LogCapture;
using JexRenderTest::Rgba;

// The sizes keep every computed byte in range (20 * 7 is 140, 200 - 140 is 60) and let wide / 4
// and wide / 2 come out whole, 2 and 4, for the tests that crop the pattern.
constexpr unsigned long wide = 8, high = 2;

// Opaque BGRA, bottom row first: every pixel different, so a flip or a shift shows.
std::vector<unsigned char> patternPixels()
{
	// Blue rises with x, green with y, and red falls with x. Pixel (3, 1) is the bytes 60, 110,
	// 140, 255.
	std::vector<unsigned char> bgra;
	for (unsigned long y = 0; y < high; ++y)
		for (unsigned long x = 0; x < wide; ++x)
			bgra.insert(bgra.end(), {static_cast<unsigned char>(20 * x), static_cast<unsigned char>(100 * y + 10),
			                         static_cast<unsigned char>(200 - 20 * x), 255});
	return bgra;
}

// The caller gets no hold of its own on the result: the tests retain it, or append it to a list,
// before they use it.
JexImage patternImage()
{
	std::vector<unsigned char> bgra = patternPixels();
	return JexRenderTest::imageOfPixels(bgra.data(), wide, high);
}

// The BGRA bytes of columns [first, first + count) of the pattern, rows in the order given.
std::vector<unsigned char> patternColumns(unsigned long first, unsigned long count, bool flipped)
{
	std::vector<unsigned char> all = patternPixels(), part;
	for (unsigned long row = 0; row < high; ++row) {
		// Without a flip, first = 2 and count = 4 take bytes 8 to 23 for row 0. Flipped, row 0
		// comes from y = 1, so it starts at (8 + 2) * 4 = 40.
		unsigned long y = flipped ? high - 1 - row : row;
		auto start = all.begin() + static_cast<long>((y * wide + first) * 4);
		part.insert(part.end(), start, start + static_cast<long>(count * 4));
	}
	return part;
}

std::vector<unsigned char> imageBytes(JexImage image)
{
	const unsigned char *bytes = JexImage_getBuffer(image, GL_BGRA);
	// An image that gives no bytes becomes an empty vector, so the comparison with the pattern
	// fails instead of reading through null.
	if (!bytes)
		return {};
	return std::vector<unsigned char>(bytes, bytes + image->pixelsWide * image->pixelsHigh * 4);
}

// Takes ownership of a malloc'd text and frees it once it is copied, so it suits the getters whose
// text belongs to the caller. Null becomes "(null)", which can't be mistaken for the JSON text
// "null".
std::string takeText(char *text)
{
	std::string copy = text ? text : "(null)";
	free(text);
	return copy;
}

GLuint makeRectangleTexture()
{
	// GenTextures just reserves a name. The texture becomes a rectangle texture when it is first
	// bound to that target, and it has no storage until someone uploads to it.
	GLuint texture = 0;
	JexGlContext_perform([&](CGLContextObj context) { JexGlContext_getFunctions(context)->GenTextures(1, &texture); });
	return texture;
}

void deleteTexture(GLuint texture)
{
	JexGlContext_perform(
	    [&](CGLContextObj context) { JexGlContext_getFunctions(context)->DeleteTextures(1, &texture); });
}

// --- the writer's side, in a process of its own

const char *roleVariable = "JEX_IMAGE_JSON_TEST_ROLE";

// Publishes the pattern at scale factor 2, prints its form, and once the reader is done prints the
// surface id of a second copy: the first one again when the reader signalled it.
[[noreturn]] void runWriter()
{
	JexImage image = patternImage();
	JexImage_retain(image);
	// Set before the form is made, since the form carries the scale factor and the reader expects
	// 2.0 there.
	image->scaleFactor = 2;
	printf("%s\n", takeText(JexImage_getInterprocessString(image)).c_str());
	// Output to a pipe is held in stdio's buffer, and the writer goes on to block on its input.
	// Without the flush both processes would wait for each other.
	fflush(stdout);
	char line[64];
	// Waits for the reader's line. If the input is closed instead, fgets gives null, and the
	// writer skips the second form and ends rather than hanging.
	if (fgets(line, sizeof line, stdin)) {
		json_object *again = JexImage_getInterprocessJson(image);
		json_object *id = nullptr;
		// The member is lent by the object that contains it, so its number is read before that
		// object is put.
		json_object_object_get_ex(again, "ioSurface", &id);
		printf("%d\n", json_object_get_int(id));
		fflush(stdout);
		json_object_put(again);
	}
	JexImage_release(image);
	// Ends the process without running exit handlers or destructors, as main has not started yet.
	// It doesn't flush stdio either, so everything printed above has to be flushed by then.
	_exit(0);
}

// This initialiser runs before main, so a process started with the role set becomes the writer and
// never reaches the tests. The variable's name is a constant set up at compile time and can be
// relied on this early.
[[maybe_unused]] const int role = [] {
	if (const char *r = getenv(roleVariable); r && strcmp(r, "writer") == 0)
		runWriter();
	return 0;
}();

TEST(JexImageJson, InterprocessImageCrossesToAnotherProcess)
{
	// Starts a second process with the role variable set to "writer", which lands in runWriter.
	JexTestChild writer(roleVariable, "writer");
	std::string form = writer.readLine();
	json_object *js = json_tokener_parse(form.c_str());
	ASSERT_NE(js, nullptr) << form;
	json_object *member = nullptr;
	ASSERT_TRUE(json_object_object_get_ex(js, "ioSurface", &member));
	int id = json_object_get_int(member);
	EXPECT_NE(id, 0);
	// The whole text is compared, so the order of the members, the lack of spaces and the real
	// "2.0" are all part of the form. The id alone varies from run to run.
	EXPECT_EQ(form, "{\"ioSurface\":" + std::to_string(id) + ",\"pixelsWide\":8,\"pixelsHigh\":2,\"scaleFactor\":2.0}");

	// The parsed form serves two images, this one and the larger one below, so it is put after
	// both are done.
	JexImage copy = JexImage_makeFromJson(js);
	ASSERT_NE(copy, nullptr);
	JexImage_retain(copy);
	EXPECT_EQ(copy->glTextureTarget, static_cast<uint64_t>(GL_TEXTURE_2D));
	EXPECT_EQ(copy->pixelsWide, wide);
	EXPECT_EQ(copy->pixelsHigh, high);
	EXPECT_EQ(copy->scaleFactor, 2);
	EXPECT_EQ(imageBytes(copy), patternPixels());

	// A requested size is drawn at that size and keeps the stored scale factor.
	JexImage larger = JexImage_makeFromJsonWithDimensions(js, 16, 4);
	ASSERT_NE(larger, nullptr);
	JexImage_retain(larger);
	EXPECT_EQ(larger->pixelsWide, 16u);
	EXPECT_EQ(larger->pixelsHigh, 4u);
	EXPECT_EQ(larger->scaleFactor, 2);
	JexRenderTest::expectNear(JexRenderTest::pixel(larger, 0, 0), JexRenderTest::pixel(copy, 0, 0));
	// The larger image is twice the size each way, so its corner (15, 3) falls on (7, 1). Its
	// centre maps to 15.5 / 2 = 7.75, past the last source centre at 7.5, so no neighbouring
	// column should blend in.
	JexRenderTest::expectNear(JexRenderTest::pixel(larger, 15, 3), JexRenderTest::pixel(copy, 7, 1));
	JexImage_release(larger);
	JexImage_release(copy);
	json_object_put(js);

	// The writer sits in fgets until this arrives, so its second form is made after the reads
	// above have finished and the images are released.
	writer.say("again\n");
	EXPECT_EQ(writer.readLine(), std::to_string(id)) << "the reader signalled the surface, so the pool reuses it";
	int status = writer.wait();
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(JexImageJson, SolidColourFormMakesThatColourAtItsOwnSize)
{
	json_object *js = json_object_new_object();
	json_object_object_add(js, "pixelsWide", json_object_new_int64(4));
	json_object_object_add(js, "pixelsHigh", json_object_new_int64(2));
	// Adding a member hands its reference to the parent, so the single put below gives up the
	// colour and the numbers as well.
	json_object_object_add(js, "color", JexColor_getJson(JexColor{1, 0.5f, 0, 1}));
	json_object_object_add(js, "scaleFactor", json_object_new_double(2));
	// The form's own 4 x 2 wins over the requested 10 x 10, and its scale factor of 2 is not taken
	// over: the image has 1.
	JexImage image = JexImage_makeFromJsonWithDimensions(js, 10, 10);
	json_object_put(js);
	ASSERT_NE(image, nullptr);
	JexImage_retain(image);
	EXPECT_EQ(image->pixelsWide, 4u);
	EXPECT_EQ(image->pixelsHigh, 2u);
	EXPECT_EQ(image->scaleFactor, 1);
	for (auto [x, y] : {std::pair{0ul, 0ul}, {3ul, 1ul}})
		JexRenderTest::expectNear(JexRenderTest::pixel(image, x, y), Rgba{255, 128, 0, 255});
	JexImage_release(image);

	// Sizes read as json-c reads a 64-bit integer: a real is truncated, a text of digits and a
	// boolean read as their numbers.
	const struct {
		// Pasted into the form as raw JSON, so the entry with inner quotes is a JSON string and
		// true is a boolean.
		const char *size;
		unsigned long pixels;
	} sizes[] = {{"4.0", 4}, {"4.9", 4}, {"3e0", 3}, {"\"4\"", 4}, {"true", 1}};
	for (const auto &c : sizes) {
		SCOPED_TRACE(c.size);
		std::string form = std::string("{\"pixelsWide\":") + c.size + ",\"pixelsHigh\":" + c.size +
		                   ",\"color\":{\"r\":0,\"g\":0,\"b\":1,\"a\":1}}";
		JexImage sized = JexImage_makeFromString(form.c_str());
		ASSERT_NE(sized, nullptr);
		JexImage_retain(sized);
		EXPECT_EQ(sized->pixelsWide, c.pixels);
		EXPECT_EQ(sized->pixelsHigh, c.pixels);
		// The last column is read, which for size 1 is column 0. Opaque blue there shows that the
		// fill reaches the full width.
		JexRenderTest::expectNear(JexRenderTest::pixel(sized, c.pixels - 1, 0), Rgba{0, 0, 255, 255});
		JexImage_release(sized);
	}
}

TEST(JexImageJson, SizesAndSurfacesFromJsonAreCheckedBeforeUse)
{
	// A surface of this process smaller than a form claims, and a segment that is no surface.
	IOSurfaceRef small = JexSurface_create(2, 2);
	ASSERT_NE(small, nullptr);
	int segment = shmget(IPC_PRIVATE, 1 << 20, IPC_CREAT | 0600);
	ASSERT_GE(segment, 0);
	// The form names the segment by its id plus one. shmget may return 0, and an ioSurface of 0 is
	// refused for a reason of its own below.
	std::string smallId = std::to_string(JexSurface_getId(small)), segmentId = std::to_string(segment + 1);
	const char *red = "\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1}";
	const std::string notASurface = "{\"ioSurface\":" + segmentId + ",\"pixelsWide\":2,\"pixelsHigh\":2}";
	// Several sizes come to 0 once read as integers: 0.5, false and "four". 10^12 squared
	// overflows 64 bits. 65535 * 65535 is 4294836225 pixels, which fits 32 bits, but four bytes
	// for each does not. The 2 x 3 form asks for one row more than the small surface has.
	std::vector<std::string> refused = {
	    std::string("{\"pixelsWide\":0,\"pixelsHigh\":2,") + red + "}",
	    std::string("{\"pixelsWide\":4,") + red + "}",
	    std::string("{\"pixelsWide\":-4,\"pixelsHigh\":2,") + red + "}",
	    std::string("{\"pixelsWide\":4,\"pixelsHigh\":70000,") + red + "}",
	    std::string("{\"pixelsWide\":1000000000000,\"pixelsHigh\":1000000000000,") + red + "}",
	    std::string("{\"pixelsWide\":\"four\",\"pixelsHigh\":2,") + red + "}",
	    std::string("{\"pixelsWide\":0.5,\"pixelsHigh\":2,") + red + "}",
	    std::string("{\"pixelsWide\":NaN,\"pixelsHigh\":2,") + red + "}",
	    std::string("{\"pixelsWide\":1e300,\"pixelsHigh\":2,") + red + "}",
	    std::string("{\"pixelsWide\":4,\"pixelsHigh\":false,") + red + "}",
	    "{\"pixelsWide\":4,\"pixelsHigh\":2}",
	    "{\"ioSurface\":0,\"pixelsWide\":2,\"pixelsHigh\":2}",
	    "{\"ioSurface\":-7,\"pixelsWide\":2,\"pixelsHigh\":2}",
	    notASurface,
	    "{\"ioSurface\":" + smallId + ",\"pixelsWide\":2,\"pixelsHigh\":3}",
	    "{\"ioSurface\":" + smallId + ",\"pixelsWide\":65535,\"pixelsHigh\":65535}",
	    "[1, 2]",
	};
	for (const std::string &form : refused) {
		SCOPED_TRACE(form);
		EXPECT_EQ(JexImage_makeFromString(form.c_str()), nullptr);
		unsigned long w = 99, h = 99;
		IOSurfaceRef surface = nullptr;
		json_object *js = json_tokener_parse(form.c_str());
		EXPECT_EQ(JexImage_resolveInterprocessJsonUsingTextureProvider(
		              js, [](unsigned long, unsigned long) { return 0u; }, &w, &h, &surface),
		          0u);
		// A surface handed out is one the host must signal and release. A refused form therefore
		// has to leave the pointer null on both host paths.
		EXPECT_EQ(surface, nullptr);
		EXPECT_EQ(JexImage_resolveInterprocessJsonUsingClientTexture(js, 1, 2, 2, &surface), false);
		EXPECT_EQ(surface, nullptr);
		json_object_put(js);
	}
	{
		// The capture lives in its own block so that it covers this one call, whose message must
		// name the id as the form gave it.
		LogCapture log;
		EXPECT_EQ(JexImage_makeFromString(notASurface.c_str()), nullptr);
		EXPECT_TRUE(log.contains("Error: IOSurfaceLookup(" + segmentId + ") failed."));
	}
	// A host texture that got no pixels is no result.
	{
		json_object *js = json_tokener_parse(notASurface.c_str());
		unsigned long w = 0, h = 0;
		IOSurfaceRef surface = nullptr;
		// The provider hands over a real texture here, so the 0 that comes back is due to the
		// failed surface. The texture remains the test's to delete.
		GLuint texture = makeRectangleTexture();
		EXPECT_EQ(JexImage_resolveInterprocessJsonUsingTextureProvider(
		              js, [&](unsigned long, unsigned long) { return texture; }, &w, &h, &surface),
		          0u);
		EXPECT_EQ(surface, nullptr);
		json_object_put(js);
		deleteTexture(texture);
	}
	// The same surface read within its size is accepted.
	std::string fits = "{\"ioSurface\":" + smallId + ",\"pixelsWide\":2.0,\"pixelsHigh\":2}";
	JexImage image = JexImage_makeFromString(fits.c_str());
	EXPECT_NE(image, nullptr);
	// Retain followed by release lets the image go before the surface it was made from is
	// released.
	JexImage_retain(image);
	JexImage_release(image);
	// A System V segment outlives the process that made it unless it is removed explicitly.
	shmctl(segment, IPC_RMID, nullptr);
	JexSurface_release(small);
}

TEST(JexImageJson, SummaryAndTextForms)
{
	EXPECT_EQ(takeText(JexImage_getSummary(nullptr)), "No image");
	EXPECT_EQ(takeText(JexImage_getInterprocessString(nullptr)), "null");
	JexImage image = patternImage();
	JexImage_retain(image);
	// The texture's name differs between runs and is taken from the image. The default scale
	// factor of 1 is written "1x", without decimals.
	EXPECT_EQ(takeText(JexImage_getSummary(image)),
	          "<div>8\u00d72 pixels @ 1x</div><div>RGBA, each channel 8-bit unsigned integer</div>"
	          "<div>OpenGL: GL_TEXTURE_2D, GL_RGBA, ID " +
	              std::to_string(image->glTextureName) + "</div>");
	JexImage_release(image);
}

// --- the host's side

// The interprocess form of the pattern, published by this process.
struct Published {
	Published() : image(patternImage())
	{
		// The image is held before its form is made and released after the form is put, so it is
		// there for as long as the form is in use.
		JexImage_retain(image);
		js = JexImage_getInterprocessJson(image);
	}
	~Published()
	{
		json_object_put(js);
		JexImage_release(image);
	}
	JexImage image;
	json_object *js;
};

std::vector<unsigned char> readRectangle(GLuint texture, unsigned long width, unsigned long height)
{
	return JexGlTest::readTexture(GL_TEXTURE_RECTANGLE, texture, GL_BGRA, GL_UNSIGNED_BYTE, width * height * 4);
}

// What a host does with a surface it was given: signal the pool that it has finished, then drop
// its reference. The signal comes first because it still needs the surface. A null surface fails
// the test and leaves this helper early.
void finish(IOSurfaceRef surface)
{
	ASSERT_NE(surface, nullptr);
	JexIoSurfacePool_signal(surface);
	JexSurface_release(surface);
}

TEST(JexImageJson, HostTexturesReceiveTheSurface)
{
	Published published;
	ASSERT_NE(published.js, nullptr);
	unsigned long w = 0, h = 0;
	IOSurfaceRef surface = nullptr;
	GLuint provided = 0;
	// An error that earlier, unrelated work left pending is not the upload's.
	JexRenderTest::leaveGlErrorPending();
	GLuint texture = JexImage_resolveInterprocessJsonUsingTextureProvider(
	    published.js,
	    [&](unsigned long width, unsigned long height) {
		    // The provider is told the form's size in pixels, before any texture exists, so that a
		    // host can choose one to fit.
		    EXPECT_EQ(width, wide);
		    EXPECT_EQ(height, high);
		    return provided = makeRectangleTexture();
	    },
	    &w, &h, &surface);
	EXPECT_NE(texture, 0u);
	EXPECT_EQ(texture, provided);
	EXPECT_EQ(w, wide);
	EXPECT_EQ(h, high);
	finish(surface);
	// Read after the surface was signalled and released, so the texture has to hold pixels of its
	// own.
	EXPECT_EQ(readRectangle(texture, wide, high), patternPixels());

	// The host's own texture at the surface's size, and at half its width: its middle columns.
	GLuint own = makeRectangleTexture();
	JexRenderTest::leaveGlErrorPending();
	EXPECT_TRUE(JexImage_resolveInterprocessJsonUsingClientTexture(published.js, own, wide, high, &surface));
	finish(surface);
	EXPECT_EQ(readRectangle(own, wide, high), patternPixels());
	EXPECT_TRUE(JexImage_resolveInterprocessJsonUsingClientTexture(published.js, own, wide / 2, high, &surface));
	finish(surface);
	// The crop is centred: (8 - 4) / 2 = 2 columns are left out on either side, which leaves
	// columns 2 to 5.
	EXPECT_EQ(readRectangle(own, wide / 2, high), patternColumns(wide / 4, wide / 2, false));
	EXPECT_FALSE(JexImage_resolveInterprocessJsonUsingClientTexture(published.js, 0, wide, high, &surface));
	deleteTexture(texture);
	deleteTexture(own);
}

TEST(JexImageJson, NonFiniteScaleFactorsAreWrittenAsRealsAndReadBack)
{
	JexImage image = patternImage();
	JexImage_retain(image);
	json_tokener *strict = json_tokener_new();
	// Strict parsing refuses bare NaN and Infinity, so this catches a form that writes such values
	// without quotes.
	json_tokener_set_flags(strict, JSON_TOKENER_STRICT);
	for (auto [scale, written] : {std::pair{NAN, "\"nan\""}, {INFINITY, "\"inf\""}, {-INFINITY, "\"-inf\""}}) {
		SCOPED_TRACE(written);
		image->scaleFactor = scale;
		std::string text = takeText(JexImage_getInterprocessString(image));
		EXPECT_NE(text.find(std::string("\"scaleFactor\":") + written), std::string::npos) << text;
		// Clears what the previous round left in the tokener, so that one tokener can parse all
		// three texts.
		json_tokener_reset(strict);
		json_object *parsed = json_tokener_parse_ex(strict, text.c_str(), -1);
		EXPECT_NE(parsed, nullptr) << "not strict JSON: " << text;
		json_object_put(parsed);
		JexImage copy = JexImage_makeFromString(text.c_str());
		ASSERT_NE(copy, nullptr);
		JexImage_retain(copy);
		// NaN is unequal even to itself, so an equality check could not confirm it.
		if (std::isnan(scale))
			EXPECT_TRUE(std::isnan(copy->scaleFactor)) << copy->scaleFactor;
		else
			EXPECT_EQ(copy->scaleFactor, scale);
		JexImage_release(copy);
	}
	json_tokener_free(strict);
	JexImage_release(image);
}

TEST(JexImageJson, ListOfImagesGoesOutAsInterprocessForms)
{
	JexImage image = patternImage();
	JexList_JexImage list = JexListCreate_JexImage();
	JexList_JexImage_retain(list);
	JexListAppendValue_JexImage(list, image);
	// A null entry keeps its place as a JSON null, which json-c represents as a null pointer. That
	// is why the length is 2 and the second element reads as nullptr.
	JexListAppendValue_JexImage(list, nullptr);
	json_object *forms = JexList_JexImage_getInterprocessJson(list);
	ASSERT_EQ(json_object_array_length(forms), 2u);
	EXPECT_EQ(json_object_array_get_idx(forms, 1), nullptr);
	// The element is lent by the array, so the copy is made before the array is put.
	JexImage copy = JexImage_makeFromJson(json_object_array_get_idx(forms, 0));
	ASSERT_NE(copy, nullptr);
	JexImage_retain(copy);
	EXPECT_NE(copy, image);
	EXPECT_EQ(imageBytes(copy), patternPixels());
	JexImage_release(copy);
	json_object_put(forms);
	std::string text = takeText(JexList_JexImage_getInterprocessString(list));
	// Searching backwards from position 0 can match just at the start, so this is a test of the
	// prefix.
	EXPECT_EQ(text.rfind("[{\"ioSurface\":", 0), 0u) << text;
	JexList_JexImage_release(list);
}

// The form drawn onto a framebuffer half the surface's width; the pixels it got.
std::vector<unsigned char> drawnOntoHalfWidth(json_object *js, bool flip)
{
	GLuint target = makeRectangleTexture();
	bool drawn = false;
	JexGlContext_perform([&](CGLContextObj context) {
		const JexGlFunctions &gl = *JexGlContext_getFunctions(context);
		gl.BindTexture(GL_TEXTURE_RECTANGLE, target);
		// Reserves 4 x 2 pixels with no data. The framebuffer needs this storage before it can be
		// drawn into.
		gl.TexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, wide / 2, high, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
		gl.BindTexture(GL_TEXTURE_RECTANGLE, 0);
		GLuint framebuffer = 0;
		gl.GenFramebuffers(1, &framebuffer);
		gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, target, 0);
		// The drawing is laid out by the viewport, so the viewport is set to the target's size
		// first.
		gl.Viewport(0, 0, wide / 2, high);
		drawn = JexImage_resolveInterprocessJsonOntoFramebuffer(js, context, flip);
		gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
		// Deleting the framebuffer leaves the attached texture alone, and its pixels are read
		// afterwards.
		gl.DeleteFramebuffers(1, &framebuffer);
	});
	EXPECT_TRUE(drawn);
	std::vector<unsigned char> pixels = readRectangle(target, wide / 2, high);
	deleteTexture(target);
	return pixels;
}

// Makes the library draw with a shader of its own and returns one pixel. Called on both sides of a
// blit, it shows whether the blit upset the program the library believes is current.
Rgba greenPixel()
{
	JexImage green = JexImage_makeColorImage(JexColor{0, 1, 0, 1}, 2, 2);
	JexImage_retain(green);
	Rgba pixel = JexRenderTest::pixel(green, 1, 1);
	JexImage_release(green);
	return pixel;
}

TEST(JexImageJson, SurfaceDrawnOntoTheHostsFramebuffer)
{
	Published published;
	ASSERT_NE(published.js, nullptr);
	// A half-wide viewport shows the middle half of the surface.
	EXPECT_EQ(drawnOntoHalfWidth(published.js, false), patternColumns(wide / 4, wide / 2, false));
	EXPECT_EQ(drawnOntoHalfWidth(published.js, true), patternColumns(wide / 4, wide / 2, true));

	// The library's own drawing goes on in the context the blit used, with the program it last
	// made current before the blit.
	JexRenderTest::expectNear(greenPixel(), Rgba{0, 255, 0, 255});
	// Run for its effect on the GL state. Its pixels were compared above.
	drawnOntoHalfWidth(published.js, false);
	JexRenderTest::expectNear(greenPixel(), Rgba{0, 255, 0, 255});
}

} // namespace
