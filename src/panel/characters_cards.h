// What the characters view shows, worked out without widgets: the cards of the grid, each
// card's controls and star, the empty message and the favourites box. Texts are final
// (translated); the widgets only show them.
#pragma once

#include "character/definition.h"
#include "importer/convert.h"
#include "panel/character_entries.h"

#include <map>
#include <string>
#include <vector>

namespace trundle::panel {

using Counts = std::map<std::string, int>;

// Whether the pets on screen reach the limit.
bool isFull(const Counts& counts, int maxPets);
int countOf(const Counts& counts, const std::string& id);

struct CardModel {
    std::string id;
    std::string name;    // one line, cut with an ellipsis; the full name is its tooltip
    std::string detail;  // chars.behaviors, or chars.invalid with the reason
    bool usable = false;
    bool mirrored = false;
    std::string settingsName;  // chars.settingsOf
    std::string settingsTip;   // chars.settingsTip
};

struct GridModel {
    enum class Empty { None, NoCharacters, NoMatch };
    std::vector<CardModel> cards;
    Empty empty = Empty::None;
    std::string emptyTitle;
    std::string emptyText;    // only for an empty store
    std::string emptyButton;  // chars.import or chars.showAll
};

GridModel gridModel(const CharacterEntries& entries, const std::string& query,
                    const Translate& t);

// A card's check box and controls line for its count.
struct CardControls {
    bool on = false;  // at least one pet: ticked, selected look, settings button shown
    bool checkEnabled = true;
    std::string checkName;  // the character's name
    std::string checkTip;   // chars.max when disabled by the limit
    int count = 0;
    bool stepper = false;     // the controls line holds the stepper
    std::string stepperName;  // chars.onScreen with the name
    std::string minusName;    // chars.removeOne
    std::string plusName;     // chars.addAnother
    std::string countText;    // the count, shown in bold
    std::string shortText;    // chars.onScreenShort
    bool plusEnabled = true;
    std::string plusTip;  // chars.max when full
};

CardControls cardControls(const CharacterEntry& entry, const Counts& counts, int maxPets,
                          const Translate& t);

struct StarModel {
    bool pressed = false;
    std::string label;  // spoken label and tooltip: fav.unmark when pressed, else fav.mark
};

StarModel starModel(const CharacterEntry& entry, const std::vector<std::string>& favorites,
                    const Translate& t);

// The stored form of the favourites: a JSON array of texts.
std::string favoritesText(const std::vector<std::string>& favorites);
// Removes `id` when present, else appends it; true when it is now a favourite.
bool toggleFavoriteId(std::vector<std::string>& favorites, const std::string& id);

struct FavoriteRow {
    std::string id;
    std::string name;
    bool mirrored = false;
    FramePtr thumbnail;  // null until loaded (or when it cannot be read)
    int count = 0;
    std::string badgeName;       // chars.onScreen with the count as {name}; empty without pets
    std::string accessibleName;  // fav.add
    std::string tooltip;         // fav.add, or chars.max when full
    bool enabled = true;
};

struct FavoritesModel {
    std::string title;  // fav.title
    std::vector<FavoriteRow> rows;
    std::string emptyText;  // fav.empty, shown when there is no row
};

// Rows in stored order for favourites that name a loaded usable character. Thumbnails are
// filled by the caller.
FavoritesModel favoritesModel(const CharacterEntries& entries,
                              const std::vector<std::string>& favorites, const Counts& counts,
                              int maxPets, const Translate& t);

}  // namespace trundle::panel
