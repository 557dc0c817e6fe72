// The character store: the "characters" folder beside the executable, reached only through
// these commands. Every call locates the store anew.
#pragma once

#include "core/commands.h"
#include "host/host_services.h"

#include <filesystem>
#include <optional>
#include <string>

namespace trundle {

// Locates (and creates) the store; returns its canonical root, or sets error.
std::optional<std::filesystem::path> locateStore(const HostServices& host, std::string& error);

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
