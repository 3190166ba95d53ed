#include "JexBlendMode.h"

#include "JexEnumeration.h"
#include "JexJsonText.h"
#include "JexList_JexBlendMode.h"

extern "C" {
const char *JexBlendMode__moduleDetails =
    "{ \"title\" : \"Blend Mode\", \"description\" : \"Blend Mode Enum.\", \"keywords\" : [ \"blend, mix\" ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"JexList_JexBlendMode\" ] }";
}

namespace {

// In the summaries b is the background colour and f the foreground.
const JexEnumeration<JexBlendMode, 27> design = {{
    {JexBlendMode_Normal, "normal", "Normal — Alpha"},
    {JexBlendMode_Multiply, "multiply", "Multiply — b•f"},
    {JexBlendMode_DarkerComponents, "darker-components", "Darker Components — min(b,f)"},
    {JexBlendMode_DarkerColor, "darker-color", "Darker Color — min(b,f)"},
    {JexBlendMode_LinearBurn, "linear-burn", "Linear Burn — b+f-1"},
    {JexBlendMode_ColorBurn, "color-burn", "Color Burn — 1-(1-b)/f"},
    {JexBlendMode_Screen, "screen", "Screen — 1-(1-b)•(1-f)"},
    {JexBlendMode_LighterComponents, "lighter-components", "Lighter Components — max(b,f)"},
    {JexBlendMode_LighterColor, "lighter-color", "Lighter Color — max(b,f)"},
    {JexBlendMode_LinearDodge, "linear-dodge", "Linear Dodge (Add) — b+f"},
    {JexBlendMode_ColorDodge, "color-dodge", "Color Dodge — b/(1-f)"},
    {JexBlendMode_Overlay, "overlay", "Overlay"},
    {JexBlendMode_SoftLight, "soft-light", "Soft Light"},
    {JexBlendMode_HardLight, "hard-light", "Hard Light"},
    {JexBlendMode_VividLight, "vivid-light", "Vivid Light"},
    {JexBlendMode_LinearLight, "linear-light", "Linear Light"},
    {JexBlendMode_PinLight, "pin-light", "Pin Light"},
    {JexBlendMode_HardMix, "hard-mix", "Hard Mix"},
    {JexBlendMode_Difference, "difference", "Difference — abs(b-f)"},
    {JexBlendMode_Exclusion, "exclusion", "Exclusion — b+f-2•b•f"},
    {JexBlendMode_Subtract, "subtract", "Subtract — b-f"},
    {JexBlendMode_Divide, "divide", "Divide — b/f"},
    {JexBlendMode_Hue, "hue", "Hue"},
    {JexBlendMode_Saturation, "saturation", "Saturation"},
    {JexBlendMode_Color, "color", "Color"},
    {JexBlendMode_Luminosity, "luminosity", "Luminosity"},
    {JexBlendMode_Power, "power", "Power — b^f"},
}};

// Older names, read but never written.
const JexEnumeration<JexBlendMode, 2> formerNames = {{
    {JexBlendMode_DarkerComponents, "darker-component", ""},
    {JexBlendMode_LighterComponents, "lighter-component", ""},
}};

} // namespace

extern "C" {

JexBlendMode JexBlendMode_makeFromJson(struct json_object *js)
{
	return formerNames.makeFromJson(js, design.makeFromJson(js, JexBlendMode_Normal));
}

struct json_object *JexBlendMode_getJson(const JexBlendMode value)
{
	return design.getJson(value);
}

JexList_JexBlendMode JexBlendMode_getAllowedValues(void)
{
	return design.getAllowedValues(JexListCreate_JexBlendMode, JexListAppendValue_JexBlendMode);
}

char *JexBlendMode_getSummary(const JexBlendMode value)
{
	return design.getSummary(value);
}

JexBlendMode JexBlendMode_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexBlendMode_makeFromJson);
}

char *JexBlendMode_getString(const JexBlendMode value)
{
	return JexJsonText::takeString(JexBlendMode_getJson(value));
}

void JexBlendMode_retain(const JexBlendMode) {}

void JexBlendMode_release(const JexBlendMode) {}
}
