/*
 * Turns a 32-bit status code into text, trying three forms in turn: a table of known sentences,
 * the four characters packed into the code, and the plain decimal number. The order matters,
 * because a number of codes in the table are also four printable characters and would otherwise
 * come out as those characters. The decimal form accepts whatever is left, so no code is refused.
 * Each form ends in strdup, so the caller frees the result the same way whichever was used. The
 * lookup keeps no state between calls.
 */
#include "JexOsStatus.h"

#include <cstdio>
#include <cstring>

extern "C" {
// Has C linkage like the declaration in the header, so the symbol keeps its plain name.
const char *JexOsStatus__moduleDetails =
    "{ \"title\" : \"JexOsStatus\", \"dependencies\" : [ \"CoreFoundation.framework\" ] }";
}

namespace {

// One row of the lookup table, pairing a code with its sentence. Rows are constant and are built
// from literals, so they need no clean-up.
struct StatusText {
	// Signed, because the code-signing, Launch Services, Core Video and file-system rows are
	// negative. The four-character rows are positive, since an ASCII first character leaves the
	// top bit clear.
	int32_t code;
	// Points to a string literal, which lasts as long as the program and must not be freed. It is
	// copied out as it stands and never used as a format, so a percent sign in a sentence would
	// need no escaping.
	const char *text;
};

// The codes the system's frameworks report, with the sentences their documentation gives.
const StatusText statusTexts[] = {
    // General status codes.
    {0, "(no error)"},
    {1000, "Failure."},
    {1001, "Illegal argument."},
    {1002, "Invalid connection."},
    {1003, "Invalid context."},
    {1004, "Cannot complete."},
    {1006, "Not implemented."},
    {1007, "Range check."},
    {1008, "Type check."},
    {1010, "Invalid operation."},
    {1011, "None available."},
    // Core Media I/O and hardware status codes, named by their four characters.
    {560100710, "Not enough buffer space."},                                                                 // '!buf'
    {560226676, "The CMIOStream doesn't support the requested format."},                                     // '!dat'
    {560227702, "The CMIODeviceID passed to the function doesn't map to a valid CMIODevice."},               // '!dev'
    {560492391, "The requested operation can't be completed because the process doesn't have permission."},  // '!hog'
    {560947818, "The CMIOObjectID passed to the function doesn't map to a valid CMIOObject."},               // '!obj'
    {561211770, "An improperly sized buffer was provided when accessing the data of a property."},           // '!siz'
    {561214578, "The CMIODeviceID passed to the function doesn't map to a valid CMIOStream."},               // '!str'
    {561214580, "Codec state error."},                                                                       // '!stt'
    {1684369017, "The function call failed because because access been suspended by the system."},           // 'deny'
    {1852797029, "The requested operation couldn't be completed."},                                          // 'nope'
    {1920298528, "The function call requires that the hardware be stopped but it isn't."},                   // 'run '
    {1937010544, "The function call requires that the hardware be running but it isn't."},                   // 'stop'
    {1970171760, "The device doesn't support the requested operation."},                                     // 'unop'
    {2003329396, "The function call failed while doing something that doesn't provide any error messages."}, // 'what'
    {2003332927, "The object doesn't know about the property at the given address."},                        // 'who?'
    // Code-signing status codes.
    {-67006, "operation was terminated by explicit cancellation"},
    {-67007, "resource envelope is obsolete (version 1 signature)"},
    {-67008, "unsealed contents present in the root directory of an embedded framework"},
    {-67009, "embedded framework contains modified or invalid version"},
    {-67010, "main executable failed strict validation"},
    {-67011, "bundle format is ambiguous (could be app or framework)"},
    {-67012, ".DS_Store files cannot be a symlink "},
    {-67013, "resource envelope is obsolete (custom omit rules)"},
    {-67014, "unsealed contents present in the bundle root"},
    {-67015, "the main executable or Info.plist must be a regular file (no symlinks, etc.)"},
    {-67016, "unsupported resource found (something not a directory, file or symlink)"},
    {-67017, "library validation flag cannot be used with an i386 binary"},
    {-67018, "vetoed"},
    {-67019, "the codesign_allocate helper tool cannot be found or used"},
    {-67020, "monitor callback returned invalid value"},
    {-67021, "nested code is modified or invalid"},
    {-67022, "nested code is unsigned"},
    {-67023, "invalid resource directory (directory or signature have been modified)"},
    {-67024, "a system database or file is corrupt"},
    {-67025, "presented data is out of date"},
    {-67026, "File created by an AppSandbox, exec/open not allowed"},
    {-67027, "no matches for search or update operation"},
    {-67028, "bundle format unrecognized, invalid, or unsuitable"},
    {-67029, "the code has no main executable file"},
    {-67030, "invalid Info.plist (plist or signature have been modified)"},
    {-67031, "host returned invalid or inconsistent guest attributes"},
    {-67032, "cannot access a database"},
    {-67033, "permission to use a database denied"},
    {-67034, "the code on disk does not match what is running"},
    {-67035, "host protocol violation - invalid guest hash"},
    {-67036, "signature too large to embed (size limitation of on-disk representation)"},
    {-67037, "operation inapplicable or not supported for this type of code"},
    {-67039, "host protocol violation - the given guest is not a guest of the given host"},
    {-67040, "host protocol violation - invalid guest state change request"},
    {-67041, "host protocol violation - proxy hosting not engaged"},
    {-67042, "host protocol violation - operation not allowed with/for a dedicated guest"},
    {-67043, "host protocol violation - contradictory hosting modes"},
    {-67044, "host protocol violation - absolute guest path required"},
    {-67045, "invalid or unsupported format for signature"},
    {-67046, "attempt to specify guest of code that is not a host"},
    {-67047, "code rejected its host"},
    {-67048, "internal error in Code Signing subsystem"},
    {-67049, "object file format unrecognized, invalid, or unsuitable"},
    {-67050, "code failed to satisfy specified code requirement(s)"},
    {-67051, "unsupported type or version of code requirement(s)"},
    {-67052, "invalid or corrupted code requirement(s)"},
    {-67053, "invalid resource specification rule(s)"},
    {-67054, "a sealed resource is missing or invalid"},
    {-67055, "the sealed resource directory is invalid"},
    {-67056, "code has no resources but signature indicates they must be present"},
    {-67057, "resources are present but not sealed by signature"},
    {-67058, "a required plist file or resource is malformed"},
    {-67059, "unsupported type or version of signature"},
    {-67060, "the code cannot be read by the verifier (file system permissions etc.)"},
    {-67061, "invalid signature (code or signature have been modified)"},
    {-67062, "code object is not signed at all"},
    {-67063, "code identity has been invalidated"},
    {-67064, "ambiguous guest specification (host has multiple guests with these attribute values)"},
    {-67065, "host has no guest with the requested attributes"},
    {-67066, "given attribute values are invalid"},
    {-67067, "cannot locate guests using this attribute set"},
    {-67068, "cannot find code object on disk"},
    {-67069, "a required pointer argument was NULL"},
    {-67070, "invalid or inappropriate API flag(s) specified"},
    {-67071, "invalid API object reference"},
    {-67072, "unimplemented code signing feature"},
    // Launch Services status codes.
    {-10660, "The app cannot be run when inside a Trash folder"},
    {-10661, "No compatible executable was found"},
    {-10662, "An item attribute value could not be found with the specified name"},
    {-10663, "The attribute is not settable"},
    {-10664, "The app is incompatible with the current OS"},
    {-10665, "The Rosetta environment was required not available"},
    {-10666, "Objective-C garbage collection is no longer supported"},
    {-10810, "Unexpected internal error"},
    {-10811, "Item needs to be an application, but is not"},
    {-10812, "Not initialized"},
    {-10813, "Data unavailable (e.g., no kind string)"},
    {-10814, "Application not found (e.g., no application claims the file)"},
    {-10815, "Don't know anything about the type of the item"},
    {-10816, "Data too old"},
    {-10817, "Data error"},
    {-10818, "Attempted to launch an already launching application"},
    {-10819, "Not registered"},
    {-10820, "One or more documents are of types (and/or one or more URLs are of schemes) not supported by the target "
             "application"},
    {-10821, "The app does not support this scheme"},
    {-10822, "The server process (registration and recent items) is not available"},
    {-10823, "The extension visibility on this item cannot be changed"},
    {-10824, "The item contains no registration info"},
    {-10825, "The app cannot run on the current OS version"},
    {-10826, "User doesn't have permission to launch the app (managed networks)"},
    {-10827, "The executable is missing"},
    {-10828, "The Classic environment was required but is not available"},
    {-10829, "The app cannot run simultaneously in two different sessions"},
    // Core Video status codes.
    {-6661, "At least one of the arguments passed in is not valid. Either out of range or the wrong type."},
    {-6662, "The allocation for a buffer or buffer pool failed. Most likely because of lack of resources."},
    {-6663, "Unsupported."},
    {-6670, "A CVDisplayLink cannot be created for the given DisplayRef."},
    {-6671, "The CVDisplayLink is already started and running."},
    {-6672, "The CVDisplayLink has not been started."},
    {-6673, "The output callback is not set."},
    {-6680, "The requested pixelformat is not supported for the CVBuffer type."},
    {-6681, "The requested size (most likely too big) is not supported for the CVBuffer type."},
    {-6682, "A CVBuffer cannot be created with the given attributes."},
    {-6683, "The Buffer cannot be used with OpenGL as either its size, pixelformat or attributes are not supported by "
            "OpenGL."},
    {-6684,
     "The Buffer cannot be used with Metal as either its size, pixelformat or attributes are not supported by Metal."},
    {-6689, "The allocation request failed because it would have exceeded a specified allocation threshold (see "
            "kCVPixelBufferPoolAllocationThresholdKey)."},
    {-6690, "The allocation for the buffer pool failed. Most likely because of lack of resources. Check if your "
            "parameters are in range."},
    {-6691, "A CVBufferPool cannot be created with the given attributes."},
    {-6692, "A scan hasn't completely traversed the CVBufferPool due to a concurrent operation. The client can retry "
            "the scan."},
    // File-system status codes.
    {-37, "Bad file name"},
    {-43, "File not found"},
};

// Returns the table's own literal, not a copy, so a caller that hands the text on to be freed has
// to duplicate it first.
const char *findStatusText(int32_t code)
{
	// A linear scan, because the rows are grouped by framework and not sorted by code. A new row
	// can therefore go in whichever group suits it, but if a code appeared twice only the first
	// row would ever be used.
	for (const StatusText &entry : statusTexts)
		if (entry.code == code)
			return entry.text;
	// Null means only that the code has no row. Code 0 does have one, "(no error)", while 1005 and
	// -67038 have none and go on to the other forms.
	return nullptr;
}

// Codes such as 'who?' are four characters packed most significant byte first.
bool isFourCharacterCode(int32_t code, char characters[4])
{
	// Unsigned, so that shifting a code with its top bit set has a plain, defined result.
	uint32_t bits = static_cast<uint32_t>(code);
	// Shifts by 24, 16, 8 and 0 bits, which yields the characters in reading order on any byte
	// order. For example 1633837924 is 0x61626364 and gives a, b, c, d.
	for (int i = 0; i < 4; ++i) {
		// Has to be unsigned: in a signed char, bytes from 0x80 up would turn negative and the
		// upper bound below would no longer be what rejects them.
		unsigned char byte = (bits >> (24 - 8 * i)) & 0xff;
		// Printable ASCII, space included, as in 'run '. Every negative code fails on its first
		// byte, which is at least 0x80, and so does every small positive one, whose first byte is
		// 0. The lowest code that passes is 0x20202020, or 538976288.
		if (byte < 0x20 || byte > 0x7e)
			return false;
		// Written as the loop goes, so after a false result the array may be partly filled and
		// must not be read.
		characters[i] = static_cast<char>(byte);
	}
	// All four characters are set here, but no terminator is added; the array is not a C string.
	return true;
}

} // namespace

// The result is null only when strdup can't allocate; an unknown code still gets a text.
extern "C" char *JexOsStatus_getText(int32_t code)
{
	// Comes first so that a known four-character code gives its sentence: 560226676 reports the
	// unsupported format and not '!dat'.
	if (const char *text = findStatusText(code))
		return strdup(text);

	// Left uninitialised, since it is read only after the check below has filled all four places.
	char characters[4];
	// Reached only by codes without a row, so the characters are the most that can be said about
	// them.
	if (isFourCharacterCode(code, characters)) {
		// Seven places: two quotes, four characters and the terminating zero that strdup needs to
		// find the end. The code 1633837924 becomes 'abcd', quotes included.
		char quoted[7] = {'\'', characters[0], characters[1], characters[2], characters[3], '\'', 0};
		// The array is local to this block, so a copy has to be returned.
		return strdup(quoted);
	}

	// Exactly enough for the longest case, -2147483648: eleven characters and the terminating
	// zero. A wider code type would need a larger buffer.
	char decimal[12];
	// Keeps the sign, so -67038 reads as it would in a list of status codes.
	snprintf(decimal, sizeof decimal, "%d", code);
	// Copied for the same reason as the quoted form: the buffer ends with the call.
	return strdup(decimal);
}
