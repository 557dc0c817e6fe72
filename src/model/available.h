// The characters a window can show: the store's valid characters, listed at each start.
#pragma once

#include "core/role.h"

#include <string>
#include <vector>

namespace trundle {

struct AvailableCharacter {
    std::string id;
    std::string name;
    bool operator==(const AvailableCharacter&) const = default;
};
using Available = std::vector<AvailableCharacter>;

inline constexpr const char* NO_CHARACTERS_MESSAGE =
    "No hay personajes: la carpeta \"characters\" debe tener subcarpetas con un character.json";

// Lists and normalises the store's characters; invalid ones are logged and left out.
Available listCharacters(const RoleEnv& env);

}  // namespace trundle
