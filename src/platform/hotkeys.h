// The system's side of the global shortcuts: each backend (x11/, win/) implements
// NativeHotkeys; the roles see only GlobalShortcuts (core/shortcuts.h).
#pragma once

#include "core/shortcuts.h"

#include <cctype>
#include <memory>
#include <optional>
#include <string>

namespace trundle {

namespace platform {

// One combination: modifiers and one key, a letter or digit ("P", "7") or "F1".."F24".
struct KeyCombo {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool super = false;
    std::string key;  // upper case
    bool operator==(const KeyCombo&) const = default;
};

// "Control+Alt+P", case-insensitive; "Ctrl" and "Meta" are accepted. None when malformed.
inline std::optional<KeyCombo> parseKeyCombo(const std::string& text) {
    KeyCombo combo;
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find('+', start);
        std::string part =
            text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        for (auto& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool last = plus == std::string::npos;
        if (!last) {
            bool* flag = part == "CONTROL" || part == "CTRL" ? &combo.control
                         : part == "ALT"                     ? &combo.alt
                         : part == "SHIFT"                   ? &combo.shift
                         : part == "SUPER" || part == "META" ? &combo.super
                                                             : nullptr;
            if (!flag || *flag) return std::nullopt;
            *flag = true;
            start = plus + 1;
            continue;
        }
        bool single = part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]));
        bool function = part.size() >= 2 && part.size() <= 3 && part[0] == 'F' &&
                        std::isdigit(static_cast<unsigned char>(part[1])) &&
                        (part.size() == 2 || std::isdigit(static_cast<unsigned char>(part[2])));
        if (function) {
            int n = std::stoi(part.substr(1));
            function = n >= 1 && n <= 24;
        }
        if (!single && !function) return std::nullopt;
        combo.key = part;
        return combo;
    }
}

// The operating system's side. Presses arrive either on eventFd() (the shell watches it and
// calls processPending()) or as native messages of the GUI thread (passed to nativeEvent()).
class NativeHotkeys : public GlobalShortcuts {
  public:
    // -1 when there is nothing to watch.
    virtual int eventFd() const = 0;
    virtual void processPending() = 0;
    // A native message of the GUI thread's event loop; true when it was one of ours.
    virtual bool nativeEvent(const char* eventType, void* message) = 0;
};

// The backend of this system, connected to the desktop session.
std::unique_ptr<NativeHotkeys> createNativeHotkeys();

}  // namespace platform
}  // namespace trundle
