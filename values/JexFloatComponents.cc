/*
 * Moves runs of floats between spans and JSON or text, and compares, randomises and prints them.
 * The spans belong to the caller, and most readers overwrite only what the input supplies, so
 * defaults must be in place before the call. readCoordinates and readMemberArray put in zeros
 * themselves.
 */
#include "JexFloatComponents.h"

#include "JexReal.h"
#include "JexText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace JexFloatComponents {

double readDouble(json_object *json)
{
	return json_object_get_double(json);
}

json_object *makeJson(float value)
{
	return JexReal_getJson(value);
}

json_object *makeArray(std::span<const float> values)
{
	json_object *array = json_object_new_array_ext(static_cast<int>(values.size()));
	// The array takes over each number added to it, so releasing the array releases them too.
	for (float value : values)
		json_object_array_add(array, makeJson(value));
	return array;
}

json_object *makeObject(std::span<const char *const> keys, std::span<const float> values)
{
	json_object *object = json_object_new_object();
	for (size_t i = 0; i < keys.size(); ++i)
		json_object_object_add(object, keys[i], makeJson(values[i]));
	return object;
}

bool readArray(json_object *array, std::span<float> values)
{
	if (!json_object_is_type(array, json_type_array))
		return false;
	// The shorter side sets the count, so a longer array can't write past values. A JSON null
	// element counts as present and reads as 0.
	size_t count = std::min(values.size(), json_object_array_length(array));
	for (size_t i = 0; i < count; ++i)
		values[i] = readDouble(json_object_array_get_idx(array, i));
	return true;
}

bool readMemberArray(json_object *object, const char *key, std::span<float> values)
{
	json_object *member;
	if (!json_object_object_get_ex(object, key, &member) || !json_object_is_type(member, json_type_array))
		return false;
	// Zeroing waits until the member is known to be an array, so a failed call leaves the caller's
	// values alone.
	std::fill(values.begin(), values.end(), 0.f);
	return readArray(member, values);
}

void scanText(const char *text, std::span<float> values)
{
	// The size picks the pattern and must be 1 to 4; an empty span would index outside the table.
	static const char *const patterns[] = {"%20g", "%20g, %20g", "%20g, %20g, %20g", "%20g, %20g, %20g, %20g"};
	float scanned[4];
	// Shorter patterns ignore the surplus addresses. Empty text makes sscanf return EOF, which is
	// negative, so the loop copies nothing.
	int filled = sscanf(text, patterns[values.size() - 1], &scanned[0], &scanned[1], &scanned[2], &scanned[3]);
	for (int i = 0; i < filled; ++i)
		values[i] = scanned[i];
}

void readObject(json_object *object, std::span<const char *const> keys, std::span<float> values, MemberReader read,
                bool tryUpperCase)
{
	for (size_t i = 0; i < keys.size(); ++i) {
		json_object *member = nullptr;
		const char upperCase[2] = {static_cast<char>(toupper(static_cast<unsigned char>(keys[i][0]))), 0};
		// The key as given wins when both spellings are present.
		if (json_object_object_get_ex(object, keys[i], &member) ||
		    (tryUpperCase && json_object_object_get_ex(object, upperCase, &member)))
			values[i] = read(member);
	}
}

void readCoordinates(json_object *json, std::span<const char *const> keys, std::span<float> values, MemberReader read)
{
	// Callers may pass uninitialised memory, as PointDesign does, so the zeros must come before
	// any reader that can leave gaps.
	std::fill(values.begin(), values.end(), 0.f);
	if (readArray(json, values))
		return;
	if (json_object_is_type(json, json_type_string))
		scanText(json_object_get_string(json), values);
	else
		readObject(json, keys, values, read, true);
}

bool areEqual(std::span<const float> a, std::span<const float> b)
{
	// The size of a governs the loop, so b must be at least as long.
	for (size_t i = 0; i < a.size(); ++i)
		if (!JexReal_areEqual(a[i], b[i]))
			return false;
	return true;
}

bool isLessThan(std::span<const float> a, std::span<const float> b)
{
	for (size_t i = 0; i < a.size(); ++i) {
		if (a[i] < b[i])
			return true;
		if (b[i] < a[i])
			return false;
	}
	return false;
}

void random(std::span<float> values, std::span<const float> minimum, std::span<const float> maximum,
            unsigned short *state)
{
	for (size_t i = 0; i < values.size(); ++i)
		values[i] =
		    state ? JexReal_randomWithState(state, minimum[i], maximum[i]) : JexReal_random(minimum[i], maximum[i]);
}

char *summary(std::span<const float> v)
{
	// Spans of neither 2 nor 3 values are read as four, so they must hold at least that many.
	switch (v.size()) {
	case 2: return JexText_format("%g, %g", v[0], v[1]);
	case 3: return JexText_format("%g, %g, %g", v[0], v[1], v[2]);
	default: return JexText_format("%g, %g, %g, %g", v[0], v[1], v[2], v[3]);
	}
}

} // namespace JexFloatComponents
