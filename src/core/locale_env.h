// The user's interface languages as a POSIX system states them, read in gettext's order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {

// The C and POSIX locales (and C.UTF-8 and the like) name no language.
inline bool isNeutralLocale(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
           locale.starts_with("C@");
}

// `getenv` gives a variable's value or nullptr. The locale for messages is the first set of
// LC_ALL, LC_MESSAGES and LANG; unless it is neutral, the colon-separated LANGUAGE list comes
// first and the locale itself last. A neutral or missing locale gives no languages at all.
inline std::vector<std::string> languagesFromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
    auto value = [&](const char* name) -> std::string {
        const char* v = getenv(name);
        return v ? std::string(v) : std::string();
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = value(name);
        if (!locale.empty()) break;
    }
    std::vector<std::string> out;
    if (locale.empty() || isNeutralLocale(locale)) return out;
    std::string list = value("LANGUAGE");
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t colon = list.find(':', start);
        if (colon == std::string::npos) colon = list.size();
        if (colon > start) out.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    out.push_back(locale);
    return out;
}

}  // namespace trundle
