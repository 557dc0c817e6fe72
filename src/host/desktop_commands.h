// The four desktop queries as host commands. None of them ever answers an error.
#pragma once

#include "core/commands.h"

namespace trundle {

void registerDesktopCommands(CommandTable& table);

}  // namespace trundle
