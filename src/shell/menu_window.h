// The menu window's widgets: a themed vertical list of buttons inside a scrolling root,
// driven by the core menu role.
#pragma once

#include "core/role.h"

#include <memory>

namespace trundle {

class RoleWindow;

// The role of the window labelled "menu".
std::unique_ptr<Role> runMenuWindow(RoleWindow& window);

}  // namespace trundle
