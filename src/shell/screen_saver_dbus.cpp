// The session's screen saver on a desktop bus: org.freedesktop.ScreenSaver.GetActive.
#include "shell/screen_saver_qt.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace trundle {

namespace {

const char* const SERVICE = "org.freedesktop.ScreenSaver";
const char* const PATH = "/org/freedesktop/ScreenSaver";

}  // namespace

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
