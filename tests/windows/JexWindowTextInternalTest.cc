/*
 * Exercises the text window directly: which triggers typing fires, which edits are refused, and
 * how lines, scrolling, the edit menu and real key events behave. Before each test a new window
 * gets three recording triggers that append to one shared list, so the order of entries is the
 * order of firing. Text goes in by three routes: appended as a line by the program, inserted as if
 * typed, or sent as X key presses that arrive through the main loop. Tests that need pixels,
 * scrolling or keys show the window first.
 */
#include "JexWindowTextInternal.h"

#include "JexApp.h"
#include "JexHeap.h"
#include "JexLog.h"
#include "JexTestDisplay.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> fired;

// A trigger receives nothing but the text, so its kind is built into the function: record<'W'>
// given "beta" adds "W:beta". The text is copied before the release, which may free it.
template <char Kind>
void record(JexText text)
{
	JexRetain(text);
	fired.push_back(std::string(1, Kind) + ":" + text);
	JexRelease(text);
}

std::vector<std::string> logged;

void keepLog(const char *, unsigned int, const char *, const char *message)
{
	// Stored as a std::string, so the entry does not depend on how long the message lives.
	logged.push_back(message);
}

class JexWindowTextInternalTest : public testing::Test {
protected:
	void SetUp() override
	{
		JEX_REQUIRE_X_DISPLAY();
		fired.clear();
		window = std::make_unique<JexWindowTextInternal>();
		// The order is line, word, character, while typing fires them the other way round.
		window->enableTriggers(record<'L'>, record<'W'>, record<'C'>);
	}

	void show()
	{
		window->orderFront();
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] { return window->isVisible(); }));
	}

	std::unique_ptr<JexWindowTextInternal> window;
};

struct TypingCase {
	const char *appended;  // a line the composition appends first, or NULL
	std::u16string before; // typed before the recording starts
	std::vector<std::u16string> typed;
	std::vector<std::string> expected;
};

TEST_F(JexWindowTextInternalTest, TypingAtTheEndFiresCharacterWordAndLine)
{
	// A newline after "alpha beta" fires the character, then the word since the last space, then
	// the line. An appended "alpha" ends its own line, so typing "b" and a newline gives the line
	// "b" alone. A second space in a row has no word before it and fires only the character. In "x
	// y" plus newline after "ab", both the space and the newline measure the old text, so "ab" is
	// reported as the word twice.
	const TypingCase cases[] = {
	    {nullptr, u"alpha beta", {u"\n"}, {"C:\n", "W:beta", "L:alpha beta"}},
	    {"alpha", u"", {u"b", u"\n"}, {"C:b", "C:\n", "W:b", "L:b"}},
	    {nullptr, u"a ", {u" "}, {"C: "}},
	    // Several characters at once: the word and line measure the text before all of them.
	    {nullptr, u"ab", {u"x y\n"}, {"C:x", "C: ", "W:ab", "C:y", "C:\n", "W:ab", "L:ab"}},
	};
	for (const TypingCase &typing : cases) {
		window = std::make_unique<JexWindowTextInternal>();
		window->enableTriggers(record<'L'>, record<'W'>, record<'C'>);
		if (typing.appended)
			window->appendLine(typing.appended);
		// The text typed beforehand goes in with triggers off, so it sets the scene without adding
		// entries.
		window->disableTriggers();
		window->insertText(typing.before);
		window->enableTriggers(record<'L'>, record<'W'>, record<'C'>);
		fired.clear();
		for (const std::u16string &typed : typing.typed)
			window->insertText(typed);
		EXPECT_EQ(fired, typing.expected) << window->getText();
	}
}

TEST_F(JexWindowTextInternalTest, OnlyTheEndOfTheTextChanges)
{
	window->appendLine("alpha");
	// The text is "alpha" plus a newline, 6 characters, so its end is at 6. Inserting at 2,
	// deleting back from 6 and replacing the whole selection are all refused, and fire nothing
	// although the triggers are on. Appending the line fired nothing either.
	window->setSelectedRange({2, 0});
	window->insertText(u"x");
	window->setSelectedRange({6, 0});
	window->deleteBackward();
	window->setSelectedRange({0, 6});
	window->insertText(u"y");
	EXPECT_EQ(window->getText(), "alpha\n");
	EXPECT_TRUE(fired.empty());

	window->disableTriggers();
	window->setSelectedRange({6, 0});
	window->insertText(u"z");
	EXPECT_EQ(window->getText(), "alpha\nz");
	EXPECT_TRUE(fired.empty()) << "disabled triggers fire nothing";
}

TEST_F(JexWindowTextInternalTest, NonUtf8LinesAreRefusedWithAWarning)
{
	logged.clear();
	JexLog_setSink(keepLog);
	window->appendLine("ok");
	// The bytes 0xff and 0xfe never occur in UTF-8. The line is dropped whole, its readable start
	// included.
	window->appendLine("bad \xff\xfe");
	JexLog_setSink(nullptr);
	EXPECT_EQ(window->getText(), "ok\n");
	EXPECT_EQ(logged, (std::vector<std::string>{
	                      "Warning: Attempting to write non-UTF-8 text to a console window.  Ignoring."}));
}

