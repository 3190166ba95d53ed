#pragma once
// Names of GL constants, for logs, summaries and cache keys.

#include "JexGlFunctions.h"

extern "C" {

// A new text naming the constant ("GL_RGBA"), or its value in hex when it has no name here;
// distinct values give distinct texts. The caller frees it.
char *JexGl_stringForConstant(GLenum constant);
}
