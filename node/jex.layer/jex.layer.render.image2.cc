/*
 * Keeps one scene renderer per node instance and reuses it for each event: the layers become its
 * root group, the projection is set to the requested size, and the result is rendered into the
 * output image.
 */
#include "jex.layer.render.image2.h"

#include "JexHeap.h"
#include "JexTransform2d.h"

#include <cstdlib>

extern "C" {

const char *jex_layer_render_image2__moduleDetails =
    "{\"title\":\"Render Layers to Image\",\"version\":\"2.0.0\",\"keywords\":[\"draw\",\"graphics\",\"2D\","
    "\"convert\"],\"dependencies\":[\"JexSceneRenderer\"],\"node\":{\"exampleCompositions\":["
    "\"DrawLayersIntoImage.jex\"]}}";

jex_layer_render_image2_Context *jex_layer_render_image2__nodeInstanceInit(void)
{
	auto *context = static_cast<jex_layer_render_image2_Context *>(malloc(sizeof(jex_layer_render_image2_Context)));
	context->sceneRenderer = JexSceneRenderer_make(1.0f);
	// This retain is matched by the release in nodeInstanceFini.
	JexRetain(context->sceneRenderer);
	JexRegisterF(context, free, "node/jex.layer/jex.layer.render.image2", __LINE__, "nodeInstanceInit", "context");
	return context;
}

void jex_layer_render_image2__nodeInstanceEvent(jex_layer_render_image2_Context **instance, JexList_JexLayer layers,
                                                JexInteger width, JexInteger height, JexImageColorDepth colorDepth,
                                                JexMultisample multisampling, JexImage *image)
{
	JexSceneRenderer renderer = (*instance)->sceneRenderer;
	// Root and projection are set before rendering, because the renderer keeps both from the
	// previous event.
	JexSceneRenderer_setRootSceneObject(renderer, JexLayer_makeGroup(layers, JexTransform2d_makeIdentity()));
	JexSceneRenderer_regenerateProjectionMatrix(renderer, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
	JexSceneRenderer_renderToImage(renderer, image, colorDepth, multisampling, nullptr, false);
}

void jex_layer_render_image2__nodeInstanceFini(jex_layer_render_image2_Context **instance)
{
	// The context's registered destructor is plain free, which would not release the renderer
	// inside it.
	JexRelease((*instance)->sceneRenderer);
}
}
