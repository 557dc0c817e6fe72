/*
 * Builds the models that the characters page and the favourites box draw, from the entries, the
 * counts of pets on screen, the favourites and the limit. The functions keep no state, and only
 * toggleFavoriteId changes its argument. A card is built in stages: gridModel gives its fixed
 * part, while cardControls and starModel give the parts that change with the counts and the
 * favourites, so those can be repainted without a new grid. The limit is judged by isFull for
 * cards and favourite rows alike, which keeps the two in agreement.
 */
#include "panel/characters_cards.h"

#include <algorithm>
#include <cmath>

namespace trundle::panel {

namespace {

Json named(const std::string& name) { return Json{{"name", name}}; }

}  // namespace

// Adds up the pets of all characters, so the limit is shared: counts of 2 and 1 with a maximum of
// 3 are full. A total above the maximum, as after the limit is lowered, is full too.
bool isFull(const Counts& counts, int maxPets) {
    long total = 0;
    for (const auto& [id, n] : counts) total += n;
    return total >= maxPets;
}

int countOf(const Counts& counts, const std::string& id) {
    // Looks up with find because an absent id means no pets, and the const map cannot gain an
    // entry for it.
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

GridModel gridModel(const CharacterEntries& entries, const std::string& query,
                    const Translate& t) {
    GridModel grid;
    for (const auto& e : entries) {
        // Unusable entries pass the same filter, by the id that stands in for their name.
        if (!matchesQuery(e.name, query)) continue;
        CardModel card;
        card.id = e.id;
        card.name = e.name;
        card.usable = e.usable();
        card.mirrored = e.mirrored;
        if (e.usable()) {
            card.detail = t("chars.behaviors", Json{{"n", e.labelledBehaviors}});
            card.settingsName = t("chars.settingsOf", named(e.name));
            card.settingsTip = t("chars.settingsTip", Json::object());
        } else {
            card.detail = t("chars.invalid", Json{{"why", e.error}});
        }
        grid.cards.push_back(std::move(card));
    }
    if (!grid.cards.empty()) return grid;
    // No card has two possible causes: nothing is listed, or the query hides everything. The first
    // offers an import, the second a way back to the whole list. A blank query matches every name,
    // so it never leads to the second.
    if (entries.empty()) {
        grid.empty = GridModel::Empty::NoCharacters;
        grid.emptyTitle = t("chars.emptyTitle", Json::object());
        grid.emptyText = t("chars.emptyText", Json::object());
        grid.emptyButton = t("chars.import", Json::object());
    } else {
        grid.empty = GridModel::Empty::NoMatch;
        grid.emptyTitle = t("chars.noMatch", Json{{"q", query}});  // as typed, spaces kept
        grid.emptyButton = t("chars.showAll", Json::object());
    }
    return grid;
}

CardControls cardControls(const CharacterEntry& entry, const Counts& counts, int maxPets,
                          const Translate& t) {
    CardControls c;
    c.checkName = entry.name;
    if (!entry.usable()) return c;
    bool full = isFull(counts, maxPets);
    std::string maxText = t("chars.max", Json{{"n", maxPets}});
    c.count = countOf(counts, entry.id);
    c.on = c.count > 0;
    // A ticked box stays enabled at the limit: it takes the pets away.
    if (full && c.count == 0) {
        c.checkEnabled = false;
        c.checkTip = maxText;
    }
    // The stepper exists only while there are pets; the first one is added through the check box.
    if (c.count > 0) {
        c.stepper = true;
        c.stepperName = t("chars.onScreen", named(entry.name));
        c.minusName = t("chars.removeOne", named(entry.name));
        c.plusName = t("chars.addAnother", named(entry.name));
        c.countText = std::to_string(c.count);
        c.shortText = t("chars.onScreenShort", Json::object());
        c.plusEnabled = !full;
        if (full) c.plusTip = maxText;
    }
    return c;
}

StarModel starModel(const CharacterEntry& entry, const std::vector<std::string>& favorites,
                    const Translate& t) {
    StarModel s;
    // Favourites are matched by id, so two characters with the same name keep separate stars.
    s.pressed = std::find(favorites.begin(), favorites.end(), entry.id) != favorites.end();
    s.label = t(s.pressed ? "fav.unmark" : "fav.mark", named(entry.name));
    return s;
}

std::string favoritesText(const std::vector<std::string>& favorites) {
    return dumpJson(Json(favorites));
}

bool toggleFavoriteId(std::vector<std::string>& favorites, const std::string& id) {
    auto it = std::find(favorites.begin(), favorites.end(), id);
    if (it != favorites.end()) {
        favorites.erase(it);
        return false;
    }
    favorites.push_back(id);
    return true;
}

FavoritesModel favoritesModel(const CharacterEntries& entries,
                              const std::vector<std::string>& favorites, const Counts& counts,
                              int maxPets, const Translate& t) {
    FavoritesModel m;
    m.title = t("fav.title", Json::object());
    bool full = isFull(counts, maxPets);
    std::vector<std::string> seen;
    for (const auto& id : favorites) {
        const CharacterEntry* e = findEntry(entries, id);
        if (!e || !e->usable()) continue;  // kept in the list, shown again when it returns
        // A stored list may repeat an id: "a", "b", "a" gives the rows a and b, each at its first
        // place.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        FavoriteRow row;
        row.id = id;
        row.name = e->name;
        row.mirrored = e->mirrored;
        row.count = countOf(counts, id);
        if (row.count > 0) row.badgeName = t("chars.onScreen", Json{{"name", row.count}});
        row.accessibleName = t("fav.add", named(e->name));
        // A click on a row only adds a pet, so at the limit every row is disabled, even one whose
        // character is already on screen.
        row.enabled = !full;
        row.tooltip = full ? t("chars.max", Json{{"n", maxPets}}) : row.accessibleName;
        m.rows.push_back(std::move(row));
    }
    if (m.rows.empty()) m.emptyText = t("fav.empty", Json::object());
    return m;
}

}  // namespace trundle::panel
