#pragma once
// What the values made of 32-bit float components (points, colours, rectangles, transforms)
// share: the numbers of their JSON forms, the "x, y, …" text they also read, their tolerant
// equality and lexicographic order, and the one design of the three point types.
//
// Non-finite numbers in JSON: json-c writes a NaN or infinite double as a bare NaN or Infinity,
// which no strict JSON reader (a host, a browser, Python) accepts. Every component these types
// write therefore goes through JexReal_getJson: a JSON double when finite, else the JSON string
// "nan", "inf" or "-inf". Every reader here reads those strings back: JexReal_makeFromJson through
// atof, and json-c's double getter (arrays, 3D points, transforms) through strtod. Bare NaN in
// older text still reads, as json-c parses it.

#include <json-c/json.h>

#include <array>
#include <cstring>
#include <span>
#include <type_traits>

namespace JexFloatComponents {

using MemberReader = double (*)(json_object *);

// json-c's double getter (numbers, and numeric texts through strtod).
double readDouble(json_object *json);

// The JSON of one component (see above).
json_object *makeJson(float value);
// A JSON array of the components, in order.
json_object *makeArray(std::span<const float> values);
// A JSON object with one member per component, keys[i] holding values[i].
json_object *makeObject(std::span<const char *const> keys, std::span<const float> values);

// Element i of a JSON array gives values[i] (readDouble); values past the array's end keep what
// the caller put there. Anything but an array changes nothing and gives false.
bool readArray(json_object *array, std::span<float> values);
// The member key, when it is an array: its elements 0 to N − 1, each missing element 0. A member
// that is absent or no array changes nothing and gives false.
bool readMemberArray(json_object *object, const char *key, std::span<float> values);
// Scans text in the manner of sscanf("%20g, %20g, …") for up to four values: numbers of at most
// 20 characters, each after the first preceded directly by a comma and then any white space.
// Values the scan doesn't reach keep what the caller put there.
void scanText(const char *text, std::span<float> values);
// values[i] from the member keys[i] read with read, or, with tryUpperCase, from the member under
// the key's upper-case form (keys are single ASCII letters then); absent members keep their value.
void readObject(json_object *object, std::span<const char *const> keys, std::span<float> values, MemberReader read,
                bool tryUpperCase);
// The reader shared by the points: an array, a scanned string, else an object with the
// coordinate keys in either case; every coordinate not given is 0.
void readCoordinates(json_object *json, std::span<const char *const> keys, std::span<float> values, MemberReader read);

// JexReal_areEqual on every pair of components widened to double.
bool areEqual(std::span<const float> a, std::span<const float> b);
// Lexicographic: the first component where one side is less decides; a NaN ties and passes the
// decision on; all tied is false.
bool isLessThan(std::span<const float> a, std::span<const float> b);
// Each component JexReal_random (or JexReal_randomWithState on state, when given) between the
// bounds' components, drawn in order.
void random(std::span<float> values, std::span<const float> minimum, std::span<const float> maximum,
            unsigned short *state);
// "%g, %g", "%g, %g, %g" or "%g, %g, %g, %g": plain allocated text the caller frees.
char *summary(std::span<const float> values);

// The first N float members of a value (a point, a colour), and a value made from them.
template <size_t N, typename Value>
std::array<float, N> of(const Value &value)
{
	static_assert(std::is_trivially_copyable_v<Value> && sizeof(Value) >= N * sizeof(float));
	std::array<float, N> components;
	memcpy(components.data(), &value, sizeof components);
	return components;
}
template <typename Value, size_t N>
Value make(const std::array<float, N> &components)
{
	static_assert(std::is_trivially_copyable_v<Value> && sizeof(Value) >= N * sizeof(float));
	Value value{};
	memcpy(&value, components.data(), sizeof components);
	return value;
}

// The one design of the 2D, 3D and 4D points over their N coordinates x, y, z, w; read says how
// an object member becomes a coordinate. Equality is the 3D and 4D points' (the 2D point has its
// own).
template <typename Point, size_t N, MemberReader read>
struct PointDesign {
	static constexpr const char *allKeys[] = {"x", "y", "z", "w"};
	static constexpr std::span<const char *const> keys{allKeys, N};

	static Point makeFromJson(json_object *json)
	{
		std::array<float, N> coordinates;
		readCoordinates(json, keys, coordinates, read);
		return make<Point>(coordinates);
	}
	static json_object *getJson(Point point) { return makeObject(keys, of<N>(point)); }
	static char *getSummary(Point point) { return summary(of<N>(point)); }
	static bool areEqual(Point a, Point b) { return JexFloatComponents::areEqual(of<N>(a), of<N>(b)); }
	static bool isLessThan(Point a, Point b) { return JexFloatComponents::isLessThan(of<N>(a), of<N>(b)); }
	static Point random(unsigned short *state, Point minimum, Point maximum)
	{
		std::array<float, N> coordinates;
		JexFloatComponents::random(coordinates, of<N>(minimum), of<N>(maximum), state);
		return make<Point>(coordinates);
	}
};

} // namespace JexFloatComponents
