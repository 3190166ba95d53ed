// The cubemap's six faces, its JSON form read back in this process, its summary and the
// references it holds.
#include "JexCubemap.h"

#include "JexImageRendererTestSupport.h"
#include "JexHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Takes over a malloc'd text: copies it, then frees it. Null becomes a visible word, since a
// std::string must not be built from a null pointer.
std::string takeText(char *text)
{
	std::string copy = text ? text : "(null)";
	free(text);
	return copy;
}

// Same order as the getters below and the arguments of JexCubemap_makeFromImages, so index i means
// the same face in all three.
const char *keys[] = {"front", "left", "right", "back", "top", "bottom"};

JexImage (*const getters[])(JexCubemap) = {JexCubemap_getFront, JexCubemap_getLeft, JexCubemap_getRight,
                                           JexCubemap_getBack,  JexCubemap_getTop,  JexCubemap_getBottom};

TEST(JexCubemap, MissingJsonGivesSixEmptyFaces)
{
	json_object *empty = json_object_new_object();
	json_object *notAnObject = json_object_new_int(3);
	// The cast gives the list a single element type; a bare nullptr would stop the compiler from
	// deducing it.
	for (json_object *js : {static_cast<json_object *>(nullptr), empty, notAnObject}) {
		JexCubemap cubemap = JexCubemap_makeFromJson(js);
		JexCubemap_retain(cubemap);
		for (auto get : getters)
			EXPECT_EQ(get(cubemap), nullptr);
		EXPECT_EQ(takeText(JexCubemap_getString(cubemap)),
		          "{\"front\":null,\"left\":null,\"right\":null,\"back\":null,\"top\":null,\"bottom\":null}");
		EXPECT_EQ(takeText(JexCubemap_getSummary(cubemap)),
		          "<table><tr><th>Front</th><td>0\u00d70</td></tr><tr><th>Left</th><td>0\u00d70</td></tr>"
		          "<tr><th>Right</th><td>0\u00d70</td></tr><tr><th>Back</th><td>0\u00d70</td></tr>"
		          "<tr><th>Top</th><td>0\u00d70</td></tr><tr><th>Bottom</th><td>0\u00d70</td></tr></table>");
		JexCubemap_release(cubemap);
	}
	// The test still owns both JSON objects after the cubemaps were made from them.
	json_object_put(empty);
	json_object_put(notAnObject);
}

TEST(JexCubemap, FacesRoundTripThroughJsonAndAreHeldOncePerFace)
{
	JexImage faces[6];
	for (int i = 0; i < 6; ++i) {
		// The widths run from 1 to 6, so two swapped faces would show in the summary as well as in
		// the pointers.
		faces[i] = JexImage_makeColorImage(JexColor{1, 0, 0, 1}, static_cast<unsigned long>(i + 1), 2);
		ASSERT_NE(faces[i], nullptr);
		// The test's own references keep the faces alive past both cubemaps.
		JexImage_retain(faces[i]);
	}
	JexCubemap cubemap = JexCubemap_makeFromImages(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
	JexCubemap_retain(cubemap);
	char *text = JexCubemap_getString(cubemap);
	JexCubemap read = JexCubemap_makeFromString(text);
	free(text);
	JexCubemap_retain(read);
	for (int i = 0; i < 6; ++i) {
		SCOPED_TRACE(keys[i]);
		EXPECT_EQ(getters[i](cubemap), faces[i]);
		// The very same image comes back, not a copy of its pixels: the JSON refers to a live
		// image in this process, which must therefore outlive the text.
		EXPECT_EQ(getters[i](read), faces[i]);
	}
	EXPECT_EQ(takeText(JexCubemap_getSummary(cubemap)),
	          "<table><tr><th>Front</th><td>1\u00d72</td></tr><tr><th>Left</th><td>2\u00d72</td></tr>"
	          "<tr><th>Right</th><td>3\u00d72</td></tr><tr><th>Back</th><td>4\u00d72</td></tr>"
	          "<tr><th>Top</th><td>5\u00d72</td></tr><tr><th>Bottom</th><td>6\u00d72</td></tr></table>");
	JexCubemap_release(read);
	JexCubemap_release(cubemap);
	for (JexImage face : faces)
		JexImage_release(face);

	// One image on every face: six references, all dropped with the cubemap.
	size_t imagesBefore = JexHeap_countLiveBlocks("t");
	// Never retained by the test, so the cubemap's references alone keep the image alive.
	JexImage one = JexImage_makeColorImage(JexColor{0, 0, 1, 1}, 2, 2);
	JexCubemap same = JexCubemap_makeFromImages(one, one, one, one, one, one);
	JexCubemap_retain(same);
	EXPECT_EQ(JexCubemap_getTop(same), one) << "the cubemap still holds the image";
	JexCubemap_release(same);
	// Compared with the earlier count because other images may be live. One reference dropped too
	// few would leave the count one higher.
	EXPECT_EQ(JexHeap_countLiveBlocks("t"), imagesBefore);
	EXPECT_EQ(JexHeap_countLiveBlocks("c"), 0u);
}

} // namespace
