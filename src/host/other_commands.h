// Autostart, the author's two links and the settings backup file.
#pragma once

#include "core/commands.h"
#include "host/host_services.h"

#include <cstddef>
#include <string>

namespace trundle {

// Both file commands refuse anything larger (decimal, not MiB).
inline constexpr std::size_t TEXT_FILE_LIMIT = 1000000;

// True when the last component of `path` has the extension json (ASCII letters in any case).
bool hasJsonExtension(const std::string& path);

CommandResult autostartGet();
CommandResult autostartSet(const HostServices& host, bool enabled);
CommandResult openLink(const HostServices& host, const std::string& name);
CommandResult saveTextFile(const std::string& path, const std::string& contents);
CommandResult readTextFile(const std::string& path);

void registerOtherCommands(CommandTable& table, const HostServices& host);

}  // namespace trundle
