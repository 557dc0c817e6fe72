/*
 * Merges the display server's and the session's saver flags, notifying the listener only when the
 * combined state flips.
 */
#include "shell/screen_saver_qt.h"

#include "platform/window_stack.h"

namespace trundle {

QtScreenSaver::QtScreenSaver() {
    serverActive_ = platform::screenSaverActive();
    platform::watchScreenSaver([this](bool on) { set(serverActive_, on); });
    refresh();
}

QtScreenSaver::~QtScreenSaver() {
    // The watcher captured `this`, so it must not outlive the object.
    platform::watchScreenSaver(nullptr);
}

void QtScreenSaver::set(bool& which, bool value) {
    bool before = active();
    which = value;
    if (active() != before && changed_) changed_();
}

}  // namespace trundle
