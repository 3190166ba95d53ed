/*
 * Reads, writes, compares and combines rectangles held as a centre and a size. Combining turns
 * them into edges, works on those, and turns the result back into centre and size. JSON, equality
 * and ordering are left to the 2D point functions, applied to the centre and the size in turn.
 */
#include "JexRectangle.h"

#include "JexJsonText.h"
#include "JexText.h"

#include <algorithm>

extern "C" {
const char *JexRectangle__moduleDetails =
    "{ \"title\" : \"Rectangle\", \"description\" : \"A 2-dimensional axis-aligned box.\", "
    "\"keywords\" : [ \"coordinate\", \"point\", \"size\", \"box\", \"square\", ], \"version\" : \"1.0.0\", "
    "\"dependencies\" : [ \"JexPoint2d\", \"JexReal\", \"JexText\" ] }";
}

namespace {

// A negative size puts left above right, or bottom above top; nothing here reorders them.
struct Edges {
	float left, right, bottom, top;
};

// Centre ± half the size, in double, stored as floats.
Edges edgesOf(JexRectangle r)
{
	double halfWidth = r.size.x * .5, halfHeight = r.size.y * .5;
	return {float(r.center.x - halfWidth), float(r.center.x + halfWidth), float(r.center.y - halfHeight),
	        float(r.center.y + halfHeight)};
}

JexPoint2d readMember(json_object *js, const char *key)
{
	json_object *member;
	// A missing member, or js that is null or not an object, gives (0, 0). A member that is
	// present but JSON null reaches JexPoint2d_makeFromJson as a null pointer.
	return json_object_object_get_ex(js, key, &member) ? JexPoint2d_makeFromJson(member) : JexPoint2d{0, 0};
}

} // namespace

JexRectangle JexRectangle_makeFromJson(json_object *js)
{
	return {readMember(js, "center"), readMember(js, "size")};
}

json_object *JexRectangle_getJson(JexRectangle value)
{
	json_object *json = json_object_new_object();
	// The new object takes ownership of each point's JSON, so releasing it releases both.
	json_object_object_add(json, "center", JexPoint2d_getJson(value.center));
	json_object_object_add(json, "size", JexPoint2d_getJson(value.size));
	return json;
}

char *JexRectangle_getSummary(JexRectangle value)
{
	// Size comes first: width 4 and height 2 centred on (10, 5) reads "4×2 @ 10,5". The caller
	// frees the text.
	return JexText_format("%g×%g @ %g,%g", value.size.x, value.size.y, value.center.x, value.center.y);
}

bool JexRectangle_areEqual(JexRectangle a, JexRectangle b)
{
	return JexPoint2d_areEqual(a.center, b.center) && JexPoint2d_areEqual(a.size, b.size);
}

bool JexRectangle_isLessThan(JexRectangle a, JexRectangle b)
{
	if (JexPoint2d_isLessThan(a.center, b.center))
		return true;
	// Without this reverse test, a rectangle with the greater centre but the smaller size would
	// count as less.
	if (JexPoint2d_isLessThan(b.center, a.center))
		return false;
	return JexPoint2d_isLessThan(a.size, b.size);
}

bool JexRectangle_isPointInside(JexRectangle r, JexPoint2d point)
{
	// A centre of 10 and a width of 4 accept x from 8 to 12. A negative size leaves no point
	// inside.
	return r.center.x - r.size.x * .5f <= point.x && point.x <= r.size.x * .5f + r.center.x &&
	       r.center.y - r.size.y * .5f <= point.y && point.y <= r.center.y + r.size.y * .5f;
}

JexRectangle JexRectangle_intersection(JexRectangle first, JexRectangle second)
{
	const float slack = 1e-5f;
	Edges a = edgesOf(first), b = edgesOf(second);
	// Edges that merely touch, such as a right and a left both at 2, count as no overlap.
	if (b.left + slack > a.right || a.left + slack > b.right || b.bottom + slack > a.top || a.bottom + slack > b.top)
		return {};
	// The overlap runs from the larger low edge to the smaller high edge: -2 to 2 and 1 to 5 give
	// 1 to 2, so centre 1.5 and width 1.
	float left = std::max(a.left, b.left), right = std::min(a.right, b.right);
	float bottom = std::max(a.bottom, b.bottom), top = std::min(a.top, b.top);
	return {{(right + left) * .5f, (top + bottom) * .5f}, {right - left, top - bottom}};
}

JexRectangle JexRectangle_union(JexRectangle a, JexRectangle b)
{
	// Edges stay in double until the final conversion, unlike those of edgesOf, which are rounded
	// to float first. Spans -1 to 1 and 4 to 6 give -1 to 6, so centre 2.5 and width 7.
	double left = std::min(a.center.x - a.size.x * .5, b.center.x - b.size.x * .5);
	double right = std::max(a.center.x + a.size.x * .5, b.center.x + b.size.x * .5);
	double bottom = std::min(a.center.y - a.size.y * .5, b.center.y - b.size.y * .5);
	double top = std::max(a.center.y + a.size.y * .5, b.center.y + b.size.y * .5);
	return {{float((right + left) * .5), float((top + bottom) * .5)}, {float(right - left), float(top - bottom)}};
}

JexRectangle JexRectangle_makeFromString(const char *text)
{
	return JexJsonText::read(text, JexRectangle_makeFromJson);
}

char *JexRectangle_getString(JexRectangle value)
{
	return JexJsonText::takeString(JexRectangle_getJson(value));
}

// Both points are held by value, so there is nothing to count or free.
void JexRectangle_retain(JexRectangle) {}

void JexRectangle_release(JexRectangle) {}
