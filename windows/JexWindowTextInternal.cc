/*
 * Keeps the console's text as one UTF-16 string and shows it through a Pango layout drawn with
 * Cairo. Typed text must pass textViewShouldChangeTextInRange, which can refuse the edit and fires
 * the triggers, before replace changes the string; appended lines skip that gate and fire nothing.
 * A change to text, selection or width needs layOut, which refreshes the layout and textHeight,
 * then scrollTo where the offset may be affected, and draw last. Pango counts in UTF-8 bytes, so
 * positions are converted on the way in and out.
 */
#include "JexWindowTextInternal.h"

#include "JexApp.h"
#include "JexLog.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cairo-xlib.h>
#include <pango/pangocairo.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace {

constexpr int windowWidth = 400, windowHeight = 600;
constexpr unsigned textWindowStyle =
    JexPlatformWindow::titled | JexPlatformWindow::miniaturizable | JexPlatformWindow::resizable;
// Monaco's role: the monospaced family at the system's default size.
constexpr const char *fontDescription = "Monospace 12";
// layOut, draw and mouseDown must use the same inset, or clicks land beside the glyphs they point
// at.
constexpr double textInset = 5;

bool isNewline(char16_t c)
{
	return (c >= 0x0a && c <= 0x0d) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespaceOrNewline(char16_t c)
{
	return u_isUWhiteSpace(c) || isNewline(c);
}

// The first pass only measures and normally ends in an overflow error, which must be reset because
// ICU does nothing when handed a failed status. An unpaired surrogate becomes U+FFFD.
std::string utf8Of(std::u16string_view units)
{
	int32_t length = 0;
	UErrorCode error = U_ZERO_ERROR;
	u_strToUTF8WithSub(nullptr, 0, &length, units.data(), static_cast<int32_t>(units.size()), 0xfffd, nullptr, &error);
	std::string utf8(length, '\0');
	error = U_ZERO_ERROR;
	u_strToUTF8WithSub(utf8.data(), length, &length, units.data(), static_cast<int32_t>(units.size()), 0xfffd, nullptr,
	                   &error);
	return utf8;
}

// False when the text is not UTF-8.
bool utf16Of(const std::string &utf8, std::u16string &units)
{
	int32_t length = 0;
	UErrorCode error = U_ZERO_ERROR;
	u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &error);
	if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error))
		return false;
	units.resize(length);
	error = U_ZERO_ERROR;
	u_strFromUTF8(reinterpret_cast<UChar *>(units.data()), length, &length, utf8.data(),
	              static_cast<int32_t>(utf8.size()), &error);
	// The buffer has no room for a terminator; ICU reports that as a warning, which still counts
	// as success.
	return U_SUCCESS(error);
}

void fire(JexWindowTextInternal::Trigger trigger, std::u16string_view units)
{
	if (trigger)
		trigger(JexText_make(utf8Of(units).c_str()));
}

// Fires with the text after the last separator, unless that is empty.
template <class IsSeparator>
void fireLast(JexWindowTextInternal::Trigger trigger, const std::u16string &text, IsSeparator isSeparator)
{
	// The distance from the match to rend counts the units up to and including the separator: in
	// "ab cd" it is 3, so "cd" is fired. For "ab " start equals the size and nothing is fired.
	auto last = std::find_if(text.rbegin(), text.rend(), isSeparator);
	size_t start = last == text.rend() ? 0 : static_cast<size_t>(text.rend() - last);
	if (start < text.size())
		fire(trigger, std::u16string_view(text).substr(start));
}

} // namespace

JexWindowTextInternal::JexWindowTextInternal()
    : JexPlatformWindow(windowWidth, windowHeight, textWindowStyle),
      layout(pango_layout_new(pango_font_map_create_context(pango_cairo_font_map_get_default()))),
      textFont(pango_font_description_from_string(fontDescription))
{
	// The layout holds the only reference to its context.
	g_object_unref(pango_layout_get_context(layout));
	char *name = JexApp_getName();
	setTitle(name);
	free(name);
	pango_layout_set_font_description(layout, textFont);
	pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
	layOut();
}

JexWindowTextInternal::~JexWindowTextInternal()
{
	g_object_unref(layout);
	pango_font_description_free(textFont);
}

// Approves an edit without making it. A non-empty range within the text starts before its end, so
// deletions and typing over a selection are refused, without firing triggers.
bool JexWindowTextInternal::textViewShouldChangeTextInRange(Range affected, const std::u16string &replacement)
{
	// Only insertions at the very end: no input method composes marked text in this view, so
	// the marked range that could end the text is always empty.
	if (affected.location != text.size())
		return false;
	if (triggersEnabled && !replacement.empty())
		fireTriggers(replacement);
	return true;
}

