// The items of a context menu as the menu window shows them, read from a trundle:menu-show
// payload. Entries that are neither an item, a separator nor a group are left out.
#pragma once

#include "core/json.h"

#include <string>
#include <vector>

namespace trundle {

struct MenuEntry {
    enum class Kind { Item, Separator, Group };
    Kind kind = Kind::Item;
    std::string id;                   // items only
    std::string text;                 // items and groups
    std::vector<MenuEntry> children;  // groups only: plain items
    bool operator==(const MenuEntry&) const = default;
};

std::vector<MenuEntry> menuEntries(const Json& items);

}  // namespace trundle
