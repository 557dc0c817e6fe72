#include "shell/screen_saver_qt.h"

#include "platform/window_stack.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace trundle {

namespace {

const char* const SERVICE = "org.freedesktop.ScreenSaver";
const char* const PATH = "/org/freedesktop/ScreenSaver";

}  // namespace

QtScreenSaver::QtScreenSaver() {
    serverActive_ = platform::screenSaverActive();
    platform::watchScreenSaver([this](bool on) { set(serverActive_, on); });
    refresh();
}

QtScreenSaver::~QtScreenSaver() {
    platform::watchScreenSaver(nullptr);
}

void QtScreenSaver::set(bool& which, bool value) {
    bool before = active();
    which = value;
    if (active() != before && changed_) changed_();
}

void QtScreenSaver::refresh() {
    if (asking_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // No activation: a session without a locker service just answers with an error.
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, SERVICE, "GetActive");
    call.setAutoStartService(false);
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 1000), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* w) {
                         asking_ = false;
                         QDBusPendingReply<bool> reply = *w;
                         set(sessionActive_, !reply.isError() && reply.value());
                         w->deleteLater();
                     });
}

}  // namespace trundle
