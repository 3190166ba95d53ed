#include "JexOsStatus.h"

#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(JexOsStatus, GivesSentenceCharactersOrNumber)
{
	const struct {
		int32_t code;
		const char *text;
	} cases[] = {
	    {0, "(no error)"},
	    {-43, "File not found"},
	    {-37, "Bad file name"},
	    {1011, "None available."},
	    {-67012, ".DS_Store files cannot be a symlink "},
	    {-10814, "Application not found (e.g., no application claims the file)"},
	    {-6692, "A scan hasn't completely traversed the CVBufferPool due to a concurrent operation. The client can "
	            "retry the scan."},
	    // Listed four-character codes give their sentence, not their characters.
	    {2003332927, "The object doesn't know about the property at the given address."},      // 'who?'
	    {1920298528, "The function call requires that the hardware be stopped but it isn't."}, // 'run '
	    // Unlisted codes: printable bytes between quotes, else decimal.
	    {0x61626364, "'abcd'"},
	    {0x20202020, "'    '"},
	    {0x7e414243, "'~ABC'"},
	    {-1, "-1"},
	    {1005, "1005"},
	    {-67038, "-67038"},
	    {INT32_MIN, "-2147483648"},
	    {0x7f616263, "2137088611"}, // DEL is not printable
	    {0x1f616263, "526475875"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(takeText(JexOsStatus_getText(c.code)), c.text) << c.code;
}

} // namespace
