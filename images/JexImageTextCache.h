#pragma once
// The process's cache of text images: a text with its font and four rendering parameters maps
// to the image drawn for it and the corners of its text block. Entries not asked for during more
// than a second are dropped by a sweep that runs every second; the cache holds the only
// reference to each image, so whoever keeps one beyond its immediate use retains it.

#include "JexFont.h"
#include "JexImage.h"
#include "JexPoint2d.h"

#include <string>
#include <utility>

// A font with the backing scale factor, vertical scale, rotation and wrap width, ordered by the
// font and then the four numbers. It holds a reference to the font's name.
class JexFontClass {
public:
	JexFontClass(JexFont font, float backingScaleFactor, float verticalScale, float rotation, float wrapWidth);
	JexFontClass(const JexFontClass &other);
	JexFontClass &operator=(const JexFontClass &) = delete;
	~JexFontClass();
	bool operator<(const JexFontClass &other) const;

	JexFont font;
	float backingScaleFactor;
	float verticalScale;
	float rotation;
	float wrapWidth;
};

// The text's bytes, then its font class.
typedef std::pair<std::string, JexFontClass> JexImageTextCacheKey;

extern "C" {
// Load time: the cache is not made yet.
void JexImageTextCache_preinit(void);
// Once, on first use: the map, its lock and the sweep timer.
void JexImageTextCache_init(void);
// The sweep: drops every entry last used more than a second ago and releases its image.
void JexImageTextCache_cleanup(void *context);
// Exit: stops the sweep and releases every cached image.
void JexImageTextCache_fini(void);
}

// The cached image for the key, borrowed, with its corners copied to corners when given; NULL
// when absent. Makes the cache on first use.
JexImage JexImageTextCache_find(const JexImageTextCacheKey &key, JexPoint2d *corners);
// Caches a newly drawn image with its corners and returns it; when another thread cached the key
// first, frees the new image and returns that one, copying its corners to callerCorners.
JexImage JexImageTextCache_offer(const JexImageTextCacheKey &key, JexImage image, const JexPoint2d corners[4],
                                 JexPoint2d *callerCorners);
