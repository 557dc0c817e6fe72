/*
 * Answers both questions from the environment override first and asks Windows only when that is
 * not set; a failed system query counts as light mode and full motion.
 */
#include "platform/appearance.h"

#include "platform/appearance_env.h"

#include <windows.h>

namespace trundle::platform {

bool prefersDarkMode() {
    if (auto o = appearanceOverride("TRUNDLE_DARK")) return *o;
    DWORD value = 1;
    DWORD size = sizeof(value);
    LONG r = RegGetValueW(HKEY_CURRENT_USER,
                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    // The value is 1 for light apps, so only a readable 0 means dark.
    return r == ERROR_SUCCESS && value == 0;
}

bool prefersReducedMotion() {
    if (auto o = appearanceOverride("TRUNDLE_REDUCED_MOTION")) return *o;
    BOOL animations = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) return false;
    return animations == FALSE;
}

}  // namespace trundle::platform
