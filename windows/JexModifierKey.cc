/*
 * Names the modifier keys a filter can ask for, and tests an event's flags against one of them.
 * Names and allowed values come from one constant table, while the flag test uses its own masks.
 */
#include "JexModifierKey.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexModifierKey.h"

extern "C" {
const char *JexModifierKey__moduleDetails =
    "{ \"title\" : \"Modifier Key\", \"dependencies\" : [ \"JexList_JexModifierKey\" ] }";
}

namespace {

// In the order of the allowed values.
const JexEnumeration<JexModifierKey, 6> design = {{
    {JexModifierKey_Any, "any", "Any"},
    {JexModifierKey_Command, "command", "Command"},
    {JexModifierKey_Option, "option", "Option"},
    {JexModifierKey_Control, "control", "Control"},
    {JexModifierKey_Shift, "shift", "Shift"},
    {JexModifierKey_None, "none", "None"},
}};

// These positions differ from the enumeration's own bits (shift is bit 1 there, bit 17 here), so a
// key can't be masked against the flags directly.
const uint64_t shiftFlag = 1ull << 17;
const uint64_t controlFlag = 1ull << 18;
const uint64_t optionFlag = 1ull << 19;
const uint64_t commandFlag = 1ull << 20;

} // namespace

extern "C" {

JexModifierKey JexModifierKey_makeFromJson(struct json_object *js)
{
	// Falling back to Any means an unrecognised name doesn't restrict the filter.
	return design.makeFromJson(js, JexModifierKey_Any);
}

struct json_object *JexModifierKey_getJson(const JexModifierKey value)
{
	return design.getJson(value);
}

JexList_JexModifierKey JexModifierKey_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexModifierKey, JexListAppendValue_JexModifierKey);
}

char *JexModifierKey_getSummary(const JexModifierKey value)
{
	return design.getSummary(value);
}

bool JexModifierKey_doMacEventFlagsMatch(uint64_t flags, JexModifierKey key)
{
	switch (key) {
	case JexModifierKey_Any: return true;
	// The result becomes true for a nonzero mask. Flags 0x120000, shift with command, match Shift
	// and Command but not None.
	case JexModifierKey_Shift: return flags & shiftFlag;
	case JexModifierKey_Control: return flags & controlFlag;
	case JexModifierKey_Option: return flags & optionFlag;
	case JexModifierKey_Command: return flags & commandFlag;
	// Flags other than these four don't count as a modifier here.
	case JexModifierKey_None: return !(flags & (shiftFlag | controlFlag | optionFlag | commandFlag));
	}
	// A combination such as Shift | Command, 18, has no case of its own and ends here.
	return false;
}

JexModifierKey JexModifierKey_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexModifierKey_makeFromJson);
}

char *JexModifierKey_getString(const JexModifierKey value)
{
	return JexJsonText::takeString(JexModifierKey_getJson(value));
}

void JexModifierKey_retain(const JexModifierKey) {}

void JexModifierKey_release(const JexModifierKey) {}

} // extern "C"
