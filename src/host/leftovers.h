// What an interrupted run can leave behind: staging folders of an import and the temporary
// files of atomic writes. Nothing here is a user's file; the next start removes them.
#pragma once

#include <filesystem>

namespace trundle {

// True for names made by the import's staging and by atomic writes.
bool isLeftoverName(const std::filesystem::path& name);

// Removes leftovers at the top of the store, inside each character folder (one level down,
// where definitions and their backups are written), and in the data folder. Links are never
// followed. Returns how many entries went.
int removeLeftovers(const std::filesystem::path& store, const std::filesystem::path& dataDir);

}  // namespace trundle
