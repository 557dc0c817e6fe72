// Creates role windows by label and starts their roles; the controller's window shell.
#pragma once

#include "core/role.h"
#include "core/window.h"
#include "roles/start.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

namespace trundle {

class RoleWindow;

class QtWindowFactory : public WindowFactory {
  public:
    // Each new window's role gets the shared channels of `shared` (with this factory as its
    // window factory) and the window's own clock, timers, randomness and label.
    QtWindowFactory(SharedEnv shared, RoleEntries entries);
    ~QtWindowFactory() override;

    void create(const std::string& label, const WindowOptions& options,
                std::function<void(const std::string& error)> onFailed) override;
    std::vector<std::string> labels() const override;
    void destroy(const std::string& label) override;
    void show(const std::string& label) override;
    void focus(const std::string& label) override;
    void unminimize(const std::string& label) override;

    RoleWindow* find(const std::string& label) const;
    void destroyAll();

  private:
    SharedEnv shared_;
    RoleEntries entries_;
    std::vector<std::pair<std::string, QPointer<RoleWindow>>> windows_;  // creation order
};

}  // namespace trundle
