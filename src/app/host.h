// The host: per-user data, the store, the command table and the hidden "main" window whose
// role is the controller.
#pragma once

#include "core/bus.h"
#include "core/commands.h"
#include "core/log.h"
#include "core/store.h"
#include "host/host_services.h"
#include "roles/start.h"
#include "shell/audio_output.h"
#include "shell/hotkeys_qt.h"
#include "shell/qt_desktop.h"
#include "shell/qt_loop.h"
#include "shell/window_factory.h"

#include <QWidget>

#include <memory>

namespace trundle {

class Host {
  public:
    Host();
    ~Host();
    // Returns false when this process should exit at once.
    bool start();

  private:
    QtDispatcher dispatcher_;
    QtExecutor executor_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<EventBus> bus_;
    CommandTable commands_;
    HostServices services_;
    QtWallClock wall_;
    QtDesktop desktop_;
    LazyAudioOutput audio_;
    std::unique_ptr<QtGlobalShortcuts> shortcuts_;
    RoleEntries entries_;
    std::unique_ptr<QtWindowFactory> factory_;
    std::unique_ptr<QWidget> mainWindow_;
    struct MainRole;
    std::unique_ptr<MainRole> main_;
    std::unique_ptr<Role> mainRole_;

    RoleEntries roleEntries();
};

}  // namespace trundle
