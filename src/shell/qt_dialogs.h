// Native dialogs on Qt, answered later through callbacks (never blocking the event loop).
#pragma once

#include "core/dialogs.h"

class QWidget;

namespace trundle {

class QtDialogs : public Dialogs {
  public:
    // The parent may be null, which leaves the dialogs without an owner until they close.
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void openFile(const std::string& title, const std::vector<FileFilter>& filters,
                  std::function<void(std::optional<std::string>)> done) override;
    // done may be empty when nobody waits for the box to close.
    void messageBox(const std::string& title, const std::string& text, MessageKind kind,
                    std::function<void()> done) override;
    void saveFile(const std::string& title, const std::string& suggestedName,
                  const std::vector<FileFilter>& filters,
                  std::function<void(std::optional<std::string>)> done) override;
    // Asks with MessageKind::Info, which shows the question icon.
    void ask(const std::string& title, const std::string& text,
             std::function<void(bool)> done) override;
    void ask(const std::string& title, const std::string& text, MessageKind kind,
             std::function<void(bool)> done) override;

  private:
    // Not owned: it has to stay alive for as long as dialogs are opened through this object.
    QWidget* parent_;
};

}  // namespace trundle
