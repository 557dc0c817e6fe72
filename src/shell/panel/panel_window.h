// The panel window's role: the panel's logic with the frame as its view.
#pragma once

#include "core/role.h"

#include <memory>
#include <string>
#include <vector>

namespace trundle {

class RoleWindow;

// `languages`: the user's interface languages, most preferred first.
std::unique_ptr<Role> runPanelWindow(RoleWindow& window, const std::vector<std::string>& languages);

}  // namespace trundle
