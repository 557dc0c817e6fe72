#include "platform/platform.h"

#include "platform/win/wide_text.h"

#include <windows.h>

namespace trundle::platform {

std::string instanceServerName() {
    // Pipe names are machine-wide: the user's name keeps two users' instances apart.
    wchar_t user[257] = {};
    DWORD size = 257;
    std::string who = GetUserNameW(user, &size) ? toUtf8(user) : std::string("user");
    std::string name = std::string(APP_ID) + "-";
    for (char c : who) name.push_back((c == '\\' || c == '/' || c == ':') ? '_' : c);
    return name;
}

}  // namespace trundle::platform
