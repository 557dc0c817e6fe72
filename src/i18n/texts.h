// The two dictionaries of user-visible texts, kept as source data. Both hold the same keys,
// and each key the same placeholders in both languages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {

struct TextEntry {
    const char* key;
    const char* text;
};

std::span<const TextEntry> spanishTexts();
std::span<const TextEntry> englishTexts();

// The text of `key` in the dictionary of `lang` ("es" or "en"); none when that dictionary
// lacks it or the language is unknown.
std::optional<std::string_view> dictionaryText(std::string_view lang, std::string_view key);
// Every key of a dictionary in its stored order; empty for an unknown language.
std::vector<std::string> dictionaryKeys(std::string_view lang);

// Who made the program, as the panel shows it after `top.credit`.
std::string_view makerName(std::string_view lang);

}  // namespace trundle
