#pragma once
// Pooled textures, and reference counts on texture names.
//
// Textures come out of the pool by target, internal format and size, each with linear filtering
// and edge clamping set, and go back to it once nobody uses them; a recycled texture keeps its
// old pixels. Sides are 1 to 65535 pixels and no more than the context's limit for that target;
// a size outside that is refused with a log line. The pool files a texture it made under the key
// it made it with, whatever size a caller later describes it at.

#include "JexGlContext.h"
#include "JexSurface.h"

typedef enum {
	JexGlTexturePool_NoAllocation = 0,     // a name without storage; the caller defines the pixels
	JexGlTexturePool_Allocate = 1,         // storage of the asked size
	JexGlTexturePool_AllocateIOSurface = 2 // storage holding a surface's pixels
} JexGlTexturePoolAllocation;

// What a client-owned texture's free callback receives: laid out like the start of an image
// record (images/JexImage.h), so image code can take it as one.
typedef struct JexGlTextureRecord {
	uint32_t glTextureName;
	uint32_t glInternalFormat;
	uint64_t glTextureTarget;
	uint64_t pixelsWide;
	uint64_t pixelsHigh;
	float scaleFactor;
	void *freeCallbackContext;
} JexGlTextureRecord;

struct _JexImage;
typedef void (*JexGlTexture_freeCallback)(struct _JexImage *texture);

extern "C" {

// A texture name, or 0. Target GL_TEXTURE_2D or GL_TEXTURE_RECTANGLE. With
// JexGlTexturePool_AllocateIOSurface the texture holds the surface's pixels at the time of the
// call, bottom row first; the surface must be at least width x height.
GLuint JexGlTexturePool_use(CGLContextObj context, JexGlTexturePoolAllocation allocation, GLenum target,
                            GLenum internalFormat, unsigned long width, unsigned long height, GLenum format,
                            IOSurfaceRef ioSurface);
// Gives a texture back without reference counting. A name the pool didn't make is deleted.
void JexGlTexturePool_disuse(JexGlTexturePoolAllocation allocation, GLenum target, GLenum internalFormat,
                             unsigned long width, unsigned long height, GLuint name);

// Reference counts per texture name. The release that drops a name's count to 0 gives the
// texture back to the pool, or, when a free callback was registered with it, calls that with a
// record of the texture (the release's arguments and the callback context) and recycles nothing.
void JexGlTexture_retain(GLuint name, JexGlTexture_freeCallback freeCallback, void *freeCallbackContext);
void JexGlTexture_release(JexGlTexturePoolAllocation allocation, GLenum target, GLenum internalFormat,
                          unsigned long width, unsigned long height, GLuint name);

// The bytes one render's textures may take; 0: no limit known (Mesa's software renderer reports
// no video-memory size).
unsigned long JexGlTexture_getMaximumTextureBytes(CGLContextObj context);
}