// The replacement is not in text yet, because insertText calls replace only after approval. A line
// feed typed after "say hi" fires itself as a character, then the word "hi", then the line "say
// hi".
void JexWindowTextInternal::fireTriggers(const std::u16string &replacement)
{
	for (char16_t c : replacement) {
		fire(typedCharacter, std::u16string_view(&c, 1));
		if (isWhitespaceOrNewline(c))
			fireLast(typedWord, text, isWhitespaceOrNewline);
		if (isNewline(c))
			fireLast(typedLine, text, isNewline);
	}
}

void JexWindowTextInternal::becomeMainWindow()
{
	JexPlatformWindow::becomeMainWindow();
	editCopyMenuItem = JexMenuItem_make(
	    "Copy", [this] { copyText(); }, "c");
	editSelectAllMenuItem = JexMenuItem_make(
	    "Select All", [this] { selectAllText(); }, "a");
	// The closure captures a plain pointer, since a shared one would make the item own itself and
	// never be freed.
	for (const auto &item : {editCopyMenuItem, editSelectAllMenuItem})
		item->validate = [this, item = item.get()] { return validateUserInterfaceItem(*item); };
	auto edit = std::make_shared<JexMenuItem>();
	edit->submenu = std::make_shared<JexMenu>();
	edit->submenu->title = "Edit";
	edit->submenu->items = {editCopyMenuItem, editSelectAllMenuItem};
	oldMenu = JexApp_setMenuItems({edit});
}

void JexWindowTextInternal::resignMainWindow()
{
	JexPlatformWindow::resignMainWindow();
	restoreMenu();
}

void JexWindowTextInternal::windowWillClose()
{
	JexPlatformWindow::resignMainWindow();
	restoreMenu();
}

void JexWindowTextInternal::restoreMenu()
{
	// Only a window that installed its menu gives one back.
	if (!editCopyMenuItem)
		return;
	JexApp_setMenu(std::move(oldMenu));
	oldMenu = nullptr;
	// Clearing this marks the menu as given back, so closing a window that has already resigned
	// does not restore it twice.
	editCopyMenuItem = nullptr;
	editSelectAllMenuItem = nullptr;
}

void JexWindowTextInternal::enableTriggers(Trigger line, Trigger word, Trigger character)
{
	triggersEnabled = true;
	typedLine = line;
	typedWord = word;
	typedCharacter = character;
}

void JexWindowTextInternal::disableTriggers()
{
	triggersEnabled = false;
	typedLine = typedWord = typedCharacter = nullptr;
}

bool JexWindowTextInternal::isAtBottom() const
{
	double visibleMaxY = std::min(scrollOffset + getContentHeight(), textHeight);
	// The cast drops the fraction: with a height of 1000, a visible end at 999.5 counts as the
	// bottom and one at 999 does not.
	return static_cast<int>(visibleMaxY - textHeight) == 0;
}

void JexWindowTextInternal::appendLine(const char *line)
{
	// Must be measured before layOut raises textHeight, or the old offset would no longer look
	// like the end.
	bool atBottom = isAtBottom();
	std::u16string units;
	if (!line || !utf16Of(std::string(line) + "\n", units)) {
		JEX_LOG("Warning: Attempting to write non-UTF-8 text to a console window.  Ignoring.");
		return;
	}
	// An insertion point at the end stays at the end, so what the user types follows the line.
	if (selectedRange.location == text.size())
		selectedRange.location += units.size();
	text += units;
	layOut();
	if (atBottom)
		scrollTo(textHeight);
	draw();
}

void JexWindowTextInternal::copyText()
{
	if (selectedRange.length)
		JexXDisplay_setClipboardText(
		    xWindow(), utf8Of(std::u16string_view(text).substr(selectedRange.location, selectedRange.length)));
}

void JexWindowTextInternal::selectAllText()
{
	setSelectedRange({0, text.size()});
}

bool JexWindowTextInternal::validateUserInterfaceItem(const JexMenuItem &item) const
{
	if (editCopyMenuItem && &item == editCopyMenuItem.get())
		return selectedRange.length > 0;
	return static_cast<bool>(item.action);
}

void JexWindowTextInternal::insertText(const std::u16string &characters)
{
	// The selection is read again for replace: if a trigger called appendLine, the insertion point
	// has moved and the typed text goes after that line.
	if (textViewShouldChangeTextInRange(selectedRange, characters))
		replace(selectedRange, characters);
}

void JexWindowTextInternal::deleteBackward()
{
	Range affected = selectedRange;
	if (!affected.length && affected.location > 0)
		affected = {affected.location - 1, 1};
	if (affected.length && textViewShouldChangeTextInRange(affected, u""))
		replace(affected, u"");
}

