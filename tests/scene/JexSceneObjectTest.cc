/*
 * Checks the life of scene objects in memory: handing out ids, the defaults each maker sets, the
 * cubes built from six faces, setters, copying and release. Shared meshes, shaders and images are
 * compared by pointer, because sharing rather than equal content is what is promised. Reference
 * counts and the number of live "so" blocks show who holds what, and whether a tree is freed
 * whole. The id test needs the process's id counter untouched, so no earlier test in the same
 * process may call JexSceneObject_getNextId.
 */
#include "JexSceneObject.h"

#include "JexHeap.h"
#include "JexList_JexSceneObject.h"
#include "JexSceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace JexSceneObjectTest;

TEST(JexSceneObjectTest, IdsStartAtOneAndNeverRepeatAcrossThreads)
{
	// No maker takes an id, so this is the process's first call.
	EXPECT_EQ(JexSceneObject_getNextId(), 1u);
	// Sized before the threads start, so the vectors do not move. Each thread appends to its own
	// one, and no lock is needed.
	std::vector<std::vector<uint64_t>> ids(8);
	std::vector<std::thread> threads;
	for (auto &mine : ids)
		threads.emplace_back([&mine] {
			for (int i = 0; i < 125; ++i)
				mine.push_back(JexSceneObject_getNextId());
		});
	// The ids may be read only after all threads have ended.
	for (auto &thread : threads)
		thread.join();
	std::set<uint64_t> distinct;
	for (auto &mine : ids)
		distinct.insert(mine.begin(), mine.end());
	// Eight threads take 125 ids each. A thousand distinct values between 2 and 1001 leave no room
	// for a gap or a repeat.
	EXPECT_EQ(distinct.size(), 1000u);
	EXPECT_EQ(*distinct.begin(), 2u);
	EXPECT_EQ(*distinct.rbegin(), 1001u);
}

TEST(JexSceneObjectTest, MakersSetKindAndDefaults)
{
	Held empty(JexSceneObject_makeEmpty());
	EXPECT_EQ(JexSceneObject_getType(empty), JexSceneObjectSubType_Empty);
	// Id 0 is what an object has until one is set; getNextId starts at 1, so the two cannot be
	// confused.
	EXPECT_EQ(JexSceneObject_getId(empty), 0u);
	EXPECT_TRUE(JexTransform_isIdentity(JexSceneObject_getTransform(empty)));
	EXPECT_FALSE(JexSceneObject_isPopulated(empty));

	// The quad's angles are given in degrees and its width and height become the x and y scale,
	// with z left at 1.
	Held quad(JexSceneObject_makeQuad(nullptr, JexPoint3d{1, 2, 3}, JexPoint3d{0, 0, 90}, 4, 0.5));
	EXPECT_EQ(JexSceneObject_getType(quad), JexSceneObjectSubType_Mesh);
	// All quads share one mesh; size and place live in the transform alone.
	EXPECT_EQ(JexSceneObject_getMesh(quad), JexMesh_makeQuadWithoutNormals());
	EXPECT_EQ(JexSceneObject_getShader(quad), JexShader_makeDefaultShader());
	JexTransform t = JexSceneObject_getTransform(quad);
	// The stored angle is in radians: 90 degrees becomes about 1.5708.
	EXPECT_FLOAT_EQ(t.euler.z, 90 * 0.017453292f);
	expectPoint(t.translation, 1, 2, 3);
	expectPoint(t.scale, 4, 0.5, 1);

	Held withNormals(JexSceneObject_makeQuadWithNormals(nullptr, JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1));
	EXPECT_EQ(JexSceneObject_getMesh(withNormals), JexMesh_makeQuad());

	// Unlike the quad maker, the plain mesh maker keeps a null shader and does not put in the
	// default.
	Held bare(JexSceneObject_makeMesh(nullptr, nullptr, JexTransform_makeIdentity()));
	EXPECT_EQ(JexSceneObject_getShader(bare), nullptr);

	Held fisheye(JexSceneObject_makeFisheyeCamera(nullptr, JexTransform_makeIdentity(), 180, 0.3, 0.7));
	// A fisheye camera takes no near and far distance, so its maker sets the fixed range 0 to
	// 1000.
	EXPECT_FLOAT_EQ(JexSceneObject_getCameraDistanceMin(fisheye), 0);
	EXPECT_FLOAT_EQ(JexSceneObject_getCameraDistanceMax(fisheye), 1000);
	EXPECT_FLOAT_EQ(JexSceneObject_getCameraVignetteSharpness(fisheye), 0.7f);

	Held camera(JexSceneObject_makeDefaultCamera());
	EXPECT_STREQ(JexSceneObject_getName(camera), "default camera");
	EXPECT_FLOAT_EQ(JexSceneObject_getCameraFieldOfView(camera), 90);
	EXPECT_FLOAT_EQ(JexSceneObject_getCameraDistanceMin(camera), 0.1f);
	EXPECT_FLOAT_EQ(JexSceneObject_getCameraDistanceMax(camera), 10);
	expectPoint(JexSceneObject_getTranslation(camera), 0, 0, 1);

	Held ambient(JexSceneObject_makeAmbientLight(JexColor{1, 0, 0, 1}, 0.5));
	EXPECT_STREQ(JexSceneObject_getName(ambient), "Ambient Light");
	Held spot(JexSceneObject_makeSpotlight(JexColor{1, 1, 1, 1}, 1, JexTransform_makeIdentity(), 0.5, 3, 0.25));
	EXPECT_STREQ(JexSceneObject_getName(spot), "Spot Light");
	EXPECT_FLOAT_EQ(JexSceneObject_getLightCone(spot), 0.5f);
}

