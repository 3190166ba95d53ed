#pragma once
// Human-readable texts for the status codes that system frameworks return, for log messages.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexOsStatus__moduleDetails;

// The code's sentence, its four characters between single quotes when they are all printable,
// or the code in decimal. A plain allocated string the caller frees.
char *JexOsStatus_getText(int32_t code);

#ifdef __cplusplus
}
#endif
