#pragma once
// The console window: one scrolling, editable text view in a monospaced font. Lines the
// composition appends appear at the end; what the user types at the end fires the typed
// character, word and line triggers. The text only ever grows at its end. While the window is
// main, an Edit menu (Copy, Select All) replaces the shell's menu. Main thread only.

#include "JexMenu.h"
#include "JexPlatformWindow.h"
#include "JexText.h"

#include <memory>
#include <pango/pango.h>
#include <string>

class JexWindowTextInternal : public JexPlatformWindow {
public:
	typedef void (*Trigger)(JexText);

	// A range of the text in UTF-16 code units.
	struct Range {
		size_t location;
		size_t length;
	};

	JexWindowTextInternal();
	~JexWindowTextInternal() override;

	// The text view's question before every edit: may the range be replaced? Fires the
	// triggers for what is typed at the end.
	bool textViewShouldChangeTextInRange(Range affected, const std::u16string &replacement);
	void becomeMainWindow() override;
	void resignMainWindow() override;
	void enableTriggers(Trigger typedLine, Trigger typedWord, Trigger typedCharacter);
	void disableTriggers();
	// Appends the UTF-8 line and a line break; keeps the end in view when it was shown.
	void appendLine(const char *line);
	void copyText();
	void selectAllText();
	bool validateUserInterfaceItem(const JexMenuItem &item) const;

	// The text view's editing: typing replaces the selection, deleting takes the character
	// before the insertion point; either only when the text view allows it.
	void insertText(const std::u16string &characters);
	void deleteBackward();

	std::string getText() const;
	Range getSelectedRange() const { return selectedRange; }
	void setSelectedRange(Range range);
	// The vertical scroll offset and the text view's height, in points.
	double getScrollOffset() const { return scrollOffset; }
	double getTextHeight() const { return textHeight; }
	void scrollTo(double offset);
	std::shared_ptr<JexMenuItem> getEditCopyMenuItem() const { return editCopyMenuItem; }
	std::shared_ptr<JexMenuItem> getEditSelectAllMenuItem() const { return editSelectAllMenuItem; }

protected:
	void windowWillClose() override;
	void keyDown(const std::string &characters, KeySym key, unsigned modifiers) override;
	void mouseDown(double x, double y) override;
	void scrollWheel(double points) override;
	void draw() override;
	void didResize() override;

private:
	void fireTriggers(const std::u16string &replacement);
	void replace(Range range, const std::u16string &replacement);
	void layOut();
	void restoreMenu();
	bool isAtBottom() const;

	bool triggersEnabled = false;
	Trigger typedLine = nullptr;
	Trigger typedWord = nullptr;
	Trigger typedCharacter = nullptr;
	std::shared_ptr<JexMenu> oldMenu;
	// The text view.
	std::u16string text;
	Range selectedRange = {0, 0};
	PangoLayout *layout;
	double textHeight = 0;
	// The scroll view.
	double scrollOffset = 0;
	PangoFontDescription *textFont;
	std::shared_ptr<JexMenuItem> editCopyMenuItem;
	std::shared_ptr<JexMenuItem> editSelectAllMenuItem;
};
