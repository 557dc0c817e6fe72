/*
 * Opens a window per label, gives it an environment built on the shared one and starts its role
 * from the event loop. The list holds weak pointers in creation order: Qt nulls a pointer when its
 * window dies, so lookups skip such entries. destroy defers the deletion, while destroyAll, which
 * the destructor runs, deletes at once.
 */
#include "shell/window_factory.h"

#include "shell/role_window.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace trundle {

QtWindowFactory::QtWindowFactory(SharedEnv shared, RoleEntries entries)
    : shared_(std::move(shared)), entries_(std::move(entries)) {
    shared_.windows = this;
}

QtWindowFactory::~QtWindowFactory() {
    destroyAll();
}

void QtWindowFactory::create(const std::string& label, const WindowOptions& options,
                             std::function<void(const std::string&)> onFailed) {
    RoleWindow* w = nullptr;
    try {
        w = new RoleWindow(label, options);
    } catch (const std::exception& e) {
        std::string error = e.what();
        // Queued so that onFailed runs after create has returned; the text is copied because the
        // exception ends with this block.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [onFailed, error] {
                if (onFailed) onFailed(error);
            },
            Qt::QueuedConnection);
        return;
    }
    w->env() = roleEnv(shared_, w->env());
    windows_.emplace_back(label, w);
    if (options.visible) w->show();
    // The role starts once the window exists, from the event loop, like every window's start.
    QPointer<RoleWindow> guard(w);
    // With w as the context object, Qt drops this call if the window is deleted before the event
    // loop reaches it.
    QMetaObject::invokeMethod(
        w,
        [this, guard] {
            if (!guard) return;
            guard->setRole(start(guard->env(), entries_));
        },
        Qt::QueuedConnection);
}

std::vector<std::string> QtWindowFactory::labels() const {
    std::vector<std::string> out;
    for (const auto& [label, w] : windows_)
        if (w) out.push_back(label);
    return out;
}

RoleWindow* QtWindowFactory::find(const std::string& label) const {
    for (const auto& [l, w] : windows_)
        if (l == label && w) return w;
    return nullptr;
}

void QtWindowFactory::destroy(const std::string& label) {
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (it->first == label) {
            if (it->second) {
                // Hidden at once but deleted later, so a window can be removed from within one of
                // its own handlers.
                it->second->hide();
                it->second->deleteLater();
            }
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
}

void QtWindowFactory::destroyAll() {
    for (auto& [label, w] : windows_)
        if (w) delete w.data();
    windows_.clear();
}

void QtWindowFactory::show(const std::string& label) {
    if (RoleWindow* w = find(label)) w->QWidget::show();
}

void QtWindowFactory::focus(const std::string& label) {
    if (RoleWindow* w = find(label)) w->focus();
}

void QtWindowFactory::unminimize(const std::string& label) {
    // Clears the minimized bit alone, so a maximized or full-screen state survives.
    if (RoleWindow* w = find(label)) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

}  // namespace trundle