TEST(JexSceneObjectTest, LightSharpnessIsClampedWithNanGivingOne)
{
	// NaN fails every ordered comparison, so the bound it lands on depends on how the clamp is
	// written; the last case fixes it at 1. The others cover a value above the range, one below
	// and one inside that must stay as it is.
	const struct {
		float given, stored;
	} cases[] = {{1.5f, 1}, {-1, 0}, {0.25f, 0.25f}, {NAN, 1}};
	for (const auto &c : cases) {
		Held light(JexSceneObject_makePointLight(JexColor{1, 1, 1, 1}, 1, JexPoint3d{1, 2, 3}, 5, c.given));
		EXPECT_FLOAT_EQ(JexSceneObject_getLightSharpness(light), c.stored) << c.given;
		EXPECT_STREQ(JexSceneObject_getName(light), "Point Light");
		expectPoint(JexSceneObject_getTranslation(light), 1, 2, 3);
	}
}

TEST(JexSceneObjectTest, CubeFacesShareOneQuadAndFaceOutwards)
{
	Held cube(
	    JexSceneObject_makeCube(JexTransform_makeIdentity(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
	JexList_JexSceneObject faces = JexSceneObject_getChildObjects(cube);
	ASSERT_EQ(JexListGetCount_JexSceneObject(faces), 6u);
	// The faces sit half a unit from the centre, which makes a cube of side 1. The order matters
	// to callers, who pass the shaders by position.
	const float translations[6][3] = {{0, 0, 0.5f},  {-0.5f, 0, 0}, {0.5f, 0, 0},
	                                  {0, 0, -0.5f}, {0, 0.5f, 0},  {0, -0.5f, 0}};
	for (uint64_t i = 1; i <= 6; ++i) {
		JexSceneObject face = JexListGetValue_JexSceneObject(faces, i);
		EXPECT_EQ(JexSceneObject_getMesh(face), JexMesh_makeQuad());
		EXPECT_EQ(JexSceneObject_getShader(face), JexShader_makeDefaultShader());
		const float *t = translations[i - 1];
		expectPoint(JexSceneObject_getTranslation(face), t[0], t[1], t[2]);
		// Each face's normal (+z rotated) points the way the face was moved.
		float matrix[16];
		// The matrix is stored column by column, so elements 8 to 10 are where +z ends up.
		// Doubling the half-unit move gives the unit normal: the left face at (-0.5, 0, 0) must
		// face (-1, 0, 0).
		JexTransform_getMatrix(JexSceneObject_getTransform(face), matrix);
		EXPECT_NEAR(matrix[8], t[0] * 2, 1e-6);
		EXPECT_NEAR(matrix[9], t[1] * 2, 1e-6);
		EXPECT_NEAR(matrix[10], t[2] * 2, 1e-6);
	}
}

TEST(JexSceneObjectTest, CubeMultiClampsPlaneSizesAndSharesPlanesBetweenOppositeFaces)
{
	// The plane sizes 1, 1000 and 3 are clamped to the range 2 to 512, giving 2, 512 and 3
	// vertices along x, y and z.
	Held cube(JexSceneObject_makeCubeMulti(JexTransform_makeIdentity(), 1, 1000, 3, nullptr, nullptr, nullptr, nullptr,
	                                       nullptr, nullptr));
	JexList_JexSceneObject faces = JexSceneObject_getChildObjects(cube);
	auto mesh = [faces](uint64_t i) { return JexSceneObject_getMesh(JexListGetValue_JexSceneObject(faces, i)); };
	EXPECT_EQ(mesh(1), mesh(4));
	EXPECT_EQ(mesh(2), mesh(3));
	EXPECT_EQ(mesh(5), mesh(6));
	EXPECT_NE(mesh(1), mesh(2));
	// Front is x by y, 2 * 512; left is z by y, 3 * 512; top is x by z, 2 * 3. Opposite faces have
	// the same size, which is why they can share a plane.
	EXPECT_EQ(JexSceneObject_getVertexCount(JexListGetValue_JexSceneObject(faces, 1)), 2u * 512);
	EXPECT_EQ(JexSceneObject_getVertexCount(JexListGetValue_JexSceneObject(faces, 2)), 3u * 512);
	EXPECT_EQ(JexSceneObject_getVertexCount(JexListGetValue_JexSceneObject(faces, 5)), 2u * 3);
}

TEST(JexSceneObjectTest, CubeOfACubemapShowsEachFaceImageOnItsFace)
{
	JexImage images[6];
	for (int i = 0; i < 6; ++i) {
		// The pixel is allocated with malloc because the image's callback gives it back with free.
		auto *pixel = static_cast<unsigned char *>(malloc(4));
		// The first byte runs from 0 to 200 in steps of 40, so each image has a colour of its own
		// and still fits a byte.
		pixel[0] = static_cast<unsigned char>(40 * i), pixel[1] = pixel[2] = 0, pixel[3] = 255;
		images[i] = JexImage_makeFromBuffer(pixel, GL_BGRA, 1, 1, JexImageColorDepth_8, [](void *p) { free(p); });
	}
	JexCubemap cubemap = JexCubemap_makeFromImages(images[0], images[1], images[2], images[3], images[4], images[5]);
	// The test keeps its own reference while it uses the cubemap and gives it up after the faces
	// are checked.
	JexCubemap_retain(cubemap);
	Held cube(JexSceneObject_makeCube_JexCubemap(JexTransform_makeIdentity(), cubemap));
	JexList_JexSceneObject faces = JexSceneObject_getChildObjects(cube);
	ASSERT_EQ(JexListGetCount_JexSceneObject(faces), 6u);
	// Front, left, right, back, top and bottom, each on a 2 x 2 plane.
	for (uint64_t i = 1; i <= 6; ++i) {
		JexSceneObject face = JexListGetValue_JexSceneObject(faces, i);
		// Comparing image pointers shows both that the right image is on the face and that it was
		// not copied.
		EXPECT_EQ(JexShader_getUniform_JexImage(JexSceneObject_getShader(face), "texture"), images[i - 1]) << i;
		EXPECT_EQ(JexSceneObject_getVertexCount(face), 4u) << i;
	}
	JexCubemap_release(cubemap);

	// A missing cubemap still gives a cube of six faces, so callers can walk the children without
	// a special case.
	Held missing(JexSceneObject_makeCube_JexCubemap(JexTransform_makeIdentity(), nullptr));
	EXPECT_EQ(JexListGetCount_JexSceneObject(JexSceneObject_getChildObjects(missing)), 6u);
}

TEST(JexSceneObjectTest, SettersRespectKindAndMissingObjects)
{
	Held mesh(JexSceneObject_makeQuad(nullptr, JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1));
	Held children(JexListCreate_JexSceneObject());
	// A mesh cannot have children, so the call does nothing. The count of 1 below is the test's
	// own hold, showing that the refused list was not retained.
	JexSceneObject_setChildObjects(mesh, children.list());
	EXPECT_EQ(JexSceneObject_getChildObjects(mesh), nullptr);
	EXPECT_EQ(JexHeap_getReferenceCount(children.list()), 1);

	JexSceneObject_setTranslation(mesh, JexPoint3d{1, 2, 3});
	JexSceneObject_setScale(mesh, JexPoint3d{4, 5, 6});
	// Setting the scale after the translation must leave the translation as it was.
	JexTransform t = JexSceneObject_getTransform(mesh);
	expectPoint(t.translation, 1, 2, 3);
	expectPoint(t.scale, 4, 5, 6);

	// Setting the value already held keeps it alive.
	JexText name = JexText_make("n");
	JexSceneObject_setName(mesh, name);
	JexSceneObject_setName(mesh, name);
	// Two sets of the same text leave one reference, not two. If the old value were released
	// before the new one was retained, the count would touch 0 and free the text.
	EXPECT_EQ(JexHeap_getReferenceCount(name), 1);

	// Setters ignore a null object, and getters answer with null, the identity, the default font
	// or the empty kind.
	JexSceneObject_setName(nullptr, name);
	EXPECT_EQ(JexSceneObject_getName(nullptr), nullptr);
	EXPECT_TRUE(JexTransform_isIdentity(JexSceneObject_getTransform(nullptr)));
	EXPECT_TRUE(JexFont_areEqual(JexSceneObject_getTextFont(nullptr), JexFont_makeDefault()));
	EXPECT_EQ(JexSceneObject_getType(nullptr), JexSceneObjectSubType_Empty);
}

TEST(JexSceneObjectTest, CopyMakesNewStructureSharingMeshesShadersAndIds)
{
	JexShader shader = JexShader_make("s");
	// Each leaf is a new object, but all of them hold the one shader, which the count further down
	// relies on.
	auto leaf = [shader](uint64_t id) {
		JexSceneObject mesh = JexSceneObject_makeQuad(shader, JexPoint3d{0, 0, 0}, JexPoint3d{0, 0, 0}, 1, 1);
		JexSceneObject_setId(mesh, id);
		return mesh;
	};
	Held root(group({group({leaf(3), leaf(4)}, 2), group({leaf(6)}, 5)}, 1));
	Held copy(JexSceneObject_copy(root));

	std::vector<JexSceneObject> originals, copies;
	// Both trees are walked in the same order, so objects at the same index correspond.
	JexSceneObject_apply(root, [&](JexSceneObject o, float *) { originals.push_back(o); });
	JexSceneObject_apply(copy, [&](JexSceneObject o, float *) { copies.push_back(o); });
	// This must stop the test when sizes differ, or the loop would read past the end of originals.
	ASSERT_EQ(copies.size(), originals.size());
	for (size_t i = 0; i < copies.size(); ++i) {
		EXPECT_NE(copies[i], originals[i]);
		// Ids are copied too, so an id no longer picks out one object when a tree and its copy are
		// used together.
		EXPECT_EQ(JexSceneObject_getId(copies[i]), JexSceneObject_getId(originals[i]));
		EXPECT_EQ(JexSceneObject_getMesh(copies[i]), JexSceneObject_getMesh(originals[i]));
		EXPECT_EQ(JexSceneObject_getShader(copies[i]), JexSceneObject_getShader(originals[i]));
		if (JexSceneObject_getType(copies[i]) == JexSceneObjectSubType_Group) {
			// The lists must be separate, or adding a child to the copy would change the original
			// as well.
			EXPECT_NE(JexSceneObject_getChildObjects(copies[i]), JexSceneObject_getChildObjects(originals[i]));
		}
	}
	// Three leaves in each tree hold the shader.
	EXPECT_EQ(JexHeap_getReferenceCount(shader), 6);

	Held camera(JexSceneObject_makeStereoCamera(JexText_make("eye"), JexTransform_makeIdentity(), 60, 1, 9, 4, 0.1));
	Held cameraCopy(JexSceneObject_copy(camera));
	EXPECT_FLOAT_EQ(JexSceneObject_getCameraIntraocularDistance(cameraCopy), 0.1f);
	EXPECT_EQ(JexSceneObject_getName(cameraCopy), JexSceneObject_getName(camera));

	JexFont font = JexFont_makeDefault();
	font.fontName = JexText_make("Font");
	Held text(JexSceneObject_makeText(JexText_make("hi"), font, true, 2));
	Held textCopy(JexSceneObject_copy(text));
	EXPECT_EQ(JexSceneObject_getText(textCopy), JexSceneObject_getText(text));
	// The original and the copy each hold the font name once.
	EXPECT_EQ(JexHeap_getReferenceCount(font.fontName), 2);
	EXPECT_TRUE(JexSceneObject_shouldTextScaleWithScene(textCopy));
	EXPECT_FLOAT_EQ(JexSceneObject_getTextWrapWidth(textCopy), 2);
	EXPECT_EQ(JexSceneObject_copy(nullptr), nullptr);
}

TEST(JexSceneObjectTest, LastReleaseFreesTheTreeWhateverTheKindBecame)
{
	size_t before = JexHeap_countLiveBlocks("so");
	// Four objects in all: the root, the inner group and an empty object in each of the two.
	JexSceneObject root = group({group({JexSceneObject_makeEmpty()}, 0), JexSceneObject_makeEmpty()}, 0);
	JexSceneObject_retain(root);
	EXPECT_EQ(JexHeap_countLiveBlocks("so"), before + 4);
	// A text set on a group leaves its children alone, and a kind changed after the children
	// were set must not strand them.
	JexSceneObject_setText(root, JexText_make("not a child list"));
	EXPECT_EQ(JexListGetCount_JexSceneObject(JexSceneObject_getChildObjects(root)), 2u);
	JexSceneObject_setType(root, JexSceneObjectSubType_Mesh);
	// The getter hides the children once the kind is no longer a group, but the object still owns
	// them, and the release below must free all four.
	EXPECT_EQ(JexSceneObject_getChildObjects(root), nullptr);
	JexSceneObject_release(root);
	EXPECT_EQ(JexHeap_countLiveBlocks("so"), before);

	// However deep the tree, its last release frees all of it (without a stack per level).
	JexSceneObject deep = JexSceneObject_makeEmpty();
	// 200000 groups round one empty object make the 200001 blocks counted below. A release that
	// called itself for each level could run out of stack at this depth.
	for (int level = 0; level < 200000; ++level)
		deep = group({deep}, 0);
	JexSceneObject_retain(deep);
	EXPECT_EQ(JexHeap_countLiveBlocks("so"), before + 200001);
	JexSceneObject_release(deep);
	EXPECT_EQ(JexHeap_countLiveBlocks("so"), before);
}

} // namespace
