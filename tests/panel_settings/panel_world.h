// The settings view's logic on the fake shell: a panel context whose frame operations are
// recorded, every sent event with its time, and every store write of "settings".
#pragma once

#include "fake_shell.h"
#include "i18n/catalogue.h"
#include "core/dialogs.h"
#include "panel/panel_context.h"
#include "core/shortcuts.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trundle::testing {

using namespace trundle::panel;

struct SentEvent {
    std::string name;
    Json payload;
    double at;
};

struct ScriptedDialogs : Dialogs {
    std::optional<std::string> nextPath;  // the answer of the next open/save dialog
    bool nextYes = false;
    std::vector<std::string> titles;
    std::string suggested;
    std::vector<FileFilter> filters;
    struct Box {
        std::string title, text;
        MessageKind kind;
    };
    std::vector<Box> boxes;
    std::optional<MessageKind> askedKind;

    void openFile(const std::string& title, const std::vector<FileFilter>& f,
                  std::function<void(std::optional<std::string>)> done) override {
        titles.push_back(title), filters = f;
        done(nextPath);
    }
    void saveFile(const std::string& title, const std::string& name,
                  const std::vector<FileFilter>& f,
                  std::function<void(std::optional<std::string>)> done) override {
        titles.push_back(title), suggested = name, filters = f;
        done(nextPath);
    }
    void messageBox(const std::string& title, const std::string& text, MessageKind kind,
                    std::function<void()> done) override {
        boxes.push_back({title, text, kind});
        if (done) done();
    }
    void ask(const std::string& title, const std::string& text,
             std::function<void(bool)> done) override {
        ask(title, text, MessageKind::Info, std::move(done));
    }
    void ask(const std::string& title, const std::string&, MessageKind kind,
             std::function<void(bool)> done) override {
        titles.push_back(title), askedKind = kind;
        done(nextYes);
    }
};

struct FakeShortcuts : GlobalShortcuts {
    bool held = true;
    bool throws = false;
    int questions = 0;
    bool available() const override { return true; }
    bool registerHotkey(const std::string&, Handler, std::string&) override { return true; }
    void unregisterAll() override {}
    bool isRegistered(const std::string& combo) const override {
        ++const_cast<FakeShortcuts*>(this)->questions;
        if (throws) throw std::runtime_error("no answer");
        return held && combo == "Control+Alt+P";
    }
};

struct PanelWorld {
    fake::World world;
    RoleEnv env;
    Settings settings;
    std::unique_ptr<Catalogue> catalogue;
    ScriptedDialogs dialogs;
    FakeShortcuts shortcuts;
    PanelContext ctx;

    std::vector<SentEvent> sent;
    std::vector<std::string> saves;  // stored "settings" texts, in order
    std::vector<std::string> frame;  // the frame operations called, in order
    std::string theme = "violet";
    std::vector<std::string> favorites;

    // `stored` is written to the store before the catalogue starts (language, theme...).
    explicit PanelWorld(std::map<std::string, std::string> stored = {},
                        std::vector<std::string> preferred = {"es-ES"});

    int count(const std::string& name) const;
    std::vector<double> times(const std::string& name) const;
    std::optional<std::string> stored(const std::string& key) const {
        return world.store->get(key);
    }
    // Runs queued work (answers, store notifications).
    void settle() { world.loop.drain(); }
};

}  // namespace trundle::testing
