// Where the character store lives. A copy of the program that may write beside its executable
// (a build folder, a portable copy, a per-user install) keeps the store there. An installed copy
// (<prefix>/bin beside <prefix>/share/trundlings/characters), or one whose folder is read-only,
// keeps it in the per-user data folder instead, seeded once from the characters it ships.
#pragma once

#include "host/host_services.h"

#include <filesystem>
#include <optional>
#include <string>

namespace trundle {

// Locates (and creates) the store; returns its canonical root, or sets error. In the per-user
// data folder, shipped characters not yet seeded are copied in first; a folder of the same name
// already there is never replaced, and a character that was seeded once is never copied again,
// so one the user deleted stays deleted.
std::optional<std::filesystem::path> locateStore(const HostServices& host, std::string& error);

// Beside the store in the per-user data folder: the ids of the shipped characters seeded so far.
inline constexpr const char* SEEDED_RECORD = "seeded-characters.json";

}  // namespace trundle
