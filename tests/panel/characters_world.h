// The characters view's logic inside the panel's real logic on the fake shell, over a real
// character store in a temporary folder: the page and the favourites box are a recorder, the
// dialogs answer by hand, events are recorded.
#pragma once

#include "../import/flow_fixtures.h"
#include "../frames/png_fixture.h"
#include "fake_panel_view.h"
#include "panel/characters_logic.h"
#include "panel/panel_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace trundle::testing {

using namespace trundle::panel;

struct RecordingCharactersShell : CharactersShell, FavoritesShell {
    void drawGrid(const GridModel& g) override {
        grid = g;
        ++grids;
        controls.assign(g.cards.size(), {});
        stars.assign(g.cards.size(), {});
        pictures.assign(g.cards.size(), nullptr);
    }
    void showPicture(int card, const FramePtr& p) override {
        pictures.at(static_cast<std::size_t>(card)) = p;
        ++pictureCalls;
    }
    void showControls(int card, const CardControls& c) override {
        controls.at(static_cast<std::size_t>(card)) = c;
    }
    void showStar(int card, const StarModel& s) override {
        stars.at(static_cast<std::size_t>(card)) = s;
    }
    void openCharacterSettings(const std::string& id) override { settingsAsked.push_back(id); }
    void showFavorites(const FavoritesModel& f) override {
        favorites = f;
        ++favoriteDraws;
    }
    GridModel grid;
    int grids = 0;
    int pictureCalls = 0;
    std::vector<CardControls> controls;
    std::vector<StarModel> stars;
    std::vector<FramePtr> pictures;
    std::vector<std::string> settingsAsked;
    FavoritesModel favorites;
    int favoriteDraws = 0;
};

// The frame as far as the characters view sees it: a render rebuilds the shown page, which
// attaches to the logic when it is the characters view.
struct RenderingView : FakePanelView {
    CharactersLogic* characters = nullptr;
    PanelLogic* panel = nullptr;
    CharactersShell* page = nullptr;
    void render(bool moveFocus) override {
        FakePanelView::render(moveFocus);
        if (!characters) return;
        const PanelState& s = panel->state();
        if (!s.welcome && s.view == "characters")
            characters->attachPage(page);
        else
            characters->detachPage(page);
    }
};

// Writes a character folder into `store`: character.json and, when `frames`, one PNG (a 6×8
// picture whose left column is red) per frame file it names.
void writeCharacter(const std::filesystem::path& store, const std::string& id,
                    const std::string& json, bool frames = true);

// A definition with an idle animation of `idle` frames and a walk of `walk` frames.
std::string definitionJson(const std::string& name, int idle = 1, int walk = 0,
                           const std::string& facing = "right", int labelled = 0);

struct CharactersWorld : FlowWorld {
    RecordingCharactersShell shell;
    RenderingView view;
    CommandPictureLoader pictures{world.commands, world.loop,
                                  [](std::function<void()> work) { work(); }};
    std::unique_ptr<PanelLogic> panel;
    CharactersLogic* logic = nullptr;
    std::vector<std::pair<std::string, Json>> sent;

    CharactersWorld();
    ~CharactersWorld();
    PanelState& state() { return panel->state(); }
    void setMaxPets(int n) { panel->settings().maxPets = n; }
    // Writes a character folder: character.json and one PNG per frame file it names.
    void addCharacter(const std::string& id, const std::string& json, bool frames = true);
    void removeFolder(const std::string& id);
    // Starts the panel on the characters view, as the window does.
    void open();
    // The controller's answer with the pets on screen.
    void pets(const Json& counts);
    void drain() { world.loop.drain(); }
    int viewRedraws() const { return view.renders; }
    // The live region's text once the announcement delay has passed.
    std::string spoken();
    std::vector<std::string> sentNamed(const std::string& name) const;
    int cardOf(const std::string& id) const;
};

}  // namespace trundle::testing