TEST_F(JexWindowTextInternalTest, TheWindowShowsItsLines)
{
	show();
	EXPECT_EQ(window->getTitle(), "JexWindowTextInternalTest");
	window->appendLine("alpha");
	window->appendLine("beta");
	EXPECT_EQ(window->getText(), "alpha\nbeta\n");

	Display *display = window->xDisplay();
	XSync(display, False);
	// XGetImage needs a viewable window, which is why the test shows it first.
	XImage *image = XGetImage(display, window->xWindow(), 0, 0, window->getContentWidth(), window->getContentHeight(),
	                          AllPlanes, ZPixmap);
	ASSERT_NE(image, nullptr);
	// Runs of rows with dark pixels: one per line of text.
	int lines = 0;
	bool inLine = false;
	for (int y = 0; y < image->height; ++y) {
		bool dark = false;
		for (int x = 0; x < image->width && !dark; ++x)
			dark = (XGetPixel(image, x, y) & 0xff) < 0x80;
		// Counts the first row of each dark run, so rows light, dark, dark, light, dark make two
		// lines.
		lines += dark && !inLine;
		inLine = dark;
	}
	EXPECT_EQ(lines, 2) << "alpha and beta, one above the other";
	XDestroyImage(image);
}

TEST_F(JexWindowTextInternalTest, AppendingFollowsTheEndOnlyWhenItIsShown)
{
	show();
	for (int i = 0; i < 100; ++i)
		window->appendLine("line");
	double bottom = window->getTextHeight() - window->getContentHeight();
	// The hundred lines have to overflow the window, or there would be no scrolling to test.
	ASSERT_GT(bottom, 0);
	EXPECT_DOUBLE_EQ(window->getScrollOffset(), bottom);

	window->scrollTo(0);
	window->appendLine("more");
	EXPECT_EQ(window->getScrollOffset(), 0) << "the user's scroll position stays";

	// Asks for more than the largest offset, which is the text height less the content height; the
	// view still has to count as being at the end. The bottom is worked out again below because
	// the new line made the text taller.
	window->scrollTo(window->getTextHeight());
	window->appendLine("last");
	EXPECT_DOUBLE_EQ(window->getScrollOffset(), window->getTextHeight() - window->getContentHeight());
}

TEST_F(JexWindowTextInternalTest, TheEditMenuIsInstalledWhileMainAndCopiesTheSelection)
{
	auto shellItem = JexMenuItem_make(
	    "Shell", [] {}, "q");
	// Keeps the earlier menu so that the last line can put it back for later tests.
	std::shared_ptr<JexMenu> before = JexApp_setMenuItems({shellItem});
	window->appendLine("alpha");
	window->becomeMainWindow();
	ASSERT_TRUE(window->getEditCopyMenuItem());
	EXPECT_EQ(window->getEditCopyMenuItem()->title, "Copy");
	EXPECT_EQ(window->getEditSelectAllMenuItem()->title, "Select All");
	EXPECT_FALSE(window->getEditCopyMenuItem()->isEnabled()) << "nothing selected";
	// A disabled item does not answer its key, so the copy is not performed until something is
	// selected.
	EXPECT_FALSE(JexApp_performKeyEquivalent("c", JexMenuModifier_command));

	EXPECT_TRUE(JexApp_performKeyEquivalent("a", JexMenuModifier_command));
	// Five letters and the newline that appending added.
	EXPECT_EQ(window->getSelectedRange().length, 6u);
	EXPECT_TRUE(window->getEditCopyMenuItem()->isEnabled());
	EXPECT_TRUE(JexApp_performKeyEquivalent("c", JexMenuModifier_command));
	EXPECT_EQ(JexXDisplay_getOwnClipboardText(), "alpha\n");

	window->resignMainWindow();
	ASSERT_TRUE(JexApp_getMainMenu());
	EXPECT_EQ(JexApp_getMainMenu()->items.front(), shellItem) << "the shell's menu is back";
	JexApp_setMenu(before);
}

TEST_F(JexWindowTextInternalTest, KeysTypedIntoTheWindowFireTheTriggers)
{
	show();
	Display *display = window->xDisplay();
	for (KeySym key : {XK_h, XK_i, XK_Return})
		JexTestDisplay_pressKey(display, window->xWindow(), key);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->getText() == "hi\n"; }));
	EXPECT_EQ(fired, (std::vector<std::string>{"C:h", "C:i", "C:\n", "W:hi", "L:hi"}));

	JexTestDisplay_pressKey(display, window->xWindow(), XK_BackSpace);
	// The x also serves as a marker: it is sent after the backspace, so once it shows, the
	// backspace has had its turn and the newline is still there.
	JexTestDisplay_pressKey(display, window->xWindow(), XK_x);
	EXPECT_TRUE(JexTestMainLoop_runUntil([&] { return window->getText() == "hi\nx"; })) << "backspace is refused";
}

} // namespace
