// The panel's state record and its fixed tables: views in rail order, welcome pages, store
// keys. Plain data shared by the panel's logic and the views.
#pragma once

#include "core/json.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace trundle::panel {

struct ViewEntry {
    const char* id;
    const char* labelKey;
    const char* icon;
};
inline constexpr std::array<ViewEntry, 3> VIEWS = {{
    {"characters", "nav.characters", "ghost"},
    {"settings", "nav.settings", "sliders"},
    {"help", "nav.help", "help"},
}};

inline constexpr int WELCOME_PAGES = 4;
inline constexpr const char* WELCOME_DONE_KEY = "welcomeDone";
inline constexpr const char* PETS_KEY = "pets";
inline constexpr const char* FAVORITES_KEY = "favorites";
inline constexpr double ANNOUNCE_DELAY_MS = 30;

// One character of the store as the panel lists it, usable or not.
struct CharacterEntry {
    std::string id;
    std::string name;   // the definition's text name, else the id
    Json definition;    // the normalised character.json; null when it cannot be used
    std::string error;  // why it cannot be used
    std::string raw;    // character.json exactly as listed, to notice changes
    // Read from the definition once, for the cards.
    bool mirrored = false;               // facing "left": shown flipped so every card faces right
    int labelledBehaviors = 0;           // behaviours that have a label
    std::string idleFile;                // first idle frame
    std::vector<std::string> walkFiles;  // first 8 walk frames, else of idle

    bool usable() const { return !definition.is_null(); }
};

struct PanelState {
    std::string view = "characters";
    std::vector<CharacterEntry> characters;  // sorted by name
    std::map<std::string, int> counts;       // character id to pets on screen
    std::string query;
    bool welcome = false;
    int step = 0;  // welcome page, 0 to 3
    std::vector<std::string> favorites;
    int maxPets = 0;           // from the last trundle:pets, 0 before
    Json remindersState;       // the last trundle:reminders-state payload, null before
};

// The sum of `counts`.
int petsOnScreen(const PanelState& s);

// Counts from a trundle:pets payload's "counts": whole numbers above 0 only.
std::map<std::string, int> countsFromPayload(const Json& counts);
// Counts from the stored "pets" text: each occurrence of an id counts once.
std::map<std::string, int> countsFromStoredPets(const std::string& text);
// The stored "favorites" text: its texts, in order; anything unreadable gives none.
std::vector<std::string> favoritesFromStore(const std::string& text);

}  // namespace trundle::panel
