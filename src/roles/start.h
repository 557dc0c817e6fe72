// Every window's start entry: its label picks its role.
#pragma once

#include "core/role.h"

#include <functional>
#include <string>
#include <vector>

namespace trundle {

struct AvailableCharacter {
    std::string id;
    std::string name;
    bool operator==(const AvailableCharacter&) const = default;
};
using Available = std::vector<AvailableCharacter>;

struct RoleEntries {
    std::function<void(RoleEnv&, const Available&)> controller;
    std::function<void(RoleEnv&)> menu;
    std::function<void(RoleEnv&, const Available&)> character;
    std::function<void(RoleEnv&)> panel;
};

inline constexpr const char* NO_CHARACTERS_MESSAGE =
    "No hay personajes: la carpeta \"characters\" debe tener subcarpetas con un character.json";

// Lists and normalises the store's characters; invalid ones are logged and left out.
Available listCharacters(const RoleEnv& env);

// Dispatch by label. Failures are caught and logged "Error al arrancar:"; returns false then.
bool start(RoleEnv& env, const RoleEntries& entries);

}  // namespace trundle
