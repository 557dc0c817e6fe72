// Every window's start entry: its label picks its role.
#pragma once

#include "core/role.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trundle {

struct AvailableCharacter {
    std::string id;
    std::string name;
    bool operator==(const AvailableCharacter&) const = default;
};
using Available = std::vector<AvailableCharacter>;

// Each entry starts its role and returns it; the window that runs it owns it.
struct RoleEntries {
    std::function<std::unique_ptr<Role>(RoleEnv&, const Available&)> controller;
    std::function<std::unique_ptr<Role>(RoleEnv&)> menu;
    std::function<std::unique_ptr<Role>(RoleEnv&, const Available&)> character;
    std::function<std::unique_ptr<Role>(RoleEnv&)> panel;
};

inline constexpr const char* NO_CHARACTERS_MESSAGE =
    "No hay personajes: la carpeta \"characters\" debe tener subcarpetas con un character.json";

// Lists and normalises the store's characters; invalid ones are logged and left out.
Available listCharacters(const RoleEnv& env);

// Dispatch by label. Failures are caught and logged "Error al arrancar:"; the window then
// stays without a role (nullptr).
std::unique_ptr<Role> start(RoleEnv& env, const RoleEntries& entries);

}  // namespace trundle
