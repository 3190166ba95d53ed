#pragma once
// Application preferences: one JSON object per domain in $XDG_CONFIG_HOME/jex/<domain>.json
// ($HOME/.config when XDG_CONFIG_HOME is unset, empty or relative), keys at its top level.

#ifdef __cplusplus
extern "C" {
#endif

// The preferences domain of the editor application.
extern const char *JexPreferences_editorDomain;

// The integer value of the key (a JSON integer or boolean; a real is truncated) and true, or
// false when the domain has no such key, its value is of another kind or the file can't be read.
bool JexPreferences_getInteger(const char *domain, const char *key, long long *value);

#ifdef __cplusplus
}
#endif
