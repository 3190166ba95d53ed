/*
 * Looks up and stores drawn text images in one ordered map, guarded by a semaphore used as a lock.
 * A find creates the map, the lock and a repeating timer the first time round, and an offer relies
 * on that having happened. Finds and offers refresh an entry's time stamp, which the timer's sweep
 * compares with the clock to choose what to drop. At exit the timer is cancelled and waited for
 * before the map is torn down.
 */
#include "JexImageTextCache.h"

#include "JexDispatch.h"
#include "JexLog.h"
#include "JexReal.h"

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

struct Entry {
	JexImage image; // the map's reference
	std::array<JexPoint2d, 4> corners;
	double lastUsed; // JexLogGetTime seconds
};

typedef std::map<JexImageTextCacheKey, Entry> Map;

// Entries older than this at a sweep are dropped; the sweep runs as often.
const double maximumAge = 1.0;

Map *JexImageTextCache = nullptr;
JexDispatchSemaphore *JexImageTextCache_semaphore = nullptr;
JexDispatchTimer *JexImageTextCache_timer = nullptr;
JexDispatchSemaphore *JexImageTextCache_canceledAndCompleted = nullptr;
long initCache = 0;

// -1, 0 or 1 as a is below, equal to or above b. NaN, which the reals' own order finds equal to
// every number, comes after all numbers here: a map's order must not let one key stand for
// others.
int compareReals(double a, double b)
{
	// Two NaNs compare equal and a single one sorts last: (NaN, 3) gives 1 - 0 = 1, and (3, NaN)
	// gives 0 - 1 = -1.
	if (std::isnan(a) || std::isnan(b))
		return int(std::isnan(a)) - int(std::isnan(b));
	if (JexReal_isLessThan(a, b))
		return -1;
	return JexReal_isLessThan(b, a) ? 1 : 0;
}

void copyCorners(const std::array<JexPoint2d, 4> &from, JexPoint2d *to)
{
	if (to)
		for (size_t i = 0; i < from.size(); ++i)
			to[i] = from[i];
}

void lock()
{
	JexDispatchSemaphore_wait(JexImageTextCache_semaphore, JexDispatchTime_forever);
}

void unlock()
{
	JexDispatchSemaphore_signal(JexImageTextCache_semaphore);
}

// Runs before the program's other load-time initialisers.
__attribute__((constructor(101))) void preinitAtLoad()
{
	JexImageTextCache_preinit();
}

__attribute__((destructor)) void finiAtExit()
{
	JexImageTextCache_fini();
}

} // namespace

JexFontClass::JexFontClass(JexFont font, float backingScaleFactor, float verticalScale, float rotation, float wrapWidth)
    : font(font), backingScaleFactor(backingScaleFactor), verticalScale(verticalScale), rotation(rotation),
      wrapWidth(wrapWidth)
{
	JexFont_retain(font);
}

// The map copies its keys, so each copy takes its own font reference through the main constructor,
// to balance the release in its destructor.
JexFontClass::JexFontClass(const JexFontClass &other)
    : JexFontClass(other.font, other.backingScaleFactor, other.verticalScale, other.rotation, other.wrapWidth)
{}

JexFontClass::~JexFontClass()
{
	JexFont_release(font);
}

bool JexFontClass::operator<(const JexFontClass &other) const
{
	// A NaN point size, like a NaN parameter, after every number.
	if (std::isnan(font.pointSize) != std::isnan(other.font.pointSize))
		return !std::isnan(font.pointSize);
	if (JexFont_isLessThan(font, other.font))
		return true;
	if (JexFont_isLessThan(other.font, font))
		return false;
	// The first parameter that differs decides. Equal keys fall through to false, as std::map
	// requires of its ordering.
	for (auto member : {&JexFontClass::backingScaleFactor, &JexFontClass::verticalScale, &JexFontClass::rotation,
	                    &JexFontClass::wrapWidth})
		if (int order = compareReals(this->*member, other.*member))
			return order < 0;
	return false;
}

