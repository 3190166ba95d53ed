// Serial, concurrent, global and main queues.
//
// A serial queue is a concurrent queue whose every block is exclusive (a barrier): blocks
// leave `waiting` in FIFO order, a non-exclusive one as soon as no exclusive one runs, an
// exclusive one once nothing runs. A started block goes to the pool, or, for `sync`, is
// handed to the waiting caller, who runs it on its own thread. Every waiting or running block
// holds a reference to its queue, so a released queue finishes its work before it goes.

#include "JexDispatchObject.h"
#include "JexDispatchPool.h"

#include <atomic>
#include <cassert>
#include <deque>
#include <string>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

enum class Kind { serial, concurrent, global, main };

// A caller of sync waiting for its block's turn.
struct Ticket {
	std::mutex mutex;
	std::condition_variable condition;
	bool granted = false;

	void grant()
	{
		std::lock_guard lock(mutex);
		granted = true;
		condition.notify_one();
	}

	void wait()
	{
		std::unique_lock lock(mutex);
		JexDispatchPool::waitUntil(condition, lock, JexDispatchTime_forever, [this] { return granted; });
	}
};

struct Item {
	std::function<void()> block; // empty for a sync caller's turn
	bool exclusive;
	Ticket *ticket;
};

} // namespace

struct JexDispatchQueue {
	JexDispatchQueue(const char *label, Kind kind, bool interactive)
	    : label(label ? label : ""), kind(kind), interactive(interactive)
	{}

	const std::string label;
	const Kind kind;
	const bool interactive;
	std::atomic<long> references{1};

	std::mutex mutex;
	std::deque<Item> waiting;
	long runningCount = 0;
	bool exclusiveRunning = false;

	// Main queue only: readable while blocks wait.
	int wakeFd = -1;
};

namespace {

// The queues whose blocks the calling thread runs, innermost first.
struct Frame {
	JexDispatchQueue *queue;
	bool exclusive;
	Frame *outer;
};
thread_local Frame *currentFrame = nullptr;

// Marks the calling thread as running one of queue's blocks for the scope.
class FrameScope {
public:
	FrameScope(JexDispatchQueue *queue, bool exclusive) : frame{queue, exclusive, currentFrame}
	{
		currentFrame = &frame;
	}
	~FrameScope() { currentFrame = frame.outer; }
	FrameScope(const FrameScope &) = delete;
	FrameScope &operator=(const FrameScope &) = delete;

private:
	Frame frame;
};

void runBlock(JexDispatchQueue *queue, bool exclusive, const std::function<void()> &block)
{
	FrameScope scope(queue, exclusive);
	block();
}

// The innermost block of queue that the calling thread runs, or NULL.
Frame *findFrame(JexDispatchQueue *queue)
{
	Frame *frame = currentFrame;
	while (frame && frame->queue != queue)
		frame = frame->outer;
	return frame;
}

JexDispatchQueue *globalQueue()
{
	static JexDispatchQueue *queue = new JexDispatchQueue("org.jex.dispatch.global", Kind::global, false);
	return queue;
}

JexDispatchQueue *mainQueue()
{
	static JexDispatchQueue *queue = [] {
		auto made = new JexDispatchQueue("org.jex.dispatch.main", Kind::main, false);
		made->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
		assert(made->wakeFd >= 0);
		return made;
	}();
	return queue;
}

bool isSingleton(JexDispatchQueue *queue)
{
	return queue->kind == Kind::global || queue->kind == Kind::main;
}

void retainQueue(JexDispatchQueue *queue)
{
	if (!isSingleton(queue))
		JexDispatchObject::retain(queue);
}

void releaseQueue(JexDispatchQueue *queue)
{
	if (!isSingleton(queue))
		JexDispatchObject::release(queue);
}

void pumpLocked(JexDispatchQueue *queue);

void finish(JexDispatchQueue *queue, bool exclusive)
{
	{
		std::lock_guard lock(queue->mutex);
		--queue->runningCount;
		if (exclusive)
			queue->exclusiveRunning = false;
		pumpLocked(queue);
	}
	releaseQueue(queue);
}

void startLocked(JexDispatchQueue *queue, Item item)
{
	++queue->runningCount;
	if (item.exclusive)
		queue->exclusiveRunning = true;
	if (item.ticket) {
		item.ticket->grant();
		return;
	}
	JexDispatchPool::submit(
	    [queue, exclusive = item.exclusive, block = std::move(item.block)] {
		    runBlock(queue, exclusive, block);
		    finish(queue, exclusive);
	    },
	    queue->interactive);
}

void pumpLocked(JexDispatchQueue *queue)
{
	while (!queue->waiting.empty() && !queue->exclusiveRunning) {
		if (queue->waiting.front().exclusive && queue->runningCount > 0)
			return;
		Item item = std::move(queue->waiting.front());
		queue->waiting.pop_front();
		startLocked(queue, std::move(item));
	}
}

void enqueue(JexDispatchQueue *queue, Item item)
{
	retainQueue(queue);
	std::lock_guard lock(queue->mutex);
	queue->waiting.push_back(std::move(item));
	pumpLocked(queue);
}

bool isExclusive(JexDispatchQueue *queue, bool barrier)
{
	return queue->kind == Kind::serial || barrier;
}

void asyncOnMainQueue(std::function<void()> block)
{
	JexDispatchQueue *queue = mainQueue();
	std::lock_guard lock(queue->mutex);
	if (queue->waiting.empty()) {
		uint64_t one = 1;
		[[maybe_unused]] ssize_t written = write(queue->wakeFd, &one, sizeof one);
	}
	queue->waiting.push_back({std::move(block), true, nullptr});
}

// From another thread the block runs on the main thread, and the caller waits for it.
void syncOnMainQueue(const std::function<void()> &block)
{
	if (JexDispatch_isMainThread()) {
		runBlock(mainQueue(), true, block);
		return;
	}
	Ticket done;
	asyncOnMainQueue([&] {
		block();
		done.grant();
	});
	done.wait();
}

void async(JexDispatchQueue *queue, std::function<void()> block, bool barrier)
{
	assert(queue && "a block needs a queue");
	if (queue->kind == Kind::main)
		asyncOnMainQueue(std::move(block));
	else if (queue->kind == Kind::global)
		JexDispatchPool::submit([block = std::move(block)] { runBlock(globalQueue(), false, block); }, false);
	else
		enqueue(queue, {std::move(block), isExclusive(queue, barrier), nullptr});
}

void sync(JexDispatchQueue *queue, const std::function<void()> &block, bool barrier)
{
	assert(queue && "a block needs a queue");
	if (queue->kind == Kind::main) {
		syncOnMainQueue(block);
		return;
	}
	if (queue->kind == Kind::global) {
		runBlock(queue, false, block);
		return;
	}
	bool exclusive = isExclusive(queue, barrier);
	Frame *running = findFrame(queue);
	assert(!(running && (exclusive || running->exclusive)) && "sync onto a queue this thread is running: deadlock");
	if (running && !exclusive) {
		// Already inside one of this concurrent queue's blocks: waiting behind a barrier
		// that waits for us would never end.
		retainQueue(queue);
		{
			std::lock_guard lock(queue->mutex);
			++queue->runningCount;
		}
	} else {
		Ticket ticket;
		enqueue(queue, {nullptr, exclusive, &ticket});
		ticket.wait();
	}
	// The queue moves on even when the block throws to the caller.
	struct Finisher {
		JexDispatchQueue *queue;
		bool exclusive;
		~Finisher() { finish(queue, exclusive); }
	} finisher{queue, exclusive};
	runBlock(queue, exclusive, block);
}

thread_local const pid_t threadId = gettid();
std::atomic<pid_t> mainThreadId{0};

} // namespace

