/*
 * Checks language codes and picks a starting language from a list of preferences.
 */
#include "i18n/language.h"

#include "core/text.h"

namespace trundle {

// The match is exact and case-sensitive: "ES" and "es-MX" are refused here, although
// detectLanguage accepts both as Spanish tags.
bool isLanguageCode(std::string_view code) {
    return code == "es" || code == "en";
}

std::string detectLanguage(const std::vector<std::string>& preferred) {
    // Only the first tag that is not empty decides, and later ones are not consulted: {"",
    // "ES-mx", "en"} gives "es", while {"fr-FR", "es"} gives "en".
    for (const std::string& tag : preferred) {
        if (tag.empty()) continue;
        return asciiLower(tag).starts_with("es") ? "es" : "en";
    }
    return "es";
}

}  // namespace trundle
