#pragma once
// Names of display manufacturers from the Plug and Play vendor id in a display's EDID, so that
// screens can be named after their vendor. The table is compiled in; nothing is read at run time.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexPnpId__moduleDetails;

// The manufacturer id is EDID bytes 8 and 9, big-endian: three 5-bit letters in bits 14-10, 9-5
// and 4-0 (1 is A, 26 is Z); bit 15 is ignored. Returns the registry's name for a listed id,
// else the three characters (code 0x40 plus each letter's value). Never NULL: a plain
// allocation the caller frees.
char *JexPnpId_getString(uint16_t manufacturerId);

#ifdef __cplusplus
}
#endif
