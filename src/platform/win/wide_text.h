// UTF-16 <-> UTF-8 for Win32 calls, and the system's text for an error code.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace trundle::platform {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view w);
std::wstring toWide(std::string_view utf8);
std::string lastErrorText(DWORD err);
// Full Unicode lower-casing of UTF-16 text.
std::wstring lowerCase(std::wstring_view w);

}  // namespace trundle::platform
