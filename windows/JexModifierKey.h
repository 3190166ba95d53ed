#pragma once
// Which modifier keys an input filter asks for. The values are bits, not consecutive; any matches
// whatever keys are held.

#include <json-c/json.h>

#include <stdint.h>

// 32 bits; a value outside the list is held as it is.
typedef enum : int32_t {
	JexModifierKey_None = 0,
	JexModifierKey_Shift = 1 << 1,
	JexModifierKey_Control = 1 << 2,
	JexModifierKey_Option = 1 << 3,
	JexModifierKey_Command = 1 << 4,
	JexModifierKey_Any = 0xffff,
} JexModifierKey;

typedef const struct JexList_JexModifierKey_struct *JexList_JexModifierKey;

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexModifierKey__moduleDetails;

// Anything but one of the JSON names reads as any.
JexModifierKey JexModifierKey_makeFromJson(struct json_object *js);
// A value outside the list is written and summarised as the empty text.
struct json_object *JexModifierKey_getJson(const JexModifierKey value);
JexList_JexModifierKey JexModifierKey_getAllowedValues(void);
char *JexModifierKey_getSummary(const JexModifierKey value);
// Whether an event's modifier flags (the window system's bits: shift 17, control 18, option 19,
// command 20) satisfy the key. A single key looks only at its own bit, so shift also matches shift
// with command held; none asks for none of the four; any matches all flags; other values nothing.
bool JexModifierKey_doMacEventFlagsMatch(uint64_t flags, JexModifierKey key);
JexModifierKey JexModifierKey_makeFromString(const char *string);
char *JexModifierKey_getString(const JexModifierKey value);
void JexModifierKey_retain(const JexModifierKey value);
void JexModifierKey_release(const JexModifierKey value);

#ifdef __cplusplus
}
#endif
