/*
 * Drives an event loop from the test's own thread and checks which thread its work runs on and how
 * long the loop waits. Each test gives the loop something to react to (a queued block, a wake, a
 * readable descriptor, a signal) and then calls JexEventLoop_processEvent. An argument of 0 does
 * not mean returning at once: an idle call is expected to take over 0.3 seconds. The tests share
 * one loop, so descriptors and handlers that refer to a test are taken out again before it ends.
 */
#include "JexEventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <unistd.h>

namespace {

constexpr double generousSeconds = 30;

// The clock counts nanoseconds: a difference of 500000000 gives 0.5.
double secondsSince(JexDispatchTime start)
{
	return static_cast<double>(JexDispatchTime_now() - start) / 1e9;
}

// Calls processEvent until done() or a generous deadline.
template <class Done>
bool processEventsUntil(Done done)
{
	// The deadline is looked at only between calls, so a blocking processEvent can overrun it.
	for (JexDispatchTime deadline = JexDispatchTime_after(generousSeconds); !done();)
		if (JexDispatchTime_now() > deadline)
			return false;
		else
			JexEventLoop_processEvent(0);
	return true;
}

TEST(JexEventLoop, MainQueueBlockWakesTheLoopAndRunsOnItsThread)
{
	std::thread::id ranOn;
	std::thread poster(
	    [&] { JexDispatch_async(JexDispatch_getMainQueue(), [&] { ranOn = std::this_thread::get_id(); }); });
	// Joining first puts the block in the queue before the loop runs, so a single processEvent
	// call has to find it.
	poster.join();
	JexDispatchTime start = JexDispatchTime_now();
	JexEventLoop_processEvent(0);
	EXPECT_EQ(ranOn, std::this_thread::get_id());
	EXPECT_LT(secondsSince(start), 0.5) << "the queued block should end the wait at once";
}

TEST(JexEventLoop, SyncFromAPoolThreadRunsOnTheLoopsThread)
{
	std::atomic<bool> done{false};
	std::thread::id ranOn;
	JexDispatch_async(JexDispatch_getGlobalQueue(), [&] {
		// Blocks the pool thread until this test's thread runs the block, so done turns true only
		// if the test keeps processing events.
		JexDispatch_sync(JexDispatch_getMainQueue(), [&] { ranOn = std::this_thread::get_id(); });
		done = true;
	});
	ASSERT_TRUE(processEventsUntil([&] { return done.load(); }));
	EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(JexEventLoop, WakeEndsTheWait)
{
	JexDispatchTime start = JexDispatchTime_now();
	std::thread waker([] {
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		JexEventLoop_wake();
	});
	JexEventLoop_processEvent(0);
	waker.join();
	EXPECT_LT(secondsSince(start), 0.9);
}

struct Pipe {
	Pipe() { EXPECT_EQ(pipe(fds), 0); }
	~Pipe()
	{
		for (int fd : fds)
			if (fd >= 0)
				close(fd);
	}
	// -1 marks an end that is not open, so the destructor skips it. A test that closes an end
	// itself must store -1, or the number would be closed twice.
	int fds[2] = {-1, -1};
};

TEST(JexEventLoop, ServesRegisteredDescriptorsUntilRemoved)
{
	Pipe channel;
	struct Served {
		int fd;
		int calls = 0;
	} served{channel.fds[0]};
	auto readOne = [](void *context) {
		auto served = static_cast<Served *>(context);
		char byte;
		// Taking the byte out leaves the pipe empty; otherwise the descriptor would stay readable
		// and be served again.
		EXPECT_EQ(read(served->fd, &byte, 1), 1);
		++served->calls;
	};
	JexEventLoop_addFileDescriptor(channel.fds[0], readOne, &served);
	ASSERT_EQ(write(channel.fds[1], "x", 1), 1);
	ASSERT_TRUE(processEventsUntil([&] { return served.calls > 0; }));
	EXPECT_EQ(served.calls, 1);

	JexEventLoop_removeFileDescriptor(channel.fds[0]);
	ASSERT_EQ(write(channel.fds[1], "x", 1), 1);
	// The second byte stays unread, so the wake is what ends the next wait; calls staying at 1
	// proves the removal.
	JexEventLoop_wake();
	JexEventLoop_processEvent(0);
	EXPECT_EQ(served.calls, 1);
}

TEST(JexEventLoop, InputAlreadyQueuedIsServedWithoutWaiting)
{
	// A library that reads ahead (Xlib) holds input the descriptor no longer shows.
	Pipe channel;
	// Static because lambdas passed as plain function pointers cannot capture. No byte is ever
	// written to the pipe, so only the pending check can report input: 2, then 1, then 0.
	static int queued;
	queued = 2;
	JexEventLoop_addFileDescriptor(
	    channel.fds[0], [](void *) { --queued; }, nullptr);
	JexEventLoop_setFileDescriptorPendingCheck(channel.fds[0], [](void *) { return queued > 0; });
	JexDispatchTime start = JexDispatchTime_now();
	JexEventLoop_processEvent(0);
	JexEventLoop_processEvent(0);
	EXPECT_EQ(queued, 0);
	EXPECT_LT(secondsSince(start), 0.5) << "queued input ends the wait at once";
	JexEventLoop_removeFileDescriptor(channel.fds[0]);
}

TEST(JexEventLoop, DropsADescriptorClosedWhileRegistered)
{
	int calls = 0;
	Pipe channel;
	JexEventLoop_addFileDescriptor(
	    channel.fds[0], [](void *context) { ++*static_cast<int *>(context); }, &calls);
	close(channel.fds[0]);
	channel.fds[0] = -1;
	JexEventLoop_processEvent(0);
	// Were it still polled, every call would return at once.
	JexDispatchTime start = JexDispatchTime_now();
	JexEventLoop_processEvent(0);
	EXPECT_GT(secondsSince(start), 0.3);
	EXPECT_EQ(calls, 0);
}

std::atomic<int> stopRequestSignal{0};

class StopSignalTest : public testing::TestWithParam<int> {};

TEST_P(StopSignalTest, EndsTheLoopThroughTheStopHandler)
{
	JexEventLoop_installSignalHandlers();
	JexEventLoop_disableAppNap();
	// The parameter runs share this variable; a signal number left from the run before would end
	// the wait below too early.
	stopRequestSignal = 0;
	JexEventLoop_setStopRequestHandler([](int signal) { stopRequestSignal = signal; });
	// The handlers must be installed by now, since the default action of these signals ends the
	// process. raise returns only after the handler has run, so the flag can be checked on the
	// next line.
	ASSERT_EQ(raise(GetParam()), 0);
	EXPECT_TRUE(JexEventLoop_isStopSignalled());
	ASSERT_TRUE(processEventsUntil([] { return stopRequestSignal != 0; }));
	EXPECT_EQ(stopRequestSignal, GetParam());
	JexEventLoop_setStopRequestHandler(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP));

} // namespace
