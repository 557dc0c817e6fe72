// Read-only queries of the desktop: the other applications' windows a pet may stand on, the
// application in front and whether it is full screen. They never fail: whatever cannot be
// read counts as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trundle::platform {

// A visible window of another application, as physical pixels in virtual-screen coordinates.
struct WindowFrame {
    std::int64_t id = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const WindowFrame&) const = default;
};

inline constexpr int MIN_PLATFORM_W = 160;
inline constexpr int MIN_PLATFORM_H = 80;

// Topmost first; visible, neither minimised nor maximised, at least 160 x 80, not ours.
std::vector<WindowFrame> listWindows();
bool fullscreenAppActive();
// The lower-cased executable name of the application in front; none for our own windows.
std::optional<std::string> foregroundApp();
// Executable names of the applications that have a titled window, sorted, without repeats.
std::vector<std::string> openApps();

}  // namespace trundle::platform
