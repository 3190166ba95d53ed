#pragma once
// The integer value (signed 64-bit) and the integer arithmetic other modules share: extremes
// with their positions, wrapping into a range, random numbers and hexadecimal digits.

#include <json-c/json.h>

#include <stddef.h>
#include <stdint.h>

typedef int64_t JexInteger;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexInteger__moduleDetails;

JexInteger JexInteger_makeFromJson(struct json_object *js);
struct json_object *JexInteger_getJson(const JexInteger value);
char *JexInteger_getSummary(const JexInteger value);
JexInteger JexInteger_makeFromString(const char *string);
char *JexInteger_getString(const JexInteger value);
void JexInteger_retain(const JexInteger value);
void JexInteger_release(const JexInteger value);
bool JexInteger_areEqual(const JexInteger a, const JexInteger b);
bool JexInteger_isLessThan(const JexInteger a, const JexInteger b);

// The first smallest (largest) value and its 1-based place; 0 and place 0 for no values.
JexInteger JexInteger_min(const JexInteger *values, size_t count, JexInteger *position);
JexInteger JexInteger_max(const JexInteger *values, size_t count, JexInteger *position);
JexInteger JexInteger_wrap(JexInteger value, JexInteger minimum, JexInteger maximum);
// Uniform over both bounds included, from the system's random source.
JexInteger JexInteger_random(JexInteger minimum, JexInteger maximum);
// A caller-held, reproducible 48-bit random state.
void JexInteger_setRandomState(unsigned short state[3], JexInteger seed);
JexInteger JexInteger_randomWithState(unsigned short state[3], JexInteger minimum, JexInteger maximum);
// The value of a hexadecimal digit ("0"–"9", "A"–"F", "a"–"f"); 0 for any other byte.
JexInteger JexInteger_makeFromHexByte(unsigned char character);

#ifdef __cplusplus
}
#endif
