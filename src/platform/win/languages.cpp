#include "platform/platform.h"

#include <windows.h>

namespace trundle::platform {

std::vector<std::string> userLanguages() {
    // The user default UI language, as a locale name such as "es-MX".
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    LCID lcid = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    int n = LCIDToLocaleName(lcid, name, LOCALE_NAME_MAX_LENGTH, 0);
    if (n <= 1) return {};
    std::string out;
    // Locale names are ASCII.
    for (int i = 0; i < n - 1; ++i) out += static_cast<char>(name[i]);
    return {out};
}

}  // namespace trundle::platform
