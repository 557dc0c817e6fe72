// Character names in the order of the current language's collation.
#pragma once

#include "panel/panel_state.h"

#include <string>
#include <vector>

namespace trundle::panel {

// Stable: equal names keep their order.
void sortByName(std::vector<CharacterEntry>& list, const std::string& lang);

}  // namespace trundle::panel
