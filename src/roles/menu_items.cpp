/*
 * Turns the JSON item list of a menu payload into typed entries, in order. Each element is tried
 * as a separator, then as a group, then as a plain item, and whatever fits none is dropped.
 */
#include "roles/menu_items.h"

namespace trundle {

namespace {

bool readItem(const Json& v, MenuEntry& out) {
    auto id = stringAt(v, "id");
    auto text = stringAt(v, "text");
    if (!id || !text) return false;
    out = MenuEntry{MenuEntry::Kind::Item, *id, *text, {}};
    return true;
}

}  // namespace

std::vector<MenuEntry> menuEntries(const Json& items) {
    std::vector<MenuEntry> out;
    if (!items.is_array()) return out;
    for (const auto& v : items) {
        if (!isRecord(v)) continue;
        if (boolAt(v, "separator").value_or(false)) {
            out.push_back({MenuEntry::Kind::Separator, {}, {}, {}});
            continue;
        }
        const Json* children = member(v, "children");
        if (children && children->is_array()) {
            auto text = stringAt(v, "text");
            if (!text) continue;
            MenuEntry group{MenuEntry::Kind::Group, {}, *text, {}};
            // Children are read as plain items only, so groups never nest, and a group whose
            // children all fail is still kept.
            for (const auto& c : *children) {
                MenuEntry child;
                if (isRecord(c) && readItem(c, child)) group.children.push_back(std::move(child));
            }
            out.push_back(std::move(group));
            continue;
        }
        MenuEntry item;
        if (readItem(v, item)) out.push_back(std::move(item));
    }
    return out;
}

}  // namespace trundle
