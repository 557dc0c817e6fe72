// The characters view's list: one entry per folder the host lists, usable or not, filtered by
// the search box, and the signature that tells whether the folder changed.
#pragma once

#include "panel/panel_state.h"

#include <cstddef>
#include <string>
#include <vector>

namespace trundle::panel {

using CharacterEntries = std::vector<CharacterEntry>;

inline constexpr std::size_t WALK_PREVIEW_FRAMES = 8;

// Entries from list_characters' answer, in its order. Bad definitions become unusable
// entries; a malformed answer item is skipped.
CharacterEntries readCharacterEntries(const Json& listed);

// Whether `name` is shown for the search text `query`: the trimmed query, lower-cased, is
// contained in the lower-cased name (full Unicode case mapping on both sides).
bool matchesQuery(const std::string& name, const std::string& query);

// The sequence of every entry's id and raw text, in list order.
std::vector<std::string> listSignature(const CharacterEntries& entries);

const CharacterEntry* findEntry(const CharacterEntries& entries, const std::string& id);

}  // namespace trundle::panel
