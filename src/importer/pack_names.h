// Names inside mascot packs: which entry names are safe, which folders hold frames, and the
// character folder name derived from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trundle {

// Ends with ".png" or ".xml", ASCII letters compared without case.
bool hasPackExtension(std::string_view name);
bool endsWithPngName(std::string_view name);
// Not empty, relative, no '\' or ':', no empty, "." or ".." component, and a pack extension.
bool isSafeEntryName(std::string_view name);
// Names that are absolute, carry a drive or other prefix, hold a NUL, or climb above the top
// (either separator counts).
bool isEnclosedName(std::string_view rawName);

// The folder part of names whose last component is wimble1.png, sorted in byte order, unique.
std::vector<std::string> imageFolders(const std::vector<std::string>& names);

// The last component that is neither empty nor "img", or `fallback`.
std::string baseNameOf(std::string_view imageFolder, const std::string& fallback);
// Letters and digits (Unicode), space, ( ) - . _ are kept, the rest becomes '_'; trimmed;
// "personaje" when nothing is left.
std::string cleanBaseName(std::string_view name);
// The stem of the import path (last component without its last extension), or "personaje".
std::string fallbackName(std::string_view path);

}  // namespace trundle
