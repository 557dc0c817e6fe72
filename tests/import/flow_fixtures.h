// A role environment over the fake shell with the real store and pack commands, plus dialogs
// that record what they were asked.
#pragma once

#include "fake_shell.h"
#include "host/pack_import.h"
#include "host/store_commands.h"
#include "i18n/catalogue.h"
#include "importer/convert.h"
#include "core/dialogs.h"
#include "pack_fixtures.h"

namespace trundle::testing {

// Every dialog except openFile is answered before its call returns. openFile parks its callback in
// pendingOpen, so a test decides when the dialog closes and with which path.
struct RecordingDialogs : Dialogs {
    void openFile(const std::string& title, const std::vector<FileFilter>& filters,
                  std::function<void(std::optional<std::string>)> done) override {
        asked.push_back(title);
        this->filters = filters;
        // A second openFile overwrites this callback, so a test answers one dialog before it
        // triggers the next.
        pendingOpen = std::move(done);
    }
    void messageBox(const std::string& title, const std::string& text, MessageKind kind,
                    std::function<void()> done) override {
        boxes.push_back({title, text, kind});
        // The box counts as dismissed at once. Callers may pass an empty function, and calling one
        // would throw std::bad_function_call.
        if (done) done();
    }
    void saveFile(const std::string& title, const std::string&, const std::vector<FileFilter>&,
                  std::function<void(std::optional<std::string>)> done) override {
        asked.push_back(title);
        done(std::nullopt);
    }
    using Dialogs::ask;
    void ask(const std::string& title, const std::string&,
             std::function<void(bool)> done) override {
        asked.push_back(title);
        done(false);
    }
    struct Box {
        std::string title, text;
        MessageKind kind;
    };
    std::vector<std::string> asked;
    std::vector<FileFilter> filters;
    std::function<void(std::optional<std::string>)> pendingOpen;
    std::vector<Box> boxes;
};

struct FlowWorld {
    TempDir dir;
    // Built from dir, so dir has to stay declared above it.
    HostServices host = hostIn(dir);
    fake::World world;
    Catalogue catalogue;
    // Captures this and looks texts up in catalogue on each call, so a language set later by a
    // test takes effect. A copied FlowWorld would still translate through the catalogue of the
    // first one.
    Translate t = [this](const std::string& key, const Json& vars) {
        return catalogue.t(key, vars);
    };
    RecordingDialogs dialogs;
    RoleEnv env;

    FlowWorld() {
        registerStoreCommands(world.commands, host);
        registerPackCommand(world.commands, host);
        env = world.env("panel");
    }
    std::filesystem::path store() const { return storeIn(dir); }
};

}  // namespace trundle::testing
