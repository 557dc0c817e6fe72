#include "shell/tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <map>
#include <optional>

namespace trundle {

namespace {

struct Icon {
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<QMenu> menu;  // Qt leaves the context menu's ownership to us
    TrayFacility::Callbacks callbacks;
    std::optional<TrayMenu> pending;  // waits for the open menu to close
    bool waiting = false;
    // The menu may be the one emitting the action that got us here: it goes later.
    ~Icon() {
        if (menu) menu.release()->deleteLater();
    }
};

std::map<std::string, std::unique_ptr<Icon>>& registry() {
    // Like the system's own tray, one table of icons per process.
    static std::map<std::string, std::unique_ptr<Icon>> icons;
    return icons;
}

void install(Icon& entry, const TrayMenu& model) {
    auto menu = std::make_unique<QMenu>();
    Icon* raw = &entry;
    auto onItem = [raw](const std::string& itemId) {
        if (raw->callbacks.item) raw->callbacks.item(itemId);
    };
    fillNativeMenu(*menu, model, onItem);
    entry.icon->setContextMenu(menu.get());
    if (entry.menu) entry.menu.release()->deleteLater();  // may be the menu now emitting
    entry.menu = std::move(menu);
}

// Once the open menu has closed, the model that came meanwhile takes its place.
void installPending(const std::string& id) {
    auto& icons = registry();
    auto it = icons.find(id);
    if (it == icons.end()) return;
    Icon& entry = *it->second;
    entry.waiting = false;
    if (!entry.pending) return;
    TrayMenu model = std::move(*entry.pending);
    entry.pending.reset();
    install(entry, model);
}

}  // namespace

void fillNativeMenu(QMenu& menu, const TrayMenu& model,
                    const std::function<void(const std::string&)>& onItem) {
    for (const auto& item : model) {
        if (item.separator) {
            menu.addSeparator();
        } else if (item.submenu) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
            sub->setEnabled(item.enabled);
            fillNativeMenu(*sub, item.children, onItem);
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            action->setEnabled(item.enabled);
            std::string id = item.id;
            QObject::connect(action, &QAction::triggered, &menu, [onItem, id] { onItem(id); });
        }
    }
}

QtTray::QtTray(QIcon icon) : icon_(std::move(icon)) {}

QtTray::~QtTray() {
    // remove() takes the id out of ids_: walk a copy.
    const std::vector<std::string> ids = ids_;
    for (const auto& id : ids) remove(id);
}

QMenu* QtTray::menuOf(const std::string& id) {
    auto& icons = registry();
    auto it = icons.find(id);
    return it == icons.end() ? nullptr : it->second->menu.get();
}

bool QtTray::registered(const std::string& id) {
    return registry().count(id) > 0;
}

void QtTray::remove(const std::string& id) {
    auto& icons = registry();
    auto it = icons.find(id);
    if (it == icons.end()) return;
    it->second->icon->hide();
    icons.erase(it);
    std::erase(ids_, id);
}

void QtTray::create(const std::string& id, const std::string& tooltip, const TrayMenu& menu,
                    Callbacks callbacks) {
    remove(id);
    auto entry = std::make_unique<Icon>();
    entry->callbacks = std::move(callbacks);
    entry->icon = std::make_unique<QSystemTrayIcon>(icon_);
    entry->icon->setToolTip(QString::fromStdString(tooltip));
    Icon* raw = entry.get();
    // The left button opens the panel; the menu belongs to the right button.
    QObject::connect(raw->icon.get(), &QSystemTrayIcon::activated, raw->icon.get(),
                     [raw](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && raw->callbacks.click)
                             raw->callbacks.click();
                     });
    registry()[id] = std::move(entry);
    ids_.push_back(id);
    setMenu(id, menu);
    raw->icon->show();
}

void QtTray::setMenu(const std::string& id, const TrayMenu& model) {
    auto& icons = registry();
    auto it = icons.find(id);
    if (it == icons.end()) return;
    Icon& entry = *it->second;
    if (entry.menu && entry.menu->isVisible()) {
        // Replacing the menu now would close it under the pointer.
        entry.pending = model;
        if (!entry.waiting) {
            entry.waiting = true;
            QObject::connect(
                entry.menu.get(), &QMenu::aboutToHide, entry.menu.get(),
                [id] { installPending(id); }, Qt::QueuedConnection);
        }
        return;
    }
    entry.pending.reset();
    install(entry, model);
}

}  // namespace trundle
