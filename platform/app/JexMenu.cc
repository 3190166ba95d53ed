/*
 * Finds menu items by tag or key equivalent and makes new ones, handing out shared pointers that
 * are empty when a search fails.
 */
#include "JexMenu.h"

#include <cctype>

namespace {

bool sameKey(const std::string &a, const std::string &b)
{
	// Two empty strings don't match, so an item without a key equivalent is never found by key.
	return a.size() == 1 && b.size() == 1 &&
	       std::tolower(static_cast<unsigned char>(a[0])) == std::tolower(static_cast<unsigned char>(b[0]));
}

} // namespace

std::shared_ptr<JexMenuItem> JexMenu::itemWithTag(long tag) const
{
	for (const auto &item : items)
		if (item->tag == tag)
			return item;
	return nullptr;
}

std::shared_ptr<JexMenuItem> JexMenu::itemForKeyEquivalent(const std::string &key, unsigned modifiers) const
{
	for (const auto &item : items) {
		// Submenus are searched before the item holding them is tested, so among duplicates a
		// nested item wins over its parent.
		if (item->submenu)
			if (auto found = item->submenu->itemForKeyEquivalent(key, modifiers))
				return found;
		if (item->modifiers == modifiers && sameKey(item->keyEquivalent, key))
			return item;
	}
	return nullptr;
}

std::shared_ptr<JexMenuItem> JexMenuItem_make(const std::string &title, std::function<void()> action,
                                              const std::string &keyEquivalent, unsigned modifiers)
{
	auto item = std::make_shared<JexMenuItem>();
	item->title = title;
	item->action = std::move(action);
	item->keyEquivalent = keyEquivalent;
	item->modifiers = modifiers;
	return item;
}
