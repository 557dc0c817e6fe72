// The start-up upgrade of characters that an older converter produced.
#pragma once

#include "core/role.h"
#include "importer/convert.h"

#include <optional>
#include <string>
#include <vector>

namespace trundle {

// The names of the rewritten characters; nullopt with `error` when list_characters fails.
// A character whose regenerated essence equals its stored one is recorded in the store key
// "importerChecked" instead of being rewritten.
std::optional<std::vector<std::string>> upgradeOldImports(const RoleEnv& env, const Translate& t,
                                                          std::string& error);

}  // namespace trundle
