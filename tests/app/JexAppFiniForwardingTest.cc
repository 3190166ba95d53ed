#include "JexApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// The program's runtime glue, stood in for: this suite exports it as the program does.
namespace {
std::vector<void (*)(void)> forwarded;
}

extern "C" void jexAddCompositionFiniCallback(void *compositionState, void (*callback)(void))
{
	EXPECT_EQ(compositionState, nullptr);
	forwarded.push_back(callback);
}

namespace {

void writeFini()
{
	fputs("fini at exit", stderr);
}

TEST(JexAppFiniForwardingDeathTest, CallbacksGoToTheCurrentCompositionNotToTheExit)
{
	// Run in a fresh process: this one has threads.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    JexAddCompositionFiniCallback(writeFini);
		    if (forwarded.size() != 1 || forwarded[0] != writeFini)
			    exit(1);
		    exit(0);
	    },
	    testing::ExitedWithCode(0), "^$");
}

} // namespace
