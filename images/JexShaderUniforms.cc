// The uniform table: its setters, getters and the opacity test.

#include "JexShader.h"

#include "JexGlTextureFormat.h"
#include "JexHeap.h"
#include "JexList_JexColor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The text comes back already retained, so the table entry that stores it owns one count;
// setUniform gives that count up when it replaces an entry's type.
JexText retainedText(const char *text)
{
	JexText copy = JexText_make(text);
	JexRetain(copy);
	return copy;
}

// Puts the value under the name: the entry of that name changes type and value in place (its
// name, place and compiled texture target stay); a new name adds an entry at the end.
void setUniform(JexShader shader, const char *name, const char *type, JexShaderUniformValue value)
{
	bool isReference = JexShader_isReferenceType(type);
	JexShader_lock(shader);
	JexShaderUniform *match = nullptr;
	// The search runs under the lock and an entry is added only when it finds none, so setting a
	// name twice never makes a second entry.
	for (uint32_t i = 0; i < shader->uniformsCount && !match; ++i)
		if (strcmp(shader->uniforms[i].name, name) == 0)
			match = &shader->uniforms[i];
	if (match) {
		// Asked before the old type is released, since nothing else tells whether the old value is
		// a retained pointer: an image entry set again as a JexReal must still let go of its
		// image.
		bool wasReference = JexShader_isReferenceType(match->type);
		JexRelease(match->type);
		match->type = retainedText(type);
		// Retain before release: the same value set again must stay alive.
		if (isReference)
			JexRetain(value.reference);
		if (wasReference)
			JexRelease(match->value.reference);
		match->value = value;
	} else {
		// A failed realloc leaves the old array valid, so the result replaces shader->uniforms
		// only once it is known to be non-null; otherwise table and count stay as they were.
		auto *grown =
		    (JexShaderUniform *)realloc(shader->uniforms, sizeof(JexShaderUniform) * (shader->uniformsCount + 1));
		if (grown) {
			shader->uniforms = grown;
			JexShaderUniform &entry = shader->uniforms[shader->uniformsCount++];
			entry.name = retainedText(name);
			entry.type = retainedText(type);
			if (isReference)
				JexRetain(value.reference);
			entry.value = value;
			entry.compiledTextureTarget = 0;
		}
	}
	JexShader_unlock(shader);
}

JexShaderUniformValue reference(const void *value)
{
	JexShaderUniformValue held{};
	held.reference = value;
	return held;
}

JexShaderUniformValue floats(float a, float b, float c, float d)
{
	JexShaderUniformValue held{};
	held.floats[0] = a;
	held.floats[1] = b;
	held.floats[2] = c;
	held.floats[3] = d;
	return held;
}

// Scales the colour by its alpha and leaves alpha alone: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0,
// 0.5). Opacity can therefore still be read from the result.
JexColor premultiplied(JexColor color)
{
	return JexColor{color.r * color.a, color.g * color.a, color.b * color.a, color.a};
}

// Judges a single entry by its type, and for reals by its name too. Types not tested here, and an
// image entry holding null, leave the shader opaque.
bool uniformMakesTranslucent(const JexShaderUniform &uniform)
{
	if (strcmp(uniform.type, "JexColor") == 0)
		return !(uniform.value.floats[3] >= 1); // below 1, or not a number
	if (strcmp(uniform.type, "JexList_JexColor") == 0)
		return !JexColor_areAllOpaque((JexList_JexColor)uniform.value.reference);
	// The name decides here: a real called alpha at 0.5 makes the shader translucent, while the
	// same value under another name does not.
	if (strcmp(uniform.type, "JexReal") == 0 && strcmp(uniform.name, "alpha") == 0)
		return uniform.value.real < 1;
	// Only the texture format is looked at, not the pixels, so an image with an alpha channel
	// counts as translucent even if each pixel is fully opaque.
	if (strcmp(uniform.type, "JexImage") == 0 && uniform.value.reference)
		return JexGlTexture_formatHasAlphaChannel(((JexImage)uniform.value.reference)->glInternalFormat);
	return false;
}

} // namespace

// Tells which values are pointers that the table retains and releases; other types lie inside the
// value itself. The prefix test compares the eight characters of "JexList_", so it covers lists of
// every item type. A new pointer type has to be added here, or setUniform would store it without
// retaining it.
bool JexShader_isReferenceType(const char *type)
{
	return strcmp(type, "JexImage") == 0 || strncmp(type, "JexList_", 8) == 0 || strcmp(type, "mat2") == 0 ||
	       strcmp(type, "mat3") == 0 || strcmp(type, "mat4") == 0;
}

