// The native dialogs a role may open, answered later through callbacks. The Qt shell
// implements them; tests record what was asked and answer by hand.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
};

enum class MessageKind { Info, Warning, Error };

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // One existing file (no folders, no multiple choice); nullopt when cancelled.
    virtual void openFile(const std::string& title, const std::vector<FileFilter>& filters,
                          std::function<void(std::optional<std::string>)> done) = 0;
    virtual void messageBox(const std::string& title, const std::string& text, MessageKind kind,
                            std::function<void()> done) = 0;
    // A path to write to (the suggested name pre-filled); nullopt when cancelled.
    virtual void saveFile(const std::string& title, const std::string& suggestedName,
                          const std::vector<FileFilter>& filters,
                          std::function<void(std::optional<std::string>)> done) = 0;
    // A yes/no question; true for yes.
    virtual void ask(const std::string& title, const std::string& text,
                     std::function<void(bool)> done) = 0;
    // The same question with the icon of a kind (a warning before something is undone).
    virtual void ask(const std::string& title, const std::string& text, MessageKind kind,
                     std::function<void(bool)> done) {
        (void)kind;
        ask(title, text, std::move(done));
    }
};

}  // namespace trundle
