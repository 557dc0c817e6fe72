// The character store, reached only through these commands. Every call locates the store anew
// (store_location.h: beside the executable, or in the per-user data folder for an installed copy).
#pragma once

#include "core/commands.h"
#include "host/host_services.h"
#include "host/store_location.h"

#include <filesystem>
#include <optional>
#include <string>

namespace trundle {

// True when `path` lies inside `root`, compared component by component (root itself excluded
// unless allowRoot).
bool isInside(const std::filesystem::path& root, const std::filesystem::path& path,
              bool allowRoot = false);

CommandResult listCharacters(const HostServices& host);
CommandResult listCharacterFiles(const HostServices& host, const std::string& id);
CommandResult readCharacterFile(const HostServices& host, const std::string& id,
                                const std::string& file);
CommandResult writeCharacterJson(const HostServices& host, const std::string& id,
                                 const std::string& json, bool overwrite);
CommandResult openCharactersFolder(const HostServices& host);

void registerStoreCommands(CommandTable& table, const HostServices& host);

}  // namespace trundle