JexDispatchQueue *JexDispatchQueue_create(const char *label, JexDispatchQueueAttribute attribute)
{
	Kind kind = attribute == JexDispatchQueueAttribute_concurrent ? Kind::concurrent : Kind::serial;
	return new JexDispatchQueue(label, kind, attribute == JexDispatchQueueAttribute_serialInteractive);
}

void JexDispatchQueue_retain(JexDispatchQueue *queue)
{
	if (queue)
		retainQueue(queue);
}

void JexDispatchQueue_release(JexDispatchQueue *queue)
{
	if (queue)
		releaseQueue(queue);
}

const char *JexDispatchQueue_getLabel(JexDispatchQueue *queue)
{
	return queue ? queue->label.c_str() : "";
}

JexDispatchQueue *JexDispatch_getGlobalQueue(void)
{
	return globalQueue();
}

JexDispatchQueue *JexDispatch_getMainQueue(void)
{
	return mainQueue();
}

JexDispatchQueue *JexDispatch_getCurrentQueue(void)
{
	return currentFrame ? currentFrame->queue : nullptr;
}

void JexDispatch_setMainThread(void)
{
	mainThreadId.store(threadId, std::memory_order_relaxed);
}

bool JexDispatch_isMainThread(void)
{
	pid_t mainThread = mainThreadId.load(std::memory_order_relaxed);
	return threadId == (mainThread ? mainThread : getpid());
}

int JexDispatch_getMainQueueWakeFileDescriptor(void)
{
	return mainQueue()->wakeFd;
}

void JexDispatch_drainMainQueue(void)
{
	assert(JexDispatch_isMainThread() && "the main queue runs on the main thread");
	JexDispatchQueue *queue = mainQueue();
	std::deque<Item> pending;
	{
		std::lock_guard lock(queue->mutex);
		pending.swap(queue->waiting);
		uint64_t count;
		[[maybe_unused]] ssize_t drained = read(queue->wakeFd, &count, sizeof count);
	}
	while (!pending.empty()) {
		Item item = std::move(pending.front());
		pending.pop_front();
		runBlock(queue, true, item.block);
	}
}

void JexDispatch_async(JexDispatchQueue *queue, std::function<void()> block)
{
	async(queue, std::move(block), false);
}

void JexDispatch_sync(JexDispatchQueue *queue, std::function<void()> block)
{
	sync(queue, block, false);
}

void JexDispatch_barrierAsync(JexDispatchQueue *queue, std::function<void()> block)
{
	async(queue, std::move(block), true);
}

void JexDispatch_barrierSync(JexDispatchQueue *queue, std::function<void()> block)
{
	sync(queue, block, true);
}
