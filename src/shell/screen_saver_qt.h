// The screen saver's state for the controller: the display server's own saver (MIT-SCREEN-
// SAVER on X11), and the session's org.freedesktop.ScreenSaver where a session bus exists
// (desktop lockers answer there and not always to the server).
#pragma once

#include "core/screen_saver.h"

#include <QObject>

namespace trundle {

class QtScreenSaver : public QObject, public ScreenSaver {
  public:
    QtScreenSaver();
    ~QtScreenSaver() override;

    bool active() const override { return serverActive_ || sessionActive_; }
    void onChange(std::function<void()> changed) override { changed_ = std::move(changed); }
    // Asks the session bus; the display server tells of its changes by itself.
    void refresh() override;

  private:
    void set(bool& which, bool value);

    bool serverActive_ = false;
    bool sessionActive_ = false;
    bool asking_ = false;
    std::function<void()> changed_;
};

}  // namespace trundle
