#pragma once
// The render-layers-to-image node class: draws its layer list, grouped, into a new image of the
// requested size, colour depth and multisampling, through a scene renderer of the node's own.

#include "JexImage.h"
#include "JexImageColorDepth.h"
#include "JexInteger.h"
#include "JexLayer.h"
#include "JexList_JexLayer.h"
#include "JexMultisample.h"
#include "JexSceneRenderer.h"

extern "C" {

extern const char *jex_layer_render_image2__moduleDetails;

// The instance data: the node's renderer, retained from instance init to instance fini.
struct jex_layer_render_image2_Context {
	JexSceneRenderer sceneRenderer;
};

// A new context on the heap (unretained) holding a new renderer.
jex_layer_render_image2_Context *jex_layer_render_image2__nodeInstanceInit(void);
// Renders the layers into a new image, stored unretained (NULL when the renderer gives none).
void jex_layer_render_image2__nodeInstanceEvent(jex_layer_render_image2_Context **instance, JexList_JexLayer layers,
                                                JexInteger width, JexInteger height, JexImageColorDepth colorDepth,
                                                JexMultisample multisampling, JexImage *image);
// Lets go of the renderer; the context itself goes with its heap registration.
void jex_layer_render_image2__nodeInstanceFini(jex_layer_render_image2_Context **instance);
}