void JexWindowTextInternal::replace(Range range, const std::u16string &replacement)
{
	text.replace(range.location, range.length, replacement);
	selectedRange = {range.location + replacement.size(), 0};
	layOut();
	scrollTo(textHeight);
	draw();
}

std::string JexWindowTextInternal::getText() const
{
	return utf8Of(text);
}

void JexWindowTextInternal::setSelectedRange(Range range)
{
	// Limiting the location first keeps the subtraction below from wrapping. With 10 units of
	// text, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
	range.location = std::min(range.location, text.size());
	range.length = std::min(range.length, text.size() - range.location);
	selectedRange = range;
	layOut();
	draw();
}

void JexWindowTextInternal::scrollTo(double offset)
{
	// The inner max keeps the upper limit from dropping below the lower one, which std::clamp
	// forbids. For 1000 points of text in a 600 point view the limit is 400, so passing textHeight
	// means the bottom.
	scrollOffset = std::clamp(offset, 0.0, std::max(0.0, textHeight - getContentHeight()));
}

// Backspace is matched by key before the characters are looked at, so text delivered with that key
// is not inserted.
void JexWindowTextInternal::keyDown(const std::string &characters, KeySym key, unsigned modifiers)
{
	std::u16string units;
	if (modifiers & JexMenuModifier_command)
		JexPlatformWindow::keyDown(characters, key, modifiers);
	else if (key == XK_BackSpace)
		deleteBackward();
	else if (!characters.empty() && utf16Of(characters, units))
		insertText(units);
}

void JexWindowTextInternal::mouseDown(double x, double y)
{
	int index, trailing;
	pango_layout_xy_to_index(layout, static_cast<int>((x - textInset) * PANGO_SCALE),
	                         static_cast<int>((y + scrollOffset - textInset) * PANGO_SCALE), &index, &trailing);
	std::string utf8 = utf8Of(text);
	// index is the byte offset of the character hit, and trailing counts the characters to step
	// over when the click falls in its later half. There, a leading "é" gives 0 and 1, hence byte
	// 2 and unit 1.
	const char *position = g_utf8_offset_to_pointer(utf8.c_str() + index, trailing);
	std::u16string before;
	utf16Of(utf8.substr(0, static_cast<size_t>(position - utf8.c_str())), before);
	setSelectedRange({before.size(), 0});
}

void JexWindowTextInternal::scrollWheel(double points)
{
	scrollTo(scrollOffset + points);
	draw();
}

void JexWindowTextInternal::didResize()
{
	layOut();
	// Rewrapping can shorten the text, so the old offset is limited again.
	scrollTo(scrollOffset);
	draw();
}

void JexWindowTextInternal::layOut()
{
	std::string utf8 = utf8Of(text);
	pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
	// Pango takes a width of -1 as no wrapping, so a window narrower than both insets gets 1 unit
	// instead of a negative width.
	pango_layout_set_width(layout, std::max(1, static_cast<int>((getContentWidth() - 2 * textInset) * PANGO_SCALE)));
	PangoAttrList *attributes = pango_attr_list_new();
	if (selectedRange.length) {
		// Pango counts in UTF-8 bytes.
		std::u16string_view all(text);
		PangoAttribute *highlight = pango_attr_background_new(0xb400, 0xd700, 0xff00);
		highlight->start_index = static_cast<guint>(utf8Of(all.substr(0, selectedRange.location)).size());
		highlight->end_index =
		    highlight->start_index +
		    static_cast<guint>(utf8Of(all.substr(selectedRange.location, selectedRange.length)).size());
		pango_attr_list_insert(attributes, highlight);
	}
	// Set even when the list is empty, which removes an earlier highlight.
	pango_layout_set_attributes(layout, attributes);
	pango_attr_list_unref(attributes);
	int width, height;
	pango_layout_get_pixel_size(layout, &width, &height);
	textHeight = height + 2 * textInset;
}

void JexWindowTextInternal::draw()
{
	if (!isVisible())
		return;
	Display *display = xDisplay();
	cairo_surface_t *surface = cairo_xlib_surface_create(
	    display, xWindow(), DefaultVisual(display, DefaultScreen(display)), getContentWidth(), getContentHeight());
	cairo_t *cairo = cairo_create(surface);
	cairo_set_source_rgb(cairo, 1, 1, 1);
	cairo_paint(cairo);
	cairo_translate(cairo, textInset, textInset - scrollOffset);
	cairo_set_source_rgb(cairo, 0, 0, 0);
	pango_cairo_show_layout(cairo, layout);
	cairo_destroy(cairo);
	cairo_surface_flush(surface);
	cairo_surface_destroy(surface);
	// Sends the drawing requests now instead of leaving them in Xlib's buffer.
	XFlush(display);
}
