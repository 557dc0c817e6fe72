/*
 * Feeds a native hotkey backend from the Qt event loop by two routes: a read notifier on the
 * backend's descriptor, where it has one, and a native event filter on the application. Both end
 * in the backend, which was handed the handlers at registration.
 */
#include "shell/hotkeys_qt.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace trundle {

QtGlobalShortcuts::QtGlobalShortcuts(std::unique_ptr<platform::NativeHotkeys> native)
    : native_(std::move(native)) {
    int fd = native_->eventFd();
    // A negative descriptor leaves notifier_ null, which readPending has to allow for.
    if (fd >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { readPending(); });
    }
    if (auto* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

QtGlobalShortcuts::~QtGlobalShortcuts() {
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    // The notifier goes before the shortcuts are released, so no activation can reach readPending
    // during the teardown.
    notifier_.reset();
    native_->unregisterAll();
}

bool QtGlobalShortcuts::registerHotkey(const std::string& combo, Handler handler,
                                       std::string& error) {
    bool ok = native_->registerHotkey(combo, std::move(handler), error);
    // Waiting for the answer may have queued events without waking the notifier.
    readPending();
    return ok;
}

void QtGlobalShortcuts::readPending() {
    native_->processPending();
    // A lost connection stays readable forever; stop watching it.
    if (notifier_ && native_->eventFd() < 0) notifier_->setEnabled(false);
}

bool QtGlobalShortcuts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    return native_->nativeEvent(eventType.constData(), message);
}

}  // namespace trundle
