// Every window's start entry: its label picks its role.
#pragma once

#include "core/role.h"
#include "model/available.h"

#include <functional>
#include <memory>

namespace trundle {

// Each entry starts its role and returns it; the window that runs it owns it.
struct RoleEntries {
    std::function<std::unique_ptr<Role>(RoleEnv&, const Available&)> controller;
    std::function<std::unique_ptr<Role>(RoleEnv&)> menu;
    std::function<std::unique_ptr<Role>(RoleEnv&, const Available&)> character;
    std::function<std::unique_ptr<Role>(RoleEnv&)> panel;
};

// Dispatch by label. Failures are caught and logged "Error al arrancar:"; the window then
// stays without a role (nullptr).
std::unique_ptr<Role> start(RoleEnv& env, const RoleEntries& entries);

}  // namespace trundle