extern "C" {

void JexShader_setUniform_JexImage(JexShader shader, const char *name, JexImage value)
{
	setUniform(shader, name, "JexImage", reference(value));
}

void JexShader_setUniform_JexBoolean(JexShader shader, const char *name, JexBoolean value)
{
	JexShaderUniformValue held{};
	held.boolean = value;
	setUniform(shader, name, "JexBoolean", held);
}

void JexShader_setUniform_JexInteger(JexShader shader, const char *name, JexInteger value)
{
	JexShaderUniformValue held{};
	held.integer = value;
	setUniform(shader, name, "JexInteger", held);
}

void JexShader_setUniform_JexReal(JexShader shader, const char *name, JexReal value)
{
	JexShaderUniformValue held{};
	held.real = value;
	setUniform(shader, name, "JexReal", held);
}

void JexShader_setUniform_JexPoint2d(JexShader shader, const char *name, JexPoint2d value)
{
	setUniform(shader, name, "JexPoint2d", floats(value.x, value.y, 0, 0));
}

void JexShader_setUniform_JexPoint3d(JexShader shader, const char *name, JexPoint3d value)
{
	setUniform(shader, name, "JexPoint3d", floats(value.x, value.y, value.z, 0));
}

void JexShader_setUniform_JexPoint4d(JexShader shader, const char *name, JexPoint4d value)
{
	setUniform(shader, name, "JexPoint4d", floats(value.x, value.y, value.z, value.w));
}

// The stored colour is premultiplied. Its alpha lands in floats[3], which is where
// uniformMakesTranslucent looks for it.
void JexShader_setUniform_JexColor(JexShader shader, const char *name, JexColor value)
{
	JexColor held = premultiplied(value);
	setUniform(shader, name, "JexColor", floats(held.r, held.g, held.b, held.a));
}

void JexShader_setUniform_JexList_JexBoolean(JexShader shader, const char *name, JexList_JexBoolean value)
{
	setUniform(shader, name, "JexList_JexBoolean", reference(value));
}

void JexShader_setUniform_JexList_JexInteger(JexShader shader, const char *name, JexList_JexInteger value)
{
	setUniform(shader, name, "JexList_JexInteger", reference(value));
}

void JexShader_setUniform_JexList_JexReal(JexShader shader, const char *name, JexList_JexReal value)
{
	setUniform(shader, name, "JexList_JexReal", reference(value));
}

void JexShader_setUniform_JexList_JexPoint2d(JexShader shader, const char *name, JexList_JexPoint2d value)
{
	setUniform(shader, name, "JexList_JexPoint2d", reference(value));
}

void JexShader_setUniform_JexList_JexPoint3d(JexShader shader, const char *name, JexList_JexPoint3d value)
{
	setUniform(shader, name, "JexList_JexPoint3d", reference(value));
}

void JexShader_setUniform_JexList_JexPoint4d(JexShader shader, const char *name, JexList_JexPoint4d value)
{
	setUniform(shader, name, "JexList_JexPoint4d", reference(value));
}

void JexShader_setUniform_JexList_JexColor(JexShader shader, const char *name, JexList_JexColor value)
{
	// The caller's list stays as it is; the entry holds a premultiplied copy.
	JexList_JexColor copy = JexListCopy_JexColor(value);
	JexColor *colors = JexListGetData_JexColor(copy);
	for (uint64_t i = 0, count = JexListGetCount_JexColor(copy); i < count; ++i)
		colors[i] = premultiplied(colors[i]);
	// setUniform retains the copy, which keeps it alive for as long as the entry holds it.
	setUniform(shader, name, "JexList_JexColor", reference(copy));
}

// The matrix setters keep the caller's pointer and retain it instead of copying the numbers, so
// the floats must be memory that JexRetain can count, and later changes to them show through the
// uniform.
void JexShader_setUniform_mat2(JexShader shader, const char *name, float *value)
{
	setUniform(shader, name, "mat2", reference(value));
}

void JexShader_setUniform_mat3(JexShader shader, const char *name, float *value)
{
	setUniform(shader, name, "mat3", reference(value));
}

void JexShader_setUniform_mat4(JexShader shader, const char *name, float *value)
{
	setUniform(shader, name, "mat4", reference(value));
}

// Name and type must both match: a name last set as another type gives null, as does an unknown
// name.
JexImage JexShader_getUniform_JexImage(JexShader shader, const char *name)
{
	JexImage image = nullptr;
	JexShader_lock(shader);
	for (uint32_t i = 0; i < shader->uniformsCount; ++i)
		if (strcmp(shader->uniforms[i].name, name) == 0 && strcmp(shader->uniforms[i].type, "JexImage") == 0) {
			image = (JexImage)shader->uniforms[i].value.reference;
			break;
		}
	JexShader_unlock(shader);
	return image;
}

// First means table order, the order in which names were first set; setting a name again does not
// move it. The search ends at the first image entry even if that entry holds null.
JexImage JexShader_getFirstImage(JexShader shader)
{
	JexImage image = nullptr;
	JexShader_lock(shader);
	for (uint32_t i = 0; i < shader->uniformsCount; ++i)
		if (strcmp(shader->uniforms[i].type, "JexImage") == 0) {
			image = (JexImage)shader->uniforms[i].value.reference;
			break;
		}
	JexShader_unlock(shader);
	return image;
}

bool JexShader_isOpaque(JexShader shader)
{
	if (!shader)
		return true;
	// Either flag settles the answer whatever the uniforms hold, so the table needs no scan.
	if (shader->isTransparent || shader->useAlphaAsCoverage)
		return false;
	bool opaque = true;
	JexShader_lock(shader);
	// A single translucent uniform is enough, so the loop ends at the first one. A shader without
	// uniforms stays opaque.
	for (uint32_t i = 0; i < shader->uniformsCount && opaque; ++i)
		opaque = !uniformMakesTranslucent(shader->uniforms[i]);
	JexShader_unlock(shader);
	return opaque;
}
}
