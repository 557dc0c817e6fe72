// The panel window's role. This first panel greets the user, shows how many pets are on
// screen, lets them add a pet of any character and import a pack; the full views come later.
#pragma once

#include "core/role.h"
#include "roles/start.h"

#include <memory>

namespace trundle {

class RoleWindow;

std::unique_ptr<Role> runPanel(RoleWindow& window, const std::vector<std::string>& languages);

}  // namespace trundle
