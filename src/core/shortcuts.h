// Global keyboard shortcuts: key combinations that reach the program whichever application
// is in front. Roles see only this interface; the platform backends implement it.
#pragma once

#include <functional>
#include <string>

namespace trundle {

class GlobalShortcuts {
  public:
    // Called with true on the press and false on the release (where the system reports it).
    using Handler = std::function<void(bool pressed)>;

    virtual ~GlobalShortcuts() = default;
    // False when the system offers no global shortcuts (no X server, say).
    virtual bool available() const = 0;
    // Combinations are written as "Control+Alt+P". On failure `error` says why.
    virtual bool registerHotkey(const std::string& combo, Handler handler, std::string& error) = 0;
    // Releases every combination this program registered; failures are ignored.
    virtual void unregisterAll() = 0;
    // Whether this program holds the combination right now.
    virtual bool isRegistered(const std::string& combo) const = 0;
};

}  // namespace trundle
