#pragma once
// Menus as a model: there is no menu bar to draw, but windows install their menus while they
// are main, find items by tag, retitle them, and key presses reach the items' actions through
// their key equivalents. Menus are changed on the main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Modifier keys of a key equivalent. Command is the Control key on this system's keyboards.
enum JexMenuModifier : unsigned {
	JexMenuModifier_none = 0,
	JexMenuModifier_shift = 1 << 0,
	JexMenuModifier_control = 1 << 1,
	JexMenuModifier_option = 1 << 2,
	JexMenuModifier_command = 1 << 3,
};

struct JexMenu;

struct JexMenuItem {
	std::string title;
	// One character, or "" for none; matched without regard to case.
	std::string keyEquivalent;
	unsigned modifiers = JexMenuModifier_command;
	long tag = 0;
	std::function<void()> action;
	// Asked before the item is performed; no validator means always enabled.
	std::function<bool()> validate;
	std::shared_ptr<JexMenu> submenu;

	bool isEnabled() const { return action && (!validate || validate()); }
};

struct JexMenu {
	std::string title;
	std::vector<std::shared_ptr<JexMenuItem>> items;

	// The first item with the tag, this menu's own items only.
	std::shared_ptr<JexMenuItem> itemWithTag(long tag) const;
	// The item, here or in a submenu, whose key equivalent the key and modifiers match.
	std::shared_ptr<JexMenuItem> itemForKeyEquivalent(const std::string &key, unsigned modifiers) const;
};

std::shared_ptr<JexMenuItem> JexMenuItem_make(const std::string &title, std::function<void()> action,
                                              const std::string &keyEquivalent,
                                              unsigned modifiers = JexMenuModifier_command);
