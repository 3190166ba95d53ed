// Events through triggers and chains: every event finishes exactly once, chains wait for their
// upstream chains, and host calls, events and a stop can meet without deadlock.
#include "JexScheduler.h"
#include "JexTestSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace {

using std::chrono::milliseconds;

// eventId → how many eventFinished messages named it.
std::map<uint64_t, int> finishedCounts(JexTestSession &session)
{
	std::map<uint64_t, int> counts;
	for (JexTestJson &message : session.ofType("eventFinished")) {
		json_object *id = nullptr;
		json_object_object_get_ex(message.get(), "eventId", &id);
		++counts[json_object_get_uint64(id)];
	}
	return counts;
}

TEST(JexScheduler, aThousandEventsBackToBackEachFinishOnce)
{
	JexTestSession session;
	const int count = 1000;
	std::set<uint64_t> fired;
	for (int i = 1; i <= count; ++i) {
		session->setPublishedInput("number", std::to_string(i));
		fired.insert(session->fireEvent({"number"}));
	}
	ASSERT_EQ(fired.size(), static_cast<size_t>(count)) << "every firing has its own event id";
	EXPECT_TRUE(session->getTelemetry().waitUntil(
	    [&] { return session->getTelemetry().getEventsFinished() >= static_cast<size_t>(count); }, 60,
	    [] { return true; }));
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), std::to_string(2 * count));
	session->stop();

	std::map<uint64_t, int> counts = finishedCounts(session);
	for (uint64_t id : fired)
		EXPECT_EQ(counts[id], 1) << "event " << id;
	EXPECT_EQ(counts.size(), fired.size()) << "no other event finished";
	EXPECT_TRUE(session.ofType("dropped").empty());
}

TEST(JexScheduler, aChainStartsOnlyOnceItsUpstreamChainsAreDone)
{
	JexTestSession session;
	session->call("setTelemetry", R"("nodeExecution":true)");
	for (int i = 0; i < 50; ++i)
		session->fireEvent({"number", "label"});
	session->getTelemetry().waitUntil([&] { return session->getTelemetry().getEventsFinished() >= 50; }, 30,
	                                  [] { return true; });
	session->stop();
	// Double runs in chain 1, Describe in chain 2 after it; each event's pair is in order.
	std::vector<std::string> order;
	for (const std::string &text : session.messages()) {
		JexTestJson message = JexTestJson_parse(text);
		std::string type = JexTestJson_text(message.get(), "type");
		if (type == "nodeExecutionStarted" || type == "nodeExecutionFinished")
			order.push_back(type.substr(13) + " " + JexTestJson_text(message.get(), "node"));
	}
	ASSERT_EQ(order.size(), 200u);
	for (size_t i = 0; i < order.size(); i += 4) {
		std::vector<std::string> event(order.begin() + i, order.begin() + i + 4);
		std::vector<std::string> expected = {"Started Double", "Finished Double", "Started Describe",
		                                     "Finished Describe"};
		EXPECT_EQ(event, expected) << "event " << i / 4;
	}
}

TEST(JexScheduler, theManuallyFirableTriggersEventIsReportedFinished)
{
	JexTestSession session;
	for (int i = 0; i < 20; ++i)
		session->waitForEventFinished(session->fireTriggerPort("ManuallyFirableTrigger:spunOff"));
	session->stop();
	for (auto &count : finishedCounts(session))
		EXPECT_EQ(count.second, 1) << "event " << count.first;
	EXPECT_EQ(finishedCounts(session).size(), 20u);
}

// Fired by its port, the published-inputs trigger's worker releases three nodes that a firing
// would have claimed; the runtime makes that a firing, so no node ever holds two events. A
// node claimed twice aborts the program when debugging, so a clean exit shows none was.
TEST(JexScheduler, thePublishedInputsTriggerFiredByItsPortClaimsWhatItsWorkerReleases)
{
	JexTestSession session({}, {"JEX_DEBUG=1"});
	session->setPublishedInput("number", "5");
	std::vector<uint64_t> events;
	for (int i = 0; i < 50; ++i) {
		events.push_back(session->fireTriggerPort("PublishedInputsTrigger:spunOff"));
		events.push_back(session->fireEvent({"number"}));
	}
	for (uint64_t id : events)
		session->waitForEventFinished(id);
	EXPECT_EQ(session->getPublishedOutput("doubled", 1), "10");
	session->stop();
	for (auto &count : finishedCounts(session))
		EXPECT_EQ(count.second, 1) << "event " << count.first;
}

