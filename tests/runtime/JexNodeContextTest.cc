// A node's claim: two events inside one node is a fault the runtime refuses to let pass
// silently (debugging aborts the program; otherwise it is logged).
#include "JexNodeContext.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Gives each test a fresh, unclaimed node with JEX_DEBUG set, the setting under which a broken
// claim aborts and can be caught as a death.
class JexNodeContextClaims : public ::testing::Test {
protected:
	void SetUp() override
	{
		// In this style the death test runs its statement in a newly executed copy of the test
		// program, which goes through SetUp again, instead of in a bare fork.
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		setenv("JEX_DEBUG", "1", 1);
		node = jexCreateNodeContext(false, false, 0);
	}
	void TearDown() override
	{
		jexFreeNodeContext(node);
		unsetenv("JEX_DEBUG");
	}
	JexNodeContext *node = nullptr;
};

TEST_F(JexNodeContextClaims, anEventClaimsAndReleasesItsNode)
{
	// Event id 0 stands for no event. The same event may claim its node twice, and a single
	// release then frees it: claims aren't counted.
	jexSetNodeContextClaimingEventId(node, 7);
	jexSetNodeContextClaimingEventId(node, 7);
	EXPECT_EQ(jexGetNodeContextClaimingEventId(node), 7u);
	jexSetNodeContextClaimingEventId(node, 0);
	EXPECT_EQ(jexGetNodeContextClaimingEventId(node), 0u);
}

TEST_F(JexNodeContextClaims, releasingANodeNoEventHoldsAborts)
{
	EXPECT_DEATH(jexSetNodeContextClaimingEventId(node, 0), "a node that no event holds is being released");
}

TEST_F(JexNodeContextClaims, claimingANodeAnotherEventHoldsAborts)
{
	// The abort happens in the child process, so here the node is still held by event 7 and is
	// released before TearDown frees it.
	jexSetNodeContextClaimingEventId(node, 7);
	EXPECT_DEATH(jexSetNodeContextClaimingEventId(node, 8), "a node held by another event is being claimed");
	jexSetNodeContextClaimingEventId(node, 0);
}

TEST(JexNodeContext, portsInPortOrderWithTheirEventsAndData)
{
	JexNodeContext *node = jexCreateNodeContext(true, false, 0);
	// The array comes from malloc because the node takes it over along with its ports.
	auto **ports = static_cast<JexPortContext **>(malloc(2 * sizeof(JexPortContext *)));
	ports[0] = jexCreatePortContext(nullptr, true, "org.example.composition.Node:fire");
	ports[1] = jexCreatePortContext(malloc(8), false, "");
	jexSetNodeContextPortContexts(node, ports, 2);

	EXPECT_STREQ(JexDispatchQueue_getLabel(jexGetPortContextTriggerQueue(ports[0])),
	             "org.example.composition.Node:fire");
	EXPECT_EQ(jexGetPortContextTriggerQueue(ports[1]), nullptr);
	// Index 2 is one past the last port and gives null.
	EXPECT_EQ(jexGetNodeContextPortContext(node, 2), nullptr);
	jexSetPortContextEvent(ports[0], true);
	jexSetPortContextEvent(ports[1], true);
	jexResetNodeContextEvents(node);
	EXPECT_FALSE(jexGetPortContextEvent(ports[0]) || jexGetPortContextEvent(ports[1]));

	// The first wait takes the single count without blocking, and the second finds none left. The
	// signal afterwards restores the count before the node is freed.
	EXPECT_TRUE(JexDispatchSemaphore_wait(jexGetNodeContextSemaphore(node), JexDispatchTime_now()));
	EXPECT_FALSE(JexDispatchSemaphore_wait(jexGetNodeContextSemaphore(node), JexDispatchTime_now()))
	    << "the claim semaphore counts 1";
	JexDispatchSemaphore_signal(jexGetNodeContextSemaphore(node));

	jexSetNodeContextInstanceData(node, malloc(8));
	jexFreeNodeContext(node); // frees the storage, the cell and the queue
}

} // namespace
