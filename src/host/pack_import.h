// The import_pack command: copies each image folder of a mascot pack (a ZIP archive or a
// folder) into a new character folder of the store, with the pack's action file.
#pragma once

#include "core/commands.h"
#include "host/host_services.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trundle {

constexpr std::uint64_t MAX_PACK_FILE = 20ull * 1024 * 1024;
constexpr std::uint64_t MAX_PACK_TOTAL = 150ull * 1024 * 1024;
constexpr int MAX_PACK_DEPTH = 6;

struct PackEntry {
    std::string name;  // relative to the pack's top, '/' between folders
    std::string bytes;
    // When not empty, the content lies in this file (a staged archive entry), not in `bytes`.
    std::filesystem::path staged;
};

// Entries of a ZIP archive or a folder, held in memory, limits applied; false with the message
// on failure.
bool readZipPack(const std::string& path, std::vector<PackEntry>& entries, std::string& error);
bool readFolderPack(const std::string& path, std::vector<PackEntry>& entries, std::string& error);

// The list of {id, files} records, or the failure message.
CommandResult importPack(const HostServices& host, const std::string& path);

void registerPackCommand(CommandTable& table, const HostServices& host);

}  // namespace trundle
