// Tray icons on Qt: one QSystemTrayIcon per id with a native menu rendered from the plain
// model. Icons are registered by id for the whole process, so a later owner can remove an
// earlier owner's icon.
#pragma once

#include "roles/tray_menu.h"

#include <QIcon>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace trundle {

class QtTray : public TrayFacility {
  public:
    explicit QtTray(QIcon icon);
    ~QtTray() override;  // removes the icons it created

    void remove(const std::string& id) override;
    void create(const std::string& id, const std::string& tooltip, const TrayMenu& menu,
                Callbacks callbacks) override;
    // A menu that is open keeps showing until it closes; the new one replaces it then.
    void setMenu(const std::string& id, const TrayMenu& menu) override;

    // The native menu an icon shows now (nullptr without that icon).
    static QMenu* menuOf(const std::string& id);
    static bool registered(const std::string& id);

  private:
    QIcon icon_;
    std::vector<std::string> ids_;
};

// The tray menu model as a native menu; a chosen item calls `onItem` with its id.
void fillNativeMenu(QMenu& menu, const TrayMenu& model,
                    const std::function<void(const std::string&)>& onItem);

}  // namespace trundle
