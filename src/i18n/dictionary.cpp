/*
 * Turns the two flat lists of texts into hash maps for lookup by key, and also lists their keys in
 * order. Lookups pass through dictionaryOf, which builds both maps on the first call and hands out
 * pointers to them; key listing goes back to the source lists, since a hash map has no useful
 * order. The language is compared exactly, so "EN" or "en-US" counts as unknown.
 */
#include "i18n/texts.h"

#include <unordered_map>

namespace trundle {

namespace {

using Dictionary = std::unordered_map<std::string_view, std::string_view>;

// The map stores views of the characters that the entries point to, not copies, so that data has
// to outlive the map. If a key appears twice, emplace keeps the first text and drops the later
// one.
Dictionary index(std::span<const TextEntry> texts) {
    Dictionary out;
    out.reserve(texts.size());
    for (const TextEntry& e : texts) out.emplace(e.key, e.text);
    return out;
}

const Dictionary* dictionaryOf(std::string_view lang) {
    // Built once, on first use; the data never changes afterwards.
    static const Dictionary es = index(spanishTexts());
    // Both maps are built on the first call whichever language is asked for, so a switch of
    // language later has no building cost. Initialisation of local statics is thread-safe in C++.
    static const Dictionary en = index(englishTexts());
    if (lang == "es") return &es;
    if (lang == "en") return &en;
    return nullptr;
}

}  // namespace

// An absent optional marks a missing key, which lets a caller tell it from an entry whose text is
// empty and choose its own fallback. The view refers to the source data, so it stays valid after
// the call.
std::optional<std::string_view> dictionaryText(std::string_view lang, std::string_view key) {
    const Dictionary* dict = dictionaryOf(lang);
    if (!dict) return std::nullopt;
    auto it = dict->find(key);
    if (it == dict->end()) return std::nullopt;
    return it->second;
}

// Reads the source list rather than the map to keep the stored order. A key entered twice would
// therefore appear twice here, though a lookup sees only its first text.
std::vector<std::string> dictionaryKeys(std::string_view lang) {
    // An unknown language leaves this span empty, so the loop adds nothing and the result is an
    // empty vector.
    std::span<const TextEntry> texts;
    if (lang == "es") texts = spanishTexts();
    if (lang == "en") texts = englishTexts();
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const TextEntry& e : texts) keys.emplace_back(e.key);
    return keys;
}

std::string_view makerName(std::string_view lang) {
    // Any code other than "en" gets the Spanish name, in line with the Spanish fallback used for
    // texts.
    return lang == "en" ? "the Trundlings team" : "el equipo de Trundlings";
}

}  // namespace trundle
