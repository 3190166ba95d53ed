/*
 * Runs a display link while the main loop turns and checks its timing. The callback stores the
 * output times in a Record and stops the link from inside itself, and the test reads the record
 * after the link has stopped and been released. A second test holds the nominal period against the
 * display's refresh rate.
 */
#include "JexDisplayLink.h"

#include "JexTestDisplay.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Record {
	std::mutex lock;
	std::vector<JexVideoTimeStamp> outputs;
	std::atomic<int> count{0};
	int stopAfter = 0;
};

int recordCallback(JexDisplayLink *link, const JexVideoTimeStamp *, const JexVideoTimeStamp *output, uint64_t,
                   uint64_t *, void *context)
{
	auto *record = static_cast<Record *>(context);
	{
		// The lock ends with this block, so the link is stopped without the record being held.
		std::lock_guard guard(record->lock);
		record->outputs.push_back(*output);
	}
	if (++record->count == record->stopAfter)
		JexDisplayLink_stop(link);
	return 0;
}

TEST(JexDisplayLink, CallsBackOncePerRefreshPeriodUntilStopped)
{
	JexDisplayLink *link = JexDisplayLink_createWithMainDisplay();
	ASSERT_NE(link, nullptr);
	int64_t period;
	int32_t scale;
	JexDisplayLink_getNominalOutputVideoRefreshPeriod(link, &period, &scale);
	ASSERT_GT(period, 0);
	EXPECT_EQ(scale, 1000000000);

	Record record;
	record.stopAfter = 5;
	JexDisplayLink_setOutputCallback(link, recordCallback, &record);
	JexDisplayLink_start(link);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return !JexDisplayLink_isRunning(link); }));
	JexDisplayLink_release(link);

	// Stopped from inside the fifth callback: no sixth.
	ASSERT_EQ(record.outputs.size(), 5u);
	// A step may span several periods: with a period of 16666667, a step of 33333334 passes.
	for (size_t i = 1; i < record.outputs.size(); ++i) {
		int64_t step = record.outputs[i].videoTime - record.outputs[i - 1].videoTime;
		EXPECT_GT(step, 0);
		EXPECT_EQ(step % period, 0) << "video times fall on whole refresh periods";
	}
}

TEST(JexDisplayLink, TheRefreshRateIsTheDisplaysOwn)
{
	JEX_REQUIRE_X_DISPLAY();
	double rate = JexXDisplay_getMainDisplayRefreshRate();
	JexDisplayLink *link = JexDisplayLink_createWithMainDisplay();
	int64_t period;
	int32_t scale;
	JexDisplayLink_getNominalOutputVideoRefreshPeriod(link, &period, &scale);
	// Units per second over units per refresh gives hertz: 1000000000 / 16666667 is about 60.
	EXPECT_NEAR(static_cast<double>(scale) / period, rate > 0 ? rate : 60, 0.01);
	JexDisplayLink_release(link);
}

} // namespace
