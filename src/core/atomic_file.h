// Files written for the user are replaced atomically: a temporary file beside the target is
// written and flushed, then renamed over it. A failure leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace trundle {

// Returns an empty string on success, otherwise the system's description of the error.
std::string writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; returns false and sets error on failure.
bool readWholeFile(const std::filesystem::path& path, std::string& out,
                   std::string* error = nullptr);

// The system's description of an errno value.
std::string systemErrorText(int err);

}  // namespace trundle
