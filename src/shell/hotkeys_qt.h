// The system's global shortcuts on the Qt event loop: the backend's connection is watched
// for presses, and native messages of the GUI thread are offered to it.
#pragma once

#include "platform/hotkeys.h"

#include <QAbstractNativeEventFilter>

#include <memory>

class QSocketNotifier;

namespace trundle {

class QtGlobalShortcuts final : public GlobalShortcuts, private QAbstractNativeEventFilter {
  public:
    explicit QtGlobalShortcuts(
        std::unique_ptr<platform::NativeHotkeys> native = platform::createNativeHotkeys());
    ~QtGlobalShortcuts() override;

    bool available() const override { return native_->available(); }
    bool registerHotkey(const std::string& combo, Handler handler, std::string& error) override;
    void unregisterAll() override { native_->unregisterAll(); }
    bool isRegistered(const std::string& combo) const override {
        return native_->isRegistered(combo);
    }

  private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void readPending();

    std::unique_ptr<platform::NativeHotkeys> native_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace trundle