TEST(JexScheduler, hostThreadsSettingAndFiringAlongsideAStopEndWithoutDeadlock)
{
	JexTestSession session({}, {"JEX_TEST_NODE_DELAY_MS=1"});
	std::atomic<bool> stopping{false};
	std::atomic<int> refusedAfterStop{0};
	std::vector<std::thread> hosts;
	for (int h = 0; h < 4; ++h)
		hosts.emplace_back([&, h] {
			for (int i = 0;; ++i) {
				try {
					if ((i + h) % 3 == 0)
						session->setPublishedInput("number", std::to_string(i));
					else if ((i + h) % 3 == 1)
						session->setInputPort("PublishedInputs:label", "\"host " + std::to_string(h) + "\"");
					else
						session->fireEvent({"number", "label"});
				} catch (const JexRunnerError &) {
					if (stopping.load()) {
						++refusedAfterStop;
						return;
					}
					throw;
				}
			}
		});
	std::this_thread::sleep_for(milliseconds(300));
	stopping.store(true);
	session->call("stop");
	for (std::thread &host : hosts)
		host.join();
	ASSERT_TRUE(session->getProcess().waitForExit(30));
	EXPECT_TRUE(session->getProcess().exitedCleanly()) << session->getProcess().describeExit();
	EXPECT_EQ(refusedAfterStop.load(), 4);
	EXPECT_EQ(session.types().back(), "stopped");
	for (auto &count : finishedCounts(session))
		EXPECT_EQ(count.second, 1) << "event " << count.first;
}

// The scheduler on its own: budgets and the end of an event's record.
struct Recorded {
	static void worker(void *context) { static_cast<std::atomic<int> *>(context)->fetch_add(1); }
};

TEST(JexScheduler, aWorkerAlwaysGetsItsMinimumAndAnEventEndsReportedOnce)
{
	JexScheduler scheduler(2);
	std::vector<uint64_t> finished;
	std::mutex lock;
	scheduler.setEventFinishedHandler([&](uint64_t id) {
		std::lock_guard<std::mutex> guard(lock);
		finished.push_back(id);
	});
	JexDispatchQueue *queue = JexDispatchQueue_create("test", JexDispatchQueueAttribute_serial);
	std::atomic<int> runs{0};

	// Event 1: two chains; chain 1 waits for chain 0. Granted past the budget of 2.
	scheduler.scheduleTriggerWorker(queue, &runs, Recorded::worker, 1, 1, 1, 2);
	JexDispatchQueue *sync = queue;
	JexDispatch_sync(sync, [] {});
	scheduler.grantThreadsToChain(3, 4, 1, 0);
	EXPECT_EQ(scheduler.getAvailableThreads(), -1) << "the minimum is granted beyond the budget";
	scheduler.scheduleChainWorker(queue, &runs, Recorded::worker, 1, 1, 1, 1, {0});
	JexDispatch_sync(sync, [] {});
	EXPECT_EQ(runs.load(), 1) << "chain 1 waits for chain 0";
	scheduler.returnThreadsForChainWorker(1, 0);
	JexDispatch_sync(sync, [] {});
	EXPECT_EQ(runs.load(), 2);
	scheduler.eventFinished(1);
	scheduler.returnThreadsForChainWorker(1, 1);

	// Event 2 runs no chain and is never reported by the composition: its end reports it.
	scheduler.scheduleTriggerWorker(queue, &runs, Recorded::worker, 1, 1, 2, 0);
	JexDispatch_sync(sync, [] {});
	scheduler.returnThreadsForTriggerWorker(2);

	scheduler.waitForEveryEventToEndAndClose();
	EXPECT_EQ(scheduler.getAvailableThreads(), 2) << "every thread came back";
	EXPECT_EQ(finished, (std::vector<uint64_t>{1, 2}));
	JexDispatchQueue_release(queue);
}

} // namespace