extern "C" {

void JexImageTextCache_preinit(void)
{
	JexImageTextCache_timer = nullptr;
}

void JexImageTextCache_init(void)
{
	// A count of 1 admits one thread at a time; the count of 0 below makes fini wait until the
	// cancel handler signals.
	JexImageTextCache_semaphore = JexDispatchSemaphore_create(1);
	JexImageTextCache_canceledAndCompleted = JexDispatchSemaphore_create(0);
	JexImageTextCache = new Map;
	JexImageTextCache_timer = JexDispatchTimer_create(JexDispatch_getGlobalQueue());
	JexDispatchTimer_setTimer(JexImageTextCache_timer, JexDispatchTime_now(), maximumAge, maximumAge);
	JexDispatchTimer_setEventHandler(JexImageTextCache_timer, [] { JexImageTextCache_cleanup(nullptr); });
	JexDispatchTimer_setCancelHandler(JexImageTextCache_timer,
	                                  [] { JexDispatchSemaphore_signal(JexImageTextCache_canceledAndCompleted); });
	JexDispatchTimer_resume(JexImageTextCache_timer);
}

void JexImageTextCache_cleanup(void *)
{
	if (!JexImageTextCache)
		return;
	// Images are collected under the lock but released after it, so that destroying them doesn't
	// hold up a find.
	std::vector<JexImage> evicted;
	lock();
	double now = JexLogGetTime();
	// The comparison is strict: an entry last used at 10.0 survives a sweep at 11.0 and goes at
	// 12.0.
	for (auto entry = JexImageTextCache->begin(); entry != JexImageTextCache->end();)
		if (now - entry->second.lastUsed > maximumAge) {
			evicted.push_back(entry->second.image);
			entry = JexImageTextCache->erase(entry);
		} else
			++entry;
	unlock();
	for (JexImage image : evicted)
		JexImage_release(image);
}

void JexImageTextCache_fini(void)
{
	// A null timer means that init never ran or that fini already did.
	if (!JexImageTextCache_timer)
		return;
	JexDispatchTimer_cancel(JexImageTextCache_timer);
	// The map is walked and deleted below without the lock, so the timer must have finished with
	// it first.
	JexDispatchSemaphore_wait(JexImageTextCache_canceledAndCompleted, JexDispatchTime_forever);
	for (auto &entry : *JexImageTextCache)
		JexImage_release(entry.second.image);
	delete JexImageTextCache;
	JexImageTextCache = nullptr;
	JexDispatchTimer_release(JexImageTextCache_timer);
	JexImageTextCache_timer = nullptr;
}
}

JexImage JexImageTextCache_find(const JexImageTextCacheKey &key, JexPoint2d *corners)
{
	JexDispatch_once(&initCache, JexImageTextCache_init);
	lock();
	JexImage image = nullptr;
	auto found = JexImageTextCache->find(key);
	if (found != JexImageTextCache->end()) {
		image = found->second.image;
		// Copied while the lock is held, since a sweep may erase the entry afterwards. The new
		// time stamp keeps the borrowed image out of the sweep's reach for another second.
		copyCorners(found->second.corners, corners);
		found->second.lastUsed = JexLogGetTime();
	}
	unlock();
	return image;
}

JexImage JexImageTextCache_offer(const JexImageTextCacheKey &key, JexImage image, const JexPoint2d corners[4],
                                 JexPoint2d *callerCorners)
{
	lock();
	auto found = JexImageTextCache->find(key);
	if (found == JexImageTextCache->end()) {
		JexImage_retain(image);
		Entry entry{image, {corners[0], corners[1], corners[2], corners[3]}, JexLogGetTime()};
		JexImageTextCache->emplace(key, entry);
		unlock();
		return image;
	}
	JexImage cached = found->second.image;
	copyCorners(found->second.corners, callerCorners);
	found->second.lastUsed = JexLogGetTime();
	unlock();
	// The losing image has no reference yet, so taking one and dropping it again frees it.
	JexImage_retain(image);
	JexImage_release(image);
	return cached;
}
