// Packs made by the tests themselves: PNG frames, ZIP archives with byte-exact entry names,
// action files.
#pragma once

#include "host/host_services.h"
#include "temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trundle::testing {

// An opaque RGBA PNG of w by h pixels.
std::string pngBytes(int w, int h);

struct ZipItem {
    std::string name;  // written byte-exactly
    std::string bytes;
    bool stored = false;  // else Deflate (fastest level)
};
// Writes an archive with libzip's writer; fails the test on error.
void writeZip(const std::filesystem::path& file, const std::vector<ZipItem>& items);

// An archive of zero-filled entries (name, size) sharing one buffer, so large packs are cheap.
void writeZeroZip(const std::filesystem::path& file,
                  const std::vector<std::pair<std::string, std::uint64_t>>& entries);

// Runs a shell command in `dir`; returns its exit status.
int runIn(const std::filesystem::path& dir, const std::string& command);

// An action file with the given <Action> elements inside an ActionList.
std::string actionList(const std::string& actions);
// A Stand action over the listed images, enough for a character to convert.
std::string standAction(const std::vector<std::string>& images = {"wimble1.png"});

// A host whose executable lies in <dir>/app, so its store is <dir>/app/characters.
HostServices hostIn(const TempDir& dir);
std::filesystem::path storeIn(const TempDir& dir);

std::string readText(const std::filesystem::path& file);

}  // namespace trundle::testing
